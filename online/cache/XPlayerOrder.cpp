// The order of the players list.

#include <cstring>

#include "Shared/Elements/StringFuncs.h"
#include "online/cache/XOnlineRecords.h"

namespace Windows {

int PLAYER5_RECORD::sort_type = 0;
int PLAYER5_RECORD::direction = 1;

namespace {

// Names compare case blind; a record's name may fill its field.
int compareNames(const PLAYER5_RECORD& a, const PLAYER5_RECORD& b)
{
    // Each copy is one byte longer than the field and starts zeroed, so a name that fills all 32
    // bytes still ends with a zero for stricmp.
    char x[sizeof a.name + 1] = {};
    char y[sizeof b.name + 1] = {};
    std::memcpy(x, a.name, sizeof a.name);
    std::memcpy(y, b.name, sizeof b.name);
    return stricmp(x, y);
}

bool isMentor(const PLAYER5_RECORD& p)
{
    char name[sizeof p.name + 1] = {};
    std::memcpy(name, p.name, sizeof p.name);
    return std::strstr(name, "MENTOR") != nullptr;
}

} // namespace

bool PLAYER5_RECORD::operator<(const PLAYER5_RECORD& other) const
{
    switch (sort_type) {
    // Direction turns only the wins: with 1, ten wins come before seven. Equal wins go by lower
    // rank, then by name ascending, whatever the direction.
    case 1:
        if (wins != other.wins)
            return direction == 1 ? wins > other.wins : wins < other.wins;
        if (rank != other.rank)
            return rank < other.rank;
        return compareNames(*this, other) < 0;
    case 2:
        // Direction 1 puts rank 9 before rank 3. On equal ranks more losses come first, then fewer
        // wins, both regardless of direction.
        if (rank != other.rank)
            return direction == 1 ? rank > other.rank : rank < other.rank;
        if (losses != other.losses)
            return losses > other.losses;
        if (wins != other.wins)
            return wins < other.wins;
        return compareNames(*this, other) < 0;
    default: {
        if (isMentor(*this))
            return true;
        if (isMentor(other))
            return false;
        // Direction turns the name comparison alone; equal names go by lower rank, then by fewer
        // wins.
        const int c = compareNames(*this, other);
        if (c != 0)
            return direction == 1 ? c < 0 : c > 0;
        if (rank != other.rank)
            return rank < other.rank;
        return wins < other.wins;
    }
    }
}

} // namespace Windows
