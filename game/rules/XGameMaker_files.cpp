// What a simulated series leaves behind: two saved games per turn, a replay
// per game and a result line per game. Each file is written through a
// temporary file renamed over it, so a run stopped at any point leaves
// every file and line either whole or absent.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Shared/Elements/UserFolders.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage_files.h"

namespace Windows {

namespace {

const char RESULT_FILE[] = "aires.txt";
// Column at which the outcome starts in a result line, so that outcomes line up under each other.
const size_t RESULT_PAD = 45;
// The saved game's camera: all zero but the first value.
const float SAVE_CAMERA_FIRST = 10.0f / 99.0f;
const int SAVE_PHASE = GPH_SHOW_MOVEMENT;
const int SAVE_START_PHASE = GPH_END_TURN;

// Stored low byte first whatever the machine's own order; 1 becomes the bytes 1, 0, 0, 0.
void PackInt(XPacket& p, int32_t value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    p.PackData(PACKET_INT, bytes, 4);
}

// The terminating zero is part of the record: "deathmatch" takes 11 bytes and an empty text takes
// 1.
void PackString(XPacket& p, const char* text)
{
    p.PackData(PACKET_STRING, text, static_cast<int>(std::strlen(text)) + 1);
}

// One stream record; false when the writer failed.
template <typename Write>
bool PackStream(XPacket& p, Write write)
{
    // The record is built in a stream of its own and pushed only when complete, so a failed writer
    // adds nothing to the packet.
    XMemoryStream s;
    if (!write(s))
        return false;
    p.Push(&s);
    return true;
}

// Takes the countries as they are in start_country_list, not those in country_list.
bool PackCountries(XPacket& p, XGameData& side)
{
    return PackStream(p, [&](XMemoryStream& s) { return side.start_country_list->Store(&s) != 0; });
}

bool PackHistory(XPacket& p, XHistory* history)
{
    return PackStream(p, [&](XMemoryStream& s) { return history->Store(&s) != 0; });
}

bool WritePacket(const char* path, XPacket& p)
{
    const int ok =
        ClientFiles::WriteReplacing(path, [&](XStream* s) { return p.PackToStream(s); });
    if (!ok)
        XSmartLog::WriteError("Can't write %s", path);
    return ok != 0;
}

} // namespace

// Game 7 gives "replays//ai00007.rep"; numbers above 99999 simply become longer. CreateGame looks
// for this same name to skip games already played, so changing the pattern makes a series replay
// them.
void XGameMaker::GetReplayName(char* out, size_t size, int game)
{
    std::snprintf(out, size, "replays//ai%05d.rep", game);
}

void XGameMaker::GetSaveFolder(char* out, size_t size, int game)
{
    std::snprintf(out, size, "./savegame/AIvsAI_%d", game);
}

// Game 3, turn 12, 'g' gives "savegame/AIvsAI_3/12g.svg". The folder part must agree with
// GetSaveFolder, whose folder PlayAIGame creates beforehand.
void XGameMaker::GetSaveName(char* out, size_t size, int game, int turn, char side)
{
    std::snprintf(out, size, "savegame/AIvsAI_%d/%d%c.svg", game, turn, side == 'g' ? 'g' : 'r');
}

// A 20-character replay name, a space and the title "Test" make 25 characters, so 20 spaces follow
// up to column 45. A win of side 0 after 12 turns then adds "RED   12" and the line feed, 54
// characters in all. Both colour words fill six places, which aligns the turn counts.
int XGameMaker::MakeResultLine(char* out, size_t size, const char* replayName, const char* title,
                               int winner, int turns)
{
    std::snprintf(out, size, "%s %s", replayName, title);
    size_t n = std::strlen(out);
    // Stops one short of size, leaving room for the terminating zero.
    while (n < RESULT_PAD && n + 1 < size)
        out[n++] = ' ';
    out[n] = 0;
    if (winner < 0)
        std::snprintf(out + n, size - n, "DRAW!\n");
    else
        std::snprintf(out + n, size - n, "%s%d\n", winner == 0 ? "RED   " : "GREEN ", turns);
    // Measures what is really in the buffer; the result of snprintf would count characters that
    // were cut off.
    return static_cast<int>(std::strlen(out));
}

// The records carry no names, so their order is the format: a record added, dropped or moved here
// changes what a reader finds at each place.
bool XGameMaker::WriteSave(const char* path, XGameData& side, XSimulatedPlayer& othersAI)
{
    XPacket p;
    unsigned char camera[64] = {};
    XByteWriter(camera, sizeof camera).Float(SAVE_CAMERA_FIRST);
    p.PackData(PACKET_BLOCK, camera, sizeof camera);
    PackString(p, side.script_name);
    PackInt(p, side.player->race);
    unsigned char type[4];
    StoreLE32(type, static_cast<uint32_t>(side.game_type));
    p.PackData(PACKET_BLOCK, type, sizeof type);
    bool ok = PackCountries(p, side) && PackHistory(p, side.game_history) &&
              PackHistory(p, side.turn_history);
    // Save reports no result, so this record counts as written.
    ok = ok && PackStream(p, [&](XMemoryStream& s) {
        othersAI.Save(s);
        return true;
    });
    if (!ok) {
        XSmartLog::WriteError("Can't store the game for %s", path);
        return false;
    }
    PackInt(p, SAVE_PHASE);
    PackInt(p, SAVE_START_PHASE);
    PackString(p, "");
    PackInt(p, side.disclosed_this_turn);
    return WritePacket(path, p);
}

// The set-up data comes from side 0, but the commands come from the history of the side passed as
// winner.
bool XGameMaker::WriteReplay(const char* path, XGameData& side0, XGameData& winnerSide)
{
    XPacket p;
    PackInt(p, side0.script_type);
    PackString(p, "deathmatch");
    PackString(p, side0.map_name);
    PackInt(p, side0.player->race);
    if (!PackCountries(p, side0) || !PackHistory(p, winnerSide.game_history)) {
        XSmartLog::WriteError("Can't store the game for %s", path);
        return false;
    }
    return WritePacket(path, p);
}

bool XGameMaker::AppendResult(const char* line)
{
    const std::string path = UserFilePath(RESULT_FILE);
    const bool had = ClientFiles::IsFile(path);
    // The old lines, then the new one, into a file that replaces the old.
    const int ok = ClientFiles::WriteReplacing(path, [&](XStream* s) {
        // If the old lines cannot be copied, the callback answers 0 and the write counts as
        // failed, rather than leaving a file with the new line alone.
        if (had) {
            XFileStream old;
            if (!old.Open(path.c_str(), XFS_READ) || !old.CopyTo(s))
                return 0;
        }
        // No line feed is added here; the line must bring its own, as those of MakeResultLine do.
        return s->Write(line, static_cast<int>(std::strlen(line)));
    });
    if (!ok)
        XSmartLog::WriteError("Can't add the result line to %s", RESULT_FILE);
    return ok != 0;
}

} // namespace Windows
