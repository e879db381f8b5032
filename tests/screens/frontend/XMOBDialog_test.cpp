/*
 * Runs the briefing script reader and the briefing player against a stage that writes down what it
 * is asked to do. The reader tests turn script text into commands and check their fields, together
 * with the lines that get refused. The player tests open a dialog on a RecordingStage, step it
 * with frames and key presses, and compare the logged calls in order. The fixture owns the log and
 * the camera flag and the stage points at both, so a test ends a camera move by setting the flag.
 * The last two tests read the briefings in the resources folder and call the engine's own stage
 * while no game runs.
 */
#include "screens/frontend/XMOBDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/XUnit.h"
#include "include/stream.h"
#include "screens/frontend/XBallonBox.h"
#include "screens/frontend/XFrontendScreens.h"
#include "screens/game/XGameMain.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiTestEnv.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

// Everything the briefing asks of the game, as lines; the camera is busy
// until the test lets it stop.
class RecordingStage : public XMOBStage {
public:
    explicit RecordingStage(std::vector<std::string>* out) : log(out) {}

    void ResetCamera() override { add("reset"); }
    // Logs nothing, so a call to it does not show in the expected lists.
    void BeginPlay() override {}
    void SetLandFollowing(int on) override { add("follow " + std::to_string(on)); }
    // Element 12 alone is logged, cut to an int. The test scripts give each camera a different
    // number there, so "set 10" and "set 50" can be told apart. Unlike the moves and flights
    // below, setting a camera leaves the idle flag as it is.
    void SetCamera(const float t[16]) override { add("set " + std::to_string(int(t[12]))); }
    void MoveCameraToHex(int x, int y) override { busy(); add("move " + std::to_string(x) + " " + std::to_string(y)); }
    void FlyCamera(const float t[16]) override { busy(); add("fly " + std::to_string(int(t[12]))); }
    void FlyCameraPoints(const D3DXVECTOR3*, int n) override { busy(); add("points " + std::to_string(n)); }
    bool IsCameraIdle() override { return *idle; }
    // Ids from 100 up count as not being human units. That is why SELECT_UNIT 500 in the pause
    // test leaves no line in the log.
    bool HasHumanUnit(int id) override { return id < 100; }
    void UnitCommand(int c, int id, int p) override
    {
        add("unit " + std::to_string(c) + " " + std::to_string(id) + " " + std::to_string(p));
    }
    void AnimateBorder(int on, int c) override { add("border " + std::to_string(on) + " " + std::to_string(c)); }
    void RefreshCountry(int c) override { add("refresh " + std::to_string(c)); }
    bool CityExists(int) override { return true; }
    void AddArrow(int x1, int y1, int x2, int y2, float h, float v, unsigned colour, unsigned long uid) override
    {
        char line[128];
        // The colour is printed in hex without a prefix, the way the scripts write it, and %g
        // prints a whole number without decimals: a height of 15 comes out as "15".
        std::snprintf(line, sizeof line, "arrow %d %d %d %d %g %g %x %lu", x1, y1, x2, y2, h, v, colour, uid);
        add(line);
    }
    void RemoveEffect(unsigned long uid) override { add("remove " + std::to_string(uid)); }
    // Ten pixels to a hex keeps positions easy to work out: hex (30, 40) lands at (300, 400), the
    // corner the balloon test looks for.
    bool ProjectHex(int x, int y, int* sx, int* sy) override
    {
        *sx = x * 10;
        *sy = y * 10;
        return true;
    }

    void busy() { *idle = false; }
    void add(const std::string& s) { log->push_back(s); }

    std::vector<std::string>* log;
    // Points at the fixture's flag. It has to be set before the dialog gets the stage, because
    // busy() and IsCameraIdle() follow it without a check.
    bool* idle = nullptr;
};

// The text goes through a real file because MOBReadScript takes a path. A failed read is reported
// here but does not stop the caller, which goes on with whatever is in the list.
std::vector<MOB_CMD> parse(const std::string& text)
{
    std::vector<MOB_CMD> out;
    korvane_test::TempDir dir;
    const std::string path = dir.file("b.msc");
    korvane_test::writeFile(path, text);
    EXPECT_TRUE(MOBReadScript(path.c_str(), out));
    return out;
}

} // namespace

TEST(MOBScript, ParsesEveryCommandAndRejectsBadLines)
{
    // Taken from the unit table so that the balloon line names a unit that exists, whatever the
    // table calls it.
    const std::string tank = XUnit::Get(U_TANK)->name;
    std::string script =
        "; a comment\r\n"
        "\n"
        "SET_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 500 250 -40 1\n"
        "MOVE_CAMERA 4 7\n"
        "SHOW_OBJECT ARROW 3 ff8000 20 5 1 2 3 4\n"
        "SHOW_OBJECT ARROW 3 zz 20 5 1 2 3 4\n"                   // unreadable colour
        "SHOW_BALLON 2 " + tank + " RIGHT 5 6 \"Hold the ridge.\"\n"
        "SHOW_BALLON 2 Nobody CENTER 5 6 \"No face.\"\n"
        "FLY_CAMERA_POINTS 2 1 2 3 4 5 6\n"
        "FLY_CAMERA_POINTS 2 1 2 3 4 5\n"                          // a point short
        "set_camera 1\n"                                           // names keep their case
        "NO_COMMAND 1\n"
        "PAUSE\n"                                                  // missing argument
        "PAUSE 1500";                                              // no line end
    // Has to exist before the parse, or the refusals would be logged with nobody listening.
    korvane_test::LogCapture log("parsing MOBScript");
    const std::vector<MOB_CMD> cmds = parse(script);
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].code, MOB_SET_CAMERA);
    // The sixteen numbers keep their order, so index 13 is the fourteenth, 250.
    EXPECT_FLOAT_EQ(cmds[0].transform[13], 250.0f);
    EXPECT_EQ(cmds[1].ints, (std::vector<int>{4, 7}));
    // The object id gets a field of its own, so ints starts with the colour. It is read as hex,
    // ff8000 giving 0xff8000, while the numbers after it are decimal.
    EXPECT_EQ(cmds[2].id, 3);
    EXPECT_EQ(cmds[2].ints, (std::vector<int>{0xff8000, 20, 5, 1, 2, 3, 4}));
    EXPECT_EQ(cmds[3].portrait, U_TANK);
    EXPECT_EQ(cmds[3].style, MBS_RIGHT);
    EXPECT_STREQ(cmds[3].text, "Hold the ridge.");
    EXPECT_EQ(cmds[4].portrait, MOB_NO_PORTRAIT);
    EXPECT_EQ(cmds[4].style, MBS_CENTER);
    ASSERT_EQ(cmds[5].points.size(), 2u);
    // The six numbers are taken in threes, (1, 2, 3) and (4, 5, 6), so the second point's z is 6.
    // The refused line promises two points but has five numbers.
    EXPECT_FLOAT_EQ(cmds[5].points[1].z, 6.0f);
    // The last line has no line end and is still read.
    EXPECT_EQ(cmds[6].code, MOB_PAUSE);
    EXPECT_EQ(cmds[6].pause, 1500);
    // Lines 6, 10, 11, 12 and 13 are refused, each logged with its number.
    for (int line : {6, 10, 11, 12, 13})
        EXPECT_TRUE(log.contains("line " + std::to_string(line) + ".")) << line;
    // The exact count also shows that the comment, the blank line and the good lines log nothing.
    EXPECT_EQ(log.lines.size(), 5u);
}

TEST(MOBScript, MissingFileAndLongLine)
{
    // Starts with one command in it, so the empty list below proves that a failed read clears what
    // was there.
    std::vector<MOB_CMD> out(1);
    EXPECT_FALSE(MOBReadScript("/nonexistent/x.msc", out));
    EXPECT_TRUE(out.empty());

    XMemoryStream stream;
    const std::string text = std::string(20, 'a') + "\r\nb";
    stream.Write(text.data(), int(text.size()));
    stream.Seek(0, SM_BEGIN);
    // Eight bytes hold seven characters and the closing zero. The line has twenty, so the first
    // read gives seven and drops the other thirteen; the second read starts at "b", not in the
    // middle of the long line. The 0 at the end means there are no more lines.
    char buffer[8];
    ASSERT_EQ(MOBGets(buffer, sizeof buffer, &stream), 1);
    EXPECT_STREQ(buffer, "aaaaaaa");
    ASSERT_EQ(MOBGets(buffer, sizeof buffer, &stream), 1);
    EXPECT_STREQ(buffer, "b");
    EXPECT_EQ(MOBGets(buffer, sizeof buffer, &stream), 0);
}

// Holds one open briefing together with what its stage has logged. cameraIdle starts true and
// turns false when the script moves or flies the camera; the test turns it back.
class MOBPlayer : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // This folder belongs to SetUp alone, so the button table has to be read from it before
        // the function ends.
        korvane_test::TempDir buttons;
        const std::string path = buttons.file("buttons.txt");
        korvane_test::writeFile(path, "mb_mob_next 0 0 84 30 n.tga o.tga p.tga d.tga\n"
                                      "mb_mob_repeat 0 0 84 30 n.tga o.tga p.tga d.tga\n"
                                      "mb_mob_play 0 0 84 30 n.tga o.tga p.tga d.tga\n"
                                      "mb_mob_skip 0 0 84 30 n.tga o.tga p.tga d.tga\n");
        button_hash_table.Restore(path.c_str());
    }
    // A test may leave the dialog open, or the dialog may have finished by itself, so each step
    // looks at the state first. The dialog is taken down before the base class ends the UI under
    // it. isMobOn is static and has to be back at 0, or it would carry over into the next test.
    void TearDown() override
    {
        if (dialog) {
            if (dialog->parent)
                dialog->Remove();
            if (dialog->isValid)
                dialog->Invalidate();
            dialog = nullptr;
        }
        UiTest::TearDown();
        EXPECT_EQ(XMOBDialog::isMobOn, 0);
    }

    // Adding the dialog to the root starts the script at once. When this returns, the commands up
    // to the first wait have already run, so a test can call take() without running a frame.
    void open(const std::string& script)
    {
        const std::string path = dir.file("b.msc");
        korvane_test::writeFile(path, script);
        auto* stage = new RecordingStage(&log);
        stage->idle = &cameraIdle;
        dialog = new XMOBDialog(path.c_str(), stage);
        root()->Add(dialog, true);
        EXPECT_EQ(XMOBDialog::isMobOn, 1);
    }
    // onAnyKeyDown gets no key code, so the key has to be held down while it runs and let go
    // afterwards.
    void press(int code)
    {
        key(code, true);
        dialog->onAnyKeyDown();
        key(code, false);
    }
    // Frames of 100 ms of scaled time.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            enTimer::m_lastFrameDelta = 0.1f;
            dialog->Run();
        }
    }
    // Swapping empties the log, so the next take() returns just what came after this one. Tests
    // look at log directly when they want to see that nothing was added.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    korvane_test::TempDir dir;
    std::vector<std::string> log;
    bool cameraIdle = true;
    // Declared last, so this reference goes before the log and the flag that the stage points at.
    XPtr<XMOBDialog> dialog;
};

TEST_F(MOBPlayer, PausesCameraMovesAndTheEndScreen)
{
    open("SELECT_UNIT 5\nSELECT_UNIT 500\nPAUSE 1500\nMOVE_CAMERA 2 3\nSELECT_UNIT2 6\nPAUSE 0\n"
         "UNSELECT_UNIT2 6\n");
    EXPECT_EQ(take(), (std::vector<std::string>{"reset", "unit 128 5 0"}));
    EXPECT_EQ(dialog->pNext->nState, XLocalButton::STATE_DISABLED);
    EXPECT_TRUE(dialog->bWaitForPause);
    // Fourteen frames make 1.4 s of the 1.5 s pause. The two after them reach 1.6 s, well past the
    // end, so rounding in the added 0.1f steps cannot decide the result.
    run(14);    // 1.4 s: still waiting
    EXPECT_TRUE(take().empty());
    run(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"move 2 3"}));
    run(5);    // the camera is on its way
    EXPECT_TRUE(log.empty());
    // MOVE_CAMERA cleared the flag through busy(), and the script stands still until it is set
    // again.
    cameraIdle = true;
    run(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"unit 128 6 2"}));
    EXPECT_EQ(dialog->pNext->nState, XLocalButton::STATE_NORMAL);
    // PAUSE 0 has no end of its own: fifty frames, or 5 s, change nothing. The Next button is
    // enabled here, while it was disabled during the timed pause.
    run(50);    // waits for the player
    EXPECT_TRUE(log.empty());
    press(XMOBDialog::KEY_SPACE);
    EXPECT_EQ(take(), (std::vector<std::string>{"unit 129 6 1", "follow 1"}));
    EXPECT_TRUE(dialog->bEndScreen);
    EXPECT_FALSE(dialog->IsShown(dialog->pNext));
    EXPECT_TRUE(dialog->IsShown(dialog->pPlay));
    EXPECT_TRUE(dialog->IsShown(dialog->pRepeat));
    // Escape on the end screen plays the briefing again.
    press(XMOBDialog::KEY_ESCAPE);
    EXPECT_FALSE(dialog->bEndScreen);
    // The replay runs from the first command to the first pause again, but the "reset" of the
    // opening is not repeated.
    EXPECT_EQ(take(), (std::vector<std::string>{"unit 128 5 0"}));
    EXPECT_TRUE(dialog->IsShown(dialog->pSkip));
    EXPECT_FALSE(dialog->IsShown(dialog->pPlay));
}

TEST_F(MOBPlayer, NextKeyGoesOnDuringAPause)
{
    open("PAUSE 5000\nSELECT_COUNTRY 3\nPAUSE 0\nUNSELECT_COUNTRY 3\n");
    take();
    // No frame has run, so it is the key that ends the 5 s pause, not the time.
    press(XMOBDialog::KEY_ENTER);
    EXPECT_EQ(take(), (std::vector<std::string>{"border 1 3"}));
    // A disabled button does not click, the key does.
    dialog->pNext->nState = XLocalButton::STATE_DISABLED;
    dialog->onNextKey();
    EXPECT_TRUE(log.empty());
    press(XMOBDialog::KEY_ENTER);
    EXPECT_EQ(take(), (std::vector<std::string>{"border 0 3", "refresh 3", "follow 1"}));
    // The script is over and the end screen is up, so this Enter closes the briefing instead of
    // going on in it.
    press(XMOBDialog::KEY_ENTER);
    EXPECT_TRUE(dialog->bFinished);
}

TEST_F(MOBPlayer, BalloonsShowAndHideByIdFirstOne)
{
    open("SHOW_BALLON 1 Nobody LEFT 10 20 \"First.\"\nSHOW_BALLON 1 Nobody RIGHT 30 40 \"Second.\"\n"
         "HIDE_BALLON 1\nPAUSE 0\n");
    // Both balloons have id 1 and one HIDE_BALLON takes away just one of them, the earlier, so the
    // RIGHT one stays.
    ASSERT_EQ(dialog->lstBallons.size(), 1u);
    XBallonBox* left = dialog->lstBallons.front().ballon.get();
    EXPECT_EQ(left->style, MBS_RIGHT);
    // Lower right corner at the projected hex (300, 400).
    EXPECT_EQ(left->rect.right, 300);
    EXPECT_EQ(left->rect.bottom, 400);
    EXPECT_EQ(left->rect.Width(), XBallonBox::WIDTH);
    // No portrait: the text is 250 wide at (54, 24).
    EXPECT_EQ(left->pText->rect.left - left->rect.left, 54);
    EXPECT_EQ(left->pText->rect.top - left->rect.top, 24);
    EXPECT_EQ(left->pText->rect.Width(), 250);
    EXPECT_EQ(left->pPortrait, nullptr);
}

TEST_F(MOBPlayer, SkippingRunsTheRestWithoutWaitsAndKeepsTheLastCamera)
{
    open("SET_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1\nFLY_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 20 0 0 1\n"
         "SET_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 30 0 0 1\nSHOW_BALLON 1 Nobody LEFT 1 1 \"Hi.\"\n"
         "SELECT_UNIT 5\nUNSELECT_UNIT 5\nSHOW_OBJECT ARROW 4 ff0000 15 2 1 1 2 2\nPAUSE 3000\n"
         "SET_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 40 0 0 1\nHIDE_OBJECT 4\nFLY_CAMERA_POINTS 1 0 0 0\n"
         "SET_CAMERA 1 0 0 0 0 1 0 0 0 0 1 0 50 0 0 1\n");
    // The flight clears the idle flag, so the script stops behind "fly 20" and the rest waits.
    EXPECT_EQ(take(), (std::vector<std::string>{"reset", "set 10", "fly 20"}));
    press(XMOBDialog::KEY_ESCAPE);
    EXPECT_TRUE(dialog->bSkipping);
    // Escape does not cut short a flight that has begun; the remaining commands wait for the
    // camera even while skipping.
    run(3);    // the flight goes on
    EXPECT_TRUE(log.empty());
    cameraIdle = true;
    run(1);
    // One frame runs all that is left. Cameras 30 and 40 are passed over, the point flight is not
    // started, and 50 is set once, after "follow 1". SELECT_UNIT leaves no line while
    // UNSELECT_UNIT still does. An object's effect id is 70000 plus its script id, so object 4 is
    // 70004 both when added and when removed.
    EXPECT_EQ(take(), (std::vector<std::string>{"unit 129 5 0", "arrow 1 1 2 2 15 2 ff0000 70004",
                                                "remove 70004", "follow 1", "set 50"}));
    EXPECT_TRUE(dialog->lstBallons.empty());
    EXPECT_TRUE(dialog->bFinished);
    EXPECT_FALSE(dialog->bEndScreen);
}

TEST_F(MOBPlayer, UnreadableScriptGoesStraightToTheEndScreen)
{
    // Builds the dialog by hand, because open() would write the file that has to be missing here.
    const std::string path = dir.file("none.msc");
    auto* stage = new RecordingStage(&log);
    stage->idle = &cameraIdle;
    dialog = new XMOBDialog(path.c_str(), stage);
    root()->Add(dialog, true);
    EXPECT_TRUE(dialog->lstCommands.empty());
    EXPECT_TRUE(dialog->bEndScreen);
    EXPECT_TRUE(dialog->IsShown(dialog->pPlay));
}

TEST(MOBScript, ShippedBriefingsParseWhole)
{
    korvane_test::LogCapture log("parsing MOBScript");
    for (const char* name : {"scenarios/train/miravel_drill.msc", "scenarios/campaign/twin_worlds_1.msc",
                             "scenarios/campaign/twin_worlds_2.msc", "scenarios/campaign/twin_worlds_3.msc"}) {
        std::vector<MOB_CMD> cmds;
        const std::string path = korvane_test::resourcesDir() + "/" + name;
        ASSERT_TRUE(MOBReadScript(path.c_str(), cmds)) << name;
        // These are lower bounds, so a briefing can be edited without touching the test. The empty
        // log at the end is the strict part, since a refused line would be in it.
        EXPECT_GT(cmds.size(), 20u) << name;
        int ballons = 0;
        for (const MOB_CMD& cmd : cmds)
            ballons += cmd.code == MOB_SHOW_BALLON;
        EXPECT_GE(ballons, 3) << name;
    }
    EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.lines);
}

TEST(MOBScript, EngineStageWithoutAGameDoesNothing)
{
    std::unique_ptr<XMOBStage> stage(CreateEngineStage());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const D3DXVECTOR3 points[2] = {{0, 0, 0}, {1, 1, 1}};
    stage->ResetCamera();
    stage->BeginPlay();
    stage->SetCamera(identity);
    stage->MoveCameraToHex(1, 2);
    stage->FlyCamera(identity);
    stage->FlyCameraPoints(points, 2);
    // Idle is the answer that matters without a game: the dialog waits for the camera, and a busy
    // one would hold a briefing for good.
    EXPECT_TRUE(stage->IsCameraIdle());
    EXPECT_FALSE(stage->HasHumanUnit(4097));
    stage->UnitCommand(128, 4097, 0);
    stage->AnimateBorder(1, 3);
    stage->RefreshCountry(3);
    stage->AddArrow(1, 1, 2, 2, 10, 1, 0xff0000, 70001);
    stage->RemoveEffect(70001);
    // Values no hex would give, to show that a failed projection leaves sx untouched.
    int sx = -1, sy = -1;
    EXPECT_FALSE(stage->ProjectHex(3, 4, &sx, &sy));
    EXPECT_EQ(sx, -1);
}
