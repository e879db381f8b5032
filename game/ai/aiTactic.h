#pragma once
// The tactical search of one own group: grows joint moves from the group's
// hexes, keeps the distinct ones, and returns the best move with the best
// shots after it.

#include "include/helpers.h"

namespace Windows {

class XGameData;
class XLogicMap;
class aiFire;
class aiMove;
class aiMyGroup;

class aiTactic {
public:
    // lastSearched: the player's id of the group it searched last (-1 at
    // first); the progress bar skips a group searched again right after
    // itself.
    aiTactic(XLogicMap* map, XGameData* data, int& lastSearched)
        : pMap(map), pData(data), nLastSearched(lastSearched)
    {
    }

    // Decides which enemy units count as a threat by up to three searches.
    aiFire* GetOptimal(const aiMyGroup* group, double bonus, const myTable<bool>& soft,
                       const myTable<bool>& standard, myTable<bool>& enemy) const;
    // None for a group without units. The result owns its move chain.
    aiFire* GetSubOptimal(const aiMyGroup* group, const myVector<bool>& threats, double bonus,
                          const myTable<bool>& soft, const myTable<bool>& standard, myTable<bool>& enemy) const;

    // Moves per expansion (at most fifteen) and roots kept per generation
    // for a group.
    static int MovesPerRoot(int units, bool naval);
    static int RootsKept(int units, bool naval);

private:
    struct Search;
    aiFire* SubOptimal(Search& search, const myVector<bool>& threats, double bonus, const myTable<bool>& soft,
                       const myTable<bool>& standard, myTable<bool>& enemy) const;

    XLogicMap* pMap;
    XGameData* pData;
    int& nLastSearched;
};

void GetRootMoves(myList<aiMove*>& out, const myList<aiMove*>& in);
// Appends the best moves of `in` until `out` holds `count`; by the
// combined estimate when `final`, else by the present one.
void GetBestMoves(myList<aiMove*>& out, const myList<aiMove*>& in, int count, bool final);
void GetBestRootMoves(myList<aiMove*>& out, const myList<aiMove*>& in, int count);

} // namespace Windows
