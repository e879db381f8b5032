#pragma once
// A date as the online records carry it (the fields of XTIME), turned into
// seconds for the client's arithmetic: how long ago, how long to a deadline,
// the difference between the server's clock and ours.

namespace Windows {

struct XTIME;

class XTime {
public:
    // Month 0..11, day of the month counted from 0; stored unchanged.
    XTime(int year, int month, int day, int hour, int minute, int second);
    explicit XTime(const XTIME& t);

    // Seconds since 1970 that mktime gives for the fields read as local
    // time (daylight saving decided by the C library for every stamp alike);
    // -1 when the fields cannot be converted.
    long GetStandardTime() const;

    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

} // namespace Windows
