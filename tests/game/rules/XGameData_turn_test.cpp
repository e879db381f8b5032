// Handing turns between the two sides of a game: against a computer player,
// in hot seat, and through the local cache of an online game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/XCommands_setup.h"
#include "game/rules/XGameData.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage.h"
#include "support/CacheTestEnv.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

const char SCRIPT[] = "scenarios/western_front.scn";
// Units of the script far apart from each other: humans in the south-west,
// aliens in the north.
const unsigned GREEN_MOVER = 4103;
const unsigned RED_MOVER = 7;

std::unique_ptr<XGameData> Side(int index, GAME_TYPE type, PLAYER_TYP who, int id = 0)
{
    auto side = korvane_test::ScriptSide(SCRIPT, index, type, who, id);
    EXPECT_TRUE(side->IsValid());
    return side;
}

size_t TurnSize(const XGameData& side)
{
    return korvane_test::Commands(*side.turn_history).size();
}

// The computer side of the tests: takes the human turn from the shared
// stream, replays it, plays a scripted turn and hands it back.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(XGameData* side) : m_side(side) {}

    void MakeMove()
    {
        ++calls;
        turnMadeAtStart = XGameData::bTurnMade;
        received = m_side->ReciveTurn() ? static_cast<int>(TurnSize(*m_side)) : -1;
        EXPECT_TRUE(ShowReceivedTurn(*m_side));
        replayed = Snapshot(*m_side);
        PlayTurn(*m_side, {RED_MOVER});
        EXPECT_EQ(m_side->SendTurn(), 1);
        EXPECT_EQ(m_side->EndTurn(), 1);
    }

    int calls = 0;
    bool turnMadeAtStart = true;
    int received = 0;       // commands read; -1 when nothing was read
    Model replayed;         // the model right after replaying the human turn

private:
    XGameData* m_side;
};

class AgainstTheComputer : public ::testing::Test {
protected:
    AgainstTheComputer() : m_cd(resourcesDir())
    {
        human = Side(0, GT_SCENARIO, PT_HUMAN);
        computer = Side(1, GT_SCENARIO, PT_AI);
        player = std::make_unique<ScriptedPlayer>(computer.get());
        screen.computerTurn = [this] { player->MakeMove(); };
        XGameData::bTurnMade = false;
    }

    ScopedChdir m_cd;
    korvane_test::TestDisplay screen;
    std::unique_ptr<XGameData> human;
    std::unique_ptr<XGameData> computer;
    std::unique_ptr<ScriptedPlayer> player;
};

} // namespace

TEST_F(AgainstTheComputer, TheComputerTurnRunsInsideTheHumanHandOverTurnAfterTurn)
{
    ASSERT_EQ(human->game_phase, GPH_DISCLOSE);
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        if (turn == 1)
            EndTurn(*human);    // the first turn is the disclosure only
        else
            PlayTurn(*human, {GREEN_MOVER});
        const size_t sent = TurnSize(*human);
        const Model beforeHandOver = Snapshot(*human);

        ASSERT_EQ(human->SendTurn(), 1);
        // The computer read the human turn, replayed it and answered at once.
        EXPECT_EQ(player->calls, turn);
        EXPECT_FALSE(player->turnMadeAtStart);
        EXPECT_EQ(player->received, static_cast<int>(sent));
        EXPECT_TRUE(player->replayed == beforeHandOver);
        EXPECT_TRUE(XGameData::bTurnMade);
        EXPECT_EQ(TurnSize(*human), 0u);
        EXPECT_EQ(human->GetTurnNumber(), turn);
        EXPECT_EQ(computer->GetTurnNumber(), turn);

        // The screen reads the computer turn once and shows it.
        EXPECT_EQ(human->EndTurn(), 1);
        ASSERT_EQ(human->ReciveTurn(), 1);
        EXPECT_FALSE(XGameData::bTurnMade);
        EXPECT_EQ(TurnSize(*human), korvane_test::Commands(*computer->game_history).size() -
                                        korvane_test::Commands(*human->game_history).size());
        ASSERT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
        EXPECT_EQ(korvane_test::Commands(*human->game_history).size(), korvane_test::Commands(*computer->game_history).size());
        EXPECT_EQ(human->ReciveTurn(), 0);
    }
}

TEST_F(AgainstTheComputer, NoTurnIsReadBeforeTheComputerHasMoved)
{
    Issue(*human, new XEndPhaseCmd(GPH_DISCLOSE, GPH_END_TURN, human->player->color));
    const XBasicCmd* pending = korvane_test::Commands(*human->turn_history).front();
    EXPECT_EQ(human->ReciveTurn(), 0);
    ASSERT_EQ(TurnSize(*human), 1u);
    EXPECT_EQ(korvane_test::Commands(*human->turn_history).front(), pending);
    // The computer side always reads, an empty stream as an empty turn.
    XGameData::pBuffer->Clear();
    EXPECT_EQ(computer->ReciveTurn(), 1);
    EXPECT_EQ(TurnSize(*computer), 0u);
}

TEST_F(AgainstTheComputer, WithoutAComputerPlayerTheHumanTurnStaysWhereItWas)
{
    screen.computerTurn = nullptr;
    EndTurn(*human);
    const std::string buffered = "earlier turn";
    XGameData::pBuffer->Clear();
    XGameData::pBuffer->Write(buffered.data(), static_cast<int>(buffered.size()));
    LogCapture log;
    EXPECT_EQ(human->SendTurn(), 0);
    EXPECT_TRUE(log.contains("No computer player"));
    EXPECT_EQ(TurnSize(*human), 2u);
    EXPECT_EQ(human->GetTurnNumber(), 0);
    EXPECT_EQ(streamBytes(*XGameData::pBuffer), buffered);
}

namespace {

// The screen's part in hot seat: the ending side hands over, the other one
// receives, is shown the turn and plays.
class HotSeat : public ::testing::Test {
protected:
    HotSeat() : m_cd(resourcesDir())
    {
        green = Side(0, GT_HOT_SEAT, PT_HUMAN);
        red = Side(1, GT_HOT_SEAT, PT_HUMAN);
    }

    // Hands `from`'s turn over; the number of commands `to` receives.
    static size_t HandOver(XGameData& from, XGameData& to)
    {
        EXPECT_EQ(from.SendTurn(), 1);
        EXPECT_EQ(from.EndTurn(), 1);
        EXPECT_EQ(TurnSize(from), 0u);
        EXPECT_EQ(to.ReciveTurn(), 1);
        const size_t n = TurnSize(to);
        EXPECT_TRUE(ShowReceivedTurn(to));
        return n;
    }

    ScopedChdir m_cd;
    std::unique_ptr<XGameData> green;
    std::unique_ptr<XGameData> red;
};

} // namespace

TEST_F(HotSeat, EveryTurnGoesOverAtOnceAndTheSidesAgreeAfterEachHandOver)
{
    ASSERT_EQ(green->player->color, GREEN);
    ASSERT_EQ(red->player->race, ALIENS);

    // Humans, turn 1: a disclosure.
    Issue(*green, new XDiscloseCountryCmd(3, GREEN));
    EndTurn(*green);
    size_t sent = TurnSize(*green);
    EXPECT_EQ(HandOver(*green, *red), sent);
    EXPECT_TRUE(Snapshot(*red) == Snapshot(*green));

    // The aliens' first turn is not held back: the humans see it at once.
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        PlayTurn(*red, {RED_MOVER});
        sent = TurnSize(*red);
        EXPECT_EQ(HandOver(*red, *green), sent);
        EXPECT_TRUE(Snapshot(*green) == Snapshot(*red));
        EXPECT_EQ(green->GetTurnNumber(RED), turn);
        PlayTurn(*green, {GREEN_MOVER});
        sent = TurnSize(*green);
        EXPECT_EQ(HandOver(*green, *red), sent);
        EXPECT_TRUE(Snapshot(*red) == Snapshot(*green));
    }
    EXPECT_EQ(korvane_test::Commands(*green->game_history).size(), korvane_test::Commands(*red->game_history).size());
}

namespace {

const int TURN_GAME_ID = 7;

// Two players' caches on one machine; the test plays the server between
// them.
class OnlineTurn : public CacheTest {
protected:
    static constexpr const char* ANN = "ann";   // GREEN, side 0
    static constexpr const char* BOB = "bob";   // RED, side 1

    OnlineTurn()
    {
        fs::create_directory_symlink(resourcesDir() + "/maps", "maps");
        fs::create_directory_symlink(resourcesDir() + "/scenarios", "scenarios");
        for (const char* who : {ANN, BOB}) {
            fs::create_directories(std::string("save/") + who + "/net");
            As(who);
            EXPECT_EQ(XClientStorage::CreateGame(TURN_GAME_ID), 1);
            GAME_RECORD record{};
            record.id = TURN_GAME_ID;
            std::snprintf(record.player1, sizeof record.player1, "%s", ANN);
            std::snprintf(record.player2, sizeof record.player2, "%s", BOB);
            EXPECT_EQ(XClientStorage::StoreGR(TURN_GAME_ID, &record), 1);
        }
    }

    // The root the front end sets for the logged player.
    static void As(const char* who)
    {
        XClientStorage::SetRoot((std::string("./save/") + who + "/net/").c_str());
    }

    static std::unique_ptr<XGameData> Open(const char* who)
    {
        As(who);
        return Side(who == ANN ? 0 : 1, GT_ONLINE, PT_HUMAN, TURN_GAME_ID);
    }

    static std::string File(const char* who, const char* name)
    {
        char path[64];
        std::snprintf(path, sizeof path, "save/%s/net/%09d/%s", who, TURN_GAME_ID, name);
        return readFile(path);
    }
    static bool Exists(const char* who, const char* name)
    {
        char path[64];
        std::snprintf(path, sizeof path, "save/%s/net/%09d/%s", who, TURN_GAME_ID, name);
        return fs::exists(path);
    }

    static std::string Stored(XBasicCmd&& cmd)
    {
        XMemoryStream s;
        cmd.Store(&s);
        return streamBytes(s);
    }

    static void SetHistory(const char* who, const std::string& bytes)
    {
        As(who);
        ASSERT_EQ(XClientStorage::RewriteHistory(TURN_GAME_ID, const_cast<char*>(bytes.data()),
                                                 static_cast<int>(bytes.size())),
                  1);
    }

    static void PutIncoming(const char* who, const std::string& bytes)
    {
        As(who);
        XMemoryStream s;
        s.Write(bytes.data(), static_cast<int>(bytes.size()));
        XPacket packet;
        packet.Push(&s);
        ASSERT_EQ(XClientStorage::PutInPack(TURN_GAME_ID, &packet), 1);
    }

    // The lobby uploads `from`'s turn, the server hands it to `to`.
    static std::string Deliver(const char* from, const char* to)
    {
        const std::string turn = File(from, "packet.out");
        As(from);
        EXPECT_EQ(XClientStorage::DelOutPack(TURN_GAME_ID), 1);
        PutIncoming(to, turn);
        return turn;
    }

    // What SendTurn writes of a turn history.
    static std::string TurnBytes(XGameData& side)
    {
        XMemoryStream s;
        side.turn_history->Store(&s);
        return streamBytes(s);
    }

    // A turn that is not yet applied, as a new game's side may hold it.
    static void HoldTurn(XGameData& side)
    {
        for (XBasicCmd* cmd : {static_cast<XBasicCmd*>(new XEndPhaseCmd(
                                   GPH_DISCLOSE, GPH_END_TURN, side.player->color)),
                               static_cast<XBasicCmd*>(new XEndTurnCmd(side.player->color))}) {
            cmd->pGameData = &side;
            korvane_test::Commands(*side.turn_history).push_back(cmd);
        }
    }
};

} // namespace

TEST_F(OnlineTurn, TurnsGoRoundThroughBothCachesAndTheSidesAgree)
{
    // GREEN is to move; RED has ended its turn.
    const std::string start = Stored(XEndTurnCmd(RED));
    SetHistory(ANN, start);
    SetHistory(BOB, start);

    auto ann = Open(ANN);
    ASSERT_EQ(ann->game_phase, GPH_GUERILLA);
    PlayTurn(*ann, {GREEN_MOVER});
    const std::string a1 = TurnBytes(*ann);
    ASSERT_EQ(ann->SendTurn(), 1);
    EXPECT_EQ(TurnSize(*ann), 6u);  // the turn stays for the screen
    EXPECT_EQ(File(ANN, "history.bin"), start + a1);
    EXPECT_EQ(File(ANN, "packet.out"), a1);
    EXPECT_EQ(ann->ReciveTurn(), 0);
    EXPECT_EQ(Deliver(ANN, BOB), a1);

    auto bob = Open(BOB);
    ASSERT_EQ(bob->game_phase, GPH_SHOW_MOVEMENT);
    ASSERT_TRUE(bob->turn_waiting);
    ASSERT_TRUE(ShowReceivedTurn(*bob));
    EXPECT_TRUE(Snapshot(*bob) == Snapshot(*ann));
    PlayTurn(*bob, {RED_MOVER});
    const std::string b1 = TurnBytes(*bob);
    ASSERT_EQ(bob->SendTurn(), 1);
    EXPECT_FALSE(bob->turn_waiting);
    EXPECT_EQ(File(BOB, "history.bin"), start + a1 + b1);
    EXPECT_FALSE(Exists(BOB, "packet.in"));
    // Ending the turn again stores nothing twice.
    EXPECT_EQ(bob->SendTurn(), 0);
    EXPECT_EQ(File(BOB, "history.bin"), start + a1 + b1);
    EXPECT_EQ(Deliver(BOB, ANN), b1);

    ann.reset();
    ann = Open(ANN);
    ASSERT_EQ(ann->game_phase, GPH_SHOW_MOVEMENT);
    ASSERT_TRUE(ShowReceivedTurn(*ann));
    EXPECT_TRUE(Snapshot(*ann) == Snapshot(*bob));
    PlayTurn(*ann, {GREEN_MOVER});
    const std::string a2 = TurnBytes(*ann);
    ASSERT_EQ(ann->SendTurn(), 1);
    EXPECT_EQ(File(ANN, "history.bin"), start + a1 + b1 + a2);
}

TEST_F(OnlineTurn, AWaitingUploadOrAFailedWriteChangesNothingAndARetryStoresOnce)
{
    const std::string shown = Stored(XEndTurnCmd(RED));
    PutIncoming(ANN, shown);
    auto ann = Open(ANN);   // a new game: no history yet
    ASSERT_TRUE(ann->turn_waiting);
    ASSERT_TRUE(ShowReceivedTurn(*ann));
    HoldTurn(*ann);
    const std::string mine = TurnBytes(*ann);
    const std::string game = "save/ann/net/000000007/";

    fs::create_directory(game + "history.bin.new");
    EXPECT_EQ(ann->SendTurn(), 0);
    fs::remove(game + "history.bin.new");
    writeFile(game + "packet.out", "earlier");
    EXPECT_EQ(ann->SendTurn(), 0);
    // Untouched: no history, the earlier upload, the shown turn waiting.
    EXPECT_FALSE(Exists(ANN, "history.bin"));
    EXPECT_EQ(File(ANN, "packet.out"), "earlier");
    EXPECT_TRUE(Exists(ANN, "packet.in"));
    EXPECT_TRUE(ann->turn_waiting);
    EXPECT_EQ(TurnSize(*ann), 2u);

    fs::remove(game + "packet.out");
    ASSERT_EQ(ann->SendTurn(), 1);
    EXPECT_EQ(ann->SendTurn(), 0);
    EXPECT_EQ(File(ANN, "history.bin"), shown + mine);
    EXPECT_EQ(File(ANN, "packet.out"), mine);
    EXPECT_FALSE(Exists(ANN, "packet.in"));
}

TEST_F(OnlineTurn, AReceivedTurnThatFailsTheCheckIsRefusedAndKept)
{
    const std::string endTurn = Stored(XEndTurnCmd(RED));
    const struct {
        const char* what;
        std::string packet;     // the block of "packet.in"; empty: no block
    } cases[] = {
        {"a scenario's own record", Stored(XMoneyCmd(1, 0, 500)) + endTurn},
        {"a record cut short", endTurn + endTurn.substr(0, 10)},
        {"an oversized record", std::string("\x40\0\0\0\x01\0\0\0\xff\xff\0\0", 12)},
        {"no turn in the packet", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        As(ANN);
        XClientStorage::DelInPack(TURN_GAME_ID);
        if (c.packet.empty()) {
            XPacket packet;
            packet.PackData(PACKET_INT, "\1\0\0\0", 4);
            ASSERT_EQ(XClientStorage::PutInPack(TURN_GAME_ID, &packet), 1);
        } else {
            PutIncoming(ANN, c.packet);
        }
        const std::string waiting = File(ANN, "packet.in");
        auto ann = Open(ANN);
        HoldTurn(*ann);
        for (bool shown : {true, false}) {
            ann->turn_waiting = shown;
            LogCapture log;
            EXPECT_EQ(ann->SendTurn(), 0);
            EXPECT_TRUE(log.contains("Refused the received turn of online game 7"));
        }
        EXPECT_EQ(File(ANN, "packet.in"), waiting);
        EXPECT_FALSE(Exists(ANN, "history.bin"));
        EXPECT_FALSE(Exists(ANN, "packet.out"));
    }
}

TEST_F(OnlineTurn, AWaitingTurnThatFailsTheCheckIsNotShownAndStaysInTheCache)
{
    // RED has ended its turn and waits for GREEN's.
    SetHistory(BOB, Stored(XEndTurnCmd(GREEN)) + Stored(XEndTurnCmd(RED)));
    PutIncoming(BOB, Stored(XMoneyCmd(1, 0, 500)) + Stored(XEndTurnCmd(GREEN)));
    const std::string waiting = File(BOB, "packet.in");
    LogCapture log;
    auto bob = Open(BOB);
    EXPECT_TRUE(log.contains("Refused the received turn of online game 7"));
    EXPECT_FALSE(bob->turn_waiting);
    EXPECT_EQ(TurnSize(*bob), 0u);
    EXPECT_EQ(bob->game_phase, GPH_END_TURN);
    EXPECT_EQ(File(BOB, "packet.in"), waiting);
}

TEST_F(OnlineTurn, ACachedHistoryWithoutCommandsIsANewGame)
{
    for (const std::string& bytes :
         {std::string(), std::string("\0", 1), std::string("\x40\0\0", 3)}) {
        SCOPED_TRACE(bytes.size());
        SetHistory(BOB, bytes);
        auto bob = Open(BOB);
        ASSERT_TRUE(bob->IsValid());
        // The script's start phase: RED waits for GREEN's first turn.
        EXPECT_EQ(bob->game_phase, GPH_END_TURN);
        EXPECT_EQ(bob->GetTurnNumber(), 0);
    }
}

TEST_F(OnlineTurn, ANewGameShowsTheWaitingFirstTurnAndStoresItWithTheCommit)
{
    auto ann = Open(ANN);   // a new game for both
    PlayTurn(*ann, {GREEN_MOVER});
    const std::string a1 = TurnBytes(*ann);
    ASSERT_EQ(ann->SendTurn(), 1);
    Deliver(ANN, BOB);

    auto bob = Open(BOB);
    ASSERT_EQ(bob->game_phase, GPH_SHOW_MOVEMENT);
    ASSERT_TRUE(bob->turn_waiting);
    ASSERT_TRUE(ShowReceivedTurn(*bob));
    EXPECT_TRUE(Snapshot(*bob) == Snapshot(*ann));
    PlayTurn(*bob, {RED_MOVER});
    const std::string b1 = TurnBytes(*bob);
    ASSERT_EQ(bob->SendTurn(), 1);
    EXPECT_EQ(File(BOB, "history.bin"), a1 + b1);
    EXPECT_FALSE(Exists(BOB, "packet.in"));
}

TEST_F(OnlineTurn, ATurnThatArrivedUnshownStaysInTheCacheAfterTheCommit)
{
    // RED waits for GREEN; GREEN's turn arrives after RED opened the game.
    const std::string start = Stored(XEndTurnCmd(GREEN)) + Stored(XEndTurnCmd(RED));
    SetHistory(BOB, start);
    auto bob = Open(BOB);
    ASSERT_FALSE(bob->turn_waiting);
    const std::string theirs = Stored(XEndTurnCmd(GREEN));
    PutIncoming(BOB, theirs);
    const std::string waiting = File(BOB, "packet.in");
    HoldTurn(*bob);
    const std::string mine = TurnBytes(*bob);
    ASSERT_EQ(bob->SendTurn(), 1);
    EXPECT_EQ(File(BOB, "history.bin"), start + mine);
    EXPECT_EQ(File(BOB, "packet.in"), waiting);
}
