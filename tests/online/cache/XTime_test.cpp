/*
 * Checks the conversion of calendar fields into a seconds count against the C library's mktime.
 * Months and days count from zero here, while mktime counts days from one, and fields too large to
 * convert must give -1 or at least do no harm.
 */
#include "online/cache/XTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include "online/cache/XOnlineRecords.h"

using namespace Windows;

namespace {

long localMktime(int year, int month, int mday, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets the library work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<long>(std::mktime(&tm));
}

} // namespace

TEST(XTime, DaysCountFromZeroAndMonthsFromZero)
{
    EXPECT_EQ(XTime(2004, 0, 0, 0, 0, 0).GetStandardTime(), localMktime(2004, 0, 1, 0, 0, 0));
    EXPECT_EQ(XTime(2005, 6, 14, 13, 45, 30).GetStandardTime(), localMktime(2005, 6, 15, 13, 45, 30));
    // Day 30 of February 2004 (a leap year) is the 2nd of March.
    EXPECT_EQ(XTime(2004, 1, 30, 12, 0, 0).GetStandardTime(), XTime(2004, 2, 1, 12, 0, 0).GetStandardTime());
}

TEST(XTime, TakesTheFieldsOfARecord)
{
    const XTIME stamp{2006, 10, 3, 8, 9, 10};
    const XTime t(stamp);
    EXPECT_EQ(t.GetStandardTime(), XTime(2006, 10, 3, 8, 9, 10).GetStandardTime());
}

TEST(XTime, FieldsFromAWildServerAreNoFault)
{
    // The shifted year or day would not fit an int.
    EXPECT_EQ(XTime(INT_MIN, 0, 0, 0, 0, 0).GetStandardTime(), -1);
    EXPECT_EQ(XTime(2004, 0, INT_MAX, 0, 0, 0).GetStandardTime(), -1);
    // The day still fits after adding one, so the huge values get further into the conversion;
    // only a normal return is asked for.
    XTime(INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX).GetStandardTime();
}
