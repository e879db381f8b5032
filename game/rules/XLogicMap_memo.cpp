/*
 * Answers repeated path searches and list fills from memory. A question becomes a key of plain
 * ints: Ask starts it, the Add calls extend it, and Find and Keep both use it as it stands, so no
 * other question may be posed between those two. A table enters the key as its index among stored
 * copies, so equal cells give equal keys whichever table object holds them. When a bound is
 * reached, answers are dropped wholesale, not one by one.
 */
#include "game/rules/XLogicMap_memo.h"

#include <algorithm>
#include <cstring>

#include "game/rules/CellHash.h"

namespace Windows {

namespace {

// Bounds of what a memo keeps before it starts afresh.
const size_t MAX_TABLES = 512;
// A 512 x 512 map has 262144 cells, so 16 tables of that size fit and a 17th exceeds the bound.
const size_t MAX_TABLE_CELLS = 4u << 20;
const size_t MAX_KEPT_CELLS = 1u << 20;

size_t CellCount(const myTable<bool>& t)
{
    return (size_t)t.width() * (size_t)t.height();
}

} // namespace

void CopyCells(myTable<bool>& to, const myTable<bool>& from)
{
    // A table's copy takes new cells uncleared and copies them in one block.
    to = from;
}

size_t XLogicMap::SearchMemo::KeyHash::operator()(const std::vector<int>& key) const
{
    uint64_t h = 1469598103934665603ull;
    for (int w : key)
        h = (h ^ (uint32_t)w) * 1099511628211ull;
    return (size_t)(h ^ (h >> 32));
}

bool XLogicMap::SearchMemo::Same(const KeptTable& kept, const myTable<bool>& table)
{
    // The shape counts too: 4 x 6 and 6 x 4 tables have equally many cells.
    if (kept.width != table.width() || kept.height != table.height())
        return false;
    const size_t n = CellCount(table);
    return n == 0 || std::memcmp(kept.cells.get(), &table(0, 0), n) == 0;
}

void XLogicMap::SearchMemo::NoteRecent(int table)
{
    // AddTable calls this only for a table not found among the recent ones, so no index appears
    // twice.
    for (size_t k = RECENT - 1; k > 0; --k)
        aRecent[k] = aRecent[k - 1];
    aRecent[0] = table;
}

void XLogicMap::SearchMemo::Forget()
{
    // These indices point into vecTables and must go with it; -1 marks a free slot.
    aRecent.fill(-1);
    mapAnswers.clear();
    vecTables.clear();
    vecTableHashes.clear();
    nTableCells = 0;
    nKeptCells = 0;
}

bool XLogicMap::SearchMemo::Ask(Form form, UNIT_ABILITY ua, int a, int b, bool reverse,
                                int seaCost, const myTable<bool>& prohibited)
{
    vecKey.clear();
    vecKey.push_back(form);
    vecKey.push_back(ua);
    vecKey.push_back(a);
    vecKey.push_back(b);
    vecKey.push_back(reverse);
    vecKey.push_back(seaCost);
    return AddTable(prohibited);
}

void XLogicMap::SearchMemo::AddStarts(const myList<XPOS>& starts)
{
    // Starts keep their order: the same hexes listed differently make another question, as ties
    // may fall differently.
    vecKey.push_back((int)starts.size());
    for (const XPOS& p : starts)
        Add(p);
}

bool XLogicMap::SearchMemo::AddTable(const myTable<bool>& table)
{
    // A side-turn mostly asks with the tables of its last questions; a
    // comparison is cheaper than a hash.
    for (int i : aRecent) {
        if (i >= 0 && Same(vecTables[(size_t)i], table)) {
            vecKey.push_back(i);
            return true;
        }
    }
    const uint64_t h = HashCells(table);
    for (size_t i = 0; i < vecTables.size(); ++i) {
        // The hash only filters; the cell comparison decides, so a collision cannot mix up two
        // tables.
        if (vecTableHashes[i] == h && Same(vecTables[i], table)) {
            vecKey.push_back((int)i);
            NoteRecent((int)i);
            return true;
        }
    }
    const size_t cells = CellCount(table);
    if (vecTables.size() == MAX_TABLES || nTableCells + cells > MAX_TABLE_CELLS) {
        // The kept answers name the tables by their place: all go together,
        // and this question, whose key names some already, goes unkept.
        Forget();
        return false;
    }
    vecKey.push_back((int)vecTables.size());
    NoteRecent((int)vecTables.size());
    KeptTable& kept = vecTables.emplace_back();
    kept.width = table.width();
    kept.height = table.height();
    if (cells) {
        kept.cells.reset(new bool[cells]);
        std::memcpy(kept.cells.get(), &table(0, 0), cells);
    }
    nTableCells += cells;
    vecTableHashes.push_back(h);
    return true;
}

const XLogicMap::SearchMemo::Answer* XLogicMap::SearchMemo::Find() const
{
    auto it = mapAnswers.find(vecKey);
    return it == mapAnswers.end() ? nullptr : &it->second;
}

void XLogicMap::SearchMemo::Keep(int cost, const myList<PandR>* steps, const myList<XPOS>* hexes)
{
    // The extra 1 makes answers without hexes count towards the bound as well.
    const size_t cells = (steps ? steps->size() : 0) + (hexes ? hexes->size() : 0) + 1;
    // Only the answers go. The tables stay, so the indices in the current key remain valid for
    // storing this one.
    if (nKeptCells + cells > MAX_KEPT_CELLS)
        mapAnswers.clear(), nKeptCells = 0;
    Answer& answer = mapAnswers[vecKey];
    answer.cost = cost;
    if (steps)
        answer.steps.assign(steps->begin(), steps->end());
    if (hexes)
        answer.hexes.assign(hexes->begin(), hexes->end());
    nKeptCells += cells;
}

XLogicMap::MemoSlot& XLogicMap::MemoSlot::operator=(const MemoSlot&)
{
    // The old answers belong to the terrain being overwritten, and sharing the other map's memo
    // would delete it twice.
    Reset(false);
    return *this;
}

XLogicMap::MemoSlot::~MemoSlot()
{
    delete p;
}

void XLogicMap::MemoSlot::Reset(bool keep)
{
    delete p;
    p = keep ? new SearchMemo : nullptr;
}

void XLogicMap::KeepSearchAnswers(bool keep)
{
    memo.Reset(keep);
}

} // namespace Windows
