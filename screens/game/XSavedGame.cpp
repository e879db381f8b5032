/*
 * Turns a SAVED_GAME into a packet of typed records and back, refusing a file whose records do not
 * fit. Read loads the bytes and hands them to Parse, which takes records off through a
 * RecordReader; Pack appends them through PackRecords and ends with a check sum. Records carry a
 * type but no name, so Parse and PackRecords must keep exactly the same order and the same
 * conditions. Parse also calls PackRecords, by way of CheckSum, to rebuild the sum it compares.
 * The name checks at the end decide which script and mission files a save may point to.
 */
#include "screens/game/XSavedGame.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Shared/Elements/UserFolders.h"
#include "game/rules/RulesTypes.h"
#include "game/rules/XGameData.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage_files.h"
#include "ui/XFileDialog.h"

namespace Windows {

// Given as a bit pattern so that no decimal rounding enters; the value is about 0.101.
const float XSavedGame::DEFAULT_CAMERA_MARK = std::bit_cast<float>(0x3DCEDE62u);

bool SAVED_GAME::IsHotSeat() const
{
    return (game_type & GT_HOT_SEAT) != 0;
}

bool SAVED_GAME::IsCampaign() const
{
    return (game_type & GT_CAMPAIGN) != 0;
}

namespace {

// Sixteen floats of four bytes each.
const int CAMERA_BYTES = 64;
const int CHECK_SUM_BYTES = 8;

// Declared early because Parse needs it and its definition follows PackRecords further down.
void CheckSum(const SAVED_GAME& game, unsigned char out[CHECK_SUM_BYTES]);
const char MISSION_EXTENSION[] = ".msn";
const char PROGRESS_EXTENSION[] = ".st";
constexpr std::string_view SCRIPT_FOLDER = "scenarios";
constexpr std::string_view SCRIPT_SUBFOLDERS[] = {"campaign", "train", "net"};
// Parse refuses a game type with any bit outside this set.
const int KNOWN_TYPE_BITS = GT_LOCAL_MASK | GT_ONLINE;

// Takes the records off a packet in file order; the first that is missing,
// of another type or too long stops the reading with its name in why.
class RecordReader {
public:
    // The failure is sticky: once m_ok is false, every reading call returns false, so Parse can
    // run through all records and test ok() once at the end. why may be null.
    RecordReader(XPacket& p, std::string* why) : m_packet(p), m_why(why) {}

    bool ok() const { return m_ok; }

    bool Int(const char* what, int& value)
    {
        unsigned char bytes[4];
        int len = 0;
        // The record is taken off the packet before Take looks at m_ok, and value stays untouched
        // unless the whole read succeeded.
        if (!Take(what, m_packet.UnpackData(PACKET_INT, bytes, sizeof bytes, &len) && len == 4))
            return false;
        int32_t v = 0;
        XByteReader(bytes, sizeof bytes).I32(v);
        value = v;
        return true;
    }

    // A text with its terminating zero inside size bytes.
    bool String(const char* what, char* out, int size)
    {
        int len = 0;
        std::memset(out, 0, size);
        const bool read = m_packet.UnpackData(PACKET_STRING, out, size, &len) != 0;
        // The length counts the terminating zero, so "abc" must come as 4 bytes. The strlen test
        // refuses a text with a zero inside: "a", zero, "b", zero has length 4 but strlen 1, not
        // 3.
        if (!Take(what, read && len > 0 && out[len - 1] == 0 && std::strlen(out) == size_t(len - 1)))
            return false;
        return true;
    }

    bool Block(const char* what, std::vector<char>& out)
    {
        void* data = nullptr;
        int len = 0;
        const bool read = m_packet.Pop(&data, &len) != 0;
        if (read) {
            // Pop hands over a buffer that this method must free, so the bytes are copied out
            // first. The copy is made even when an earlier record has already failed.
            out.assign(static_cast<char*>(data), static_cast<char*>(data) + len);
            delete[] static_cast<char*>(data);
        }
        return Take(what, read);
    }

    bool BlockOf(const char* what, std::vector<char>& out, size_t size)
    {
        return Block(what, out) && Check(what, out.size() == size);
    }

    // A check of a value read; false names what.
    bool Check(const char* what, bool good)
    {
        // Only the first failure writes why, so the message names the record where things went
        // wrong and not a later consequence of it.
        if (!good && m_ok) {
            m_ok = false;
            if (m_why)
                *m_why = std::string("bad record: ") + what;
        }
        return good && m_ok;
    }

    bool Next(PACKET_TYPES type)
    {
        // Looks at the next record's type without taking it. Parse uses this to tell whether an
        // optional record is there.
        PACKET_TYPES top = PACKET_INT;
        return m_ok && m_packet.GetTopDataType(&top) && top == type;
    }

    bool AtEnd()
    {
        PACKET_TYPES top = PACKET_INT;
        return !m_packet.GetTopDataType(&top);
    }

private:
    bool Take(const char* what, bool read)
    {
        if (!read && m_ok) {
            m_ok = false;
            if (m_why)
                *m_why = std::string("missing, mistyped or too long record: ") + what;
        }
        return read && m_ok;
    }

    XPacket& m_packet;
    std::string* m_why;
    bool m_ok = true;
};

bool IsPhase(int phase)
{
    // Relies on the enum's order: both ends are included, and a phase added outside them would be
    // refused on load.
    return phase >= GPH_GUERILLA && phase <= GPH_SHOW_MOVEMENT;
}

void PackInt(XPacket& p, int value)
{
    // The bytes are stored low byte first whatever the machine, so 258 becomes 2, 1, 0, 0.
    unsigned char bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    p.PackData(PACKET_INT, bytes, sizeof bytes);
}

void PackString(XPacket& p, const char* text)
{
    // The terminating zero is part of the record; RecordReader::String refuses a text without it.
    p.PackData(PACKET_STRING, text, static_cast<int>(std::strlen(text)) + 1);
}

void PackBlock(XPacket& p, const std::vector<char>& bytes)
{
    p.PackData(PACKET_BLOCK, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

XSavedGame::READ_RESULT XSavedGame::Read(const char* path, SAVED_GAME& out, std::string* why)
{
    const std::string file = path ? path : "";
    // The size is asked for first so that an oversized file is refused before any of it is loaded.
    // A negative size means the file could not be opened.
    const long long size = ClientFiles::SizeOf(file);
    if (size < 0) {
        if (why)
            *why = "cannot open the file";
        return READ_CANT_OPEN;
    }
    if (size > MAX_FILE_SIZE) {
        if (why)
            *why = "the file is too large to be a saved game";
        return READ_REFUSED;
    }
    XMemoryStream bytes;
    if (ClientFiles::ReadWhole(file, &bytes, MAX_FILE_SIZE) < 0) {
        if (why)
            *why = "cannot read the file";
        return READ_CANT_OPEN;
    }
    return Parse(&bytes, out, why);
}

XSavedGame::READ_RESULT XSavedGame::Parse(XStream* s, SAVED_GAME& out, std::string* why)
{
    // Clears what an earlier load left behind. The flags and optional records below are set only
    // when found, so stale ones would otherwise survive.
    out = SAVED_GAME();
    XPacket p;
    if (!s || s->Seek(0, SM_BEGIN) != 0 || !p.UnpackFromStream(s)) {
        if (why)
            *why = "not a saved game: its records cannot be read";
        return READ_REFUSED;
    }
    RecordReader r(p, why);
    std::vector<char> block;
    // There is no early return from here on. After a failure the remaining steps still run, but
    // their results no longer matter because the last line refuses the game.
    if (r.BlockOf("camera", block, CAMERA_BYTES)) {
        XByteReader camera(block.data(), block.size());
        for (float& f : out.camera)
            camera.Float(f);
    }
    // The && chains run the check only on a value that was really read.
    r.String("scenario script", out.script, sizeof out.script) &&
        r.Check("scenario script", IsScriptPath(out.script));
    r.Int("race", out.race) && r.Check("race", out.race == HUMANS || out.race == ALIENS);
    if (r.BlockOf("game type", block, 4)) {
        int32_t type = 0;
        XByteReader(block.data(), block.size()).I32(type);
        out.game_type = type;
        // Refuses a type of zero, unknown bits and the replay bit. The type must be settled here
        // because it decides which records follow.
        r.Check("game type", type != 0 && (type & ~KNOWN_TYPE_BITS) == 0 && !(type & GT_REPLAY));
    }
    r.Block("countries", out.countries);
    r.Block("game history", out.game_history);
    r.Block("turn history", out.turn_history);
    if (out.IsHotSeat()) {
        // The record after this optional one is a text, so a block at this place can only be the
        // other side's history.
        if (r.Next(PACKET_BLOCK)) {
            out.has_other_history = true;
            r.Block("other side's history", out.other_history);
        }
        r.String("first player's name", out.name1, sizeof out.name1);
        r.String("second player's name", out.name2, sizeof out.name2);
    } else {
        r.Block("computer player", out.ai_state);
    }
    r.Int("phase", out.phase) && r.Check("phase", IsPhase(out.phase));
    r.Int("start phase", out.start_phase) && r.Check("start phase", IsPhase(out.start_phase));
    if (r.String("mission", out.mission, sizeof out.mission)) {
        // A campaign must name a mission, since its progress file is derived from that name. Other
        // games may leave the text empty, but a name given must still be a plain one.
        if (out.IsCampaign())
            r.Check("mission", IsMissionName(out.mission));
        else
            r.Check("mission", !out.mission[0] || XFileDialog::IsPlainFileName(out.mission));
    }
    r.Int("disclosures", out.disclosed) &&
        r.Check("disclosures", out.disclosed >= 0 && out.disclosed < 255);
    if (out.IsCampaign())
        r.Block("campaign progress", out.campaign) &&
            r.Check("campaign progress", !out.campaign.empty());
    // The check sum that may come next is a block, so an integer here can only be the level.
    // Without it ai_level keeps its default of 1.
    if (!out.IsHotSeat() && r.ok() && r.Next(PACKET_INT)) {
        out.has_ai_level = r.Int("computer player's level", out.ai_level);
    }
    // Files written before the check sum have none.
    if (r.ok() && !r.AtEnd()) {
        // The sum is rebuilt by packing out again, not from the bytes read. Every record must
        // therefore survive reading and packing unchanged, including has_other_history and
        // has_ai_level, or a good file would be refused.
        unsigned char want[CHECK_SUM_BYTES];
        CheckSum(out, want);
        r.BlockOf("check sum", block, CHECK_SUM_BYTES) &&
            r.Check("check sum: the file changed after it was written",
                    std::memcmp(block.data(), want, CHECK_SUM_BYTES) == 0);
    }
    return r.ok() ? READ_OK : READ_REFUSED;
}

namespace {

// The order of these calls is the file format. A change here needs the same change in Parse, and
// files already written would no longer load unless Parse can tell the two forms apart.
void PackRecords(const SAVED_GAME& game, XPacket& p)
{
    unsigned char camera[CAMERA_BYTES] = {};
    XByteWriter w(camera, sizeof camera);
    for (float f : game.camera)
        w.Float(f);
    p.PackData(PACKET_BLOCK, camera, sizeof camera);
    PackString(p, game.script);
    PackInt(p, game.race);
    // The game type goes out as a four-byte block, not as an integer record; Parse asks for
    // exactly that.
    unsigned char type[4];
    StoreLE32(type, static_cast<uint32_t>(game.game_type));
    p.PackData(PACKET_BLOCK, type, sizeof type);
    PackBlock(p, game.countries);
    PackBlock(p, game.game_history);
    PackBlock(p, game.turn_history);
    if (game.IsHotSeat()) {
        // Written only when the flag is set, even if empty, so that Parse finds the flag again by
        // the record's presence.
        if (game.has_other_history)
            PackBlock(p, game.other_history);
        PackString(p, game.name1);
        PackString(p, game.name2);
    } else {
        PackBlock(p, game.ai_state);
    }
    PackInt(p, game.phase);
    PackInt(p, game.start_phase);
    PackString(p, game.mission);
    PackInt(p, game.disclosed);
    if (game.IsCampaign())
        PackBlock(p, game.campaign);
    if (!game.IsHotSeat() && game.has_ai_level)
        PackInt(p, game.ai_level);
}

// The check sum of the game's records.
void CheckSum(const SAVED_GAME& game, unsigned char out[CHECK_SUM_BYTES])
{
    // Uses a packet of its own, so the sum covers the records alone and never itself.
    XPacket p;
    PackRecords(game, p);
    const uint64_t h = XSavedGame::CheckSumOf(p);
    XByteWriter w(out, CHECK_SUM_BYTES);
    // Low half first. Parse compares the eight bytes as they stand, so this order is part of the
    // format.
    w.U32(static_cast<uint32_t>(h));
    w.U32(static_cast<uint32_t>(h >> 32));
}

} // namespace

uint64_t XSavedGame::CheckSumOf(XPacket& records)
{
    XMemoryStream s;
    records.PackToStream(&s);
    // Packing leaves the position behind the last byte, so it is set back before reading.
    s.Seek(0, SM_BEGIN);
    uint64_t h = 14695981039346656037ull;
    char buffer[4096];
    // Works in pieces of at most 4096 bytes: a stream of 10000 is read as 4096, 4096 and 1808. The
    // split does not affect the result.
    for (int left = s.Size(); left > 0;) {
        const int n = left < int(sizeof buffer) ? left : int(sizeof buffer);
        if (!s.Read(buffer, n))
            break;
        // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended and
        // flip the upper bits of the hash.
        for (int i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        left -= n;
    }
    return h;
}

void XSavedGame::Pack(const SAVED_GAME& game, XPacket& p)
{
    // The sum is computed from game and not from p, so records the caller put into p beforehand
    // are not covered by it.
    PackRecords(game, p);
    unsigned char sum[CHECK_SUM_BYTES];
    CheckSum(game, sum);
    p.PackData(PACKET_BLOCK, sum, sizeof sum);
}

bool XSavedGame::WritePacket(const char* path, XPacket& p)
{
    if (!path || !path[0])
        return false;
    const int ok =
        ClientFiles::WriteReplacing(path, [&](XStream* s) { return p.PackToStream(s); });
    if (!ok)
        XSmartLog::WriteError("Can't write the saved game %s", path);
    return ok != 0;
}

bool XSavedGame::IsMissionName(const char* name)
{
    // The extension may stand anywhere in the name, not only at its end.
    return name && XFileDialog::IsPlainFileName(name) && std::strstr(name, MISSION_EXTENSION);
}

bool XSavedGame::IsScriptPath(const char* path)
{
    if (!path)
        return false;
    // The menus join a folder ending in '/' and a name with one more.
    auto folder = [](std::string_view& p, std::string_view name) {
        // Takes one folder off the front of p together with all slashes after it. The slash is
        // required, so "network/a" does not count as "net"; on false p is unchanged.
        if (p.substr(0, name.size()) != name || p.size() <= name.size() || p[name.size()] != '/')
            return false;
        p.remove_prefix(name.size());
        while (!p.empty() && p.front() == '/')
            p.remove_prefix(1);
        return true;
    };
    std::string_view p = path;
    if (p.substr(0, 2) == "./")
        p.remove_prefix(2);
    if (!folder(p, SCRIPT_FOLDER))
        return false;
    // The subfolder is optional and at most one is taken. "./scenarios//net/a.txt" leaves "a.txt",
    // while an unlisted folder stays in p and makes the plain-name test fail.
    for (std::string_view sub : SCRIPT_SUBFOLDERS)
        if (folder(p, sub))
            break;
    return XFileDialog::IsPlainFileName(std::string(p).c_str());
}

std::string XSavedGame::ProgressFilePath(const char* mission)
{
    if (!IsMissionName(mission))
        return std::string();
    std::string name = mission;
    // The find cannot miss, as IsMissionName has just required the extension. The name is cut at
    // its first occurrence, so "m1.msn" gives "m1.st".
    name.resize(name.find(MISSION_EXTENSION));
    return CampaignProgressPath(name + PROGRESS_EXTENSION);
}

} // namespace Windows
