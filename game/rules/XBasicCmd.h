#pragma once
// The root of every game command. A command tests itself against one side's
// model, applies itself to it, names the units it concerns and stores itself
// as a history record:
//
//   offset 0  type id      (int32 LE)
//          4  version, 1   (int32 LE)
//          8  length n     (int32 LE)
//         12  n payload bytes, the class's fields field by field
//
// Commands are made with new by whoever issues them; a history owns them
// from the moment they are added or read.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

class XGameData;
class XUnit;

// Type ids of the stored records.
enum COMMAND_TYPE : int {
    CMD_MOVE = 1,
    CMD_FIRE = 2,
    CMD_SETUP = 3,
    CMD_CHANGE_CAP_COLOR = 9,
    CMD_BOMB = 14,
    CMD_TRANSFER = 15,
    CMD_LOAD = 16,
    CMD_UNLOAD = 17,
    CMD_MESSAGE = 20,
    CMD_RELOAD = 21,
    CMD_DISCLOSE = 32,
    CMD_SETUP_GUERILLA = 33,
    CMD_END_PHASE = 34,
    CMD_END_TURN = 64,
    CMD_DUMB_SETUP = 147,
    CMD_MONEY = 148,
    CMD_VICTORY = 151,
    CMD_MESSAGE2_OLD = 161,     // read as CMD_MESSAGE2
    CMD_MESSAGE2 = 162,
};

class XBasicCmd {
public:
    // The longest payload a stored record may carry.
    static const int MAX_PAYLOAD = 2000;

    explicit XBasicCmd(int type) : nType(type) {}
    virtual ~XBasicCmd() = default;
    XBasicCmd(const XBasicCmd&) = delete;
    XBasicCmd& operator=(const XBasicCmd&) = delete;

    // The header, then the whole payload stream; false at the first failed
    // write.
    bool Store(XStream* out, XStream* payload) const;
    // The whole record; the base has none to write.
    virtual bool Store(XStream* out) const;
    // The base reads the 8-byte header; the classes read their payload.
    virtual bool Restore(XStream* in);
    virtual bool ApplyCommand(bool show);
    // The unit or base that acts, and the one acted upon; 0 for none.
    virtual unsigned GetActiveUnit() const { return 0; }
    virtual unsigned GetPassiveUnit() const { return 0; }
    virtual bool CanBeMade() const;

    int GetType() const { return nType; }

    int nVersion = 1;
    XGameData* pGameData = nullptr;     // set by the history; not stored
    int nType;
    // Read from a stream that came from outside the machine: the history
    // tests it before it is first applied. Not stored.
    bool bUntrusted = false;

protected:
    // A record whose payload is just these fields.
    template <class... T>
    bool StoreFields(XStream* out, const T&... fields) const
    {
        XMemoryStream payload;
        return WriteFields(&payload, fields...) && Store(out, &payload);
    }

    // Field by field, 32-bit little-endian; enums and unsigned values keep
    // their bit pattern.
    template <class... T>
    static bool WriteFields(XStream* out, const T&... fields)
    {
        return (WriteField(out, fields) && ...);
    }
    // Stops at the first failed read; the fields after it keep their values.
    template <class... T>
    static bool ReadFields(XStream* in, T&... fields)
    {
        return (ReadField(in, fields) && ...);
    }

    template <class T>
    static bool WriteField(XStream* out, const T& field)
    {
        if constexpr (std::is_same_v<T, float>) {
            uint32_t bits;
            std::memcpy(&bits, &field, sizeof bits);
            return WriteLE32(out, static_cast<int32_t>(bits)) != 0;
        } else {
            return WriteLE32(out, static_cast<int32_t>(field)) != 0;
        }
    }
    template <class T>
    static bool ReadField(XStream* in, T& field)
    {
        int32_t v = 0;
        if (!ReadLE32(in, v))
            return false;
        if constexpr (std::is_same_v<T, float>)
            std::memcpy(&field, &v, sizeof field);
        else
            field = static_cast<T>(v);
        return true;
    }

    // A message text: its length with the zero, then the bytes. Reading
    // refuses a length the 256-byte field cannot hold and always leaves the
    // text terminated.
    static bool WriteText(XStream* out, const char (&text)[256]);
    static bool ReadText(XStream* in, char (&text)[256]);

    // Destroying a set-up takes the unit its last application placed out
    // of the model, and no other: a refused or failed set-up placed none,
    // whatever unit its id names.
    void RemovePlacedUnit();

    // The id of the unit the last application placed, 0 for none (a plane,
    // a refusal, a failure). Not stored.
    unsigned nPlacedUnit = 0;

    // Called after units changed places: `unit` now stands on pos, or none
    // when a unit has just left it. Carries the invasion rule (attack,
    // capital capture, control) and, with show, queues the country updates.
    void UpdateUnitPosition(const XPOS& pos, XUnit* unit, bool show);
};

} // namespace Windows
