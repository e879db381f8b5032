// The controller's small services: sound variants, the planets' music and
// the help line under the map, with real rules on the western front.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/sound/enSoundController.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XGameMain.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TurnTestPlay.h"
#include "tests/ui/UIFrames.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

// Each test starts from a fixture that builds one human side from a scenario script and hangs it
// on a fresh controller. The tests then write the phase, game type or selection straight into
// those objects, call one service and read back the result: a sound number, a play list, the help
// line's words or the selected unit id. The side belongs to the fixture and is only lent to the
// controller. The sound controller, the focus pointer and the settings are global, so what a test
// changes there has to be put back in TearDown.
const unsigned GREEN_MOVER = 4103;

class ScreenServices : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        engine->pSoundController = new enSoundController();
        side = korvane_test::ScriptSide("scenarios/western_front.scn", 0, GT_SCENARIO, PT_HUMAN);
        ASSERT_TRUE(side->IsValid());
        screen = new XGameMain();
        screen->rect = {0, 0, 800, 600};
        // A borrowed pointer: the unique_ptr `side` stays the owner, which is why TearDown takes
        // it away again before the screen is invalidated.
        screen->pGameData = side.get();
        screen->pHelpMessage = new XHelpMessageCtrl();
        screen->Add(screen->pHelpMessage);
    }

    void TearDown() override
    {
        // The focus pointer is static and would outlive the window it points to.
        XWin::focused = nullptr;
        // Invalidate frees the sides the controller still holds, so without this line `side` would
        // be freed a second time by its unique_ptr.
        screen->pGameData = nullptr;
        screen->Invalidate();
        delete engine->pSoundController;
        engine->pSoundController = nullptr;
        // The settings are static too. The help line test leaves this one at 0, which would keep
        // the line empty for whichever test runs next.
        XGameMain::settings[3] = 1;
        UIFrames::TearDown();
    }

    // The help line's texts, one per line.
    std::vector<std::string> HelpLines() const
    {
        std::vector<std::string> out;
        for (XTextCtrlEx* line : screen->pHelpMessage->lstLines) {
            std::string text;
            for (const TEXT_CTRL_REC& word : line->GetLines()) {
                // The space goes only between words, so "a" and "b" give "a b" and the result can
                // be compared with a whole string from the table.
                if (!text.empty())
                    text += " ";
                text += word.ctrl->GetText();
            }
            out.push_back(text);
        }
        return out;
    }

    // Looks the expected texts up by key, so the tests don't depend on the wording.
    static std::vector<std::string> Texts(std::initializer_list<const char*> keys)
    {
        std::vector<std::string> out;
        for (const char* k : keys)
            out.push_back(XWin::GetString(k));
        return out;
    }

    std::unique_ptr<XGameData> side;
    XGameMain* screen = nullptr;
};

} // namespace

TEST_F(ScreenServices, TheRulesSoundsArePlayedAndAFamilyNeverRepeatsItsLastVariant)
{
    // 725 has six variants.
    int last = -1;
    // Forty draws make a chance pass unlikely: six equally likely variants picked without memory
    // would get through 39 comparisons with a probability of (5/6)^39, under 0.1 percent.
    for (int i = 0; i < 40; ++i) {
        side->game_phase = GPH_COMBAT;
        const int played = screen->PlaySoundEffect(725);
        EXPECT_GE(played, 725);
        EXPECT_LE(played, 730);
        EXPECT_NE(played, last);
        last = played;
    }
    // Through the rules' display too.
    XRulesDisplay::theDisplay->MakeSound(753);
    EXPECT_TRUE(engine->pSoundController->isEffectPlayedQueued(753));

    EXPECT_EQ(screen->PlaySoundEffect(755), XGameMain::NO_SOUND);
    {
        korvane_test::LogCapture log;
        EXPECT_EQ(screen->PlaySoundEffect(999), XGameMain::NO_SOUND);
    }
    // The phase sounds keep quiet while the other side's moves are shown.
    side->game_phase = GPH_SHOW_MOVEMENT;
    EXPECT_EQ(screen->PlaySoundEffect(734), XGameMain::NO_SOUND);
    // Same phase, yet 725 still sounds: the silence depends on the sound, not on the phase alone.
    EXPECT_NE(screen->PlaySoundEffect(725), XGameMain::NO_SOUND);
    // Back to combat first, so that the replay type alone accounts for the silence of 748.
    side->game_phase = GPH_COMBAT;
    side->game_type = GT_REPLAY;
    EXPECT_EQ(screen->PlaySoundEffect(748), XGameMain::NO_SOUND);
}

TEST_F(ScreenServices, EveryPlanetHasItsMusicAndAMissingOneGetsTheDefault)
{
    for (const char* map : {"kaldris.map", "miravel.map", "orvanth.map", "intro.map", "nowhere.map"}) {
        SCOPED_TRACE(map);
        std::snprintf(side->map_name, sizeof side->map_name, "%s", map);
        screen->PlayMusicForThisPlanet();
        const auto& list = engine->pSoundController->getPlayList();
        ASSERT_FALSE(list.empty());
        for (const auto& entry : list)
            EXPECT_TRUE(std::filesystem::exists(std::string("data/") + entry.FileName)) << entry.FileName;
        if (std::string(map) == "nowhere.map") {
            EXPECT_EQ(list.size(), 1u);
            EXPECT_STREQ(list.front().FileName, "antarcticus.ogg");
        }
    }
    EXPECT_EQ(enVuzazuProfile::nWhatINIDealWith, 1);
}

TEST_F(ScreenServices, TheHelpLineTellsWhatThePlayerCanDoNow)
{
    XHistory& turn = *side->turn_history;
    struct Case {
        const char* what;
        GAME_PHASE phase;
        std::function<void()> set;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"combat, nothing selected", GPH_COMBAT, [] {}, Texts({"bhelp_011"})},
        {"combat, a plane selected", GPH_COMBAT, [&] { screen->nSelectedBase = 13000 + 256; },
         Texts({"bhelp_008", "bhelp_009"})},
        {"guerilla, none owed", GPH_GUERILLA, [] {}, Texts({"bhelp_029"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        side->game_phase = c.phase;
        c.set();
        screen->UpdateHelpMessage();
        EXPECT_EQ(HelpLines(), c.lines);
        // Selections would otherwise leak into the next case: the guerilla case would still have
        // the plane's base selected.
        screen->nSelectedUnit = 0;
        screen->nSelectedBase = 0;
    }
    // The unit that moved: it can move on, its move can be taken back.
    side->game_phase = GPH_COMBAT;
    ASSERT_TRUE(korvane_test::MoveFarthest(*side, GREEN_MOVER));
    screen->nSelectedUnit = GREEN_MOVER;
    screen->UpdateHelpMessage();
    std::vector<std::string> lines = HelpLines();
    // Stops here on an empty list, since back() below needs at least one element.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), XWin::GetString("bhelp_010"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), XWin::GetString("bhelp_006")), lines.end());
    ASSERT_TRUE(turn.CanBack());

    // A country chosen in deployment: buy, take back, choose another.
    screen->RenewPurchaseList();
    screen->ShowPurchaseList(GPH_DEPLOYMENT);
    screen->SelectCountry(1);
    side->game_phase = GPH_DEPLOYMENT;
    screen->UpdateHelpMessage();
    lines = HelpLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front(), XWin::GetString("bhelp_020"));
    // The line sits beside the purchase list.
    EXPECT_EQ(screen->pHelpMessage->rect.left, 152);

    // A unit id that no longer exists is passed over.
    side->game_phase = GPH_COMBAT;
    screen->nSelectedUnit = 99999;
    {
        korvane_test::LogCapture log;
        screen->UpdateHelpMessage();
        EXPECT_TRUE(log.contains("99999"));
    }
    screen->nSelectedUnit = 0;

    // Text tips switched off: the line stays empty.
    XGameMain::settings[3] = 0;
    // The control was filled by earlier updates, so this call has to clear old lines, not merely
    // add none.
    screen->UpdateHelpMessage();
    EXPECT_TRUE(HelpLines().empty());
}

TEST_F(ScreenServices, TheNKeyCyclesThroughTheUnitsThatCanStillAct)
{
    side->game_phase = GPH_COMBAT;
    std::vector<unsigned> picked;
    // The cap ends the loop if the cycle never closes. Normally the break comes first, before the
    // repeated id is stored: presses giving a, b, c, a leave a, b, c in `picked`.
    for (int press = 0; press < 60; ++press) {
        screen->SelectNextUnmovedUnfired();
        if (!picked.empty() && screen->nSelectedUnit == picked.front())
            break;
        picked.push_back(screen->nSelectedUnit);
    }
    // Ascending ids, all the player's, then round to the lowest again.
    ASSERT_GE(picked.size(), 2u);
    // Fails if the loop ran out at 60 presses without coming round.
    EXPECT_EQ(screen->nSelectedUnit, picked.front());
    for (size_t i = 0; i < picked.size(); ++i) {
        XUnit* unit = side->GetUnit(picked[i]);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetColor(), side->player->color);
        if (i > 0) {
            EXPECT_GT(picked[i], picked[i - 1]);
        }
    }
    // A unit that has moved is passed over.
    ASSERT_TRUE(korvane_test::MoveFarthest(*side, GREEN_MOVER));
    // The unit must have been in the first round, or its absence below would prove nothing.
    ASSERT_NE(std::find(picked.begin(), picked.end(), GREEN_MOVER), picked.end());
    // With one unit fewer to visit, this goes past a full round: 5 picked before means 4 left and
    // 6 presses, so the wrap is covered as well.
    for (size_t i = 0; i < picked.size() + 1; ++i) {
        screen->SelectNextUnmovedUnfired();
        EXPECT_NE(screen->nSelectedUnit, GREEN_MOVER);
    }
    // Only in combat.
    side->game_phase = GPH_DEPLOYMENT;
    const unsigned before = screen->nSelectedUnit;
    screen->SelectNextUnmovedUnfired();
    EXPECT_EQ(screen->nSelectedUnit, before);
}
