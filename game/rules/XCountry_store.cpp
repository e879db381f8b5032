// The stored country record: 165 bytes, every integer 32-bit little-endian.

#include <cstdint>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "include/XSmartLog.h"
#include "include/RecordBuffer.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Written in place of two words the reader skips.
const int FILLER_WORD = 7;
// Each strip's flag is stored three times; the reader keeps the last.
const int STRIP_FLAG_COPIES = 3;

// The fields of a record, checked before any of them is taken.
struct CountryRecord {
    char name[COUNTRY_NAME_SIZE];
    int capital_size;
    XPOS positions[CAPITAL_POSITIONS];
    int econ;
    // Indexed by MONEY_TYPE, from MT_RESOURCES to MT_DISCLOSURE.
    int money[MONEY_COLUMN_COUNT];
    int secret_ally, disclosed, attacked_by, contribution_by, capital_color, bank;
    unsigned char just_disclosed;
    int border;
    unsigned char planes_action[CAPITAL_STRIPS];
    unsigned char strip[CAPITAL_STRIPS];
    int disabled;
};

// The reads must follow the order in which XCountry::Store writes, since the record carries no
// field tags. The sizes add up to 20 for the name, 60 for the capital, 4 for the economy, 48 for
// money, colours and bank, 1 byte, 12 for fillers and border, 16 for the strips and 4 for the last
// flag: 165.
void Parse(RecordReader<COUNTRY_RECORD_SIZE>& in, CountryRecord& r)
{
    in.Bytes(r.name, COUNTRY_NAME_SIZE);
    r.capital_size = in.Int();
    // All seven positions are present in the record, however few of them capital_size counts as
    // used.
    for (XPOS& p : r.positions) {
        p.x = in.Int();
        p.y = in.Int();
    }
    r.econ = in.Int();
    for (int& m : r.money)
        m = in.Int();
    r.secret_ally = in.Int();
    r.disclosed = in.Int();
    r.attacked_by = in.Int();
    r.contribution_by = in.Int();
    r.capital_color = in.Int();
    r.bank = in.Int();
    r.just_disclosed = in.Byte();
    // Reads past the two filler words; without this the border and everything after it would come
    // from the wrong bytes.
    in.Int();
    in.Int();
    r.border = in.Int();
    for (int i = 0; i < CAPITAL_STRIPS; ++i) {
        r.planes_action[i] = in.Byte();
        for (int k = 0; k < STRIP_FLAG_COPIES; ++k)
            r.strip[i] = in.Byte();
    }
    r.disabled = in.Int();
}

bool IsColor(int c)
{
    return c == NONE || c == RED || c == GREEN;
}

// Tests against the largest side a map can have, because the record is read without knowing the
// size of its own map.
bool IsOnAnyMap(const XPOS& p)
{
    return p.x >= 0 && p.x < XLogicMap::MAX_SIDE && p.y >= 0 && p.y < XLogicMap::MAX_SIDE;
}

// Logs the first field out of range; the name is known to be terminated.
const char* CheckCapital(const CountryRecord& r)
{
    // This check has to come first, as the loop below uses capital_size as its bound on the
    // positions array.
    if (r.capital_size < 0 || r.capital_size > CAPITAL_POSITIONS)
        return "capital size";
    // Only the used entries are tested; the rest are still copied by Restore, whatever they hold.
    for (int i = 0; i < r.capital_size; ++i) {
        if (!IsOnAnyMap(r.positions[i]))
            return "capital position";
    }
    for (unsigned char action : r.planes_action) {
        if (action > 2)
            return "plane action";
    }
    return nullptr;
}

// Returns the name of the first bad field for the log, or null when the record passes.
const char* CheckFields(const CountryRecord& r)
{
    if (r.econ < ET_LOW || r.econ > ET_HIGH)
        return "economy type";
    if (!IsColor(r.secret_ally) || !IsColor(r.attacked_by) || !IsColor(r.contribution_by) ||
        !IsColor(r.capital_color))
        return "colour";
    // Unlike the colours above, the border may be -1, the value GetBorderColor gives for a
    // contested country.
    if (r.border < -1 || r.border > GREEN)
        return "border colour";
    // Negative amounts are accepted; the limits are the same ones AddMoney clamps to, so a bank it
    // has filled can be read back.
    for (int m : r.money) {
        if (m < -MAX_MONEY || m > MAX_MONEY)
            return "money";
    }
    if (r.bank < -MAX_MONEY || r.bank > MAX_MONEY)
        return "bank";
    return CheckCapital(r);
}

bool CheckRecord(const CountryRecord& r)
{
    // This comes before the other checks because a failure there prints the name as a string, and
    // MakeDisplayName later walks it up to its terminator.
    if (!std::memchr(r.name, 0, COUNTRY_NAME_SIZE)) {
        XSmartLog::WriteError("Country record: the name is not terminated");
        return false;
    }
    const char* bad = CheckFields(r);
    if (bad) {
        XSmartLog::WriteError("Country record '%s': bad %s", r.name, bad);
        return false;
    }
    return true;
}

} // namespace

// Neither the id nor the land and coast lists are part of the record: RestoreSlot sets the id from
// the slot, and XCountryList::Init rebuilds the lists from the map.
int XCountry::Store(XStream* stream) const
{
    RecordWriter<COUNTRY_RECORD_SIZE> out;
    // The full 20 bytes go out, including those after the terminator.
    out.Bytes(szKeyName, COUNTRY_NAME_SIZE);
    out.Int(capital.capital_size);
    for (const XPOS& p : capital.capital_position) {
        out.Int(p.x);
        out.Int(p.y);
    }
    out.Int(nEconType);
    out.Int(am.amResources);
    out.Int(am.amTotalRevenue);
    out.Int(am.amRevenueDoze);
    out.Int(am.amContribution);
    out.Int(am.amGuerilla);
    out.Int(am.amDisclosure);
    out.Int(colSecretAlly);
    out.Int(bDisclosed);
    out.Int(colAttackedBy);
    out.Int(colContributionTakenBy);
    out.Int(colCapitalColor);
    out.Int(nBank);
    out.Byte(bJustDisclosed);
    out.Int(FILLER_WORD);
    out.Int(FILLER_WORD);
    out.Int(colBorder);
    for (int i = 0; i < CAPITAL_STRIPS; ++i) {
        out.Byte(capital.nPlanesAction[i]);
        for (int k = 0; k < STRIP_FLAG_COPIES; ++k)
            out.Byte(capital.bStrip[i]);
    }
    out.Int(bDisabled);
    // The record is assembled in memory and goes out in one write; a null stream gives 0.
    return stream && stream->Write(out.bytes, COUNTRY_RECORD_SIZE) == 1 ? 1 : 0;
}

int XCountry::Restore(XStream* stream)
{
    RecordReader<COUNTRY_RECORD_SIZE> in;
    if (!stream || !stream->Read(in.bytes, COUNTRY_RECORD_SIZE)) {
        XSmartLog::WriteError("Country record: the stream ends inside the record");
        return 0;
    }
    // Everything is parsed into a temporary and checked there, so a short or bad record leaves
    // this country unchanged.
    CountryRecord r;
    Parse(in, r);
    if (!CheckRecord(r))
        return 0;
    std::memcpy(szKeyName, r.name, COUNTRY_NAME_SIZE);
    // Must follow the copy of the key name, from which the display name is derived.
    MakeDisplayName();
    capital.capital_size = r.capital_size;
    for (int i = 0; i < CAPITAL_POSITIONS; ++i)
        capital.capital_position[i] = r.positions[i];
    for (int i = 0; i < CAPITAL_STRIPS; ++i) {
        capital.nPlanesAction[i] = r.planes_action[i];
        capital.bStrip[i] = r.strip[i];
    }
    nEconType = (ECON_TYPE)r.econ;
    // Relies on MONEY_REC declaring its members in MONEY_TYPE order.
    am = {r.money[0], r.money[1], r.money[2], r.money[3], r.money[4], r.money[5]};
    colSecretAlly = (COLOR)r.secret_ally;
    bDisclosed = r.disclosed;
    colAttackedBy = (COLOR)r.attacked_by;
    colContributionTakenBy = (COLOR)r.contribution_by;
    colCapitalColor = (COLOR)r.capital_color;
    nBank = r.bank;
    bJustDisclosed = r.just_disclosed;
    colBorder = r.border;
    bDisabled = r.disabled;
    // A disclosed country is expected to have an ally. A record that breaks this is reported by
    // the assertion, yet it is kept and counts as read.
    if (isDisclosed() && colSecretAlly == NONE)
        QV_assert_failed("0", __FILE__, __LINE__);
    return 1;
}

} // namespace Windows
