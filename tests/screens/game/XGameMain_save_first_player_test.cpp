// The first computer player across a saved game: loaded on a game rebuilt
// from the file, it plays on as it would have without the save.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/XAI.h"
#include "support/ScreenGameTest.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class FirstPlayerSaved : public ScreenGameTest {
protected:
    // The side's stored histories and model after `turns` more turns.
    std::string PlayOn(int turns)
    {
        for (int i = 0; i < turns; ++i)
            PlayTurn();
        const Model model = Snapshot(side());
        std::string all = HistoryBytes();
        for (const auto& [id, bytes] : model.units)
            all += std::to_string(id) + bytes;
        return all + model.countries;
    }
};

} // namespace

// N turns, a save and M more equal N turns, a save, a load and M more: for
// saves early and late, either race on screen, and with the menus' level
// unset (the player plays at 3, the menus read 1) or set.
TEST_F(FirstPlayerSaved, AfterALoadItPlaysOnAsWithoutTheSave)
{
    enVuzazuProfile::WriteInt("misc", "UseNewAi", 0);
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", 0);
    const struct {
        RACE race;
        int before, after;
        int level;     // 0: unset
    } cases[] = {{HUMANS, 1, 4, 0}, {HUMANS, 3, 5, 0}, {ALIENS, 2, 5, 0}, {HUMANS, 1, 4, 2}, {ALIENS, 4, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << ", saved after " << c.before << ", level "
                                        << c.level);
        if (c.level)
            enVuzazuProfile::WriteInt("misc", "AILevel", static_cast<unsigned>(c.level));
        screen.FreeGameModel();
        StartAgainstComputer(c.race);
        ASSERT_NE(dynamic_cast<XAI*>(screen.pAI), nullptr);
        PlayOn(c.before);
        char path[] = "savegame/first_player.svg";
        ASSERT_EQ(screen.SaveGame(path), 1);
        const std::string straight = PlayOn(c.after);
        ASSERT_EQ(screen.LoadGame(path), 1);
        ASSERT_NE(dynamic_cast<XAI*>(screen.pAI), nullptr);
        const std::string resumed = PlayOn(c.after);
        EXPECT_TRUE(resumed == straight);
    }
}
