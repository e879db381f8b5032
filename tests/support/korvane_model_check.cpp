// Rebuilds one online game's model from turn files the way the game does
// when a player opens it (the scenario, the stored country list, the history
// replayed by the rules) and prints a hash of the model, for the tests that
// compare two players' games and the server's; never shipped.
//   korvane_model_check RESOURCES GAME_FOLDER TURNS...
// GAME_FOLDER is a game's folder of an online cache (its "info.bin" and
// "cl.bin" are read); TURNS are files whose bytes, one after the other,
// make the history (a "history.bin", the server's history, a turn). A
// "packet.in" is taken as the turn it holds. Prints one line:
//   commands N units U hash H
// and fails with status 1 and a line on the standard error when the files
// cannot be read or the rules refuse the history.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <unistd.h>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XTextTable.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"

namespace fs = std::filesystem;
using namespace Windows;

namespace {

const int MAX_FILE = 64 * 1024 * 1024;

int refuse(const std::string& why)
{
    std::fprintf(stderr, "korvane_model_check: %s\n", why.c_str());
    return 1;
}

bool readFile(const fs::path& path, std::string* out)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > static_cast<uintmax_t>(MAX_FILE))
        return false;
    std::ifstream in(path, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

bool writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

// A "packet.in" holds a packet of one block: the turn.
bool turnOfPacket(const std::string& bytes, std::string* turn)
{
    XMemoryStream m;
    m.Write(bytes.data(), static_cast<int>(bytes.size()));
    m.Seek(0, SM_BEGIN);
    XPacket packet;
    if (!packet.UnpackFromStream(&m))
        return false;
    XMemoryStream block;
    if (!packet.Pop(&block))
        return false;
    turn->assign(static_cast<size_t>(block.Size()), '\0');
    block.Seek(0, SM_BEGIN);
    return turn->empty() || block.Read(turn->data(), static_cast<int>(turn->size())) != 0;
}

uint64_t fnv(uint64_t h, const void* data, size_t len)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < len; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

uint64_t hashStream(uint64_t h, XMemoryStream& s)
{
    std::string bytes(static_cast<size_t>(s.Size()), '\0');
    s.Seek(0, SM_BEGIN);
    if (!bytes.empty())
        s.Read(bytes.data(), static_cast<int>(bytes.size()));
    return fnv(h, bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvane_model_check RESOURCES GAME_FOLDER TURNS...\n");
        return 2;
    }
    const fs::path folder = fs::absolute(argv[2]);
    std::string info, countries, history;
    if (!readFile(folder / "info.bin", &info) || !readFile(folder / "cl.bin", &countries))
        return refuse("no info.bin or cl.bin in " + folder.string());
    for (int i = 3; i < argc; ++i) {
        std::string bytes;
        if (!readFile(fs::absolute(argv[i]), &bytes))
            return refuse(std::string("cannot read ") + argv[i]);
        if (fs::path(argv[i]).filename() == "packet.in") {
            std::string turn;
            if (!turnOfPacket(bytes, &turn))
                return refuse(std::string("no turn in ") + argv[i]);
            bytes = turn;
        }
        history += bytes;
    }
    if (::chdir(argv[1]) != 0)
        return refuse(std::string("cannot enter the resources folder ") + argv[1]);
    for (const char* texts : {".\\local\\misc.txt", ".\\local\\misc01.txt", ".\\local\\macstrings.txt"})
        text_hash_table.Restore(texts);

    // A cache of its own holding the game with the history to check.
    char made[] = "/tmp/korvane_model_check.XXXXXX";
    if (!::mkdtemp(made))
        return refuse("no scratch folder");
    const fs::path scratch = made;
    GAME_RECORD record{};
    {
        XMemoryStream m;
        m.Write(info.data(), static_cast<int>(info.size()));
        m.Seek(0, SM_BEGIN);
        if (info.size() != GAME_RECORD::STORED_SIZE || !RestoreRecord(&m, record)) {
            fs::remove_all(scratch);
            return refuse("a damaged info.bin in " + folder.string());
        }
    }
    char game[16];
    std::snprintf(game, sizeof game, "%09d", record.id);
    fs::create_directories(scratch / game);
    writeFile(scratch / game / "info.bin", info);
    writeFile(scratch / game / "cl.bin", countries);
    if (!history.empty())
        writeFile(scratch / game / "history.bin", history);
    XClientStorage::SetRoot((scratch.string() + "/").c_str());

    int status = 0;
    {
        XCountryList list;
        XMemoryStream stored;
        char scenario[sizeof record.scenario + 1] = {};
        std::memcpy(scenario, record.scenario, sizeof record.scenario);
        std::string script = std::string("./scenarios/net/") + scenario + ".scn";
        if (!XClientStorage::RestoreCountryList(record.id, &stored) ||
            (stored.Seek(0, SM_BEGIN), list.Restore(&stored) == 0)) {
            status = refuse("a damaged cl.bin in " + folder.string());
        } else {
            // The first player's side: both sides hold the whole model.
            XGameData side(0, script.data(), GT_ONLINE, record.id, PT_HUMAN, &list, true, false);
            if (!side.IsValid()) {
                status = refuse("the rules refused the history of game " + std::to_string(record.id));
            } else {
                // Units by id (the sides may add them in another order),
                // then the countries.
                std::map<unsigned, XUnit*> units;
                for (XUnit* unit : *side.all_units)
                    units[unit->GetID()] = unit;
                uint64_t h = 0xcbf29ce484222325ULL;
                for (const auto& [id, unit] : units) {
                    XMemoryStream s;
                    unit->Store(&s);
                    h = hashStream(h, s);
                }
                XMemoryStream s;
                side.country_list->Store(&s);
                h = hashStream(h, s);
                std::printf("commands %zu units %zu hash %016" PRIx64 "\n",
                            side.game_history->GetCommands().size(), units.size(), h);
            }
        }
    }
    fs::remove_all(scratch);
    return status;
}
