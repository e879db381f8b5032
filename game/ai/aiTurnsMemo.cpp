#include "game/ai/aiTurnsMemo.h"

#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

uint64_t Hash(const myTable<bool>& t)
{
    uint64_t h = 1469598103934665603ull ^ (uint64_t)t.width() ^ ((uint64_t)t.height() << 32);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            h = (h ^ (t(x, y) ? 1u : 0u)) * 1099511628211ull;
    return h;
}

} // namespace

bool SameTable(const myTable<bool>& a, const myTable<bool>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a(x, y) != b(x, y))
                return false;
    return true;
}

void aiTurnsMemo::Clear()
{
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
    const uint64_t h = Hash(table);
    for (size_t i = 0; i < tables.size(); ++i)
        if (hashes[i] == h && SameTable(tables[i], table))
            return static_cast<int>(i);
    if (static_cast<int>(tables.size()) == MAX_TABLES)
        return -1;
    tables.push_back(table);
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
