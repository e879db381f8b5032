// The players list's order.

#include <cstring>
#include <strings.h>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

int PLAYER5_RECORD::sort_type = 0;
int PLAYER5_RECORD::direction = 1;

namespace {

bool isMentor(const PLAYER5_RECORD& r)
{
    return std::strstr(r.name, "MENTOR") != nullptr;
}

int nameOrder(const PLAYER5_RECORD& a, const PLAYER5_RECORD& b)
{
    return strcasecmp(a.name, b.name);
}

} // namespace

// Sort type 0: mentors first, then by name (direction 1 ascending, 0
// descending), equal names by rank and then wins, ascending. Sort type 1:
// by wins (direction 1 more first), then rank ascending, then name. Sort
// type 2: by rank (direction 1 higher first), then losses descending, wins
// ascending, name. Two mentors are ordered as any two names, so the order
// stays a strict one.
bool PLAYER5_RECORD::operator<(const PLAYER5_RECORD& other) const
{
    switch (sort_type) {
    case 0: {
        const bool mine = isMentor(*this);
        const bool theirs = isMentor(other);
        if (mine != theirs)
            return mine;
        const int names = nameOrder(*this, other);
        if (names != 0)
            return direction == 1 ? names < 0 : names > 0;
        if (rank != other.rank)
            return rank < other.rank;
        return wins < other.wins;
    }
    case 1:
        if (wins != other.wins)
            return direction == 1 ? wins > other.wins : wins < other.wins;
        if (rank != other.rank)
            return rank < other.rank;
        return nameOrder(*this, other) < 0;
    case 2:
        if (rank != other.rank)
            return direction == 1 ? rank > other.rank : rank < other.rank;
        if (losses != other.losses)
            return losses > other.losses;
        if (wins != other.wins)
            return wins < other.wins;
        return nameOrder(*this, other) < 0;
    default:
        return false;
    }
}

} // namespace Windows
