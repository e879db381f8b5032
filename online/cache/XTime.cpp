/*
 * Turns the calendar fields of an online record into seconds through the C library's mktime.
 */
#include "online/cache/XTime.h"

#include <climits>
#include <ctime>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

XTime::XTime(int year_, int month_, int day_, int hour_, int minute_, int second_)
    : year(year_), month(month_), day(day_), hour(hour_), minute(minute_), second(second_)
{
}

XTime::XTime(const XTIME& t)
    : XTime(t.year, t.month, t.day, t.hour, t.minute, t.second)
{
}

long XTime::GetStandardTime() const
{
    // Stamps come from the server: the shifted fields must still be ints.
    if (year < INT_MIN + 1900 || day == INT_MAX)
        return -1;
    std::tm tm{};
    // Years of a tm count from 1900 and its days from 1, so year 2000, day 0 becomes tm_year 100,
    // tm_mday 1.
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day + 1;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<long>(std::mktime(&tm));
}

} // namespace Windows
