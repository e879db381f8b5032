// Every dialog and panel of the game laid out at 800 x 600, read from the
// window tree (the textures loaded, so pictures and buttons have their
// sizes): no control lies outside the screen or outside the window that
// holds it, and no two controls of one window overlap unless the table of
// deliberate overlaps names the pair with its reason. A window without an
// area (a plain group) lends its children to the window above it. With
// KORVANE_SCREENSHOTS set to a folder each layout is also drawn there as a
// PPM picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/render/enRenderer.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "engine/core/framework/enTimer.h"
#include "include/enVuzazuProfile.h"
#include "online/XChallengeDialog.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "screens/frontend/XAudioSettingsDialog.h"
#include "screens/frontend/XCredits.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XOnlineLinks.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XPreferencesDialog.h"
#include "screens/frontend/XQuickMenu.h"
#include "screens/frontend/XRefreshRateDialog.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XHotSeatNameInput.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "screens/game/XUnitCardCtrl.h"
#include "screens/game/XUnitCtrl.h"
#include "support/LoopbackServer.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "support/ScriptSide.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XCtrlItem.h"
#include "ui/XDialog.h"
#include "ui/XFileDialog.h"
#include "ui/XHelpCtrl.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XInputBox.h"
#include "ui/XScrData.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A control outside its window, or a pair of controls of one window that
// overlap, on purpose: the classes of the window and of the controls ("" for
// any window).
struct Deliberate {
    bool outside;         // a control outside its window, else an overlap
    const char* holder;   // the window's class, or "" for any
    const char* first;    // the controls' classes, in either order
    const char* second;   // (for outside: the window's class again)
    const char* reason;
};

const Deliberate DELIBERATE[] = {
    {false, "", "XScrollBar", "XSimpleListCtrl", "a list's scroll bar sits on the list's right edge"},
    {false, "", "XScrollBar", "XMultiLineCtrl", "a text view's scroll bar sits on the view's right edge"},
    {false, "", "XScrollBar", "XScenarioList", "the scenario list's scroll bar sits on its right edge"},
    {true, "XMultiLineCtrl", "XScrollBar", "", "the toolkit puts a list's scroll bar one pixel past its right edge"},
    {true, "XSimpleListCtrl", "XScrollBar", "", "the toolkit puts a list's scroll bar one pixel past its right edge"},
    {true, "XScrollBar", "XScrollBarSlider", "", "the slider lies one pixel in from the bar's left, as wide as it"},
    {false, "XHelpCtrl", "XUnitCardCtrl", "XMultiLineCtrl", "the unit page takes the place of the emptied text view"},
    {true, "XSimpleSlider", "XTextCtrl", "", "a slider's caption stands above its track"},
    {true, "XGammaSlider", "XTextCtrl", "", "a slider's caption stands above its track"},
    {true, "XSelectCtrl", "XLocalButton", "", "a choice box's arrow button stands right of its text"},
    {true, "XCountrySelectCtrl", "XLocalButton", "", "a choice box's arrow button stands right of its text"},
    {false, "XSelectPlayerDialog", "XUniversalMenu", "XUniversalMenu",
     "the actions' menu covers the profiles' menu's foot, joining the two"},
    {false, "XTrainWithAIMenu", "XScenarioCtrl", "XLocalButton",
     "Start and Back stand in the browser's free corner, right of its list and under its description"},
    {false, "XHotSeatMenu", "XScenarioCtrl", "XLocalButton",
     "Start and Back stand in the browser's free corner, right of its list and under its description"},
    {true, "XFirstMenu", "XCopyright", "", "the copyright line runs along the whole screen's bottom"},
    {true, "XCopyright", "XTextCtrl", "", "the copyright's words are drawn from the line's top, in 16 of its 13"},
    {true, "XCopyright", "XHyperLink", "", "the link's words are drawn from the line's top, in 20 of its 13"},
};


// A scrolling list shows its items only as far as they are in its view:
// an item cut by its edge is not a fault.
bool scrolledItem(XWin* holder, XWin* control)
{
    return dynamic_cast<XSimpleListCtrl*>(holder) && dynamic_cast<XCtrlItem*>(control);
}

// Text is laid out word by word in rows closer than a word's box is tall:
// a text control counts as the rectangle its words cover, and its words
// are not controls.
bool textBlock(XWin* w)
{
    return dynamic_cast<XTextCtrlEx*>(w) || std::strcmp(w->GetWindowClassName(), "XSimpleLineCtrl") == 0;
}

XRect coverOf(XWin* w)
{
    if (!dynamic_cast<XTextCtrlEx*>(w) || w->win_list.empty())
        return w->rect;
    XRect r = w->win_list.front()->rect;
    for (const XPtr<XWin>& word : w->win_list) {
        r.left = std::min(r.left, word->rect.left);
        r.top = std::min(r.top, word->rect.top);
        r.right = std::max(r.right, word->rect.right);
        r.bottom = std::max(r.bottom, word->rect.bottom);
    }
    return r;
}

bool area(const XRect& r)
{
    return r.right > r.left && r.bottom > r.top;
}

bool inside(const XRect& r, const XRect& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

bool overlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string describe(XWin* w)
{
    const XRect r = coverOf(w);
    char text[96];
    std::snprintf(text, sizeof text, "%s (%d,%d)-(%d,%d)", w->GetWindowClassName(), r.left, r.top, r.right,
                  r.bottom);
    return text;
}

// The controls of a window: its children with an area, and the controls
// of its children without one.
void controlsOf(XWin* w, std::vector<XWin*>& out)
{
    for (const XPtr<XWin>& child : w->win_list) {
        if (area(coverOf(child.get())))
            out.push_back(child.get());
        else
            controlsOf(child.get(), out);
    }
}

bool listed(const Deliberate* table, size_t count, bool outside, XWin* holder, XWin* a, XWin* b)
{
    const std::string h = holder->GetWindowClassName(), x = a->GetWindowClassName();
    const std::string y = b ? b->GetWindowClassName() : "";
    for (size_t i = 0; i < count; ++i) {
        const Deliberate& d = table[i];
        if (d.outside != outside || (*d.holder && h != d.holder))
            continue;
        if ((x == d.first && y == d.second) || (x == d.second && y == d.first))
            return true;
    }
    return false;
}

bool deliberate(bool outside, XWin* holder, XWin* a, XWin* b)
{
    return listed(DELIBERATE, std::size(DELIBERATE), outside, holder, a, b);
}

// The faults of the window's controls, and of theirs in turn.
void checkWindow(XWin* w, std::vector<std::string>& faults)
{
    std::vector<XWin*> controls;
    controlsOf(w, controls);
    for (size_t i = 0; i < controls.size(); ++i) {
        XWin* c = controls[i];
        if (!inside(coverOf(c), w->rect) && !scrolledItem(w, c) && !deliberate(true, w, c, nullptr))
            faults.push_back(describe(c) + " lies outside " + describe(w));
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (overlap(coverOf(c), coverOf(controls[j])) && !deliberate(false, w, c, controls[j]))
                faults.push_back(describe(c) + " overlaps " + describe(controls[j]) + " in " + describe(w));
        if (!textBlock(c))
            checkWindow(c, faults);
    }
}

// The classes of the dialogs the tests below lay out (and the game screen).
const char* const LAID_OUT[] = {
    "XStatsCtrlDialog", "XUnitCardCtrl", "XHelpCtrl", "XVictoryDialog", "XQuickMenu",
    "XHotSeatNameInput", "XCombatSpeedCtrl", "XStdDialog", "XInputBox", "XMessageBox", "XFileDialog",
    "XFirstMenu", "XTrainWithAIMenu", "XHotSeatMenu", "XSelectPlayerDialog", "XSettingsDialog",
    "XGraphicsSettingsDialog", "XAudioSettingsDialog", "XPreferencesDialog", "XRefreshRateDialog", "XCredits",
    "XLobbyMenu", "XChallengeDialog", "XConnectionDialog",
};

const std::set<std::string>& laidOut()
{
    static const std::set<std::string> classes(std::begin(LAID_OUT), std::end(LAID_OUT));
    return classes;
}

class DialogLayout : public UiGLFixture {
protected:
    DialogLayout() : UiGLFixture(800, 600, 1) {}
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }
    void SetUp() override
    {
        UiGLFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        XUnitCardCtrl::InstallInHelp();
        InstallOnlineLinks();
        XPlayerProfile::SetLoggedPlayerName("ann");
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        side = ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
        ASSERT_TRUE(side && side->IsValid());
        screen = new XGameMain();
        screen->pGameData = side.get();
    }
    void TearDown() override
    {
        if (screen) {
            screen->pGameData = nullptr;
            if (screen->parent)
                screen->Remove();
            else
                screen->Invalidate();
        }
        side.reset();
        XOnlineHost::Install(nullptr);
        XPlayerProfile::SetLoggedPlayerName("");
        XHelpCtrl::makeUnitCard = nullptr;
        UiGLFixture::TearDown();
        XClientStorage::SetRoot("");
    }

    // The faults of a window added to the screen, which then goes; with
    // KORVANE_SCREENSHOTS set it is drawn there first.
    std::vector<std::string> faultsOf(const std::string& layout, XWin* w)
    {
        std::vector<std::string> faults;
        if (!w->parent)
            root->Add(w);
        if (!inside(w->rect, root->rect))
            faults.push_back(describe(w) + " lies outside the screen");
        checkWindow(w, faults);
        keepShot(layout);
        return faults;
    }

    void expectClean(const std::string& layout, XWin* w)
    {
        SCOPED_TRACE(layout);
        EXPECT_TRUE(laidOut().count(w->GetWindowClassName())) << w->GetWindowClassName() << " is not in LAID_OUT";
        const std::vector<std::string> faults = faultsOf(layout, w);
        for (const std::string& f : faults)
            ADD_FAILURE() << layout << ": " << f;
        if (w->parent)
            w->Remove();
    }

    // The connection box draws its progress lines itself, from 60 pixels
    // in and 14 apart, wrapped to its line width.
    void expectCleanConnection(XConnectionDialog* box)
    {
        const std::vector<std::string> lines = box->ShownLines();
        ASSERT_GE(lines.size(), 3u);
        const int width = box->rect.Width(), height = box->rect.Height();
        EXPECT_LE(60 + XConnectionDialog::LINE_WIDTH, width);
        EXPECT_LE(25 + 14 * int(lines.size()), height);
        if (!box->parent)
            root->Add(box);
        expectClean("connection box", box);
    }

    void keepShot(const std::string& layout)
    {
        const char* dir = std::getenv("KORVANE_SCREENSHOTS");
        if (!dir)
            return;
        const std::vector<uint32_t> frame = drawFrame();
        std::string name = layout;
        for (char& c : name)
            if (c == ' ' || c == ',' || c == '/')
                c = '_';
        FILE* f = std::fopen((std::string(dir) + "/layout_" + name + ".ppm").c_str(), "wb");
        if (!f)
            return;
        std::fprintf(f, "P6\n%d %d\n255\n", W, H);
        for (uint32_t p : frame) {
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }

    PrefsTestEnv prefs;
    TempDir cache;
    std::unique_ptr<XGameData> side;
    XGameMain* screen = nullptr;
};

} // namespace

// The game screen in the deployment phase, entered as the phase machine
// enters it: the right panel with a unit's card, the purchase list and the
// help line beside it.
TEST_F(DialogLayout, GameScreenPanels)
{
    root->Add(screen);
    screen->InitFirst();
    screen->pGameData = side.get();
    screen->RenewPurchaseList();
    screen->UpdatePhase(GPH_DEPLOYMENT, false);
    screen->ShowPurchaseList(GPH_DEPLOYMENT);
    screen->SelectCountry(1);
    ASSERT_NE(screen->pRightPanel, nullptr);
    screen->pRightPanel->ShowUnitInfo(side->GetUnit(4100u));
    ASSERT_FALSE(screen->pHelpMessage->lstLines.empty());
    const std::vector<std::string> faults = faultsOf("game screen", screen);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;

    // Every type's name fits the panel's card.
    XUnitInfoCtrl* info = screen->pRightPanel->GetUnitCtrl()->GetInfo();
    for (int t = 0; t < XUnitCardCtrl::TYPES; ++t) {
        info->SetupInfo(1, 10, 1, 1, UNIT_TYPE(t));
        std::vector<std::string> found;
        checkWindow(info, found);
        for (const std::string& f : found)
            ADD_FAILURE() << XUnit::GetUnitName(UNIT_TYPE(t)) << ": " << f;
    }
}

TEST_F(DialogLayout, GameDialogs)
{
    side->game_type = GT_DEATHMATCH;
    side->script_type = SCT_DEATHMATCH;
    expectClean("statistics", new XStatsCtrlDialog(false));
    expectClean("unit card", new XUnitCardCtrl(U_BSHIP, true));
    // The help viewer's text page, then its unit page.
    auto* help = new XHelpCtrl("help.txt", static_cast<TEXT_PROC_MODE>(0));
    root->Add(help, true);
    expectClean("help viewer", help);
    help->on4();
    ASSERT_NE(help->unitCard, nullptr);
    root->Add(help, true);
    expectClean("help viewer, unit page", help);
    help->Invalidate();
    expectClean("victory", new XVictoryDialog(XGameMain::VB_SAVE_REPLAY | XGameMain::VB_STATISTICS |
                                                  XGameMain::VB_EXIT | XGameMain::VB_PLAY_NEXT,
                                              HUMANS, true, 420));
    expectClean("defeat", new XVictoryDialog(XGameMain::VB_SAVE_REPLAY | XGameMain::VB_STATISTICS |
                                                 XGameMain::VB_EXIT,
                                             ALIENS, false, -1));
    expectClean("quick menu", new XQuickMenu());
    expectClean("hot-seat start", new XHotSeatNameInput(XHotSeatNameInput::SIDE_ALIENS, nullptr));
    expectClean("replay names", new XHotSeatNameInput(XHotSeatNameInput::SIDE_HUMANS, "Orsk"));
    expectClean("speed control", new XCombatSpeedCtrl());
    expectClean("fire question", new XStdDialog(STDDT_FIRE_QUERY_A, "A unit can still fire.", nullptr));
    expectClean("message", new XStdDialog(STDDT_MESSAGE, "The turn could not be handed over.", nullptr));
    expectClean("message input", new XInputBox("Message"));
    expectClean("message box", new XMessageBox("The settings take effect at the next start.", 6, nullptr, 0));
}

TEST_F(DialogLayout, FileDialogs)
{
    expectClean("load game", new XFileDialog("*.*", "./savegame", 37));
    expectClean("save game", new XFileDialog("*.*", "./savegame", 38));
    expectClean("replays", new XFileDialog("*.*", "./replays", 21));
}

TEST_F(DialogLayout, FrontEndScreensAndSettings)
{
    expectClean("main menu", new XFirstMenu());
    expectClean("single player", new XTrainWithAIMenu());
    expectClean("hot-seat menu", new XHotSeatMenu());
    expectClean("profiles", new XSelectPlayerDialog());
    expectClean("settings", new XSettingsDialog());
    expectClean("graphics settings", new XGraphicsSettingsDialog());
    expectClean("sound settings", new XAudioSettingsDialog());
    expectClean("preferences", new XPreferencesDialog());
    expectClean("refresh rate", new XRefreshRateDialog(60));
    expectClean("credits", new XCredits());
}

TEST_F(DialogLayout, OnlineLobbyAndChallenge)
{
    expectClean("lobby", new XLobbyMenu(XLobbyMenu::ENTRY_FROM_CACHE));
    // A fresh stored players list: the challenge dialog asks the server
    // nothing.
    std::list<PLAYER5_RECORD> players;
    for (const char* name : {"ann", "Bobcat", "Corvid", "Dunmore", "Estrel", "Farrow"}) {
        PLAYER5_RECORD p{};
        std::snprintf(p.name, sizeof p.name, "%s", name);
        p.wins = int(std::strlen(name)) * 3;
        p.rank = int(std::strlen(name));
        std::snprintf(p.country, sizeof p.country, "%s", "Chile");
        // Seen yesterday: listed under the dialog's "seen in the last week".
        const time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        p.last_login = XTIME{local.tm_year + 1900, local.tm_mon, local.tm_mday - 1, local.tm_hour, local.tm_min, 0};
        players.push_back(p);
    }
    ASSERT_TRUE(XClientStorage::StorePlayersList(&players));
    expectClean("challenge", new XChallengeDialog());
}

// The connection box once logged in to the loopback server, with progress
// lines longer than a row: its controls and its wrapped lines stay inside.
TEST_F(DialogLayout, ConnectionBox)
{
    LoopbackServer server;
    server.accounts["ann"] = {"pw1", PLAYER6_INFO{}};
    enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
    enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server.Port()));
    XConnectionDialog::replyWaitMs = 5000;
    // The box's frame loop runs the windows on the real clock and draws
    // nothing.
    engine->bActive = 1;
    XWin::InstallGUI();
    long long (*fixed)() = enTimer::ReadCounter;
    enTimer::ReadCounter = savedCounter;
    enRenderer* renderer = engine->pRenderer;
    engine->pRenderer = nullptr;
    auto* box = new XConnectionDialog("ann", "pw1");
    engine->pRenderer = renderer;
    enTimer::ReadCounter = fixed;
    XConnectionDialog::replyWaitMs = 180 * 1000;
    ASSERT_TRUE(box->IsConnected());
    box->AddMessage("The game server keeps the games of every player for thirty days after their last turn.");
    box->AddMessage("Reading the list of players");
    expectCleanConnection(box);
    XWin::UninstallGUI();
}

// The dialogs of the game laid out without controls to check: each with
// why.
const char* const NOT_LAID_OUT[][2] = {
    {"XOriginalDialogBox", "the base of the message boxes laid out above"},
    {"XInvisibleAnimationDialog", "no controls: it waits while an animation plays"},
    {"XInvisibleCameraDialog", "no controls: it waits while the camera moves"},
    {"XInvisibleDelayDialog", "no controls: it waits a moment"},
    {"XInvisiblePlayingDialog", "no controls: it waits while moves are shown"},
    {"XScroll", "the story's text rising over the whole screen, no controls"},
    {"XScrollTyper", "the intro's typed captions over the whole screen, no controls"},
    {"XMOBDialog", "the briefing: balloons placed by its script over the map (its own drawn test)"},
    {"XPassangersInfoCtrl", "placed beside its transport on the map (its own drawn test)"},
};

// Every dialog class of the game's screens and toolkit is laid out above
// (LAID_OUT, which each layout checks its window against), or named in
// NOT_LAID_OUT: a new dialog cannot be left out unseen.
TEST_F(DialogLayout, EveryDialogClassIsLaidOutOrNamed)
{
    namespace fs = std::filesystem;
    // tests/screens/game/gl/ of the source tree.
    const fs::path source = fs::absolute(fs::path(__FILE__)).parent_path() / "../../../..";
    const std::regex dialog(R"(class (X\w+) : public (XDialog|XOriginalDialogBox|XMessageBox)\b)");
    std::set<std::string> named;
    for (const auto& row : NOT_LAID_OUT)
        named.insert(row[0]);
    int found = 0;
    for (const char* folder : {"screens", "ui"})
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(source / folder)) {
            if (e.path().extension() != ".h")
                continue;
            const std::string text = readFile(e.path().string());
            for (std::sregex_iterator m(text.begin(), text.end(), dialog), end; m != end; ++m) {
                ++found;
                const std::string name = (*m)[1];
                EXPECT_TRUE(laidOut().count(name) || named.count(name))
                    << name << " (" << e.path().filename().string() << ") is neither laid out nor named";
            }
        }
    EXPECT_GT(found, 20);
}
