/*
 * Exercises the client's on-disk cache by storing records through XClientStorage, reading them
 * back and comparing both the results and the raw files. Calls report success as 1 and refusal as
 * 0, so most checks pair that result with the state left in the caller's object or on disk. Some
 * files are shared by the whole cache, such as the lists, the time stamp and the standing, while
 * others belong to one game and are set up through CreateGame first. Several tests damage, shorten
 * or block a file directly to pin down what a failed read or write leaves behind.
 */
#include "online/cache/XClientStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <list>
#include <optional>
#include <string>

#include <unistd.h>

#include "include/stream.h"
#include "include/xpacket.h"
#include "support/Bytes.h"
#include "support/CacheTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

// The id is repeated in turns1, so a record read back can be matched to its game by a second
// field. The creation time is fixed, which keeps the stored bytes the same from run to run.
GAME_RECORD gameRecord(int id, const char* first, const char* second)
{
    GAME_RECORD r{};
    r.id = id;
    std::strcpy(r.player1, first);
    std::strcpy(r.player2, second);
    std::strcpy(r.scenario, "duel");
    r.state1 = r.state2 = GPS_IN_PLAY;
    r.turns1 = static_cast<unsigned>(id);
    r.created = XTIME{2004, 1, 2, 3, 4, 5};
    return r;
}

PLAYER5_RECORD player(const char* name, int wins)
{
    PLAYER5_RECORD p{};
    std::strcpy(p.name, name);
    p.wins = wins;
    std::strcpy(p.country, "Ardania");
    return p;
}

// The time is narrowed to 32 bits, so the stamp file gets four bytes whatever the size of long.
void writeStamp(const std::string& path, long when)
{
    writeFile(path, korvane_test::le(static_cast<int32_t>(when)));
}

// Makes writes through path's temporary file fail the chosen way.
class DroppedWrite {
public:
    // A folder under the temporary name keeps a regular file from being opened there, and it
    // outlives this object, so the caller has to remove it. The other way sets a limit of 16
    // bytes, less than a single 284-byte game record needs.
    DroppedWrite(Drop how, const std::string& path)
    {
        if (how == Drop::FolderInTheWay)
            fs::create_directory(path + ".tmp");
        else
            m_limit.emplace(16);
    }

private:
    // Optional because only one of the two ways needs a limit; when present, it is destroyed
    // together with this object.
    std::optional<FileSizeLimit> m_limit;
};

} // namespace

using ClientStorage = CacheTest;

TEST_F(ClientStorage, ListsRoundTripInTheProfilesFolder)
{
    const std::list<GAME_RECORD> games = {gameRecord(7, "Mr. Smith/2", "Zed"), gameRecord(9, "Ann", "Mr. Smith/2")};
    ASSERT_EQ(XClientStorage::StoreGamesList(&games), 1);
    // The file is bare records with no header: two games of 284 bytes make 568.
    EXPECT_EQ(readFile(net("gml.bin")).size(), 2u * 284u);
    // The list starts with an entry of its own to show that a restore replaces the contents: two
    // games come back, not three.
    std::list<GAME_RECORD> gamesBack = {gameRecord(1, "old", "entry")};
    ASSERT_EQ(XClientStorage::RestoreGamesList(&gamesBack), 1);
    ASSERT_EQ(gamesBack.size(), 2u);
    EXPECT_EQ(gamesBack.back().id, 9);
    EXPECT_STREQ(gamesBack.back().player1, "Ann");

    CHALLENGE_RECORD c{};
    c.id = 4;
    c.pending = CHP_CREATED;
    std::strcpy(c.text, "Come and play");
    const std::list<CHALLENGE_RECORD> challenges = {c};
    ASSERT_EQ(XClientStorage::StoreChallengeList(&challenges), 1);
    std::list<CHALLENGE_RECORD> challengesBack;
    ASSERT_EQ(XClientStorage::RestoreChallengeList(&challengesBack), 1);
    ASSERT_EQ(challengesBack.size(), 1u);
    EXPECT_STREQ(challengesBack.front().text, "Come and play");
    EXPECT_EQ(readFile(net("chl.bin")).size(), 504u);

    MESSAGEX_RECORD m{};
    m.message.id = 12;
    m.shown = 1;
    std::strcpy(m.message.link, "http://example.org/");
    // The same record goes in twice and both copies must return, so the store does not merge
    // duplicates.
    const std::list<MESSAGEX_RECORD> messages = {m, m};
    ASSERT_EQ(XClientStorage::StoreMessageList(&messages), 1);
    std::list<MESSAGEX_RECORD> messagesBack;
    ASSERT_EQ(XClientStorage::RestoreMessageList(&messagesBack), 1);
    ASSERT_EQ(messagesBack.size(), 2u);
    EXPECT_EQ(messagesBack.front().shown, 1);
    EXPECT_STREQ(messagesBack.front().message.link, "http://example.org/");
    EXPECT_EQ(readFile(net("msgl.bin")).size(), 2u * 524u);

    // An empty list empties the file.
    const std::list<GAME_RECORD> none;
    ASSERT_EQ(XClientStorage::StoreGamesList(&none), 1);
    // A file that is present but empty is a valid list of no games and gives 1, whereas a missing
    // file gives 0.
    ASSERT_EQ(XClientStorage::RestoreGamesList(&gamesBack), 1);
    EXPECT_TRUE(gamesBack.empty());
}

TEST_F(ClientStorage, MissingOrOversizedListFilesLeaveTheListAlone)
{
    std::list<GAME_RECORD> games = {gameRecord(5, "a", "b")};
    // Nothing has been stored yet, so the restore fails, and the caller keeps the entry it already
    // had.
    EXPECT_EQ(XClientStorage::RestoreGamesList(&games), 0);
    EXPECT_EQ(games.size(), 1u);

    // A file past the size bound is refused before anything is read.
    writeFile(net("gml.bin"), "");
    // truncate extends the empty file to one byte past the bound without writing that much data.
    // The LL suffix makes the sum at least 64 bits wide.
    ASSERT_EQ(truncate(net("gml.bin").c_str(), XClientStorage::MAX_FILE_SIZE + 1LL), 0);
    EXPECT_EQ(XClientStorage::RestoreGamesList(&games), 0);
    EXPECT_EQ(games.size(), 1u);
}

TEST_F(ClientStorage, APartRecordAtTheEndIsDropped)
{
    const std::list<GAME_RECORD> games = {gameRecord(3, "a", "b")};
    ASSERT_EQ(XClientStorage::StoreGamesList(&games), 1);
    // The file is now 284 + 100 = 384 bytes, which is one whole record and a remainder too short
    // to be a second.
    writeFile(net("gml.bin"), readFile(net("gml.bin")) + std::string(100, 'x'));
    std::list<GAME_RECORD> back;
    ASSERT_EQ(XClientStorage::RestoreGamesList(&back), 1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front().id, 3);
}

TEST_F(ClientStorage, PlayersList)
{
    const std::list<PLAYER5_RECORD> players = {player("Ann", 3), player("bob", 4), player("Bob", 5)};
    ASSERT_EQ(XClientStorage::StorePlayersList(&players), 1);
    // Storing the list also stamps the time, so straight afterwards no update is due and the age
    // is 0 days.
    EXPECT_FALSE(XClientStorage::IsShouldUpdatePlayerList());
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 0);

    PLAYER5_RECORD found{};
    // The lookup is case-sensitive: "Bob" has to find the player with 5 wins and not "bob" with 4,
    // and "BOB" matches neither.
    ASSERT_EQ(XClientStorage::GetPlayerInfo("Bob", &found), 1);
    EXPECT_EQ(found.wins, 5);
    EXPECT_EQ(XClientStorage::GetPlayerInfo("BOB", &found), 0);

    // 250 bytes: not a whole number of records.
    writeFile(net("pll.bin"), readFile(net("pll.bin")).substr(0, 250));
    std::list<PLAYER5_RECORD> back = players;
    // Unlike the games list, a players file with a part record is refused as a whole, and the
    // caller's list is emptied rather than left alone.
    EXPECT_EQ(XClientStorage::RestorePlayersList(&back), 0);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(XClientStorage::GetPlayerInfo("Ann", &found), 0);
}

TEST_F(ClientStorage, PlayersListAge)
{
    // Without a stamp an update is due although the age reads 0, so the age alone cannot tell a
    // fresh list from a missing one.
    EXPECT_TRUE(XClientStorage::IsShouldUpdatePlayerList());
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 0);
    const long now = static_cast<long>(std::time(nullptr));
    // Ages are cut to whole days: 6 days and 23 hours count as 6. The hour left before the seventh
    // day keeps the result steady even if the test runs slowly.
    writeStamp(net("pllt.bin"), now - (6 * 86400 + 23 * 3600));
    EXPECT_FALSE(XClientStorage::IsShouldUpdatePlayerList());
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 6);
    // Seven full days is the first age at which an update is due, so the bound itself counts as
    // too old.
    writeStamp(net("pllt.bin"), now - 7 * 86400);
    EXPECT_TRUE(XClientStorage::IsShouldUpdatePlayerList());
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 7);
    // Two bytes cannot hold the four-byte stamp, and an unreadable stamp counts as due.
    writeFile(net("pllt.bin"), "ab");
    EXPECT_TRUE(XClientStorage::IsShouldUpdatePlayerList());
}

TEST_F(ClientStorage, ServerTimeDifference)
{
    long offset = 123;
    // With no stored difference the call still succeeds and overwrites the 123 with 0.
    ASSERT_EQ(XClientStorage::GetServerTime(&offset), 1);
    EXPECT_EQ(offset, 0);
    // The stored value is local time minus server time, so a server 100 seconds behind gives +100.
    // The upper bound of 102 allows for the clock moving on between the two readings.
    long server = static_cast<long>(std::time(nullptr)) - 100;
    ASSERT_EQ(XClientStorage::SetServerTime(&server), 1);
    XClientStorage::GetServerTime(&offset);
    EXPECT_GE(offset, 100);
    EXPECT_LE(offset, 102);
    // A wild server time is stored clamped.
    server = -0x7FFFFFFFFFFFFFFFL;
    ASSERT_EQ(XClientStorage::SetServerTime(&server), 1);
    XClientStorage::GetServerTime(&offset);
    // Subtracting so large a negative time would overflow a 64-bit long; the result is held at
    // 2147483647, the largest signed 32-bit value.
    EXPECT_EQ(offset, 0x7FFFFFFFL);
}

TEST_F(ClientStorage, PlayerStanding)
{
    PLAYER6_INFO info{1, 2, 3, 4, 5};
    // A failed restore clears all five fields, so the caller is not left with the old standing.
    EXPECT_EQ(XClientStorage::RestorePlayeInfo(&info), 0);
    EXPECT_EQ(info.wins + info.losses + info.score + info.rank + info.position, 0);
    const PLAYER6_INFO stored{10, 20, 30, 6, 7};
    info = stored;
    ASSERT_EQ(XClientStorage::StorePlayeInfo(&info), 1);
    // Five fields of four bytes each, again with no header.
    EXPECT_EQ(readFile(net("pi.bin")).size(), 20u);
    info = PLAYER6_INFO{};
    ASSERT_EQ(XClientStorage::RestorePlayeInfo(&info), 1);
    EXPECT_EQ(info.score, 30);
    EXPECT_EQ(info.position, 7);
}

TEST_F(ClientStorage, GameRecordAndTheListOfGames)
{
    for (int id : {7, 12}) {
        ASSERT_EQ(XClientStorage::CreateGame(id), 1);
        GAME_RECORD r = gameRecord(id, "p", "q");
        ASSERT_EQ(XClientStorage::StoreGR(static_cast<unsigned>(id), &r), 1);
    }
    // Creating a game that exists succeeds and keeps its record, as the unchanged 284 bytes of
    // info.bin show.
    EXPECT_EQ(XClientStorage::CreateGame(7), 1);
    EXPECT_EQ(readFile(game(7, "info.bin")).size(), 284u);
    GAME_RECORD back{};
    ASSERT_EQ(XClientStorage::RestoreGR(12, &back), 1);
    EXPECT_EQ(back.turns1, 12u);
    EXPECT_STREQ(back.player2, "q");

    // Not games: id 0, a name that is not a number, no info.bin, a short
    // info.bin, a plain file.
    fs::create_directories(net("000000000"));
    // The folder for id 0 gets a valid copy of game 7's record, so nothing but the id can rule it
    // out.
    writeFile(net("000000000/info.bin"), readFile(game(7, "info.bin")));
    fs::create_directories(net("games"));
    ASSERT_EQ(XClientStorage::CreateGame(5), 1);
    ASSERT_EQ(XClientStorage::CreateGame(6), 1);
    // One byte short of the 284 a record takes.
    writeFile(game(6, "info.bin"), std::string(283, '\0'));
    writeFile(net("000000008"), "file");
    EXPECT_EQ(XClientStorage::isGameExist(6), 0);
    EXPECT_EQ(XClientStorage::isGameExist(7), 1);

    // Found ids are added to what the list holds, so the 99 must survive. The list is sorted
    // before comparing because the order in which a folder is read is not fixed.
    std::list<int> ids = {99};
    ASSERT_EQ(XClientStorage::GetAvailGames(&ids, GAME_STATUS_ANY, false), 1);
    ids.sort();
    EXPECT_EQ(ids, (std::list<int>{7, 12, 99}));
}

TEST_F(ClientStorage, DestroyLeavesNothingOfTheGame)
{
    ASSERT_EQ(XClientStorage::CreateGame(3), 1);
    GAME_RECORD r = gameRecord(3, "a", "b");
    XClientStorage::StoreGR(3, &r);
    XClientStorage::RewriteHistory(3, const_cast<char*>("hist"), 4);
    // A stray file shows that the whole folder goes, not just the files that the calls above
    // wrote.
    writeFile(game(3, "history.bin.new"), "left over");
    ASSERT_EQ(XClientStorage::Destroy(3), 1);
    EXPECT_FALSE(exists(game(3, "")));
    EXPECT_TRUE(exists(FOLDER));
}

TEST_F(ClientStorage, WaitingTurnsAreNeverReplaced)
{
    ASSERT_EQ(XClientStorage::CreateGame(4), 1);
    XPacket in;
    in.PackData(PACKET_BLOCK, "turn", 4);
    // A null target only asks whether a packet is waiting, without reading it out.
    EXPECT_EQ(XClientStorage::GetInPack(4, nullptr), 0);
    ASSERT_EQ(XClientStorage::PutInPack(4, &in), 1);
    XPacket second;
    second.PackData(PACKET_BLOCK, "other", 5);
    // The second packet is refused while the first one waits; the block read back below is still
    // "turn". DelInPack has to free the place first.
    EXPECT_EQ(XClientStorage::PutInPack(4, &second), 0);
    EXPECT_EQ(XClientStorage::GetInPack(4, nullptr), 1);
    XPacket back;
    ASSERT_EQ(XClientStorage::GetInPack(4, &back), 1);
    XMemoryStream block;
    ASSERT_EQ(back.Pop(&block), 1);
    EXPECT_EQ(korvane_test::streamBytes(block), "turn");
    ASSERT_EQ(XClientStorage::DelInPack(4), 1);
    EXPECT_EQ(XClientStorage::DelInPack(4), 0);

    writeFile(game(4, "packet.in"), "\x05\x00\x00\x00garbage");
    XPacket bad;
    EXPECT_EQ(XClientStorage::GetInPack(4, &bad), 0);

    XMemoryStream out;
    rewindWith(out, "first");
    EXPECT_EQ(XClientStorage::GetOutPack(4, nullptr), 0);
    // The outgoing side follows the same rule but takes a raw stream instead of a packet, so its
    // bytes are compared directly.
    ASSERT_EQ(XClientStorage::PutOutPack(4, &out), 1);
    rewindWith(out, "second");
    EXPECT_EQ(XClientStorage::PutOutPack(4, &out), 0);
    XMemoryStream got;
    ASSERT_EQ(XClientStorage::GetOutPack(4, &got), 1);
    EXPECT_EQ(korvane_test::streamBytes(got), "first");
    ASSERT_EQ(XClientStorage::DelOutPack(4), 1);
    EXPECT_EQ(XClientStorage::GetOutPack(4, nullptr), 0);
}

TEST_F(ClientStorage, History)
{
    ASSERT_EQ(XClientStorage::CreateGame(2), 1);
    XMemoryStream got;
    EXPECT_EQ(XClientStorage::RestoreHistory(2, &got), 0);
    // An empty history holds no commands: a new game.
    writeFile(game(2, "history.bin"), "");
    EXPECT_EQ(XClientStorage::RestoreHistory(2, &got), 0);

    XMemoryStream turn;
    rewindWith(turn, "one;");
    ASSERT_EQ(XClientStorage::StoreTurn(2, &turn), 1);
    rewindWith(turn, "two;");
    // Each turn is added straight after the last with no separator; the semicolons belong to the
    // test's own data.
    ASSERT_EQ(XClientStorage::StoreTurn(2, &turn), 1);
    ASSERT_EQ(XClientStorage::RestoreHistory(2, &got), 1);
    EXPECT_EQ(korvane_test::streamBytes(got), "one;two;");

    // Rewriting replaces both stored turns with exactly the three bytes given.
    ASSERT_EQ(XClientStorage::RewriteHistory(2, const_cast<char*>("new"), 3), 1);
    // Dropping the earlier bytes makes sure that what is compared next comes from this restore
    // alone.
    got.Clear();
    ASSERT_EQ(XClientStorage::RestoreHistory(2, &got), 1);
    EXPECT_EQ(korvane_test::streamBytes(got), "new");
    // A null buffer with a length and a negative length are both turned down.
    EXPECT_EQ(XClientStorage::RewriteHistory(2, nullptr, 3), 0);
    EXPECT_EQ(XClientStorage::RewriteHistory(2, const_cast<char*>("x"), -1), 0);
}

TEST_F(ClientStorage, CountryListIsStoredScrambled)
{
    ASSERT_EQ(XClientStorage::CreateGame(1), 1);
    std::string raw = "Ardania";
    // The 300 equal bytes bring the list to 307 and show that long runs of non-text data survive
    // the round trip.
    raw += std::string(300, '\x07');
    ASSERT_EQ(XClientStorage::StoreCountryList(1, raw.data(), static_cast<int>(raw.size())), 1);
    // The file opens with a readable mark, while the country name must not appear anywhere in
    // plain form.
    EXPECT_EQ(readFile(game(1, "cl.bin")).substr(0, 4), "KORV");
    EXPECT_EQ(readFile(game(1, "cl.bin")).find("Ardania"), std::string::npos);

    XMemoryStream back;
    ASSERT_EQ(XClientStorage::RestoreCountryList(1, &back), 1);
    EXPECT_EQ(korvane_test::streamBytes(back), raw);
    EXPECT_EQ(XClientStorage::RestoreCountryList(2, &back), 0);
}

// Every call refuses to work without a root folder: no path of the
// cache may fall back on "./save//net/".
TEST_F(ClientStorage, NoLoggedPlayerNoCache)
{
    XClientStorage::SetRoot("");
    const std::list<GAME_RECORD> games = {gameRecord(1, "a", "b")};
    EXPECT_EQ(XClientStorage::StoreGamesList(&games), 0);
    EXPECT_EQ(XClientStorage::CreateGame(1), 0);
    EXPECT_EQ(XClientStorage::Destroy(1), 0);
    std::list<int> ids;
    EXPECT_EQ(XClientStorage::GetAvailGames(&ids, GAME_STATUS_ANY, false), 0);
    // The return values alone would not prove that nothing was written, so the folders are checked
    // as well.
    EXPECT_FALSE(exists("save/net"));
    EXPECT_FALSE(exists("save/gml.bin"));
}

TEST_F(ClientStorage, ADroppedWriteKeepsTheOldFileWhole)
{
    for (Drop how : {Drop::FolderInTheWay, Drop::FileSizeLimit}) {
        SCOPED_TRACE(korvane_test::dropName(how));
        const std::list<GAME_RECORD> old = {gameRecord(1, "old", "list")};
        ASSERT_EQ(XClientStorage::StoreGamesList(&old), 1);
        const std::string before = readFile(net("gml.bin"));
        // Two records take 568 bytes against the old 284, so a partly written new list could not
        // pass for the old file.
        const std::list<GAME_RECORD> longer = {gameRecord(2, "a", "b"), gameRecord(3, "c", "d")};
        {
            // The inner scope ends the limit before the files are checked and before the next
            // round stores again.
            DroppedWrite drop(how, net("gml.bin"));
            EXPECT_EQ(XClientStorage::StoreGamesList(&longer), 0);
        }
        EXPECT_EQ(readFile(net("gml.bin")), before);
        // In the folder round a directory still has this name, so the check is for a regular file
        // rather than for any entry.
        EXPECT_FALSE(fs::is_regular_file(net("gml.bin.tmp")));
        // Clears the blocking folder so that the next round's first store can use the temporary
        // name; if nothing is there, remove does no harm.
        fs::remove(net("gml.bin.tmp"));
    }
}

TEST_F(ClientStorage, ADroppedWriteOfAGameFileKeepsItWhole)
{
    ASSERT_EQ(XClientStorage::CreateGame(8), 1);
    GAME_RECORD r = gameRecord(8, "first", "second");
    ASSERT_EQ(XClientStorage::StoreGR(8, &r), 1);
    XMemoryStream turn;
    rewindWith(turn, std::string(64, 't'));
    ASSERT_EQ(XClientStorage::StoreTurn(8, &turn), 1);
    {
        // Both writes must pass 100 bytes to fail: the record takes 284, and the history would
        // grow from 64 to 128. A turn of 64 bytes would fit alone, so it is the whole history that
        // breaks the limit. Appending in place could have left a cut-off second turn behind.
        FileSizeLimit limit(100);
        // The changed state marks the new record, so reading GPS_IN_PLAY afterwards proves that
        // the old one is still there.
        r.state1 = GPS_SURRENDERED;
        EXPECT_EQ(XClientStorage::StoreGR(8, &r), 0);
        EXPECT_EQ(XClientStorage::StoreTurn(8, &turn), 0);
    }
    GAME_RECORD back{};
    ASSERT_EQ(XClientStorage::RestoreGR(8, &back), 1);
    EXPECT_EQ(back.state1, GPS_IN_PLAY);
    EXPECT_EQ(readFile(game(8, "history.bin")), std::string(64, 't'));
    // A failed write also has to remove its own temporary file.
    EXPECT_FALSE(exists(game(8, "info.bin.tmp")));
    EXPECT_FALSE(exists(game(8, "history.bin.tmp")));
}
