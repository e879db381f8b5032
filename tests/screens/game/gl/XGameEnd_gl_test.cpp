// The screens of a game's end drawn through the engine's renderer at
// 800 x 600, downscaled by two and compared with reference pictures: the
// victory dialog, the statistics of a sample game and the in-game menu.
// Run with KORVANE_UPDATE_REFERENCE=1 to write the pictures again.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/gl/ReferenceFrame.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "screens/frontend/XQuickMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "support/ScriptSide.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The path is made absolute once and kept, because __FILE__ may be relative and would then depend
// on the working directory at the time of the call.
std::string referenceDir()
{
    static const std::string dir =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data").string();
    return dir;
}

std::string referencePath(const char* name)
{
    return referenceDir() + "/" + name;
}

// Each test adds one dialog to the root, draws a frame and probes it in full-size screen
// coordinates before comparing the whole picture. Tests that need a game call startGame first.
class GameEndGL : public UiGLFixture {
protected:
    // Calling referenceDir here fixes the cached path before the set-up steps run. With a scale of
    // 2, frames hold 400 x 300 pixels.
    GameEndGL() : UiGLFixture(800, 600, 2) { referenceDir(); }
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }

    // A game on screen: the training script's human side.
    void startGame(int type, int scriptType)
    {
        side = ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
        ASSERT_TRUE(side->IsValid());
        // Both types are overridden after loading, so the one training script also serves as a
        // deathmatch.
        side->game_type = GAME_TYPE(type);
        side->script_type = scriptType;
        screen = new XGameMain();
        // The screen only borrows the game data; the fixture's side keeps ownership.
        screen->pGameData = side.get();
    }
    void TearDown() override
    {
        // The borrowed pointer is cleared before side is destroyed, so the screen is never left
        // pointing at freed data. Without startGame, screen is null and this is skipped.
        if (screen) {
            screen->pGameData = nullptr;
            screen->Invalidate();
        }
        side.reset();
        UiGLFixture::TearDown();
    }

    int brightness(const std::vector<uint32_t>& frame, int x, int y) const
    {
        // Screen coordinates are divided by the scale to index the reduced frame: (20, 20) becomes
        // row 10, column 10, index 10 * 400 + 10 = 4010.
        const uint32_t p = frame[size_t(y / SCALE) * (W / SCALE) + x / SCALE];
        return channel(p, 0) + channel(p, 1) + channel(p, 2);
    }
    size_t coloursIn(const std::vector<uint32_t>& frame, const XRect& r) const
    {
        std::set<uint32_t> colours;
        // Stepping by the scale visits each reduced pixel once; right and bottom are exclusive.
        // The rectangle must lie within the screen, and an empty one yields 0 colours.
        for (int y = r.top; y < r.bottom; y += SCALE)
            for (int x = r.left; x < r.right; x += SCALE)
                colours.insert(frame[size_t(y / SCALE) * (W / SCALE) + x / SCALE]);
        return colours.size();
    }

    std::unique_ptr<XGameData> side;
    XGameMain* screen = nullptr;
};

} // namespace

TEST_F(GameEndGL, VictoryDialogWithItsPictureScoreAndButtons)
{
    // No game is started here: the dialog gets its buttons and values through the constructor.
    auto* dialog = new XVictoryDialog(XGameMain::VB_SAVE_REPLAY | XGameMain::VB_STATISTICS | XGameMain::VB_EXIT |
                                          XGameMain::VB_PLAY_NEXT,
                                      HUMANS, true, 420);
    root->Add(dialog);
    const std::vector<uint32_t> frame = drawFrame();
    const XRect r = dialog->rect;
    // The picture inside its frame, the frame, the dark screen around it.
    EXPECT_GT(coloursIn(frame, {r.left + 50, r.top + 60, r.left + 540, r.top + 370}), 40u);
    EXPECT_LT(brightness(frame, 20, 20), 200);
    // Compares a point 20 pixels inside the dialog's corner with the screen's left edge at y = 10,
    // which is index 5 * 400 = 2000.
    EXPECT_NE(frame[size_t((r.top + 20) / SCALE) * (W / SCALE) + (r.left + 20) / SCALE],
              frame[size_t(10 / SCALE) * (W / SCALE)]);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referencePath("victory_dialog.png"), 64, 4);
    dialog->Remove();
}

TEST_F(GameEndGL, StatisticsOfADeathmatchWithNamesAndBalance)
{
    startGame(GT_DEATHMATCH, SCT_DEATHMATCH);
    auto* dialog = new XStatsCtrlDialog(false);
    root->Add(dialog);
    const std::vector<uint32_t> frame = drawFrame();
    // The backdrop covers 600 x 576 from the corner; the screen shows right of it.
    EXPECT_GT(coloursIn(frame, {0, 0, 600, 576}), 40u);
    // Exactly one colour over 80 x 280 reduced pixels means that nothing of the dialog spills into
    // this strip.
    EXPECT_EQ(coloursIn(frame, {620, 20, 780, 580}), 1u);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referencePath("statistics.png"), 64, 4);
    dialog->Remove();
}

TEST_F(GameEndGL, InGameMenuOfAScenario)
{
    startGame(GT_SCENARIO, SCT_SCENARIO);
    // The menu is not handed the game, so the phase is put in place before it is constructed and
    // drawn.
    side->game_phase = GPH_COMBAT;
    auto* menu = new XQuickMenu();
    root->Add(menu);
    const std::vector<uint32_t> frame = drawFrame();
    const XRect r = menu->rect;
    EXPECT_EQ(menu->lstEntryKeys.size(), 10u);
    EXPECT_GT(coloursIn(frame, r), 20u);
    // The strip left of the menu must be plain. If the menu began within 20 pixels of the left
    // edge, the strip would be empty and the count 0, which also fails.
    EXPECT_EQ(coloursIn(frame, {10, 10, r.left - 10, 590}), 1u);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referencePath("in_game_menu.png"), 64, 4);
    menu->Remove();
}
