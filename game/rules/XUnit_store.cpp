// The stored unit record: 108 bytes, every integer 32-bit little-endian.

#include <algorithm>
#include <cstdint>

#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"
#include "include/RecordBuffer.h"
#include "include/stream.h"

namespace Windows {

namespace {

// The fields of a record, read before any of them is taken.
struct UnitRecord {
    int type, id, color, x, y, mp_left, hp_left, transport_id, inside, reserved2;
    int look_x, look_y;
    unsigned char nPlanesAction[MAX_CARRIER_PLANES];
    int bStrip[MAX_CARRIER_PLANES];
    int loaded[MAX_TRANSPORT];
    int reserved0, reserved1;
};

// The order of these reads is the file format and must mirror the writes in XUnit::Store; a field
// added or moved in one has to change in the other.
void Parse(RecordReader<UNIT_RECORD_SIZE>& in, UnitRecord& r)
{
    r.type = in.Int();
    r.id = in.Int();
    r.color = in.Int();
    r.x = in.Int();
    r.y = in.Int();
    r.mp_left = in.Int();
    r.hp_left = in.Int();
    r.transport_id = in.Int();
    r.inside = in.Int();
    r.reserved2 = in.Int();
    r.look_x = in.Int();
    r.look_y = in.Int();
    // Each plane slot is five bytes, one byte and then an integer, so the record cannot be read by
    // overlaying a padded struct.
    for (int i = 0; i < MAX_CARRIER_PLANES; ++i) {
        r.nPlanesAction[i] = in.Byte();
        r.bStrip[i] = in.Int();
    }
    for (int& id : r.loaded)
        id = in.Int();
    r.reserved0 = in.Int();
    r.reserved1 = in.Int();
}

} // namespace

// A unit without type information cannot be stored, since the type is the record's first field.
bool XUnit::Store(XStream* s) const
{
    if (!s || !m_info)
        return false;
    RecordWriter<UNIT_RECORD_SIZE> out;
    out.Int(m_info->type);
    out.Int(id);
    out.Int(color);
    out.Int(pos.x);
    out.Int(pos.y);
    out.Int(mp_left);
    out.Int(hp_left);
    out.Int(transport_id);
    out.Int(bInside ? 1 : 0);
    out.Int(reserved2);
    out.Int(look_at.x);
    out.Int(look_at.y);
    for (int i = 0; i < MAX_CARRIER_PLANES; ++i) {
        out.Byte(nPlanesAction[i]);
        out.Int(bStrip[i] ? 1 : 0);
    }
    for (int unitID : loaded)
        out.Int(unitID);
    out.Int(reserved0);
    out.Int(reserved1);
    return s->Write(out.bytes, UNIT_RECORD_SIZE) == 1;
}

// Each check comes before the first assignment, so a refused record leaves the unit as it was,
// though the stream has already moved past the bytes read.
bool XUnit::Restore(XStream* s)
{
    RecordReader<UNIT_RECORD_SIZE> in;
    if (!s || !s->Read(in.bytes, UNIT_RECORD_SIZE)) {
        XSmartLog::WriteError("Unit record: the stream ends inside the record");
        return false;
    }
    UnitRecord r;
    Parse(in, r);
    // This range check protects the direct index into _units_data further down.
    if (r.type < 0 || r.type >= UNIT_TYPE_COUNT) {
        XSmartLog::WriteError("Unit record %d: bad unit type %d", r.id, r.type);
        return false;
    }
    // Id 0 is exempt because zeros in the loaded slots would match it. The transport id counts
    // only when the inside flag is set. A unit 7 that lists 7 among its loaded ids is refused.
    if (r.id != 0 && ((r.inside && r.transport_id == r.id) ||
                      std::count(r.loaded, r.loaded + MAX_TRANSPORT, r.id) != 0)) {
        XSmartLog::WriteError("Unit record %d: the unit is aboard itself", r.id);
        return false;
    }
    // Without a map the position is taken unchecked.
    if (map && !map->IsValidXY(r.x, r.y)) {
        XSmartLog::WriteError("Unit record %d: position (%d, %d) is not on the map", r.id, r.x,
                              r.y);
        return false;
    }
    // The unit owns its copy of the type record, so the previous one is freed before it is
    // replaced.
    delete m_info;
    m_info = new UNIT(_units_data[r.type]);
    id = r.id;
    color = (COLOR)r.color;
    pos = XPOS(r.x, r.y);
    mp_left = r.mp_left;
    hp_left = r.hp_left;
    transport_id = r.transport_id;
    bInside = r.inside != 0;
    reserved2 = r.reserved2;
    look_at = XPOS(r.look_x, r.look_y);
    for (int i = 0; i < MAX_CARRIER_PLANES; ++i) {
        nPlanesAction[i] = r.nPlanesAction[i];
        bStrip[i] = r.bStrip[i] != 0;
    }
    for (int i = 0; i < MAX_TRANSPORT; ++i)
        loaded[i] = r.loaded[i];
    reserved0 = r.reserved0;
    reserved1 = r.reserved1;
    return true;
}

} // namespace Windows
