#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "screens/frontend/XAudioSettingsDialog.h"
#include "screens/frontend/XGammaSlider.h"
#include "screens/frontend/XPreferencesDialog.h"
#include "screens/frontend/XSimpleSlider.h"
#include "support/PrefsTestEnv.h"
#include "ui/XCheckBox.h"
#include "ui/XStdDialog.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XRefreshRateDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/frontend/XSettingsEngine.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiTestEnv.h"
#include "ui/LocalInfo.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XSelectCtrl.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XUniversalMenu.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

// The engine behind the dialogs: a record, the records applied, a clock.
struct FakeEngine {
    static enEngineParams params;
    static std::vector<enEngineParams> applied;
    static std::vector<float> gammas;
    static unsigned long clock;
    static int renders;

    static enEngineParams Current() { return params; }
    static void Apply(const enEngineParams& p)
    {
        applied.push_back(p);
        params = p;
    }
    static int Windowed() { return 0; }
    static void Modes(std::list<WHD>& out, WHD& now)
    {
        out = {{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}};
        now = {800, 600, 32};
    }
    static void Render() { ++renders; }
    static unsigned long Now() { return clock; }
    static void Gamma(float g) { gammas.push_back(g); }
    static void Volume(const enEngineParams& p)
    {
        volumes.push_back(p);
        params = p;
    }
    static void SetGamePlay(int arrows, int hitPoints)
    {
        params.DrawFireArrows = arrows;
        params.DrawHitpoints = hitPoints;
    }
    static void Restore() { SetGamePlay(storedArrows, storedHitPoints); }
    static void Save()
    {
        storedArrows = params.DrawFireArrows;
        storedHitPoints = params.DrawHitpoints;
        ++saves;
    }
    static void Sound(int) {}
    static std::vector<enEngineParams> volumes;
    static int storedArrows, storedHitPoints, saves;
    // The dialogs run modally, by class; runModal answers them.
    static std::vector<std::string> modal;
    static std::function<void(XDialog*)> runModal;
};
std::vector<std::string> FakeEngine::modal;
std::function<void(XDialog*)> FakeEngine::runModal;

// The fake installed as the settings dialogs' engine.
class FakeSettingsEngine : public XSettingsEngine {
public:
    enEngineParams Current() override { return FakeEngine::Current(); }
    void Apply(const enEngineParams& p) override { FakeEngine::Apply(p); }
    int IsWindowed() override { return FakeEngine::Windowed(); }
    void Modes(std::list<WHD>& out, WHD& now) override { modes(out, now); }
    void Render() override { FakeEngine::Render(); }
    unsigned long Now() override { return FakeEngine::Now(); }
    void ApplyVolume(const enEngineParams& p) override { FakeEngine::Volume(p); }
    void SetGamePlay(int arrows, int hitPoints) override { FakeEngine::SetGamePlay(arrows, hitPoints); }
    void RestoreGamePlay() override { FakeEngine::Restore(); }
    void SaveGamePlay() override { FakeEngine::Save(); }
    void PlaySound(int effect) override { FakeEngine::Sound(effect); }
    void SetGamma(float gamma) override { FakeEngine::Gamma(gamma); }
    void RunModal(XDialog* dialog, bool invalidate) override
    {
        FakeEngine::modal.push_back(dialog->GetWindowClassName());
        if (FakeEngine::runModal)
            FakeEngine::runModal(dialog);
        // As the modal run ends.
        if (invalidate && dialog->isValid && !dialog->parent)
            dialog->Invalidate();
    }
    std::function<void(std::list<WHD>&, WHD&)> modes = &FakeEngine::Modes;
};
std::vector<enEngineParams> FakeEngine::volumes;
int FakeEngine::storedArrows = 1;
int FakeEngine::storedHitPoints = 1;
int FakeEngine::saves = 0;
enEngineParams FakeEngine::params;
std::vector<enEngineParams> FakeEngine::applied;
std::vector<float> FakeEngine::gammas;
unsigned long FakeEngine::clock = 0;
int FakeEngine::renders = 0;

class Settings : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        fake = std::make_unique<FakeSettingsEngine>();
        XSettingsEngine::Install(fake.get());
        FakeEngine::modal.clear();
        FakeEngine::runModal = nullptr;
        FakeEngine::volumes.clear();
        FakeEngine::saves = 0;
        FakeEngine::params = enEngineParams{};
        FakeEngine::params.Width = 800;
        FakeEngine::params.Height = 600;
        FakeEngine::params.ColorDepth = 32;
        FakeEngine::params.RefreshRate = 60;
        FakeEngine::params.PSCap = 0.5f;
        FakeEngine::params.Gamma = 1.0f;
        FakeEngine::params.FixedCamera = 1;
        FakeEngine::params.WaterShading = 1;
        FakeEngine::params.TexturesResolution = 2;
        FakeEngine::applied.clear();
        FakeEngine::gammas.clear();
        FakeEngine::clock = 1000;
        korvane_test::TempDir dir;
        const std::string buttons = dir.file("buttons.txt");
        korvane_test::writeFile(buttons, "mb_ok 0 0 80 30 n.tga o.tga p.tga\nmb_cancel 0 0 80 30 n.tga o.tga p.tga\n"
                                         "mm_graphix 0 0 200 30 n.tga o.tga p.tga\nmm_back 0 0 200 30 n.tga o.tga p.tga\n"
                                         "mb_std_item 0 0 120 16 n.tga o.tga p.tga\nmt_OK 0 0 80 30 n.tga o.tga p.tga\n"
                                         "mt_cancel 0 0 80 30 n.tga o.tga p.tga\n");
        button_hash_table.Restore(buttons.c_str());
        const std::string texts = dir.file("texts.txt");
        korvane_test::writeFile(texts, "g_040 \"%s: off (%d)\"\r\ng_063 \"Brightness\"\r\n");
        text_hash_table.Restore(texts.c_str());
    }
    void TearDown() override
    {
        for (XWin* win : opened)
            if (win->isValid) {
                if (win->parent)
                    win->Remove();
                if (win->isValid)
                    win->Invalidate();
            }
        opened.clear();
        fake.reset();
        FakeEngine::runModal = nullptr;
        UiTest::TearDown();
    }
    template <class T>
    T* keep(T* win)
    {
        opened.push_back(win);
        return win;
    }

    std::unique_ptr<FakeSettingsEngine> fake;
    std::vector<XPtr<XWin>> opened;
};

int Selected(XSimpleSelectBox* group)
{
    for (size_t i = 0; i < group->states.size(); ++i)
        if (group->states[i]->bSelected)
            return int(i);
    return -1;
}

} // namespace

TEST_F(Settings, GraphicsDialogShowsTheEngineRecord)
{
    auto* dialog = keep(new XGraphicsSettingsDialog());
    EXPECT_EQ(dialog->rect.Width(), XGraphicsSettingsDialog::WIDTH);
    EXPECT_EQ(Selected(dialog->pDisplay), 0);      // full screen
    EXPECT_EQ(Selected(dialog->pTextures), 1);     // 2: the second
    EXPECT_EQ(Selected(dialog->pParticles), 2);    // 0.5
    EXPECT_EQ(Selected(dialog->pCamera), 0);       // fixed
    EXPECT_EQ(Selected(dialog->pShadows), 0);
    EXPECT_STREQ(dialog->pModes->current->GetHashString(), "800x600x32");
    EXPECT_EQ(dialog->pGamma->GetValue(), 50);
    // The mode field and its drop button stay in their column.
    EXPECT_LE(dialog->pModes->GetDropButton()->rect.right, dialog->pParticles->rect.left);
    // Unchanged choices give the engine's record back.
    const enEngineParams p = dialog->Choices();
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.FullScreen, 1);
    EXPECT_EQ(p.TexturesResolution, 2);
    EXPECT_FLOAT_EQ(p.PSCap, 0.5f);
    EXPECT_EQ(p.FixedCamera, 1);
    EXPECT_EQ(p.DrawShadows, 1);
}

// Stored values far out of range (or not numbers) show at the slider's ends.
TEST_F(Settings, SlidersTakeStoredValuesOutOfRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        float stored;
        int gamma;
        int volume;
    } cases[] = {{1e10f, 0, 100}, {-1e10f, 100, 0}, {inf, 0, 100}, {-inf, 100, 0}, {nan, 100, 0},
                 {0.5f, 100, 50}, {1.5f, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FakeEngine::params.Gamma = c.stored;
        auto* dialog = keep(new XGraphicsSettingsDialog());
        EXPECT_EQ(dialog->pGamma->GetValue(), c.gamma);
        EXPECT_EQ(XAudioSettingsDialog::SliderValue(c.stored), c.volume);
    }
}

TEST_F(Settings, AModeTheDisplayDoesNotReportIsListedAndShown)
{
    // A single-mode X server reports its desktop; the game runs in a window.
    fake->modes = [](std::list<WHD>& out, WHD& now) {
        out = {{1024, 768, 32}};
        now = {800, 600, 16};
    };
    auto* dialog = keep(new XGraphicsSettingsDialog());
    EXPECT_STREQ(dialog->pModes->current->GetHashString(), "800x600x16");
    ASSERT_EQ(dialog->pModes->GetList()->items.size(), 2u);
    const enEngineParams p = dialog->Choices();
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.Height, 600);
    EXPECT_EQ(p.ColorDepth, 16);
}

TEST_F(Settings, ApplyHandsTheChoicesToTheEngine)
{
    auto* dialog = keep(new XGraphicsSettingsDialog());
    dialog->pShadows->SelectByIndex(4);
    dialog->pHitPoints->SelectByIndex(1);
    dialog->pParticles->SelectByIndex(3);
    dialog->pCamera->SelectByIndex(1);
    dialog->pDisplay->SelectByIndex(1);
    dialog->pModes->Select("1024x768x32");
    dialog->onApply();
    ASSERT_EQ(FakeEngine::applied.size(), 1u);
    const enEngineParams& p = FakeEngine::applied[0];
    EXPECT_EQ(p.ShadowsLevel, 4);
    EXPECT_EQ(p.DrawShadows, 0);
    EXPECT_EQ(p.HitPointsByNumbers, 1);
    EXPECT_EQ(p._3DHitPoints, 1);
    EXPECT_FLOAT_EQ(p.PSCap, 0.1f);
    EXPECT_EQ(p.FixedCamera, 0);
    EXPECT_EQ(p.FullScreen, 0);
    EXPECT_EQ(p.Width, 1024);
    EXPECT_EQ(p.Height, 768);
    EXPECT_EQ(p.RefreshRate, 60);
    EXPECT_EQ(FakeEngine::renders, 1);
    // The "please wait" box is gone again.
    for (const XPtr<XWin>& child : dialog->win_list)
        EXPECT_STRNE(child->GetWindowClassName(), "XMessageBox");
}

TEST_F(Settings, RefreshRateRevertsWithoutAnAnswerIn15Seconds)
{
    auto* dialog = keep(new XRefreshRateDialog(60));
    EXPECT_EQ(Selected(dialog->pRates), 1);
    dialog->pRates->SelectByIndex(4);    // 85
    static XRefreshRateDialog* running;
    running = dialog;
    FakeEngine::runModal = [](XDialog*) {
        FakeEngine::clock += 14000;
        running->Run();
        EXPECT_EQ(running->pBox->nResult, 0);    // still asking
        FakeEngine::clock += 1001;
        running->Run();
    };
    dialog->onOk();
    ASSERT_EQ(FakeEngine::applied.size(), 2u);
    EXPECT_EQ(FakeEngine::applied[0].RefreshRate, 85);
    EXPECT_EQ(FakeEngine::applied[1].RefreshRate, 60);
    EXPECT_EQ(dialog->bClosed, 0);
    EXPECT_EQ(dialog->pBox, nullptr);

    // Confirmed: the new rate stays and the dialog closes.
    FakeEngine::applied.clear();
    FakeEngine::runModal = [](XDialog* box) { box->nResult = 0; };
    dialog->onOk();
    ASSERT_EQ(FakeEngine::applied.size(), 1u);
    EXPECT_EQ(dialog->bClosed, 1);
}

TEST_F(Settings, GammaSliderAppliesAsItMoves)
{
    struct Case {
        int value;
        float gamma;
        const char* label;
    } cases[] = {{50, 1.0f, "Brightness 1.00"}, {0, 1.5f, "Brightness 0.67"}, {100, 0.5f, "Brightness 2.00"}};
    auto* slider = keep(new XGammaSlider("Brightness", 50));
    for (const Case& c : cases) {
        slider->SetValue(c.value);
        slider->onDraw();
        ASSERT_FALSE(FakeEngine::gammas.empty());
        EXPECT_FLOAT_EQ(FakeEngine::gammas.back(), c.gamma);
        EXPECT_EQ(slider->GetLabelText(), c.label);
    }
    const size_t n = FakeEngine::gammas.size();
    slider->onDraw();
    EXPECT_EQ(FakeEngine::gammas.size(), n);    // unchanged: not applied again
}

TEST_F(Settings, SliderValueAndItsOffLabel)
{
    auto* slider = keep(new XSimpleSlider("Music", 140));
    slider->MoveTo(100, 100);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->GetLabelText(), "Music (100%)");
    XPoint at{100 + 60 + 30, 110};
    slider->onLeftButtonDown(&at);
    EXPECT_EQ(slider->GetValue(), 30);
    at.x = 50;
    slider->onLeftButtonDown(&at);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->GetLabelText(), "Music: off (0)");
    key(XSimpleSlider::KEY_RIGHT, true);
    slider->onAnyKeyDown();
    key(XSimpleSlider::KEY_RIGHT, false);
    EXPECT_EQ(slider->GetValue(), 1);

    // A text that does not take the caption and the value is not used.
    korvane_test::TempDir dir;
    const std::string texts = dir.file("texts.txt");
    korvane_test::writeFile(texts, "g_040 \"%d of %s %n\"\r\n");
    text_hash_table.Restore(texts.c_str());
    korvane_test::LogCapture log("g_040");
    slider->SetValue(0);
    EXPECT_EQ(slider->GetLabelText(), "Music (0%)");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(Settings, MenuHeadingAndEntries)
{
    auto* menu = keep(new XSettingsDialog());
    EXPECT_EQ(menu->pMenu->nType, MT_SHORT_HEADING);    // no game
    EXPECT_EQ(menu->rect.Width(), XSettingsDialog::WIDTH);
    // At least the entries whose records the fixture lists, graphics and
    // back; the game's own table, where a test before loaded it, has all four.
    EXPECT_GE(menu->pMenu->lstRecords.size(), 2u);
    menu->onGraphicsSettings();
    menu->onAudioSettings();
    menu->onGamePlaySettings();
    EXPECT_EQ(FakeEngine::modal,
              (std::vector<std::string>{"XGraphicsSettingsDialog", "XAudioSettingsDialog", "XPreferencesDialog"}));
}

TEST_F(Settings, AudioVolumesReachTheEngineWithinAThirdOfASecond)
{
    EXPECT_EQ(XAudioSettingsDialog::SliderValue(0.5f), 50);
    EXPECT_EQ(XAudioSettingsDialog::SliderValue(0.7f), 70);
    FakeEngine::params.MusicVolume = 0.7f;
    FakeEngine::params.FXVolume = 1.0f;
    FakeEngine::params.GUIVolume = 0.0f;
    FakeEngine::params.Field = 5;
    auto* dialog = keep(new XAudioSettingsDialog());
    EXPECT_EQ(dialog->pMusic->GetValue(), 70);
    EXPECT_EQ(dialog->pGui->GetValue(), 0);
    EXPECT_EQ(Selected(dialog->pSpeakers), 1);
    XAudioSettingsDialog::t = 0.0f;
    dialog->pMusic->SetValue(25);
    enTimer::m_lastFrameDelta = 0.1f;
    for (int i = 0; i < 3; ++i)
        dialog->Run();
    EXPECT_TRUE(FakeEngine::volumes.empty());
    dialog->Run();
    ASSERT_EQ(FakeEngine::volumes.size(), 1u);
    EXPECT_FLOAT_EQ(FakeEngine::volumes[0].MusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(FakeEngine::volumes[0].FXVolume, 1.0f);
    EXPECT_EQ(FakeEngine::volumes[0].Field, 5);
}

TEST_F(Settings, PreferencesShowStoredSwitchesOutsideAGameAndWriteBackOnOk)
{
    korvane_test::PrefsTestEnv prefs;
    FakeEngine::params.DrawFireArrows = 0;    // the engine's current value
    FakeEngine::params.DrawHitpoints = 1;
    FakeEngine::storedArrows = 1;
    FakeEngine::storedHitPoints = 0;
    XStdDialog::SetDialogState(STDDT_ENEMY_ACTION, false);
    auto* dialog = keep(new XPreferencesDialog());
    EXPECT_TRUE(dialog->Ticked(0));     // the stored switch
    EXPECT_FALSE(dialog->Ticked(1));
    EXPECT_EQ(FakeEngine::params.DrawFireArrows, 0);    // the engine keeps its own
    EXPECT_TRUE(dialog->Ticked(2));
    EXPECT_FALSE(dialog->Ticked(3));
    // OK without changes leaves every key as it was.
    dialog->Store();
    EXPECT_FALSE(XStdDialog::isEnabled(STDDT_ENEMY_ACTION));
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_SURE_DISCLOSE));
    EXPECT_EQ(FakeEngine::storedArrows, 1);
    EXPECT_EQ(FakeEngine::storedHitPoints, 0);
    EXPECT_EQ(FakeEngine::params.DrawFireArrows, 0);
    EXPECT_EQ(FakeEngine::saves, 1);
}

TEST(SettingsTexts, ShippedTextsOfTheSlidersAreFormatsOfTheirArguments)
{
    ASSERT_TRUE(text_hash_table.Restore((korvane_test::resourcesDir() + "/local/misc01.txt").c_str()));
    korvane_test::LogCapture log("does not take");
    EXPECT_STRNE(XWin::GetFormatString("g_040", "%s%d"), "g_040");
    auto* slider = new XSimpleSlider("Music", 0);
    EXPECT_EQ(slider->GetLabelText(), "Music: off (0%)");
    slider->Invalidate();
    EXPECT_TRUE(log.lines.empty());
}
