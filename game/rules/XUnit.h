#pragma once
// One unit on the map: its own copy of its type's record, what is left of
// its movement and hit points, where it stands and looks, whose it is, the
// units it carries and, for a carrier, its four plane strips.

#include "game/rules/RulesTypes.h"
#include "game/rules/XUnitTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XLogicMap;
class XPlayer;
class XStream;

const int MAX_TRANSPORT = 8;
const int MAX_CARRIER_PLANES = 4;
// GREEN's unit ids are this plus the side's unit number.
const int GREEN_ID_BASE = 4096;
// The first id of aircraft made as units.
const int FIRST_PLANE_ID = 8193;
// Bytes of one stored unit record.
const int UNIT_RECORD_SIZE = 108;

class XUnit {
public:
    // A new unit with a fresh id. The flag is not used.
    XUnit(const UNIT* type, XGameData* gd, bool);
    // A unit with a given id (scenario set-up, replayed purchases).
    XUnit(const UNIT* type, unsigned id, XGameData* gd, bool);
    // A unit read from a stored record; m_info stays none when it is bad.
    XUnit(XStream* s, XGameData* gd, bool);
    ~XUnit();
    XUnit(const XUnit&) = delete;
    XUnit& operator=(const XUnit&) = delete;

    // The stored record, 108 bytes little-endian. Restore checks the record
    // before taking any of it and does not register the unit on the map.
    bool Store(XStream* s) const;
    bool Restore(XStream* s);

    // Leaves its hex (when registered there), registers on (x, y) when that
    // hex is free, and moves there with its passengers. Always true.
    bool ChangePos(int x, int y);
    // Moves the unit and everything aboard, without touching the map.
    void SetPos(int x, int y);
    const XPOS& GetPos() const { return pos; }
    COLOR GetColor() const { return color; }
    int GetID() const { return id; }
    UNIT_TYPE GetType() const { return m_info ? m_info->type : U_EOF; }
    bool IsInside() const { return bInside; }

    // Movement points left plus `turns` turns of the type's movement.
    int GetMP(int turns) const;
    bool IsTerrainSuitable(int x, int y) const;
    int GetDirectDistance(const XPOS& p) const;
    bool IsAlly(const XPlayer* player) const;
    bool IsEnemy(const XPlayer* player) const;

    // Boarding, leaving and changing transports. The commands test the
    // move beforehand; a transport with no free slot refuses the unit.
    bool GoIn(XUnit* transport);
    void GoOut(XUnit* transport, const XPOS& p);
    bool GoReload(XUnit* from, XUnit* to);

    int GetLoaded(int nPos) const;
    int GetLoadedUnitCount() const;
    int GetPlanesNumber() const;
    // A carrier without planes cannot fire.
    int GetMaxWR() const;

    // Faces the direction of `angle` radians.
    void SetDirection(double angle);
    // The hex beyond p2 seen from p1.
    XPOS GetDirectionHex(const XPOS& pos1, const XPOS& pos2) const;
    // The nearest hex with a unit of the other side or a foreign country;
    // (0, 0) when there is none.
    XPOS FindNearestBorderOrUnit() const;
    // The computer players' text over the unit, shown while "ShowAI" is on.
    void ChangeThoughts(const char* text, bool flag);
    // The type's name key, for log lines.
    const char* GetUnitName() const;

    static const UNIT* Get(UNIT_TYPE type);
    // The localised name of the type.
    static const char* GetUnitName(UNIT_TYPE type);
    // How many units of the passenger type the carrier type takes.
    static int CanOneTransportAnother(UNIT_TYPE carrier, UNIT_TYPE passenger);

    // The next id of an aircraft made as a unit.
    static int plane_id;

    int loaded[MAX_TRANSPORT];      // ids aboard; used slots form a prefix
    int reserved0 = -1;             // kept and stored, read by no rule
    int reserved1 = -1;
    UNIT* m_info = nullptr;         // owned copy of the type's record
    int mp_left = 0;                // tenths of a hex
    int hp_left = 0;
    int id = 0;
    int transport_id = 0;           // 0 when not aboard
    XPOS look_at;                   // may lie far outside the map
    int reserved2 = 0;
    unsigned char nPlanesAction[MAX_CARRIER_PLANES];   // 0 ready, 1 bombed, 2 arrived
    bool bStrip[MAX_CARRIER_PLANES];                   // a plane stands on the strip

private:
    void InitCommon(const UNIT* type, XGameData* gd);
    void TakeFreshID();
    void TakeGivenID(unsigned given);
    void SetPosChain(int x, int y, int depth);
    void LeaveHex();
    void SpendMP(int cost);
    int Capacity() const;
    bool HasFreeSlot(int slots) const;
    void PutInSlot(int unitID, int slots);
    void RemoveFromSlots(int unitID, int slots);
    bool IsCity() const { return GetType() == U_CITY; }

    XLogicMap* map = nullptr;
    XGameData* pGameData = nullptr;
    XPOS pos;
    COLOR color = NONE;
    bool bInside = false;           // aboard, and not registered on the map
};

// A carrier of either kind; null is none.
inline bool IsCarrier(const XUnit* unit)
{
    return unit && (unit->GetType() == U_CARRIER || unit->GetType() == U_CARRIER_A);
}

} // namespace Windows
