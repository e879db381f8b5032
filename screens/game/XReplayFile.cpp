/*
 * Converts a replay between a packet of typed records and a REPLAY_DATA. Reading goes from Read,
 * which limits the size and loads the file, to Parse, which takes the records off the packet in
 * the order PackRecords puts them there. Parse also packs its result again to compare check sums,
 * so a change to the records has to be made on both sides. Failures come back as a result code,
 * with a text in why when the caller passes one.
 */
#include "screens/game/XReplayFile.h"

#include <cstdint>
#include <cstring>

#include "game/rules/RulesTypes.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage_files.h"
#include "screens/game/XSavedGame.h"

namespace Windows {

namespace {

bool Fail(std::string* why, const char* what)
{
    if (why)
        *why = std::string("missing, mistyped or too long record: ") + what;
    return false;
}

// An integer record is exactly four bytes, as PackInt stores it; value keeps its old content when
// the record is refused.
bool TakeInt(XPacket& p, int& value, std::string* why, const char* what)
{
    unsigned char bytes[4];
    int len = 0;
    if (!p.UnpackData(PACKET_INT, bytes, sizeof bytes, &len) || len != 4)
        return Fail(why, what);
    int32_t v = 0;
    XByteReader(bytes, sizeof bytes).I32(v);
    value = v;
    return true;
}

// The stored length counts the closing zero, so "abc" arrives with len 4, out[3] zero and strlen
// 3. An empty text has len 1 and passes; a record with no closing zero, or with another zero
// inside it, is refused.
bool TakeString(XPacket& p, char* out, int size, std::string* why, const char* what)
{
    int len = 0;
    std::memset(out, 0, size);
    if (!p.UnpackData(PACKET_STRING, out, size, &len) || len < 1 || out[len - 1] != 0 ||
        std::strlen(out) != size_t(len - 1))
        return Fail(why, what);
    return true;
}

bool TakeBlock(XPacket& p, std::vector<char>& out, std::string* why, const char* what)
{
    void* data = nullptr;
    int len = 0;
    if (!p.Pop(&data, &len))
        return Fail(why, what);
    out.assign(static_cast<char*>(data), static_cast<char*>(data) + len);
    // Pop hands over a new[] buffer, which is freed here once its bytes are copied.
    delete[] static_cast<char*>(data);
    return true;
}

void PackInt(XPacket& p, int value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    p.PackData(PACKET_INT, bytes, sizeof bytes);
}

void PackString(XPacket& p, const char* text)
{
    p.PackData(PACKET_STRING, text, static_cast<int>(std::strlen(text)) + 1);
}

} // namespace

XReplayFile::READ_RESULT XReplayFile::Read(const char* path, REPLAY_DATA& out, std::string* why)
{
    const std::string file = path ? path : "";
    const long long size = ClientFiles::SizeOf(file);
    if (size < 0) {
        if (why)
            *why = "cannot open the file";
        return READ_CANT_OPEN;
    }
    XMemoryStream bytes;
    if (size > MAX_FILE_SIZE || ClientFiles::ReadWhole(file, &bytes, MAX_FILE_SIZE) < 0) {
        if (why)
            *why = "the file is too large or cannot be read";
        return READ_REFUSED;
    }
    return Parse(&bytes, out, why);
}

// out is reset first and then filled as the records pass, so after READ_REFUSED it may hold part
// of a replay; use it only on READ_OK.
XReplayFile::READ_RESULT XReplayFile::Parse(XStream* s, REPLAY_DATA& out, std::string* why)
{
    out = REPLAY_DATA();
    XPacket p;
    if (!s || s->Seek(0, SM_BEGIN) != 0 || !p.UnpackFromStream(s)) {
        if (why)
            *why = "not a replay: its records cannot be read";
        return READ_REFUSED;
    }
    const bool ok = TakeInt(p, out.script_kind, why, "script kind") &&
                    TakeString(p, out.title, sizeof out.title, why, "title") &&
                    TakeString(p, out.map, sizeof out.map, why, "map") && out.map[0] &&
                    TakeInt(p, out.race, why, "race") &&
                    (out.race == HUMANS || out.race == ALIENS || Fail(why, "race")) &&
                    TakeBlock(p, out.countries, why, "countries") &&
                    TakeBlock(p, out.history, why, "history");
    if (!ok) {
        // An empty map name is the one failure in the chain that writes no message itself.
        if (why && why->empty())
            *why = "bad record: map";
        return READ_REFUSED;
    }
    // The optional records are told apart by type: a string on top starts the names, and anything
    // else left is taken as the check sum.
    PACKET_TYPES top = PACKET_INT;
    if (p.GetTopDataType(&top) && top == PACKET_STRING) {
        // Names are optional, but when present both must read.
        if (!TakeString(p, out.aliens_name, sizeof out.aliens_name, why, "first name") ||
            !TakeString(p, out.humans_name, sizeof out.humans_name, why, "second name"))
            return READ_REFUSED;
        out.has_names = true;
    }
    // Replays written before the check sum, or by the lobby, have none.
    if (p.GetTopDataType(&top)) {
        std::vector<char> sum;
        if (!TakeBlock(p, sum, why, "check sum"))
            return READ_REFUSED;
        // has_names must be set by now, because CheckSum packs the names only when it is.
        if (sum != CheckSum(out)) {
            Fail(why, "check sum: the file changed after it was written");
            return READ_REFUSED;
        }
    }
    return READ_OK;
}

std::vector<char> XReplayFile::CheckSum(const REPLAY_DATA& r)
{
    XPacket p;
    PackRecords(r, p);
    const uint64_t h = XSavedGame::CheckSumOf(p);
    std::vector<char> out(CHECK_SUM_BYTES);
    XByteWriter w(out.data(), out.size());
    // The 64-bit sum is stored as two 32-bit halves, the low one first.
    w.U32(static_cast<uint32_t>(h));
    w.U32(static_cast<uint32_t>(h >> 32));
    return out;
}

void XReplayFile::Pack(const REPLAY_DATA& r, XPacket& p)
{
    PackRecords(r, p);
    const std::vector<char> sum = CheckSum(r);
    p.PackData(PACKET_BLOCK, sum.data(), CHECK_SUM_BYTES);
}

// Both the file and its check sum are built from these records, so adding or reordering one makes
// the sums in existing files fail to match.
void XReplayFile::PackRecords(const REPLAY_DATA& r, XPacket& p)
{
    PackInt(p, r.script_kind);
    PackString(p, r.title);
    PackString(p, r.map);
    PackInt(p, r.race);
    p.PackData(PACKET_BLOCK, r.countries.data(), static_cast<int>(r.countries.size()));
    p.PackData(PACKET_BLOCK, r.history.data(), static_cast<int>(r.history.size()));
    if (r.has_names) {
        PackString(p, r.aliens_name);
        PackString(p, r.humans_name);
    }
}

bool XReplayFile::Write(const char* path, const REPLAY_DATA& replay)
{
    if (!path || !path[0])
        return false;
    XPacket p;
    Pack(replay, p);
    const int ok =
        ClientFiles::WriteReplacing(path, [&](XStream* s) { return p.PackToStream(s); });
    if (!ok)
        XSmartLog::WriteError("Can't write the replay %s", path);
    return ok != 0;
}

} // namespace Windows
