#pragma once
// Answers of the plan support passes kept while the model stands still:
// the same group's turns to the same goals over the same tables are asked
// for again and again while the plans are rebuilt.

#include <cstdint>
#include <map>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class XGameData;

// Same size and the same cells.
bool SameTable(const myTable<bool>& a, const myTable<bool>& b);

class aiTurnsMemo {
public:
    // Forgets everything when a unit moved, the phase or the turn changed.
    void Refresh(const XGameData* data);
    // A number that stands for the table's contents; -1 when too many
    // tables are kept already.
    int TableId(const myTable<bool>& table);
    const double* Find(const std::vector<int>& key) const;
    void Keep(const std::vector<int>& key, double value);

private:
    void Clear();
    void NoteRecent(int id);

    static const int MAX_TABLES = 64;
    const XGameData* pData = nullptr;
    unsigned nUnitStamp = 0;
    int nPhase = -1;
    int nTurn = -1;
    std::vector<myTable<bool>> tables;
    std::vector<uint64_t> hashes;
    // The ids asked last, newest first, -1 for none: a pass asks with the
    // same few tables again and again, and a comparison is cheaper than a
    // hash.
    int aRecent[4] = {-1, -1, -1, -1};
    std::map<std::vector<int>, double> kept;
};

} // namespace Windows
