/*
 * Gives units their ids and sides, moves them over the map and in and out of transports, and
 * answers questions the rules ask about them. Two records must stay in step: the logic map holds a
 * unit on its hex, while a transport holds its passengers' ids and a passenger holds the
 * transport's id. Boarding, leaving and reloading therefore change slots, transport id and
 * position together, and position changes go through ChangePos or SetPos. Fresh ids come from the
 * player's counter or the shared aircraft counter, and a given id can push these forward.
 */
#include "game/rules/XUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnitList.h"
#include "include/XTextTable.h"

// Reports a violated assumption under the unit's log name.
#define UNIT_CHECK(cond, text) ((cond) ? (void)0 : QV_assert_failed(text, "unit", __LINE__))

namespace Windows {

// Shared by all units: TakeFreshID hands out the value, and TakeGivenID lifts it past an aircraft
// id it is given.
int XUnit::plane_id = FIRST_PLANE_ID;

namespace {

// Transports inside transports go two deep; this only stops a corrupt cycle.
const int MAX_CARRY_DEPTH = 8;

COLOR ColorOfRace(RACE race)
{
    return race == HUMANS ? GREEN : RED;
}

} // namespace

// ---------------------------------------------------------------- making

void XUnit::InitCommon(const UNIT* type, XGameData* gd)
{
    pGameData = gd;
    map = gd ? gd->logic_map : nullptr;
    std::fill(std::begin(loaded), std::end(loaded), 0);
    std::fill(std::begin(nPlanesAction), std::end(nPlanesAction), 0);
    std::fill(std::begin(bStrip), std::end(bStrip), false);
    if (!type)
        return;
    m_info = new UNIT(*type);
    mp_left = type->mp;
    hp_left = type->hp;
}

XUnit::XUnit(const UNIT* type, XGameData* gd, bool)
{
    QV_ASSERT(type);
    InitCommon(type, gd);
    // Without a player there is no counter to draw from, so the unit keeps id 0 and the color
    // NONE.
    if (m_info && pGameData && pGameData->player)
        TakeFreshID();
}

XUnit::XUnit(const UNIT* type, unsigned given, XGameData* gd, bool)
{
    QV_ASSERT(type);
    InitCommon(type, gd);
    if (m_info)
        TakeGivenID(given);
}

XUnit::XUnit(XStream* s, XGameData* gd, bool)
{
    // The record decides the type; until it reads well the unit has none.
    InitCommon(nullptr, gd);
    if (s)
        Restore(s);
}

// Needs m_info and a player, which the constructor checks first. The player's counter moves on for
// every new unit, aircraft included, and the color then picks the range: with the counter at 5
// before, a RED unit gets 6 and a GREEN one 4102. Aircraft take plane_id instead, unless GOD_MODE
// is on.
void XUnit::TakeFreshID()
{
    XPlayer* player = pGameData->player;
    const int n = ++player->unit_counter;
    if (pGameData->GOD_MODE) {
        color = ColorOfRace(m_info->race);
    } else if (m_info->ability == UA_FLY) {
        color = ColorOfRace(m_info->race);
        id = plane_id++;
        return;
    } else {
        color = player->color;
        if (color != GREEN && color != RED) {
            QV_assert_failed("0", "player", __LINE__);
            color = RED;
        }
    }
    id = color == GREEN ? n + GREEN_ID_BASE : n;
}

void XUnit::TakeGivenID(unsigned given)
{
    id = (int)given;
    if (m_info->ability == UA_FLY) {
        color = ColorOfRace(m_info->race);
        if (id >= plane_id)
            plane_id = id + 1;
    } else {
        color = (COLOR)(given / GREEN_ID_BASE + 1);
    }
    XPlayer* player = pGameData ? pGameData->player : nullptr;
    if (player && color == player->color) {
        const int n = (int)(given % GREEN_ID_BASE);
        // The counter holds the last number handed out, as TakeFreshID
        // leaves it, so a game rebuilt from its history numbers on alike.
        if (n > player->unit_counter)
            player->unit_counter = n;
    }
}

XUnit::~XUnit()
{
    // Only a hex that holds this unit is cleared: a passenger's hex holds its
    // transport, and a unit moved onto a held hex was never registered.
    LeaveHex();
    delete m_info;
}

// ---------------------------------------------------------------- position

void XUnit::LeaveHex()
{
    // Another unit may have been moved onto the hex since: leave it there.
    if (map && map->GetUnit(pos.x, pos.y) == this)
        map->SetUnit(pos.x, pos.y, nullptr);
}

bool XUnit::ChangePos(int x, int y)
{
    // Must come first, while pos still names the old hex; after SetPos the old entry could no
    // longer be found.
    LeaveHex();
    if (map && map->IsValidXY(x, y) && !map->GetUnit(x, y))
        map->SetUnit(x, y, this);
    // Done even when the hex is held or off the map: the unit then stands there unregistered, and
    // a holder keeps its entry.
    SetPos(x, y);
    return true;
}

void XUnit::SetPos(int x, int y)
{
    SetPosChain(x, y, 0);
}

// Passengers are found by the ids in the slots and moved before the unit itself, each with its own
// passengers one depth further down. A unit that lists itself is skipped, and so are ids that the
// unit list does not know.
void XUnit::SetPosChain(int x, int y, int depth)
{
    if (depth > MAX_CARRY_DEPTH) {
        QV_ASSERT(depth <= MAX_CARRY_DEPTH);
        return;
    }
    XUnitList* units = pGameData ? pGameData->all_units : nullptr;
    for (int i = 0; units && i < MAX_TRANSPORT; ++i) {
        XUnit* passenger = loaded[i] ? units->Find(loaded[i]) : nullptr;
        if (passenger && passenger != this)
            passenger->SetPosChain(x, y, depth + 1);
    }
    pos = XPOS(x, y);
}

// With 30 left and 60 a turn, GetMP(0) is 30 and GetMP(2) is 150. Passing -1 gives 0, unless
// GOD_MODE has already answered 100.
int XUnit::GetMP(int turns) const
{
    if (pGameData && pGameData->GOD_MODE)
        return 100;
    if (turns == -1)
        return 0;
    // Wide enough for any stored value.
    const long long mp = (long long)mp_left + (long long)turns * (m_info ? m_info->mp : 0);
    return (int)std::clamp<long long>(mp, INT_MIN, INT_MAX);
}

bool XUnit::IsTerrainSuitable(int x, int y) const
{
    return m_info && map && map->GetCostOfMoving(XPOS(x, y), m_info->ability) != IMPASSABLE_COST;
}

int XUnit::GetDirectDistance(const XPOS& p) const
{
    return XLogicMap::GetDistance(pos, p);
}

bool XUnit::IsAlly(const XPlayer* player) const
{
    return player && color == player->color;
}

bool XUnit::IsEnemy(const XPlayer* player) const
{
    return player && color != player->color;
}

// ---------------------------------------------------------------- transport

int XUnit::Capacity() const
{
    return m_info ? std::clamp(m_info->capacity, 0, MAX_TRANSPORT) : 0;
}

bool XUnit::HasFreeSlot(int slots) const
{
    for (int i = 0; i < slots; ++i)
        if (loaded[i] == 0)
            return true;
    return false;
}

void XUnit::PutInSlot(int unitID, int slots)
{
    for (int i = 0; i < slots; ++i)
        if (loaded[i] == 0) {
            loaded[i] = unitID;
            return;
        }
}

void XUnit::RemoveFromSlots(int unitID, int slots)
{
    for (int i = 0; i < slots; ++i) {
        if (loaded[i] != unitID)
            continue;
        // Later ids move down one so that the used slots stay a prefix: removing 9 from 7, 9, 12
        // leaves 7, 12 and zeros.
        for (int j = i; j + 1 < MAX_TRANSPORT; ++j)
            loaded[j] = loaded[j + 1];
        loaded[MAX_TRANSPORT - 1] = 0;
        return;
    }
}

void XUnit::SpendMP(int cost)
{
    const int perTurn = m_info ? m_info->mp : 0;
    // Kept between zero and one turn's points: 6 left at a cost of 10 gives 0. A move dearer than
    // what is left uses it up and makes no debt.
    mp_left = (int)std::clamp<long long>((long long)mp_left - cost, 0, std::max(perTurn, 0));
}

bool XUnit::GoIn(XUnit* transport)
{
    if (!transport || bInside) {
        UNIT_CHECK(transport, "transport");
        UNIT_CHECK(!bInside, "!IsInside()");
        return false;
    }
    // Refused before anything changes, so the unit is never left in no slot.
    if (!transport->HasFreeSlot(transport->Capacity())) {
        UNIT_CHECK(0, "0 && \"Have no free space in transport\"");
        return false;
    }
    // The old hex is given up while pos still names it. SetPos follows rather than ChangePos,
    // since a unit aboard is not registered on the map.
    LeaveHex();
    bInside = true;
    transport_id = transport->id;
    SetPos(transport->pos.x, transport->pos.y);
    SpendMP(10);
    transport->PutInSlot(id, transport->Capacity());
    return true;
}

void XUnit::GoOut(XUnit* transport, const XPOS& p)
{
    if (transport)
        transport->RemoveFromSlots(id, transport->Capacity());
    bInside = false;
    transport_id = 0;
    // Aboard, pos was that of the transport, whose own map entry LeaveHex leaves alone because it
    // is not this unit. The hex p becomes this unit's if it is free.
    ChangePos(p.x, p.y);
    if (m_info && map)
        SpendMP(map->GetCostOfMoving(p, m_info->ability));
}

bool XUnit::GoReload(XUnit* from, XUnit* to)
{
    if (!to || !to->HasFreeSlot(MAX_TRANSPORT)) {
        UNIT_CHECK(0, "0 && \"Have no free space in transport\"");
        return false;
    }
    // Space was tested before the old slot is given up, so a refused unit stays where it was.
    if (from)
        from->RemoveFromSlots(id, MAX_TRANSPORT);
    transport_id = to->id;
    ChangePos(to->pos.x, to->pos.y);
    SpendMP(10);
    to->PutInSlot(id, MAX_TRANSPORT);
    return true;
}

int XUnit::GetLoaded(int nPos) const
{
    if (!(nPos >= 0 && nPos < MAX_TRANSPORT)) {
        UNIT_CHECK(0, "nPos >= 0 && nPos < MAX_TRANSPORT");
        return 0;
    }
    return loaded[nPos];
}

int XUnit::GetLoadedUnitCount() const
{
    if (!m_info || m_info->capacity < 1)
        return 0;
    return (int)std::count_if(std::begin(loaded), std::end(loaded), [](int v) { return v != 0; });
}

int XUnit::GetPlanesNumber() const
{
    return (int)std::count(std::begin(bStrip), std::end(bStrip), true);
}

int XUnit::GetMaxWR() const
{
    if (!m_info)
        return 0;
    const bool carrier = m_info->type == U_CARRIER || m_info->type == U_CARRIER_A;
    if (carrier && GetPlanesNumber() == 0)
        return 0;
    return m_info->max_wr;
}

// ---------------------------------------------------------------- facing

void XUnit::SetDirection(double angle)
{
    // Narrowed to float and back because the comparison is exact: an angle rounded to float equals
    // these values, while the double pi / 2 does not and would go on to the tangent.
    const double up = (double)(float)(std::numbers::pi / 2);
    const double down = (double)(float)(3 * std::numbers::pi / 2);
    if (angle == up) {
        look_at = XPOS(pos.x, pos.y - 50);
        return;
    }
    if (angle == down) {
        look_at = XPOS(pos.x, pos.y + 50);
        return;
    }
    // Opposite directions share a tangent, so the sign of a picks the side: negative x between the
    // two verticals, positive x otherwise. Angle 0 looks at (pos.x + 1000, pos.y).
    const int a = (angle > up && angle < down) ? -1000 : 1000;
    // Near the vertical the tangent is huge: keep the far point inside int.
    const double b = std::clamp(std::tan(angle) * a * std::sqrt(3.0), -1.0e9, 1.0e9);
    look_at = XPOS(pos.x + a, pos.y + (int)b);
}

XPOS XUnit::GetDirectionHex(const XPOS& pos1, const XPOS& pos2) const
{
    UNIT_CHECK(pos1 != pos2, "pos1 != pos2");
    UNIT_CHECK(map && map->IsValidXY(pos1.x, pos1.y) && map->IsValidXY(pos2.x, pos2.y),
               "map && map->IsValidXY(pos1) && map->IsValidXY(pos2)");
    // Steps on from pos2 by the same offset: from (3, 4) over (4, 4) it gives (5, 4). The result
    // is not checked and may lie off the map.
    return XPOS(2 * pos2.x - pos1.x, 2 * pos2.y - pos1.y);
}

XPOS XUnit::FindNearestBorderOrUnit() const
{
    if (!map)
        return XPOS(0, 0);
    const int home = map->GetTerritory(pos);
    const int maxR = std::max(map->GetWidth(), map->GetHeight()) - 1;
    // Rings are searched from the inside out, so the first match is a nearest one; within a ring
    // the order of GetCircumferenceHexes decides. Territory 0 does not count as foreign, and home
    // is the territory the unit stands in now, not one tied to its color.
    for (int r = 1; r <= maxR; ++r) {
        myList<XPOS> ring;
        map->GetCircumferenceHexes(pos, r, ring);
        for (const XPOS& p : ring) {
            const XUnit* other = map->GetUnit(p.x, p.y);
            const int territory = map->GetTerritory(p);
            if ((other && other->color != color) || (territory != 0 && territory != home))
                return p;
        }
    }
    return XPOS(0, 0);
}

// ---------------------------------------------------------------- display

void XUnit::ChangeThoughts(const char* text, bool flag)
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (bInside || !screen || !screen->ShowsThoughts())
        return;
    COMMAND_DATA cmd;
    cmd.nCommand = CD_THOUGHTS;
    cmd.nExecutor = (unsigned)id;
    cmd.nTarget = flag ? 1 : 0;
    cmd.fParam = 1.0f;
    // A longer text is cut to what the record holds.
    std::snprintf(cmd.szText, sizeof(cmd.szText), "%s", text ? text : "");
    screen->ExecuteCommand(&cmd);
}

const char* XUnit::GetUnitName() const
{
    return m_info ? m_info->name.c_str() : "";
}

const UNIT* XUnit::Get(UNIT_TYPE type)
{
    return GetUnitTypeRecord(type);
}

const char* XUnit::GetUnitName(UNIT_TYPE type)
{
    return GetLocalText(GetUnitNameKey(type));
}

int XUnit::CanOneTransportAnother(UNIT_TYPE carrier, UNIT_TYPE passenger)
{
    return GetUnitLoadability(carrier, passenger);
}

} // namespace Windows
