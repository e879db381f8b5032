// Ending a turn: the history and the outgoing turn change together or not
// at all, so a retry after a failure never stores a turn twice.
#include "online/cache/XClientStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "include/stream.h"
#include "include/xpacket.h"
#include "support/Bytes.h"
#include "support/CacheTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

const int ID = 42;

// Each test starts from game 42 with the history "old;", the opponent's turn "theirs;" waiting and
// no outgoing turn. The two streams hold what a commit is given, so a full commit must give
// "old;theirs;mine;".
class TurnCommit : public CacheTest {
protected:
    TurnCommit()
    {
        EXPECT_EQ(XClientStorage::CreateGame(ID), 1);
        // The 4 is the length of the text without its closing zero; a zero stored with it would
        // break the comparisons of the joined history.
        EXPECT_EQ(XClientStorage::RewriteHistory(ID, const_cast<char*>("old;"), 4), 1);
        XPacket in;
        in.PackData(PACKET_BLOCK, "theirs;", 7);
        EXPECT_EQ(XClientStorage::PutInPack(ID, &in), 1);
        rewindWith(m_received, "theirs;");
        rewindWith(m_turn, "mine;");
    }

    // Tests call this again with the same two streams after a failure, so a refused commit must
    // leave them fit to be read from the start.
    int commit() { return XClientStorage::CommitTurn(ID, &m_received, &m_turn); }

    static std::string history()
    {
        XMemoryStream s;
        // The marker keeps a missing history apart from an empty one in a failed comparison.
        if (!XClientStorage::RestoreHistory(ID, &s))
            return "<none>";
        return korvane_test::streamBytes(s);
    }

    // The cache as it was before the turn: old history, the opponent's turn
    // waiting, nothing to upload, no file of an unfinished commit.
    void expectUntouched()
    {
        // The storage calls come before the file checks on purpose: when a test has planted
        // leftover files, it is one of these calls that has to clear them away.
        EXPECT_EQ(history(), "old;");
        EXPECT_EQ(XClientStorage::GetInPack(ID, nullptr), 1);
        EXPECT_EQ(XClientStorage::GetOutPack(ID, nullptr), 0);
        // A blocking test puts a folder under this name and it is still there now, so only a
        // regular file counts as a leftover.
        EXPECT_FALSE(fs::is_regular_file(game(ID, "history.bin.new")));
        EXPECT_FALSE(fs::is_regular_file(game(ID, "packet.out.new")));
    }

    void expectCommittedOnce()
    {
        EXPECT_EQ(history(), "old;theirs;mine;");
        EXPECT_EQ(readFile(game(ID, "packet.out")), "mine;");
        EXPECT_EQ(XClientStorage::GetInPack(ID, nullptr), 0);
        EXPECT_FALSE(exists(game(ID, "history.bin.new")));
        EXPECT_FALSE(exists(game(ID, "packet.out.new")));
    }

    XMemoryStream m_received;
    XMemoryStream m_turn;
};

} // namespace

TEST_F(TurnCommit, StoresBothTurnsAndLeavesTheOutgoingOne)
{
    ASSERT_EQ(commit(), 1);
    expectCommittedOnce();
}

TEST_F(TurnCommit, WithoutAReceivedTurnOnlyTheOwnIsAppendedAndTheWaitingOneStays)
{
    ASSERT_EQ(XClientStorage::CommitTurn(ID, nullptr, &m_turn), 1);
    EXPECT_EQ(history(), "old;mine;");
    // The waiting turn was not part of this commit, so it must not be used up by it.
    EXPECT_EQ(XClientStorage::GetInPack(ID, nullptr), 1);
}

TEST_F(TurnCommit, AnInterruptedCommitWithoutAReceivedTurnKeepsTheWaitingOne)
{
    writeFile(game(ID, "packet.out"), "mine;");
    // The text lacks "theirs;", which is the only sign that the waiting turn was not part of the
    // interrupted commit. Recovery must therefore keep it, though packet.out is in place as after
    // a full commit.
    writeFile(game(ID, "history.bin.new"), "old;mine;");
    // The old commit is finished first; its turn then still waits for upload, so the new one is
    // refused.
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(history(), "old;mine;");
    EXPECT_EQ(XClientStorage::GetInPack(ID, nullptr), 1);
    EXPECT_FALSE(exists(game(ID, "history.bin.new")));
}

TEST_F(TurnCommit, ATurnWaitingForUploadRefusesTheNextAndChangesNothing)
{
    XMemoryStream waiting;
    rewindWith(waiting, "earlier;");
    ASSERT_EQ(XClientStorage::PutOutPack(ID, &waiting), 1);
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(history(), "old;");
    EXPECT_EQ(readFile(game(ID, "packet.out")), "earlier;");
    EXPECT_EQ(XClientStorage::GetInPack(ID, nullptr), 1);
}

TEST_F(TurnCommit, AFailedWriteChangesNothingAndARetryStoresTheTurnOnce)
{
    struct Case {
        Drop how;
        const char* blocked;
    } cases[] = {
        {Drop::FolderInTheWay, "packet.out.new"},
        {Drop::FolderInTheWay, "history.bin.new"},
        {Drop::FolderInTheWay, "packet.out"},
        {Drop::FileSizeLimit, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked ? c.blocked : korvane_test::dropName(c.how));
        // The round before ended with a successful commit, so the starting state is built again.
        // In the first round the opponent's turn still waits from the constructor, hence the check
        // before another is put in.
        XClientStorage::RewriteHistory(ID, const_cast<char*>("old;"), 4);
        if (XClientStorage::GetInPack(ID, nullptr) == 0) {
            XPacket in;
            in.PackData(PACKET_BLOCK, "theirs;", 7);
            XClientStorage::PutInPack(ID, &in);
        }
        // An outgoing turn left from the last round would make the commit refuse before it reached
        // the blocked write.
        XClientStorage::DelOutPack(ID);
        if (c.how == Drop::FolderInTheWay) {
            // A folder under the file's name makes writing or renaming to that name fail.
            fs::create_directory(game(ID, c.blocked));
            EXPECT_EQ(commit(), 0);
            expectUntouched();
            fs::remove(game(ID, c.blocked));
        } else {
            {
                // Room for the turn file but not for the longer history.
                FileSizeLimit limit(10);
                // The turn "mine;" takes 5 bytes and fits into 10; the new history needs 4 + 7 + 5
                // = 16 and does not. The inner block lifts the limit before the checks and the
                // retry.
                EXPECT_EQ(commit(), 0);
            }
            expectUntouched();
        }
        ASSERT_EQ(commit(), 1);
        expectCommittedOnce();
    }
}

TEST_F(TurnCommit, ACommitInterruptedBeforeItsPointIsUndone)
{
    writeFile(game(ID, "packet.out.new"), "mine;");
    // With no packet.out the commit never reached its point, so both new files are dropped,
    // whatever they hold.
    writeFile(game(ID, "history.bin.new"), "old;theirs;");
    expectUntouched();
    ASSERT_EQ(commit(), 1);
    expectCommittedOnce();
}

TEST_F(TurnCommit, ACommitInterruptedAfterItsPointIsFinished)
{
    // The turn file is in place; history and incoming turn are not yet.
    writeFile(game(ID, "packet.out"), "mine;");
    writeFile(game(ID, "history.bin.new"), "old;theirs;mine;");
    // Refused because the finished commit's turn is now waiting for upload; appending again would
    // store "theirs;mine;" twice.
    EXPECT_EQ(commit(), 0);
    expectCommittedOnce();
}

TEST_F(TurnCommit, EveryUseOfTheTurnsFinishesAnInterruptedCommit)
{
    // The refresh asks for the outgoing turn, uploads it and removes it;
    // the history must hold the turn by then.
    writeFile(game(ID, "packet.out"), "mine;");
    writeFile(game(ID, "history.bin.new"), "old;theirs;mine;");
    // The commit must be finished before packet.out goes: without that file, history.bin.new would
    // look like a commit to be undone and the turn would be lost.
    ASSERT_EQ(XClientStorage::DelOutPack(ID), 1);
    // Read straight from the file, since history() goes through the storage and could itself
    // finish the commit.
    EXPECT_EQ(readFile(game(ID, "history.bin")), "old;theirs;mine;");
    EXPECT_FALSE(exists(game(ID, "packet.in")));
    EXPECT_FALSE(exists(game(ID, "history.bin.new")));
}
