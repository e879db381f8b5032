/*
 * Checks that a failing QV_ASSERT logs its expression text with the bare file name and line, and
 * that execution carries on.
 */
#include <gtest/gtest.h>

#include "Shared/Elements/QVAssert.h"
#include "support/PrefsTestEnv.h"

using namespace korvane_test;

TEST(QVAssert, FailureLogsExpressionAndPlaceThenGoesOn)
{
    PrefsTestEnv env;
    LogCapture log;
    int after = 0;
    QV_ASSERT(0 && "no such unit");
    // Has to stay directly below the failing assert, because __LINE__ - 1 supplies the line number
    // expected in the log.
    const unsigned line = __LINE__ - 1;
    after = 1;
    QV_ASSERT(after == 1);
    QV_assert_failed("count > 0", "/x/y/XUnit.cpp", 42);

    EXPECT_EQ(after, 1);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "ERROR [assert] 0 && \"no such unit\" (QVAssert_test.cpp:" +
                                  std::to_string(line) + ")");
    EXPECT_EQ(log.lines[1], "ERROR [assert] count > 0 (XUnit.cpp:42)");
}
