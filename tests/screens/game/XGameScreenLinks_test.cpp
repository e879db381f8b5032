// The game program's installation connects every seam of the game screen;
// without a controller on screen the connected operations do nothing.

#include <gtest/gtest.h>

#include "screens/frontend/XHotSeatMenu.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameEndLinks.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XGameScreenLinks.h"

namespace Windows {
namespace {

// Keeps every table the installation fills and puts it back afterwards, so
// the other tests of this program see them as they were.
struct Saved {
    ~Saved() { XGameEndLinks::Reset(); }
};

TEST(XGameScreenLinks, InstallConnectsEverySeam)
{
    Saved saved;
    XGameEndLinks::Reset();
    ASSERT_EQ(XGameMain::theGameMain, nullptr);

    XGameScreenLinks::Install();

    using L = XGameEndLinks;
    const bool end[] = {
        bool(L::openFirstMenu), bool(L::openTrainWithAIMenu), bool(L::openHotSeatMenu), bool(L::startCampaign),
        bool(L::startScenario), bool(L::markAsCompleted), bool(L::firstUncompleted), bool(L::playSound),
        bool(L::createReplay), bool(L::saveGame),
        bool(L::loadGame), bool(L::help), bool(L::sendMessage),
    };
    for (size_t i = 0; i < std::size(end); ++i)
        EXPECT_TRUE(end[i]) << "end link " << i;


    // Without a controller on screen every operation is passed over.
    L::help();
    EXPECT_EQ(L::playSound(12), 12);
}

} // namespace
} // namespace Windows
