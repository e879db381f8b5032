/*
 * Answers the computer player's questions about units, from position and worth to the cost for a
 * shooter to get within fire range of an enemy. Both Init methods fill static tables that the
 * getters index by unit type or kind, so they come before kinds and risks are asked for. On an
 * enemy view, CalcFireRange picks or fills one of a few cached ranges, and GetFBR reads the one
 * last chosen for the unit's kind. Tables dropped from that cache go to a pool per thread, from
 * which later fills draw.
 */
#include "game/ai/aiUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "include/enVuzazuProfile.h"

namespace Windows {

AI_UNIT_KIND aiUnit::tblUK[UNIT_TYPE_COUNT];
XGameData* aiUnit::pData = nullptr;
double aiMyUnit::aRK[AI_UNIT_KIND_COUNT];

namespace {

// A unit read from a bad record has no type; it counts as an empty one.
const UNIT* TypeOf(const XUnit* u)
{
    return u ? u->m_info : nullptr;
}

} // namespace

void aiUnit::Init()
{
    static const AI_UNIT_KIND kinds[13] = {
        UK_INFA, UK_STEP, UK_TANK, UK_ARTI, UK_MORT, UK_TOWR, UK_LTRN,
        UK_AMPH, UK_DSTR, UK_BTSH, UK_NTRN, UK_INFA, UK_CARR,
    };
    // Aircraft are not units of a group; their entry stays 0.
    for (int t = 0; t < 13; ++t) {
        tblUK[t] = kinds[t];
        tblUK[t + 13] = kinds[t];
    }
}

// A view may have no rules unit, as aiMyPlane does. These getters then answer with neutral values,
// and the plane overrides the virtual ones it has real answers for.
XPOS aiUnit::GetPos() const { return pUnit ? pUnit->GetPos() : NO_XPOS; }
int aiUnit::GetMP(int turns) const { return pUnit ? pUnit->GetMP(turns) : 0; }
int aiUnit::GetMinWR() const { return TypeOf(pUnit) ? pUnit->m_info->min_wr : 0; }
int aiUnit::GetMaxWR() const { return pUnit ? pUnit->GetMaxWR() : 0; }
int aiUnit::GetWD() const { return TypeOf(pUnit) ? pUnit->m_info->wd : 0; }

int aiUnit::GetID() const { return pUnit ? pUnit->GetID() : 0; }
int aiUnit::GetHP() const { return pUnit ? pUnit->hp_left : 0; }
int aiUnit::GetMaxHP() const { return TypeOf(pUnit) ? pUnit->m_info->hp : 0; }
int aiUnit::GetMaxMP() const { return TypeOf(pUnit) ? pUnit->m_info->mp : 0; }
bool aiUnit::IsInside() const { return pUnit && pUnit->IsInside(); }

UNIT_ABILITY aiUnit::GetAbility() const
{
    return TypeOf(pUnit) ? pUnit->m_info->ability : UA_LIGHT;
}

// A view without a unit reads as type 0, and a type outside the table as UK_INFA, so the result is
// a valid index for arrays with one entry per kind.
AI_UNIT_KIND aiUnit::GetKind() const
{
    const int t = pUnit ? pUnit->GetType() : 0;
    return t >= 0 && t < UNIT_TYPE_COUNT ? tblUK[t] : UK_INFA;
}

int aiUnit::GetValue() const
{
    const UNIT* type = TypeOf(pUnit);
    if (!type)
        return nValueBonus;
    // A carrier is worth its own cost plus that of its load, and half its cost when nothing is
    // found aboard. With a cost of 8 it counts 4 empty and 13 with units of cost 2 and 3 aboard.
    // The bonus is added after the halving, so it is not halved.
    if (type->capacity > 0) {
        int v = type->cost;
        for (int i = 0; i < MAX_TRANSPORT; ++i) {
            const XUnit* aboard = pData && pUnit->loaded[i] > 0 ? pData->GetUnit(pUnit->loaded[i]) : nullptr;
            if (aboard && aboard->m_info)
                v += aboard->m_info->cost;
        }
        if (v == type->cost)
            v /= 2;
        return v + nValueBonus;
    }
    switch (GetKind()) {
    case UK_TOWR:
        return type->cost + nValueBonus + 1;
    case UK_AMPH:
        return static_cast<int>(type->cost * 0.67 + nValueBonus);
    default:
        return type->cost + nValueBonus;
    }
}

// Gives fractions of this turn while the cost is below the points left, then 1 plus the rest in
// full turns. With 4 points left and 8 a turn, a cost of 3 gives 0.75 and a cost of 6 gives (6 -
// 4) / 8 + 1 = 1.25. The strict comparison also keeps a unit with 0 points out of the division by
// m.
double aiUnit::GetTurnsNeeded(int cost) const
{
    const double m = GetMP(0);
    if (cost < m)
        return cost / m;
    const int perTurn = GetMaxMP();
    return perTurn > 0 ? (cost - m) / perTurn + 1.0 : AI_UNREACHED;
}

double aiUnit::GetXValue(int damage) const
{
    return XValueOf(GetValue(), GetHP(), GetMaxHP(), damage);
}

// Averages the share of health left and its square root, so early damage costs less than its
// share. A value of 100 at 5 of 20 hp gives a share of 0.25 and 100 * 0.5 * (0.25 + 0.5) = 37.5.
// Damage beyond the hp is cut to a share of 0, which also keeps the root defined.
double aiUnit::XValueOf(double value, int hp, int maxHP, int damage)
{
    if (maxHP <= 0)
        return 0.0;
    double x = static_cast<double>(hp - damage) / maxHP;
    if (x < 0.0)
        x = 0.0;
    return value * 0.5 * (x + std::sqrt(x));
}

void aiMyUnit::Init()
{
    static const char* const keys[AI_UNIT_KIND_COUNT - 1] = {
        "INFA_RISK", "TANK_RISK", "MORT_RISK", "STEP_RISK", "ARTI_RISK", "TOWR_RISK",
        "LTRN_RISK", "AMPH_RISK", "NTRN_RISK", "DSTR_RISK", "BTSH_RISK", "CARR_RISK",
    };
    static const float defaults[AI_UNIT_KIND_COUNT - 1] = {
        0.005f, 0.015f, 0.1f, 0.15f, 0.8f, 0.0f, 5.0f, 0.02f, 5.0f, 0.03f, 0.1f, 0.7f,
    };
    // The last kind, UK_AVIA, has no key and gets 0; the test keeps the loop from reading past
    // both shorter arrays. COMMON_RISK scales the coefficients of all kinds alike.
    for (int k = 0; k < AI_UNIT_KIND_COUNT; ++k) {
        aRK[k] = k < AI_UNIT_KIND_COUNT - 1 ? enVuzazuProfile::GetFloat("ai", keys[k], defaults[k]) : 0.0;
        aRK[k] *= enVuzazuProfile::GetFloat("ai", "COMMON_RISK", 1.0f);
    }
}

double aiMyUnit::GetRiskKoeff() const
{
    return aRK[GetKind()];
}

namespace {

// Fire range tables given back by the enemies' views, taken by later fills
// on the same thread instead of new tables allocated and cleared: every
// fill clears its table first. Bounded (4 MB of cells); gone with the
// thread.
constexpr size_t MAX_SPARE_FIRE_CELLS = size_t{1} << 20;
// A plain bool has no destructor, so it can still be read while the thread shuts down. A view
// destroyed after the pool sees it set and deletes its table instead of touching the dead pool.
thread_local bool bSpareFireTablesGone = false;

struct SpareFireTables {
    std::vector<myTable<int>*> tables;
    size_t cells = 0;
    ~SpareFireTables()
    {
        for (myTable<int>* t : tables)
            delete t;
        tables.clear();
        bSpareFireTablesGone = true;
    }
};

SpareFireTables& Spares()
{
    static thread_local SpareFireTables spares;
    return spares;
}

// Takes over the table and nulls the caller's pointer, so a second call does nothing. A table that
// would push the pool over its limit is deleted.
void GiveBack(myTable<int>*& table)
{
    if (!table)
        return;
    const size_t cells = static_cast<size_t>(table->width()) * static_cast<size_t>(table->height());
    if (bSpareFireTablesGone || Spares().cells + cells > MAX_SPARE_FIRE_CELLS) {
        delete table;
    } else {
        Spares().tables.push_back(table);
        Spares().cells += cells;
    }
    table = nullptr;
}

// A table of the map's size, its cells left as they are.
myTable<int>* TakeSpare(int width, int height)
{
    if (bSpareFireTablesGone || Spares().tables.empty())
        return new myTable<int>(width, height);
    myTable<int>* t = Spares().tables.back();
    Spares().tables.pop_back();
    // Subtract the size before any resize below: it is the one GiveBack added.
    Spares().cells -= static_cast<size_t>(t->width()) * static_cast<size_t>(t->height());
    if (t->width() != width || t->height() != height)
        t->resize(width, height);
    return t;
}

} // namespace

myTable<int>* aiEnUnit::NewFireTable(int width, int height)
{
    return TakeSpare(width, height);
}

aiEnUnit::~aiEnUnit()
{
    FlushFireRangeBuffer();
    GiveBack(pFireTable);
}

void aiEnUnit::FlushFireRangeBuffer()
{
    for (FireRange& r : aFireRange)
        DropFireRange(r);
    // These entries name slots that have just been emptied; left set, GetFBR would look for
    // answers there.
    aLastFireRange.fill(0);
}

// The table goes back first, as the reset would lose its pointer. The reset also sets used to 0,
// which puts the slot first in line for the next new range.
void aiEnUnit::DropFireRange(FireRange& range)
{
    GiveBack(range.table);
    range = FireRange{};
}

int aiEnUnit::FireRange::CostAt(int cell) const
{
    // Needs cells sorted and without duplicates, with costs in the same order. A range kept as a
    // whole table has no cells, so it gives -1 here.
    const auto it = std::lower_bound(cells.begin(), cells.end(), cell);
    return it != cells.end() && *it == cell ? costs[static_cast<size_t>(it - cells.begin())] : -1;
}

// Finds a cached range that fits the shooter, or takes a slot and fills it, then records it as the
// kind's last answer. The wider budget is what makes sharing work: with a = 5 and b = 103 the fill
// goes to 21 * 5 = 105, so a later shooter of the same key with b = 105 finds its answer kept.
void aiEnUnit::CalcFireRange(XPOS pos, aiMyUnit* unit, const myList<PandR>& reach, const myTable<bool>& prohibited,
                             long long stamp, XLogicMap* map, const std::vector<int>* settle)
{
    const UNIT_ABILITY ua = unit->GetAbility();
    const int a = unit->GetMaxMP();
    const int b = unit->GetMP(20);
    // A walking fill cuts at its budget alone: a hex costing at most b is
    // reached with the same cost by any wider fill, and a hex past it is
    // not reached. Hops start whole turns, which depend on a and b.
    const bool cut = ua != UA_HOP && ua != UA_HOP2 && a > 0 && b > 0;
    // For a walking unit both movement figures become 0 in the key, so shooters that differ only
    // in points meet in the same range. Its budget is then compared separately.
    const std::array<long long, 8> key{stamp,
                                       static_cast<long long>(ua),
                                       unit->GetMinWR(),
                                       unit->GetMaxWR(),
                                       cut ? 0 : a,
                                       cut ? 0 : b,
                                       pos.x,
                                       pos.y};
    ++nFireRangeUse;
    FireRange* range = nullptr;
    for (FireRange& r : aFireRange)
        if (r.set && r.key == key && (!cut || r.budget >= b)) {
            range = &r;
            break;
        }
    const int w = map->GetWidth();
    // Kept cells are y * width + x, so under another width the same index means another hex. All
    // ranges go, including the one just found.
    if (w != nFireRangeWidth) {
        for (FireRange& r : aFireRange)
            DropFireRange(r);
        aLastFireRange.fill(0);
        nFireRangeWidth = w;
        range = nullptr;
    }
    bool fill = !range;
    if (!range) {
        // The same key with a narrower budget, else the least recently used.
        for (FireRange& r : aFireRange)
            if (r.set && r.key == key)
                range = &r;
        if (!range) {
            range = &aFireRange[0];
            for (FireRange& r : aFireRange)
                if (r.used < range->used)
                    range = &r;
        }
        // A kind whose last answer was this range has none now.
        const int slot = static_cast<int>(range - aFireRange.data()) + 1;
        // The slot is about to hold another answer. Without this, GetFBR would read the new costs
        // for a kind that never asked for them.
        for (int& last : aLastFireRange)
            if (last == slot)
                last = 0;
        // Twenty-one turns cover any points a unit of the type has left.
        range->budget =
            cut ? static_cast<int>(std::clamp<long long>(21LL * a, b, std::numeric_limits<int>::max())) : b;
        range->key = key;
        range->cut = cut;
        // A new or widened range starts with no cells. A range refilled for a second reach skips
        // this branch and keeps its cells, which FillFireRange then settles again with the new
        // ones.
        range->cells.clear();
        GiveBack(range->table);
    } else if (!range->table) {
        // A whole table answers for any hex, but a stopped fill only for its kept cells, so one
        // hex missing from them calls for another fill.
        for (const PandR& h : reach)
            if (range->CostAt(h.y * w + h.x) < 0) {
                fill = true;
                break;
            }
    }
    // A range that serves a second reach is filled again, stopped where
    // both reaches are settled.
    if (fill)
        FillFireRange(*range, pos, unit, reach, prohibited, map, settle);
    range->set = true;
    range->used = nFireRangeUse;
    aLastFireRange[unit->GetKind()] = static_cast<int>(range - aFireRange.data()) + 1;
}

// Collects the hexes from which the unit could fire at pos and spreads the cost outward from all
// of them at once. The result is either a whole table or sorted cells with their costs, never
// both, and GetFBR and CostAt rely on that.
void aiEnUnit::FillFireRange(FireRange& range, XPOS pos, aiMyUnit* unit, const myList<PandR>& reach,
                             const myTable<bool>& prohibited, XLogicMap* map, const std::vector<int>* settle)
{
    const UNIT_ABILITY ua = unit->GetAbility();
    const int w = map->GetWidth();
    const int h = map->GetHeight();
    // The cells an earlier fill of this range settled stay settled.
    std::vector<int> earlier;
    earlier.swap(range.cells);
    range.costs.clear();
    myList<XPOS> around;
    const int minWR = unit->GetMinWR() > 0 ? unit->GetMinWR() : 0;
    map->GetCircumferenceHexes(pos, minWR, unit->GetMaxWR(), around);
    myList<XPOS> ring;
    // A hex the unit may not enter or stand on is no place to fire from, even when it lies within
    // range.
    for (const XPOS& p : around)
        if (!prohibited(p.x, p.y) && map->GetCostOfMoving(p, ua) != IMPASSABLE_COST)
            ring.push_back(p);
    // With nowhere to fire from, every cell reads as impassable, and as a whole table this answers
    // later reaches too.
    if (ring.empty()) {
        if (!range.table)
            range.table = NewFireTable(w, h);
        if (ring.empty())
            range.table->fill(IMPASSABLE_COST);
        else
            map->GetNearestAreas(*range.table, ua, ring, unit->GetMaxMP(), range.budget, true, prohibited,
                                 IMPASSABLE_COST);
        return;
    }
    for (const PandR& c : reach)
        if (map->IsValidXY(c.x, c.y))
            range.cells.push_back(c.y * w + c.x);
    // A reach without a hex on the map is filled whole, as before.
    if (settle && !range.cells.empty())
        for (int c : *settle)
            if (c >= 0 && c < w * h)
                range.cells.push_back(c);
    if (!range.cells.empty())
        range.cells.insert(range.cells.end(), earlier.begin(), earlier.end());
    // CostAt searches by halves, so the order matters, and a hex named by both the reach and
    // settle must be kept once.
    std::sort(range.cells.begin(), range.cells.end());
    range.cells.erase(std::unique(range.cells.begin(), range.cells.end()), range.cells.end());
    // One table a thread serves every stopped fill.
    static thread_local myTable<int> scratch;
    const bool ran = map->GetNearestAreas(scratch, ua, ring, unit->GetMaxMP(), range.budget, true, prohibited,
                                          IMPASSABLE_COST, range.cells);
    if (ran) {
        // The whole fill: kept whole.
        range.table = NewFireTable(w, h);
        // The scratch table is copied and not handed over, because the next stopped fill on this
        // thread writes into it.
        std::copy(&scratch(0, 0), &scratch(0, 0) + static_cast<size_t>(w) * static_cast<size_t>(h),
                  &(*range.table)(0, 0));
        range.cells.clear();
        return;
    }
    // Turns each index back into a hex: with a width of 10, cell 23 is x = 3, y = 2.
    range.costs.resize(range.cells.size());
    for (size_t k = 0; k < range.cells.size(); ++k)
        range.costs[k] = scratch(range.cells[k] % w, range.cells[k] / w);
}

int aiEnUnit::GetFBR(XPOS pos, aiMyUnit* unit) const
{
    const int last = aLastFireRange[unit->GetKind()];
    if (last == 0)
        return -1;
    const FireRange& range = aFireRange[last - 1];
    // An x past the width would not fail but land in the next row: with a width of 10, (10, 2)
    // gives cell 30, which is (0, 3).
    if (pos.x < 0 || pos.x >= nFireRangeWidth)
        return -1;
    const int cost = range.table ? (*range.table)(pos.x, pos.y) : range.CostAt(pos.y * nFireRangeWidth + pos.x);
    if (cost < 0)
        return -1;
    // The shared fill may go beyond this unit's own budget. With a budget of 103, a kept cost of
    // 104 is out of reach and reads as impassable.
    return range.cut && cost > unit->GetMP(20) ? IMPASSABLE_COST : cost;
}

} // namespace Windows
