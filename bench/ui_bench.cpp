// One pass of the window toolkit over a screen of 500 windows (buttons,
// check boxes and the rows of select boxes): the mouse dispatch with its
// hit test, the run passes and the drawing, without a display device (the
// sprites keep their quads in memory). And the help viewer laying out the
// chapters of "help.txt" in the system font.

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "ui/XHelpCtrl.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XWin.h"

using namespace Windows;

namespace {

// 200 buttons, 150 check boxes, 30 select boxes of 4 rows: 500 windows.
void buildScreen()
{
    const XRect whole{0, 0, 800, 600};
    XWin::main = new XWin(&whole);
    for (int i = 0; i < 200; ++i) {
        XLocalButton* b = XLocalButton::Create(Functor0<int>(), "mt_OK", XWin::main, false);
        b->MoveTo((i % 6) * 130, (i / 6) * 17);
    }
    for (int i = 0; i < 150; ++i) {
        auto* c = new XCheckBox("", i % 2 == 0, Functor0<int>());
        XWin::main->Add(c);
        c->MoveTo((i % 25) * 30, 400 + (i / 25) * 28);
    }
    for (int i = 0; i < 30; ++i) {
        auto* s = new XSimpleSelectBox("");
        XWin::main->Add(s);
        s->MoveTo((i % 10) * 80, 560 - (i / 10) * 90);
        for (int r = 0; r < 4; ++r)
            s->AddState("", nullptr, false, 0x808080, 0xFFFFFF);
    }
}

void BM_GuiPass(benchmark::State& state)
{
    enEngine engine;
    engine.pInput = new enInput();
    XWin::InstallGUI();
    XScrData::SetResolution(800, 600);
    const std::string buttons = std::string(KORVANE_BENCH_RESOURCES) + "/local/buttons.txt";
    button_hash_table.Restore(buttons.c_str());
    buildScreen();
    int step = 0;
    for (auto _ : state) {
        // The mouse wanders over the screen.
        ++step;
        engine.pInput->Mouse.x = (step * 37) % 800;
        engine.pInput->Mouse.y = (step * 53) % 600;
        engine.HandleMouse();
        XWin::RunGUI();
        XWin::RunGUIOnce();
        XWin::DrawGUI();
    }
    state.counters["windows"] = double(XWin::reg_windows.size());
    XWin::last_top = nullptr;
    XWin::main->Invalidate();
    XWin::main = nullptr;
    XWin::UninstallGUI();
}
BENCHMARK(BM_GuiPass)->Name("ui/pass")->Unit(benchmark::kMicrosecond);

// The three text chapters of the game's help file, one after another, each
// laid out from the view's top as its menu button does it.
void BM_HelpLayout(benchmark::State& state)
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    const std::string resources = env ? env : KORVANE_BENCH_RESOURCES;
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(resources.c_str()) != 0) {
        state.SkipWithError("no resources folder");
        return;
    }
    {
        enEngine engine;
        engine.pInput = new enInput();
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        XWin::InstallGUI();
        XScrData::SetResolution(800, 600);
        button_hash_table.Restore("local/buttons.txt");
        XWin::Init();
        XHelpCtrl* help = new XHelpCtrl("help.txt", TPM_FILE);
        int lines = 0;
        for (auto _ : state) {
            lines = 0;
            for (const char* chapter : {"Controls", "Rules", "TIPS"}) {
                help->ChangeChapter(chapter);
                lines += help->view->GetCount();
            }
        }
        state.counters["lines"] = double(lines);
        help->Invalidate();
        XWin::Finit();
        XWin::UninstallGUI();
    }
    if (chdir(previous) != 0)
        state.SkipWithError("cannot go back to the working folder");
}
BENCHMARK(BM_HelpLayout)->Name("ui/help")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
