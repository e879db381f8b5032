#include <gtest/gtest.h>

#include "include/XSmartLog.h"
#include "support/PrefsTestEnv.h"

using namespace korvane_test;
using Windows::XSmartLog;

TEST(XSmartLog, SingletonMadeAtStartAndInitIsIdempotent)
{
    XSmartLog* made = XSmartLog::pLog;
    ASSERT_NE(made, nullptr);
    XSmartLog::Init();
    EXPECT_EQ(XSmartLog::pLog, made);
    XSmartLog::Finit();
    EXPECT_EQ(XSmartLog::pLog, nullptr);
    XSmartLog::Finit();
    XSmartLog::Init();
    EXPECT_NE(XSmartLog::pLog, nullptr);
}

// The game channel reads its level once per program, so the level table is
// checked on a fresh channel of the same domain; the writers are checked for
// their line, which every level below 5 prints.
TEST(XSmartLog, WithoutLoggingSettingsOnlyErrorsPrint)
{
    PrefsTestEnv env;
    Quorvel::QVLogging fresh("com.quorvel.korvane.game");
    EXPECT_FALSE(fresh.enabled(Quorvel::QVLogging::WordWarning));
    EXPECT_TRUE(fresh.enabled(Quorvel::QVLogging::WordError));

    LogCapture log;
    XSmartLog::WriteError("Logic map: bad size %d x %d", 0, 7);
    EXPECT_EQ(log.lines, std::vector<std::string>{ "ERROR [game] Logic map: bad size 0 x 7" });
}
