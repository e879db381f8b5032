/*
 * Keeps computed numbers under integer keys and turns whole bool tables into small ids that can
 * serve in such keys. Refresh has to run before a lookup, since it drops everything once the data
 * object, unit stamp, phase or turn differs. TableId then finds or copies the table, and Find and
 * Keep read and write the answers.
 */
#include "game/ai/aiTurnsMemo.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "game/rules/CellHash.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

} // namespace

bool SameTable(const myTable<bool>& a, const myTable<bool>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    const size_t n = (size_t)a.width() * (size_t)a.height();
    // An empty table has no cell (0, 0) to take the address of, so two of the same size count as
    // equal without a comparison.
    return n == 0 || std::equal(&a(0, 0), &a(0, 0) + n, &b(0, 0));
}

void aiTurnsMemo::NoteRecent(int id)
{
    for (int k = 3; k > 0; --k)
        aRecent[k] = aRecent[k - 1];
    aRecent[0] = id;
}

void aiTurnsMemo::Clear()
{
    // Recent ids are positions in tables, so they must go with it, or TableId would index past its
    // end.
    std::fill(std::begin(aRecent), std::end(aRecent), -1);
    tables.clear();
    hashes.clear();
    kept.clear();
}

void aiTurnsMemo::Refresh(const XGameData* data)
{
    const unsigned stamp = data && data->logic_map ? data->logic_map->GetUnitStamp() : 0;
    const int phase = data ? static_cast<int>(data->game_phase) : -1;
    const int turn = data ? data->GetTurnNumber() : -1;
    if (data == pData && stamp == nUnitStamp && phase == nPhase && turn == nTurn)
        return;
    Clear();
    pData = data;
    nUnitStamp = stamp;
    nPhase = phase;
    nTurn = turn;
}

int aiTurnsMemo::TableId(const myTable<bool>& table)
{
    for (int i : aRecent)
        if (i >= 0 && SameTable(tables[static_cast<size_t>(i)], table))
            return i;
    const uint64_t h = HashCells(table);
    // The cells are compared even on an equal hash, so a collision cannot give two tables one id.
    for (size_t i = 0; i < tables.size(); ++i)
        if (hashes[i] == h && SameTable(tables[i], table)) {
            NoteRecent(static_cast<int>(i));
            return static_cast<int>(i);
        }
    if (static_cast<int>(tables.size()) == MAX_TABLES)
        return -1;
    NoteRecent(static_cast<int>(tables.size()));
    // Room for every table at once: a growing vector would copy them all.
    if (tables.capacity() < static_cast<size_t>(MAX_TABLES))
        tables.reserve(MAX_TABLES);
    tables.emplace_back();
    CopyCells(tables.back(), table);
    hashes.push_back(h);
    return static_cast<int>(tables.size()) - 1;
}

const double* aiTurnsMemo::Find(const std::vector<int>& key) const
{
    const auto it = kept.find(key);
    return it == kept.end() ? nullptr : &it->second;
}

void aiTurnsMemo::Keep(const std::vector<int>& key, double value)
{
    kept[key] = value;
}

} // namespace Windows
