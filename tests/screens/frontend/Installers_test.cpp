// The program's own installers, run as WinMain runs them but without a
// window: every interface through which a lower layer calls up is
// installed. They run in a child process (a death test's), so what they
// install never reaches the other tests of this process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/framework/enEngine.h"
#include "game/rules/XGameMaker.h"
#include "online/XOnlineHost.h"
#include "screens/frontend/WinMain.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XPlayerProfile.h"
#include "support/LogCapture.h"
#include "ui/XHelpCtrl.h"
#include "ui/XWin.h"

using namespace Windows;

namespace {

// The boundary interfaces not installed, by name; empty when all are.
std::string missingInterfaces()
{
    std::string missing;
    if (!enEngine::GetGUI())
        missing += " enGUI";
    if (!XGameMaker::makeAI)
        missing += " XGameMaker::makeAI";
    if (!XHelpCtrl::makeUnitCard)
        missing += " XHelpCtrl::makeUnitCard";
    XOnlineHost* host = XOnlineHost::Installed();
    if (!host)
        missing += " XOnlineHost";
    // The program's host answers from the open profile and the game window.
    else if (std::string(host->LoggedPlayerName()) != XPlayerProfile::logged_player_name ||
             host->GameWindow() != XFrontEnd::GameWindow())
        missing += " XOnlineHost(the program's)";
    return missing;
}

} // namespace

TEST(ProgramInstallers, InstallEveryBoundaryInterface)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XPlayerProfile::SetLoggedPlayerName("ann");
            InstallEngineLinks();
            InstallScreenLinks();
            const std::string missing = missingInterfaces();
            std::fprintf(stderr, "not installed:%s\n", missing.empty() ? " none" : missing.c_str());
            std::_Exit(missing.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "not installed: none");
}

// Without the installers an online screen's call up is an error, logged,
// and answers as nobody logged in.
TEST(ProgramInstallers, AnOnlineCallUpWithoutAHostIsLogged)
{
    XOnlineHost* saved = XOnlineHost::Installed();
    XOnlineHost::Install(nullptr);
    korvane_test::LogCapture log("No online host is installed");
    EXPECT_STREQ(XOnlineHost::Me(), "");
    EXPECT_EQ(log.lines.size(), 1u);
    XOnlineHost::Install(saved);
}
