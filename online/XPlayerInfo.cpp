/*
 * Turns raw server records into what the screens show: rank keys, ages, remaining times, bounded
 * strings and opened links. RestToDeadline and GetIssueDate both measure through ElapsedSince, so
 * they share one clock, the local one shifted by the stored server offset.
 */
#include "online/XPlayerInfo.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "online/XLobbyLists.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "online/cache/XTime.h"
#include "ui/XEditCtrl.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

const int DAY = 86400;
const int HOUR = 3600;

} // namespace

const char* PLAYER_RANK_REC::GetRank(int rank)
{
    static const char* const names[] = {"Private", "Corporal", "Sergeant", "Lieutenant", "Captain",
                                        "Major",   "Colonel",  "General",  "Marshal"};
    // Ranks start at 2, so rank 2 reads names[0] and rank 10 reads names[8].
    if (rank >= 2 && rank <= 10)
        return names[rank - 2];
    return "Conscript";
}

double ElapsedSince(const XTIME* time)
{
    long offset = 0;
    XClientStorage::GetServerTime(&offset);
    return static_cast<double>(lobby::Now() - offset - XTime(*time).GetStandardTime());
}

double RestToDeadline(const XTIME* start, const XTIME* code)
{
    int days = 14;
    // A code of (2000, 0, 3) gives 3 days, while (2000, 0, 5) keeps the default of 14.
    if (code->year == 2000 && code->month == 0 &&
        (code->day == 1 || code->day == 3 || code->day == 7 || code->day == 14))
        days = code->day;
    return static_cast<double>(days) * DAY - ElapsedSince(start);
}

std::string RestText(double rest)
{
    if (!(rest > 0))
        return std::string();
    const long r = static_cast<long>(rest);
    // A rest of 90061 seconds gives 1 day, 1 hour and 1 minute; the odd second is dropped.
    const long d = r / DAY;
    const long h = (r - d * DAY) / HOUR;
    const long m = (r - d * DAY - h * HOUR) / 60;
    char text[256];
    std::snprintf(text, sizeof text, XWin::GetFormatString("ni_001a", "%d%d%d"), static_cast<int>(d),
                  static_cast<int>(h), static_cast<int>(m));
    return text;
}

const char* GetIssueDate(const XTIME* time)
{
    static char text[256];
    text[0] = '\0';
    const double elapsed = ElapsedSince(time);
    if (elapsed < 1)
        return text;
    const long e = static_cast<long>(elapsed);
    std::snprintf(text, sizeof text, XWin::GetFormatString("ni_001", "%d%d%d"), static_cast<int>(e / DAY),
                  static_cast<int>((e % DAY) / HOUR), static_cast<int>((e % DAY % HOUR) / 60));
    return text;
}

std::string FieldText(const char* field, size_t size)
{
    // The length is bounded because a completely filled field has no closing zero.
    return std::string(field, strnlen(field, size));
}

bool OpenServerLink(const char* link)
{
    // The opener is a replaceable hook that may be unset, so it is tested before the call.
    if (!XHyperLink::IsOpenableLink(link) || !XHyperLink::OpenLink)
        return false;
    return XHyperLink::OpenLink(link);
}

} // namespace Windows
