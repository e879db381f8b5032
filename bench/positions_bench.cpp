// A cost yardstick of the computer players on fixed positions. `make`
// plays the series' games (as korvane_series_bench plays them: the program's
// own set-up from the series' seed, the simulation switch on) and keeps, at
// a few turn pairs, the saved games the game itself writes before each
// side's side-turn, with an index of what that side-turn issued in the game
// never saved; beside each, the save of its side's side-turn one pair
// before (its lead). `run` loads the lead, as a saved game is loaded, lets
// the side's computer player play it, hands it the other side's reply from
// the position and times the player's next side-turn: so the player holds
// what it kept from its last side-turn, as in the series. Without a lead
// (pair 1), or where this program's lead side-turn goes otherwise than the
// maker's, a fresh player loaded from the position plays it ("a fresh
// player"), after another position's side-turn warms the process. Two programs
// run on the same positions do the same work wherever their decisions agree,
// so a change that alters decisions is weighed on the same positions and not
// on another game.
//
//   korvane_positions_bench make FOLDER [SCENARIO [PAIRS]]
//   korvane_positions_bench run FOLDER [PLAYER [REPS]]
//
// make: SCENARIO is a deathmatch under the resources folder (default
// Kaldris), PAIRS a comma list of turn pairs (default 5,10,15,20,25,30);
// the three series (XAI vs XAI, XAI2 vs XAI2, XAI vs XAI2) run at once in
// child processes. FOLDER is made; one that holds positions already is
// refused. run: PLAYER 1 plays only the first computer player's positions,
// 2 only the second's, 0 both (default); REPS (default 5) repetitions, each
// in a process of its own, so its peak resident memory is the position's.
// Per position: CPU of the side-turn (min and median), peak RSS, a hash of
// the commands it issued and whether they are those of the game never
// saved; then per player and overall the sum and median of the minima and a
// fold of the hashes. Under valgrind's callgrind with --collect-atstart=no
// (and --instr-atstart=no to load at speed) only the side-turn is counted,
// and each position's instruction count is printed.

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVANE_HAS_CALLGRIND 1
#else
#define KORVANE_HAS_CALLGRIND 0
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/SeriesFigures.h"
#include "bench/SeriesGame.h"
#include "bench/SeriesWorkFolder.h"
#include "Shared/Elements/UserFolders.h"
#include "game/ai/XAI.h"
#include "game/ai/XAITemplate.h"
#include "game/ai/aiRandom.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/XByteReader.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "include/xpacket.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

const char kDefaultScript[] = "scenarios/net/kaldris_war.scn";
const char kDefaultPairs[] = "5,10,15,20,25,30";
const char kIndexName[] = "positions.txt";
const uint32_t kSeed = 20261213;
const int kDefaultReps = 5;
const int kMaxReps = 100;
const int kMaxPair = 1000;
const size_t kMaxPairsListed = 64;
const size_t kMaxPositions = 10000;
const size_t kMaxNameLength = 200;
// As the game's own reader: a larger file is no saved game.
const long long kMaxSaveBytes = 64 * 1024 * 1024;

struct Pairing {
    const char* label;
    const char* tag;
    bool newAi[2];
};

const Pairing kPairings[] = {
    {"XAI vs XAI", "xai_xai", {false, false}},
    {"XAI2 vs XAI2", "xai2_xai2", {true, true}},
    {"XAI vs XAI2", "xai_xai2", {false, true}},
};

const char* PlayerName(int player)
{
    return player == 2 ? "XAI2" : "XAI ";
}

// One position: the saved game before `side`'s side-turn of turn pair `pair`.
struct Position {
    std::string file;       // a plain name inside the folder
    std::string script;
    int pairing = 1;        // 1 to 3, as kPairings
    int pair = 1;           // from 1
    int side = 0;
    int player = 1;         // 1 the first computer player, 2 the second
    uint64_t hash = 0;      // what the side-turn issued in the game never saved
    double cpuMs = 0;       // its CPU there
};

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxNameLength && name[0] != '.' &&
           name.find('/') == std::string::npos;
}

// A relative path under the resources folder, without "..".
bool IsInsideResources(const std::string& script)
{
    return !script.empty() && script.size() <= kMaxNameLength && script[0] != '/' &&
           script.find("..") == std::string::npos;
}

// "5,10,15": sorted, each once, 1 to kMaxPair; empty when malformed.
std::vector<int> ParsePairs(const char* text)
{
    std::vector<int> pairs;
    const char* at = text;
    while (*at) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(at, &end, 10);
        if (end == at || errno != 0 || v < 1 || v > kMaxPair || (*end != ',' && *end != 0))
            return {};
        pairs.push_back(static_cast<int>(v));
        at = *end == ',' ? end + 1 : end;
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    if (pairs.size() > kMaxPairsListed)
        return {};
    return pairs;
}

std::string ScriptStem(const std::string& script)
{
    std::string stem = fs::path(script).stem().string();
    return stem.empty() ? "scenario" : stem;
}

// A position's file: scenario, pairing, pair and side.
std::string PositionFile(const std::string& script, int pairing, int pair, int side)
{
    char name[kMaxNameLength + 64];
    std::snprintf(name, sizeof name, "%s-%s-p%02d-s%d.svg", ScriptStem(script).c_str(),
                  kPairings[pairing - 1].tag, pair, side);
    return name;
}

std::string PositionLine(const Position& p)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %d %d %d %d %016llx %.1f\n", p.file.c_str(),
                  p.script.c_str(), p.pairing, p.pair, p.side, p.player,
                  static_cast<unsigned long long>(p.hash), p.cpuMs);
    return line;
}

// One index line; false (why says) when a field is missing or out of range.
bool ParsePositionLine(const std::string& line, Position& p, std::string& why)
{
    char file[256] = "";
    char script[256] = "";
    unsigned long long hash = 0;
    const int n = std::sscanf(line.c_str(), "%255s %255s %d %d %d %d %16llx %lf", file, script,
                              &p.pairing, &p.pair, &p.side, &p.player, &hash, &p.cpuMs);
    p.file = file;
    p.script = script;
    p.hash = hash;
    if (n != 8)
        why = "a line with fewer than 8 fields";
    else if (!IsPlainName(p.file) || !IsInsideResources(p.script))
        why = "a file or scenario name outside its folder";
    else if (p.pairing < 1 || p.pairing > 3 || p.pair < 1 || p.pair > kMaxPair || p.side < 0 ||
             p.side > 1 || p.player < 1 || p.player > 2)
        why = "a pairing, pair, side or player out of range";
    else
        return true;
    return false;
}

// The index's positions in file order; lines starting with '#' are notes.
bool ReadIndex(const fs::path& folder, std::vector<Position>& out, std::string& why)
{
    std::ifstream in(folder / kIndexName);
    if (!in) {
        why = "no " + std::string(kIndexName) + " in the folder";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        Position p;
        if (out.size() >= kMaxPositions || !ParsePositionLine(line, p, why)) {
            if (out.size() >= kMaxPositions)
                why = "more than " + std::to_string(kMaxPositions) + " positions";
            why = std::string(kIndexName) + " line " + std::to_string(number) + ": " + why;
            return false;
        }
        out.push_back(p);
    }
    return true;
}

// Text written through a temporary file renamed over path.
bool WriteReplacing(const fs::path& path, const std::string& text)
{
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) ||
            !out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// A stream holding the bytes, read from its start.
void FillStream(XMemoryStream& s, const std::vector<char>& bytes)
{
    s.Clear();
    if (!bytes.empty())
        s.Write(bytes.data(), static_cast<int>(bytes.size()));
    s.Seek(0, SM_BEGIN);
}

// ---- make

// What one series' child records of its game.
struct Recording {
    std::vector<int> pairs;
    std::vector<Position> positions;
    std::vector<double> cpu[2];     // per player kind, every side-turn
    int sideMade = 0;               // the sides' players are made side 0 first
    int pairing = 1;
    std::string script;
};

Recording* g_recording = nullptr;

// The side's computer player, the first or the second, as the program
// makes it for a series.
std::unique_ptr<XAITemplate> MakePlayer(XGameData* side, int player)
{
    if (player == 2)
        return std::make_unique<XAI2>(side);
    return std::make_unique<XAI>(side);
}

// The series' player, timed; at a listed pair it keeps what its side-turn
// issued (the turn it hands over).
class RecordingPlayer : public XSimulatedPlayer {
public:
    RecordingPlayer(XGameData* side, bool newAi)
        : m_side(g_recording->sideMade++), m_player(newAi ? 2 : 1),
          m_inner(MakePlayer(side, m_player))
    {
    }
    void MakeMove() override
    {
        const double start = ProcessCpuMs();
        m_inner->MakeMove();
        const double cpu = ProcessCpuMs() - start;
        g_recording->cpu[m_player - 1].push_back(cpu);
        ++m_pair;
        const std::vector<int>& pairs = g_recording->pairs;
        if (!std::binary_search(pairs.begin(), pairs.end(), m_pair) || !XGameData::pBuffer)
            return;
        Position p;
        p.script = g_recording->script;
        p.pairing = g_recording->pairing;
        p.pair = m_pair;
        p.side = m_side;
        p.player = m_player;
        p.hash = Fnv1a(kFnvBasis, *XGameData::pBuffer);
        p.cpuMs = cpu;
        g_recording->positions.push_back(p);
    }
    void Save(XStream& s) override { m_inner->Save(s); }

private:
    int m_side;
    int m_player;
    int m_pair = 0;
    std::unique_ptr<XAITemplate> m_inner;
};

std::string SeriesNote(const Pairing& pairing, const Recording& r)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::string note = "# " + std::string(pairing.label) + ": ";
    char text[256];
    for (int k = 0; k < 2; ++k) {
        const std::vector<double>& v = r.cpu[k];
        if (v.empty())
            continue;
        std::snprintf(text, sizeof text, "%s median %.1f ms, worst %.1f ms over %zu side-turns; ",
                      PlayerName(k + 1), Percentile(v, 0.5), *std::max_element(v.begin(), v.end()),
                      v.size());
        note += text;
    }
    std::snprintf(text, sizeof text, "peak RSS %.1f MB\n", usage.ru_maxrss / 1024.0);
    return note + text;
}

// Copies the kept saves into the folder and writes the part of the index
// this series makes (positions.partN); 0, else 1.
// The series' save before `side`'s side-turn of `pair`, copied into the
// folder under its position's name; false, reported, when it cannot be.
bool KeepSave(const fs::path& folder, const Pairing& pairing, const std::string& script, int index,
              int pair, int side)
{
    char save[64];
    XGameMaker::GetSaveName(save, sizeof save, 0, pair - 1, side == 0 ? 'g' : 'r');
    const std::string file = PositionFile(script, index, pair, side);
    std::error_code ec;
    const fs::path tmp = folder / (file + ".tmp");
    fs::copy_file(UserFilePath(save), tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(tmp, folder / file, ec);
    if (ec)
        std::fprintf(stderr, "%s: the save %s could not be kept: %s\n", pairing.label, save,
                     ec.message().c_str());
    return !ec;
}

// Copies the kept saves into the folder, each with the save of its side's
// side-turn before (its lead, not in the index), and writes the part of
// the index this series makes (positions.partN); 0, else 1.
int KeepPositions(const fs::path& folder, const Pairing& pairing, Recording& r)
{
    std::string part = SeriesNote(pairing, r);
    int failed = 0;
    for (Position& p : r.positions) {
        p.file = PositionFile(p.script, r.pairing, p.pair, p.side);
        if (p.pair > 1 && !KeepSave(folder, pairing, p.script, r.pairing, p.pair - 1, p.side))
            ++failed;
        if (!KeepSave(folder, pairing, p.script, r.pairing, p.pair, p.side)) {
            ++failed;
            continue;
        }
        part += PositionLine(p);
    }
    const fs::path partFile = folder / ("positions.part" + std::to_string(r.pairing));
    if (!WriteReplacing(partFile, part)) {
        std::fprintf(stderr, "%s: %s could not be written\n", pairing.label, partFile.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}

// One series in this (child) process, up to the last pair listed.
int MakePairing(const fs::path& folder, int index, const std::string& script,
                const std::vector<int>& pairs)
{
    const Pairing& pairing = kPairings[index];
    const std::string work = EnterSeriesWorkFolder("korvane_positions");
    if (work.empty())
        return 1;
    Recording r;
    r.pairs = pairs;
    r.pairing = index + 1;
    r.script = script;
    g_recording = &r;
    PlaySeriesGame(script, pairing.newAi, pairs.back(), kSeed, [](XGameData* side, bool newAi) {
        return std::make_unique<RecordingPlayer>(side, newAi);
    });
    const int status = r.cpu[0].empty() && r.cpu[1].empty() ? 1 : KeepPositions(folder, pairing, r);
    fs::remove_all(work);
    return status;
}

// The three series at once, then their parts joined into the index.
int Make(const fs::path& folder, const std::string& script, const std::vector<int>& pairs)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        std::fprintf(stderr, "The folder %s cannot be made: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (fs::exists(folder / kIndexName)) {
        std::fprintf(stderr, "%s holds positions already: name a new folder\n", folder.c_str());
        return 1;
    }
    std::printf("Positions of %s, seed %u, pairs", script.c_str(), kSeed);
    for (int p : pairs)
        std::printf(" %d", p);
    std::printf(", into %s\n", folder.c_str());
    std::fflush(stdout);
    pid_t children[3] = {};
    for (int i = 0; i < 3; ++i) {
        children[i] = fork();
        if (children[i] == 0)
            _exit(MakePairing(folder, i, script, pairs));
    }
    int failed = 0;
    std::string index = "# file script pairing(1 XAI-XAI, 2 XAI2-XAI2, 3 XAI-XAI2) pair side "
                        "player(1 XAI, 2 XAI2) outcome-hash cpu-ms (the game never saved)\n";
    for (int i = 0; i < 3; ++i) {
        int status = 0;
        const bool ok = children[i] > 0 && waitpid(children[i], &status, 0) == children[i] &&
                        WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const fs::path part = folder / ("positions.part" + std::to_string(i + 1));
        std::ifstream in(part);
        index.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        in.close();
        fs::remove(part, ec);
        if (!ok) {
            std::printf("%s: failed\n", kPairings[i].label);
            ++failed;
        }
    }
    if (!WriteReplacing(folder / kIndexName, index)) {
        std::fprintf(stderr, "%s could not be written\n", (folder / kIndexName).c_str());
        return 1;
    }
    std::fputs(index.c_str(), stdout);
    return failed ? 1 : 0;
}

// ---- run

// A history's records cut before its last turn: `before` all the turns
// but the last, `last` the last one (the turn the mover receives). The
// count of whole turns must be `turns`.
bool SplitLastTurn(const std::vector<char>& bytes, int turns, XMemoryStream& before,
                   XMemoryStream& last, std::string& why)
{
    XMemoryStream all;
    FillStream(all, bytes);
    // Bound to no side: dropping the commands touches no model.
    XHistory scratch(nullptr);
    if (!scratch.Restore(&all)) {
        why = "its history cannot be read";
        return false;
    }
    const myList<XBasicCmd*>& commands = scratch.GetCommands();
    std::vector<const XBasicCmd*> list(commands.begin(), commands.end());
    std::vector<size_t> ends;
    size_t opening = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        const int type = list[i]->GetType();
        if (type == CMD_END_TURN)
            ends.push_back(i);
        if ((type == CMD_END_TURN || type == CMD_END_PHASE) && opening == list.size())
            opening = i;
    }
    if (static_cast<int>(ends.size()) != turns || (turns > 0 && ends.back() + 1 != list.size())) {
        why = "its history holds " + std::to_string(ends.size()) + " whole turns, not the " +
              std::to_string(turns) + " of its pair and side";
        return false;
    }
    const size_t cut = turns == 0 ? list.size() : turns == 1 ? opening : ends[ends.size() - 2] + 1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->Store(i < cut ? &before : &last)) {
            why = "its history cannot be stored again";
            return false;
        }
    }
    before.Seek(0, SM_BEGIN);
    last.Seek(0, SM_BEGIN);
    return true;
}

// What a side-turn needs of a series' saved game (XGameMaker::WriteSave,
// the game's saved-game format): its first eight records.
struct SavedPosition {
    std::string script;
    int race = 0;                   // of the side whose history it holds
    int gameType = 0;
    std::vector<char> countries;    // the list the game started from
    std::vector<char> history;      // that side's finished turns
    std::vector<char> aiState;      // the moving side's computer player
};

// Reads the records in file order, each of the type the format gives it;
// false (why says) for any other file.
bool ReadSavedPosition(const std::string& path, SavedPosition& out, std::string& why)
{
    std::error_code ec;
    const auto size = static_cast<long long>(fs::file_size(path, ec));
    XFileStream file;
    XPacket packet;
    if (ec || size > kMaxSaveBytes || !file.Open(path.c_str(), XFS_READ) ||
        !packet.UnpackFromStream(&file)) {
        why = "not a saved game that can be read";
        return false;
    }
    const PACKET_TYPES types[] = {PACKET_BLOCK, PACKET_STRING, PACKET_INT, PACKET_BLOCK,
                                  PACKET_BLOCK, PACKET_BLOCK,  PACKET_BLOCK, PACKET_BLOCK};
    std::vector<char> records[8];
    std::vector<char> buffer(static_cast<size_t>(size));
    for (int i = 0; i < 8; ++i) {
        PACKET_TYPES type = PACKET_INT;
        int length = 0;
        if (!packet.GetTopDataType(&type) || type != types[i] ||
            !packet.UnpackData(type, buffer.data(), static_cast<int>(buffer.size()), &length)) {
            why = "its record " + std::to_string(i) + " is missing or of another kind";
            return false;
        }
        records[i].assign(buffer.begin(), buffer.begin() + length);
    }
    int32_t race = 0;
    int32_t type = 0;
    const std::vector<char>& name = records[1];
    if (name.empty() || name.back() != 0 ||
        !XByteReader(records[2].data(), records[2].size()).I32(race) || records[3].size() != 4 ||
        !XByteReader(records[3].data(), records[3].size()).I32(type)) {
        why = "its scenario, side or game type cannot be read";
        return false;
    }
    out.script = name.data();
    out.race = race;
    out.gameType = type;
    out.countries = std::move(records[4]);
    out.history = std::move(records[5]);
    out.aiState = std::move(records[7]);
    return true;
}

// The moving side as it stands before its side-turn in the series: the
// saved history but its last turn replayed, that turn waiting in the turn
// stream. Null (why says) when the save cannot give it.
std::unique_ptr<XGameData> BuildMover(const SavedPosition& g, const Position& p, std::string& why)
{
    XMemoryStream before;
    XMemoryStream last;
    // Before side 0's side-turn of pair n both sides have played n - 1;
    // before side 1's, side 0 has played n.
    const int turns = p.side == 0 ? 2 * (p.pair - 1) : 2 * p.pair - 1;
    if (g.script != p.script) {
        why = "its scenario is not the index's";
        return nullptr;
    }
    if (!SplitLastTurn(g.history, turns, before, last, why))
        return nullptr;
    XCountryList countries;
    XMemoryStream cs;
    FillStream(cs, g.countries);
    if (!countries.Restore(&cs) || countries.GetCountryCount() == 0) {
        why = "its country list cannot be read";
        return nullptr;
    }
    std::vector<char> script(g.script.begin(), g.script.end());
    script.push_back('\0');
    auto side = std::make_unique<XGameData>(p.side, script.data(), static_cast<GAME_TYPE>(g.gameType),
                                            0, PT_AI, &countries, false, true);
    if (!side->IsValid() || !side->player || side->player->race == g.race) {
        why = "its scenario gives no side to move";
        return nullptr;
    }
    XHistory* turn = side->turn_history;
    if (!turn->RestoreGame(&before) || !turn->RedoAll(false)) {
        why = "its turns cannot be replayed";
        return nullptr;
    }
    side->game_history->AppendTurn(*turn);
    XMemoryStream& stream = *XGameData::pBuffer;
    stream.Clear();
    last.CopyTo(&stream);
    stream.Seek(0, SM_BEGIN);
    return side;
}

// What one side-turn from a position gave.
struct Sample {
    double cpuMs = 0;
    long rssKb = 0;
    uint64_t hash = 0;
    bool afterLead = false; // played after its side's previous side-turn
    long long ir = -1;      // instructions, under callgrind only
};

// Under callgrind: instructions counted from on to off.
void CountSideTurn(bool on)
{
#if KORVANE_HAS_CALLGRIND
    if (on) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
    } else {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#else
    (void)on;
#endif
}

// The side's player seeded as the series seeds it, with its saved state.
std::unique_ptr<XAITemplate> LoadedPlayer(XGameData* side, const SavedPosition& g, int kind)
{
    std::srand(kSeed);
    aiRandom::Seed(kSeed);
    XGameData::ai_simulation = true;
    std::unique_ptr<XAITemplate> player = MakePlayer(side, kind);
    XMemoryStream state;
    FillStream(state, g.aiState);
    player->Load(state);
    return player;
}

// One load of the position and its side-turn: its CPU and the hash of the
// turn it handed over; false (why says) when the save gives no side.
bool PlayOnce(const SavedPosition& g, const Position& p, bool counted, double& cpuMs,
              uint64_t& hash, std::string& why)
{
    std::unique_ptr<XGameData> side = BuildMover(g, p, why);
    if (!side)
        return false;
    std::unique_ptr<XAITemplate> player = LoadedPlayer(side.get(), g, p.player);

    const double start = ProcessCpuMs();
    if (counted)
        CountSideTurn(true);
    player->MakeMove();
    if (counted)
        CountSideTurn(false);
    cpuMs = ProcessCpuMs() - start;
    hash = Fnv1a(kFnvBasis, *XGameData::pBuffer);
    player.reset();
    side.reset();
    return true;
}

// The process's peak resident memory from here on: what the warming
// side-turn freed goes back to the system and the peak starts again from
// the memory still in use. False where the system cannot restart the peak.
bool RestartPeakMemory()
{
    malloc_trim(0);
    // tcmalloc keeps freed memory in its own caches; malloc_trim reaches glibc's heap only.
    using ReleaseFreeMemory = void (*)();
    if (const auto release = reinterpret_cast<ReleaseFreeMemory>(dlsym(RTLD_DEFAULT, "MallocExtension_ReleaseFreeMemory")))
        release();
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool done = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && done;
}

// The peak since RestartPeakMemory (VmHWM), in kB; ru_maxrss, the whole
// process's, where it was not restarted or cannot be read.
long PeakMemoryKb(bool restarted)
{
    long kb = -1;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (restarted && kb < 0 && std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            kb = std::atol(line.c_str() + 6);
    }
    if (kb > 0)
        return kb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The side's previous side-turn played from its lead save, then the
// position's side-turn by the same player on the same model, the other
// side's reply received through the turn stream: as in the series, the
// player has what it kept from its last side-turn and the process is warm.
// False (why says) when there is no lead or its side-turn did not lead to
// the position (a program whose decisions differ from the maker's there).
bool PlayAfterLead(const fs::path& folder, const Position& p, const SavedPosition& g,
                   double& cpuMs, uint64_t& hash, bool& restarted, std::string& why)
{
    Position lead = p;
    lead.pair = p.pair - 1;
    lead.file = PositionFile(p.script, p.pairing, lead.pair, p.side);
    SavedPosition leadSave;
    if (p.pair < 2 || !fs::exists(folder / lead.file)) {
        why = "no save of its side's previous side-turn";
        return false;
    }
    std::unique_ptr<XGameData> side;
    if (ReadSavedPosition((folder / lead.file).string(), leadSave, why))
        side = BuildMover(leadSave, lead, why);
    if (!side)
        return false;
    std::unique_ptr<XAITemplate> player = LoadedPlayer(side.get(), leadSave, p.player);
    player->MakeMove();

    XMemoryStream before;
    XMemoryStream last;
    XMemoryStream own;
    const int turns = p.side == 0 ? 2 * (p.pair - 1) : 2 * p.pair - 1;
    if (!SplitLastTurn(g.history, turns, before, last, why) || !side->game_history->Store(&own))
        return false;
    if (Fnv1a(kFnvBasis, own) != Fnv1a(kFnvBasis, before)) {
        why = "its side's previous side-turn went otherwise";
        return false;
    }
    XMemoryStream& stream = *XGameData::pBuffer;
    stream.Clear();
    last.CopyTo(&stream);
    stream.Seek(0, SM_BEGIN);
    restarted = RestartPeakMemory();
    const double start = ProcessCpuMs();
    CountSideTurn(true);
    player->MakeMove();
    CountSideTurn(false);
    cpuMs = ProcessCpuMs() - start;
    hash = Fnv1a(kFnvBasis, *XGameData::pBuffer);
    return true;
}

// Without a lead: first another position's side-turn of the same player,
// then the position's own from a fresh load by a fresh player, measured:
// the process is warm, the player has nothing of its last side-turn.
bool PlayFresh(const fs::path& folder, const Position& warm, const Position& p,
               const SavedPosition& g, double& cpuMs, uint64_t& hash, bool& restarted,
               std::string& why)
{
    {
        // A warming position that cannot be played is reported on its own line.
        SavedPosition first;
        double ms = 0;
        uint64_t issued = 0;
        std::string ignored;
        if (ReadSavedPosition((folder / warm.file).string(), first, ignored))
            PlayOnce(first, warm, false, ms, issued, ignored);
    }
    restarted = RestartPeakMemory();
    return PlayOnce(g, p, true, cpuMs, hash, why);
}

// In a child: the position's side-turn, after its lead where the folder has
// it (PlayAfterLead), else fresh (PlayFresh). The sample goes to fd as one
// text line. 0, else 1 with the reason on standard error.
int PlayPosition(const fs::path& folder, const Position& warm, const Position& p, int fd)
{
    const std::string work = EnterSeriesWorkFolder("korvane_positions_run");
    if (work.empty())
        return 1;
    std::string why;
    SavedPosition g;
    double cpuMs = 0;
    uint64_t hash = 0;
    bool restarted = false;
    bool afterLead = false;
    bool played = ReadSavedPosition((folder / p.file).string(), g, why);
    if (played) {
        afterLead = PlayAfterLead(folder, p, g, cpuMs, hash, restarted, why);
        if (!afterLead && p.pair > 1)
            std::fprintf(stderr, "%s: %s; played by a fresh player\n", p.file.c_str(), why.c_str());
    }
    if (played && !afterLead)
        played = PlayFresh(folder, warm, p, g, cpuMs, hash, restarted, why);
    fs::remove_all(work);
    if (!played) {
        std::fprintf(stderr, "%s: %s\n", p.file.c_str(), why.c_str());
        return 1;
    }
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%.3f %ld %016llx %d\n", cpuMs,
                                PeakMemoryKb(restarted), static_cast<unsigned long long>(hash),
                                afterLead ? 1 : 0);
    return write(fd, line, static_cast<size_t>(n)) == n ? 0 : 1;
}

// Callgrind's count of a child's run, from its output file in this folder.
long long ChildInstructions(pid_t child)
{
#if KORVANE_HAS_CALLGRIND
    if (!RUNNING_ON_VALGRIND)
        return -1;
    // "totals:" counts what was collected; "summary:" may not.
    std::ifstream in("callgrind.out." + std::to_string(child));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("totals:", 0) == 0)
            return std::atoll(line.c_str() + 7);
    }
#else
    (void)child;
#endif
    return -1;
}

// One repetition in a child process of its own.
bool RunOnce(const fs::path& folder, const Position& warm, const Position& p, Sample& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        _exit(PlayPosition(folder, warm, p, fds[1]));
    }
    close(fds[1]);
    char line[160] = "";
    size_t got = 0;
    ssize_t n = 0;
    while (got + 1 < sizeof line && (n = read(fds[0], line + got, sizeof line - 1 - got)) > 0)
        got += static_cast<size_t>(n);
    close(fds[0]);
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0;
    unsigned long long hash = 0;
    int afterLead = 0;
    if (!ended ||
        std::sscanf(line, "%lf %ld %16llx %d", &out.cpuMs, &out.rssKb, &hash, &afterLead) != 4)
        return false;
    out.hash = hash;
    out.afterLead = afterLead != 0;
    out.ir = ChildInstructions(child);
    return true;
}

// Sums over a set of positions: one minimum, worst memory and hash each.
struct Totals {
    std::vector<double> mins;
    double peakMb = 0;
    uint64_t fold = kFnvBasis;
    int same = 0;
    long long ir = 0;
    bool hasIr = false;

    void Add(double minMs, double mb, uint64_t hash, bool sameAsUnsaved, long long instructions)
    {
        mins.push_back(minMs);
        peakMb = std::max(peakMb, mb);
        fold = (fold ^ hash) * 1099511628211ull;
        same += sameAsUnsaved ? 1 : 0;
        if (instructions >= 0) {
            ir += instructions;
            hasIr = true;
        }
    }
    void Print(const char* label) const
    {
        if (mins.empty())
            return;
        double sum = 0;
        for (double m : mins)
            sum += m;
        std::printf("%s: %zu side-turns, CPU sum of minima %.1f ms, median %.1f ms, worst %.1f ms; "
                    "peak RSS %.1f MB; outcome fold %016llx, %d of %zu as the game never saved",
                    label, mins.size(), sum, Percentile(mins, 0.5),
                    *std::max_element(mins.begin(), mins.end()), peakMb,
                    static_cast<unsigned long long>(fold), same, mins.size());
        if (hasIr)
            std::printf("; Ir %lld", ir);
        std::printf("\n");
    }
};

// The repetitions of one position and its line; false when none ran.
bool MeasurePosition(const fs::path& folder, const Position& warm, const Position& p, int reps,
                     Totals (&totals)[3])
{
    std::vector<double> cpu;
    long rssKb = 0;
    long long ir = -1;
    uint64_t hash = 0;
    bool steady = true;
    bool afterLead = true;
    for (int r = 0; r < reps; ++r) {
        Sample s;
        if (!RunOnce(folder, warm, p, s))
            break;
        afterLead = afterLead && s.afterLead;
        steady = steady && (cpu.empty() || s.hash == hash);
        hash = s.hash;
        cpu.push_back(s.cpuMs);
        rssKb = std::max(rssKb, s.rssKb);
        ir = s.ir >= 0 && (ir < 0 || s.ir < ir) ? s.ir : ir;
    }
    std::printf("%-40s pair %2d side %d %s: ", p.file.c_str(), p.pair, p.side, PlayerName(p.player));
    if (cpu.size() != static_cast<size_t>(reps)) {
        std::printf("failed\n");
        return false;
    }
    const double minMs = *std::min_element(cpu.begin(), cpu.end());
    const bool same = steady && hash == p.hash;
    std::printf("CPU min %.1f ms, median %.1f ms; peak RSS %.1f MB; outcome %016llx, %s",
                minMs, Percentile(cpu, 0.5), rssKb / 1024.0, static_cast<unsigned long long>(hash),
                !steady ? "NOT STEADY between repetitions"
                        : same ? "as the game never saved" : "NOT as the game never saved");
    if (!same && steady)
        std::printf(" (%016llx)", static_cast<unsigned long long>(p.hash));
    if (ir >= 0)
        std::printf("; Ir %lld", ir);
    std::printf("%s\n", afterLead ? "" : "; a fresh player");
    for (Totals* t : {&totals[p.player - 1], &totals[2]})
        t->Add(minMs, rssKb / 1024.0, hash, same, ir);
    return true;
}

// The position a process plays first to warm up: the next one of the same
// player and scenario in the index, going round; the position itself when
// it is the only one.
const Position& WarmingPosition(const std::vector<Position>& positions, size_t at)
{
    const Position& p = positions[at];
    for (size_t k = 1; k < positions.size(); ++k) {
        const Position& q = positions[(at + k) % positions.size()];
        if (q.player == p.player && q.script == p.script)
            return q;
    }
    return p;
}

int Run(const fs::path& folder, int player, int reps)
{
    std::vector<Position> positions;
    std::string why;
    if (!ReadIndex(folder, positions, why)) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), why.c_str());
        return 1;
    }
    std::printf("Positions of %s, %s, %d repetition%s each, one process each\n", folder.c_str(),
                player == 0 ? "both players" : PlayerName(player), reps, reps == 1 ? "" : "s");
    Totals totals[3];
    int failed = 0;
    int played = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        if (player != 0 && p.player != player)
            continue;
        ++played;
        failed += MeasurePosition(folder, WarmingPosition(positions, i), p, reps, totals) ? 0 : 1;
    }
    totals[0].Print("XAI ");
    totals[1].Print("XAI2");
    totals[2].Print("all ");
    if (played == 0)
        std::printf("No position of that player in the folder.\n");
    return failed || played == 0 ? 1 : 0;
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s make FOLDER [SCENARIO [PAIRS]]\n"
                 "       %s run FOLDER [PLAYER [REPS]]\n"
                 "SCENARIO: a deathmatch under the resources folder (default %s); PAIRS: turn "
                 "pairs, comma separated, 1 to %d (default %s); PLAYER: 1 the first computer "
                 "player, 2 the second, 0 both (default); REPS: 1 to %d (default %d)\n",
                 program, program, kDefaultScript, kMaxPair, kDefaultPairs, kMaxReps, kDefaultReps);
    return 2;
}

// A whole number in [low, high], or -1.
int Bounded(const char* text, int low, int high)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    return end == text || *end != 0 || errno != 0 || v < low || v > high ? -1 : static_cast<int>(v);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5)
        return Usage(argv[0]);
    const std::string mode = argv[1];
    std::error_code ec;
    const fs::path folder = fs::absolute(argv[2], ec);
    if (ec || argv[2][0] == 0)
        return Usage(argv[0]);
    if (mode == "make") {
        const std::string script = argc > 3 ? argv[3] : kDefaultScript;
        const std::vector<int> pairs = ParsePairs(argc > 4 ? argv[4] : kDefaultPairs);
        if (!IsInsideResources(script) || pairs.empty())
            return Usage(argv[0]);
        if (!fs::is_regular_file(fs::path(SeriesResourcesDir()) / script)) {
            std::fprintf(stderr, "The scenario %s is not in %s\n", script.c_str(),
                         SeriesResourcesDir());
            return 1;
        }
        return Make(folder, script, pairs);
    }
    if (mode == "run") {
        const int player = argc > 3 ? Bounded(argv[3], 0, 2) : 0;
        const int reps = argc > 4 ? Bounded(argv[4], 1, kMaxReps) : kDefaultReps;
        if (player < 0 || reps < 0)
            return Usage(argv[0]);
        return Run(folder, player, reps);
    }
    return Usage(argv[0]);
}
