// The choice between the two computer players.
#include <gtest/gtest.h>

#include "game/ai/XAI.h"
#include "game/ai2/XAI2.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XGameMain.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using korvane_test::UnitTestGame;

// Checks that UseNewAi decides for the aliens and UseNewAi2 for the humans, with XAI2 made when
// the side's own setting is 1 and XAI otherwise. Humans with 1, 0 therefore still get XAI, because
// the setting that is on belongs to the other side.
TEST(GameMain, EachComputerSideFollowsItsOwnSetting)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir cd(dir.path());
    struct Case {
        RACE race;      // ALIENS play RED
        int useNewAi, useNewAi2;
        bool second;
    };
    const Case cases[] = {
        {ALIENS, 0, 0, false}, {HUMANS, 0, 0, false}, {ALIENS, 1, 0, true},
        {HUMANS, 1, 0, false}, {ALIENS, 0, 1, false}, {HUMANS, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.race << c.useNewAi << c.useNewAi2);
        // Both settings are written in each round, so nothing carries over from the case before.
        enVuzazuProfile::WriteInt("misc", "UseNewAi", c.useNewAi);
        enVuzazuProfile::WriteInt("misc", "UseNewAi2", c.useNewAi2);
        UnitTestGame side(korvane_test::TinyMap(), c.race);
        XGameMain screen;
        screen.pAI_GameData = &side.data;
        screen.CreateComputerPlayer();
        // A second call has to replace the player, not fail on the existing one.
        screen.CreateComputerPlayer();   // the first one goes
        EXPECT_EQ(dynamic_cast<XAI2*>(screen.pAI) != nullptr, c.second);
        EXPECT_EQ(dynamic_cast<XAI*>(screen.pAI) != nullptr, !c.second);
    }
}
