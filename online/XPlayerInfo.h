#pragma once
// What the online screens share about players and time: the text key of a
// rank, the time left to a turn's or a challenge's deadline, the time
// elapsed since a record's stamp as text, and the one way a link or an
// e-mail address from the server reaches the system's opener.

#include <string>

namespace Windows {

struct XTIME;

struct PLAYER_RANK_REC {
    // The text key of a rank number (2 "Private" ... 10 "Marshal"); any
    // other number is "Conscript".
    static const char* GetRank(int rank);
};

// Seconds since the time stamp by the server's clock (the local clock,
// lobby::Now(), less the stored server offset).
double ElapsedSince(const XTIME* time);
// Seconds left of what started at start under the deadline code: 1, 3, 7
// or 14 days when the code is (2000, month 0, that day), else 14 days.
double RestToDeadline(const XTIME* start, const XTIME* code);
// "ni_001a" with the days, hours and minutes of rest; empty when rest is 0
// or less.
std::string RestText(double rest);
// "ni_001" with the days, hours and minutes elapsed since time; empty when
// less than a second has passed. The text lives in a static buffer that
// the next call overwrites.
const char* GetIssueDate(const XTIME* time);

// The text of a fixed-size field from the network, up to its first zero or
// its end, whichever comes first.
std::string FieldText(const char* field, size_t size);

// Opens a link or an e-mail address from the network with the system's
// opener (XHyperLink::OpenLink) only when it is an http, https or mailto
// address (XHyperLink::IsOpenableLink); false, and nothing opened, for any
// other text.
bool OpenServerLink(const char* link);

} // namespace Windows
