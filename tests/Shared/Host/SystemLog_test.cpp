/*
 * Checks where log lines go: to a sink when one is set, and to stderr depending on priority and
 * KORVANE_LOG_STDERR. Captures and variables live in inner blocks, so leaving a block ends their
 * effect before the next check.
 */
#include <gtest/gtest.h>

#include "Shared/Host/SystemLog.h"
#include "support/LogCapture.h"

using korvane_test::LogCapture;
using korvane_test::ScopedEnv;
using Quorvel::Host::SystemLog;

TEST(SystemLog, SinkTakesLinesAndRestoringItStopsCapture)
{
    {
        LogCapture capture;
        SystemLog::write(SystemLog::PriorityError, "first");
        // A null text is taken as an empty line, not dropped.
        SystemLog::write(SystemLog::PriorityDebug, nullptr);
        EXPECT_EQ(capture.lines, (std::vector<std::string>{ "first", "" }));
    }
    // The capture put the system log back: its sink is gone.
    SystemLog::Sink none = SystemLog::setSink(nullptr);
    // setSink hands back the sink it replaces, so an empty one here shows that none was left.
    EXPECT_FALSE(none);
}

TEST(SystemLog, ErrorsAlwaysReachStderrTheRestWhenAsked)
{
    {
        ScopedEnv env("KORVANE_LOG_STDERR", "1");
        testing::internal::CaptureStderr();
        SystemLog::write(SystemLog::PriorityInfo, "INFO [test] to stderr");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "INFO [test] to stderr\n");
    }
    {
        // The first block ran with the variable set in this same process, so its value cannot be
        // read once and kept.
        ScopedEnv env("KORVANE_LOG_STDERR", nullptr);
        testing::internal::CaptureStderr();
        SystemLog::write(SystemLog::PriorityInfo, "INFO [test] syslog only");
        SystemLog::write(SystemLog::PriorityWarning, "WARNING [test] syslog only");
        SystemLog::write(SystemLog::PriorityError, "ERROR [test] to stderr");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR [test] to stderr\n");
    }
}
