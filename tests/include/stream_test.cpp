/*
 * Checks the memory stream, which keeps its bytes in banks of a fixed size, and the file stream,
 * which works on files in temporary folders. Read, Write, Open and CopyTo answer 1 for success and
 * 0 for failure, while Seek answers 0 for success and -1 for failure. Content moves between
 * streams through CopyTo, and a recording stream at the receiving end shows both the bytes and the
 * blocks in which they arrive. The two kinds differ at their edges, for instance in seeking from
 * the end and in copying empty content.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "include/stream.h"
#include "support/TestSupport.h"

using Windows::SM_BEGIN;
using Windows::SM_CURRENT;
using Windows::SM_END;
using Windows::XFileStream;
using Windows::XMemoryStream;
using Windows::XStream;
using korvane_test::readFile;
using korvane_test::TempDir;
using korvane_test::writeFile;

namespace {

const int BANK = XMemoryStream::BANK_SIZE;

// Since 7 and 251 have no common factor, i * 7 passes through 251 different remainders before it
// repeats, so data shifted by fewer than 251 places does not compare equal. The seed changes the
// starting value.
std::vector<char> pattern(int n, int seed = 0)
{
    std::vector<char> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<char>((i * 7 + seed) % 251);
    return v;
}

// Records every block it is given; can be told to fail from a given write on.
class RecordingStream : public XStream {
public:
    int Write(const void* data, int len) override
    {
        // A refused write is not recorded, so the size stays at failFrom and every later write is
        // refused too. The default of -1 never matches a size.
        if (static_cast<int>(writes.size()) == failFrom)
            return 0;
        writes.push_back(len);
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(len));
        return 1;
    }
    int Read(void*, int) override { return 0; }
    int Seek(long, Windows::SEEK_MODE) override { return 0; }
    int Flush() override { return 0; }

    std::vector<int> writes;
    std::string bytes;
    int failFrom = -1;
};

// CopyTo starts at the first byte wherever the position is, so this can be called in the middle of
// a test without a Seek.
std::string contentOf(XMemoryStream& s)
{
    RecordingStream out;
    EXPECT_EQ(s.CopyTo(&out), 1);
    return out.bytes;
}

} // namespace

TEST(XMemoryStream, WritingInTheMiddleCutsOffTheRest)
{
    XMemoryStream s;
    auto data = pattern(10);
    ASSERT_EQ(s.Write(data.data(), 10), 1);
    ASSERT_EQ(s.Seek(4, SM_BEGIN), 0);
    ASSERT_EQ(s.Write("xy", 2), 1);
    // The write ends at 4 + 2 = 6, and the old bytes 6 to 9 are no longer part of the content.
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(contentOf(s), std::string(data.data(), 4) + "xy");

    // An empty write also moves the end to the position.
    ASSERT_EQ(s.Seek(1, SM_BEGIN), 0);
    EXPECT_EQ(s.Write(nullptr, 0), 1);
    EXPECT_EQ(s.Size(), 1);
}

TEST(XMemoryStream, ReadsStopAtTheEnd)
{
    XMemoryStream s;
    ASSERT_EQ(s.Write("abcd", 4), 1);
    char buf[8] = {};
    // After the write the position is at the end: one byte cannot be read, but a read of no bytes
    // succeeds.
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Read(buf, 0), 1);

    ASSERT_EQ(s.Seek(1, SM_BEGIN), 0);
    // Three bytes are left after position 1. A read is all or nothing, so asking for four delivers
    // none, and the next read still starts at 'b'.
    EXPECT_EQ(s.Read(buf, 4), 0) << "one byte short";
    EXPECT_EQ(buf[0], 0) << "a failed read moves nothing";
    ASSERT_EQ(s.Read(buf, 3), 1);
    EXPECT_EQ(std::string(buf, 3), "bcd");
}

TEST(XMemoryStream, SeekStaysWithinTheContent)
{
    struct Case {
        long start;
        // The extreme offsets catch careless arithmetic: 4 + LONG_MAX does not fit in a long, and
        // where long has 64 bits, LONG_MIN cut to an int becomes 0 and would pass as valid.
        long offset;
        Windows::SEEK_MODE mode;
        int answer;
        int position;
    } cases[] = {
        {0, 10, SM_BEGIN, 0, 10},   // exactly the size
        {0, 11, SM_BEGIN, -1, 0},   // one past
        {0, -1, SM_BEGIN, -1, 0},
        {4, 3, SM_CURRENT, 0, 7},
        {4, -4, SM_CURRENT, 0, 0},
        {4, -5, SM_CURRENT, -1, 4},
        {4, 7, SM_CURRENT, -1, 4},
        {4, LONG_MAX, SM_CURRENT, -1, 4},
        {4, LONG_MIN, SM_CURRENT, -1, 4},
        {0, LONG_MIN, SM_BEGIN, -1, 0},
        {4, 0, SM_END, 0, 4},       // not supported: reported, nothing moves
    };
    for (const Case& c : cases) {
        XMemoryStream s;
        auto data = pattern(10);
        ASSERT_EQ(s.Write(data.data(), 10), 1);
        ASSERT_EQ(s.Seek(c.start, SM_BEGIN), 0);
        EXPECT_EQ(s.Seek(c.offset, c.mode), c.answer) << c.start << " " << c.offset << " " << c.mode;
        char b = 0;
        // The position is found by reading one byte and comparing it with the pattern. At position
        // 10 there is nothing to read, so there the read has to fail.
        if (c.position < 10) {
            ASSERT_EQ(s.Read(&b, 1), 1);
            EXPECT_EQ(b, data[static_cast<size_t>(c.position)]) << c.start << " " << c.offset;
        } else {
            EXPECT_EQ(s.Read(&b, 1), 0);
        }
    }
}

TEST(XMemoryStream, TransfersAcrossBanks)
{
    const int total = 3 * BANK + 123;
    auto data = pattern(total, 3);
    XMemoryStream s;
    // Chunks that start, end and straddle bank boundaries.
    const int writes[] = {BANK - 5, 10, BANK - 5, 1, BANK, 122};
    // The running total after each write is BANK - 5, BANK + 5, 2 * BANK, 2 * BANK + 1, 3 * BANK +
    // 1 and 3 * BANK + 123, so one write ends exactly on a boundary and two cross one.
    int done = 0;
    for (int n : writes) {
        ASSERT_EQ(s.Write(data.data() + done, n), 1);
        done += n;
    }
    ASSERT_EQ(done, total);
    EXPECT_EQ(s.Size(), total);

    ASSERT_EQ(s.Seek(0, SM_BEGIN), 0);
    std::vector<char> back(static_cast<size_t>(total));
    // Cut differently from the writes: the second read starts at 7 and ends at 2 * BANK + 7,
    // touching three banks.
    const int reads[] = {7, 2 * BANK, BANK - 7, 123};
    done = 0;
    for (int n : reads) {
        ASSERT_EQ(s.Read(back.data() + done, n), 1) << "at " << done;
        done += n;
    }
    EXPECT_EQ(back, data);
    EXPECT_EQ(contentOf(s), std::string(data.begin(), data.end()));

    // A read across a boundary in the middle.
    char mid[16];
    // Takes eight bytes from each side of the boundary.
    ASSERT_EQ(s.Seek(2 * BANK - 8, SM_BEGIN), 0);
    ASSERT_EQ(s.Read(mid, 16), 1);
    EXPECT_EQ(std::memcmp(mid, data.data() + 2 * BANK - 8, 16), 0);
}

TEST(XMemoryStream, StoredBytesNeverMove)
{
    XMemoryStream s;
    // GetBank takes a byte position, not a bank number: BANK - 1 gives the same pointer as 0, and
    // BANK a different one. It answers with a bank even before anything is written.
    char* first = s.GetBank(0);
    ASSERT_NE(first, nullptr);
    auto data = pattern(BANK);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(s.Write(data.data(), BANK), 1);
    EXPECT_EQ(s.GetBank(0), first);
    EXPECT_EQ(s.GetBank(BANK - 1), first);
    EXPECT_NE(s.GetBank(BANK), first);
    EXPECT_EQ(s.GetBank(-1), nullptr);

    // Clear keeps the banks for the next content.
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    ASSERT_EQ(s.Write("z", 1), 1);
    // The same memory is used again, so a pointer obtained before Clear now sees the new content.
    EXPECT_EQ(s.GetBank(0), first);
    EXPECT_EQ(*first, 'z');
}

TEST(XMemoryStream, CopyWritesWholeBanksAndTheRemainder)
{
    struct Case {
        int size;
        // The expected block lengths. Empty content gives no write at all, and an exact multiple
        // of BANK is not followed by an empty block.
        std::vector<int> writes;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {BANK, {BANK}},
        {BANK + 1, {BANK, 1}},
        {2 * BANK, {BANK, BANK}},
    };
    for (const Case& c : cases) {
        XMemoryStream s;
        auto data = pattern(c.size, c.size);
        ASSERT_EQ(s.Write(data.data(), c.size), 1);
        ASSERT_EQ(s.Seek(0, SM_BEGIN), 0);
        RecordingStream out;
        EXPECT_EQ(s.CopyTo(&out), 1);
        EXPECT_EQ(out.writes, c.writes) << "size " << c.size;
        EXPECT_EQ(out.bytes, std::string(data.begin(), data.end()));
        char b;
        // The position is still 0 after the copy, so the first byte can be read even when it is
        // the only one.
        EXPECT_EQ(s.Read(&b, c.size ? 1 : 0), 1) << "the position is not used";
    }
}

TEST(XMemoryStream, CopyStopsAtTheFirstFailedWrite)
{
    XMemoryStream s;
    auto data = pattern(3 * BANK);
    ASSERT_EQ(s.Write(data.data(), 3 * BANK), 1);
    RecordingStream out;
    out.failFrom = 1;
    EXPECT_EQ(s.CopyTo(&out), 0);
    // The first bank was already delivered when the second was refused, so a failed copy can leave
    // part of the content in the target.
    EXPECT_EQ(out.writes, std::vector<int>{BANK});
    EXPECT_EQ(s.CopyTo(nullptr), 0);
}

TEST(XMemoryStream, CopyAfterClearWritesOnlyTheNewContent)
{
    TempDir dir;
    XMemoryStream s;
    auto first = pattern(BANK + 500, 1);
    ASSERT_EQ(s.Write(first.data(), BANK + 500), 1);
    // The first content reached into a second bank. Both banks are kept, so the copy has to go by
    // the new size of 5 and not by the banks in store.
    s.Clear();
    ASSERT_EQ(s.Write("short", 5), 1);

    XFileStream f;
    // Flag 4 opens for writing, creating the file or emptying an existing one.
    ASSERT_EQ(f.Open(dir.file("out.bin").c_str(), 4), 1);
    EXPECT_EQ(s.CopyTo(&f), 1);
    // Closed before the file is read back, so that no bytes are still waiting in a buffer.
    ASSERT_EQ(f.Close(), 1);
    EXPECT_EQ(readFile(dir.file("out.bin")), "short");
}

TEST(XMemoryStream, OneBankCopiedToAFile)
{
    TempDir dir;
    XMemoryStream s;
    auto data = pattern(BANK, 9);
    ASSERT_EQ(s.Write(data.data(), BANK), 1);
    XFileStream f;
    ASSERT_EQ(f.Open(dir.file("bank.bin").c_str(), 4), 1);
    EXPECT_EQ(s.CopyTo(&f), 1);
    f.Close();
    EXPECT_EQ(readFile(dir.file("bank.bin")), std::string(data.begin(), data.end()));
}

TEST(XMemoryStream, RefusesNegativeAndOverflowingLengths)
{
    XMemoryStream s;
    ASSERT_EQ(s.Write("0123456789", 10), 1);
    char buf[4];
    EXPECT_EQ(s.Write("x", -1), 0);
    EXPECT_EQ(s.Write("x", INT_MAX), 0) << "10 + INT_MAX overflows";
    EXPECT_EQ(s.Write("x", INT_MIN), 0);
    EXPECT_EQ(s.Size(), 10);

    ASSERT_EQ(s.Seek(5, SM_BEGIN), 0);
    EXPECT_EQ(s.Read(buf, -1), 0);
    // Comparing position plus length with the size would go wrong here: 5 + INT_MAX overflows, and
    // a wrapped, negative sum would look smaller than 10.
    EXPECT_EQ(s.Read(buf, INT_MAX), 0);
    EXPECT_EQ(s.Read(buf, INT_MIN), 0);
    ASSERT_EQ(s.Read(buf, 2), 1) << "the position did not move";
    EXPECT_EQ(std::string(buf, 2), "56");
}

// ------------------------------------------------------------ file streams

TEST(XFileStream, OpenModes)
{
    TempDir dir;
    // The relative names below resolve inside the temporary folder. cd is declared after dir and
    // is therefore destroyed before it.
    korvane_test::ScopedChdir cd(dir.path());
    XFileStream f;

    EXPECT_EQ(f.Open("missing.bin", 1), 0);
    EXPECT_NE(access("missing.bin", F_OK), 0) << "a read creates nothing";

    // The folder has to exist first: Open creates a file but not the folders leading to it.
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(f.Open(".\\sub\\new.bin", 4), 1) << "backslashes are converted";
    EXPECT_EQ(f.Write("abc", 3), 1);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.Close(), 0) << "nothing open";
    EXPECT_EQ(readFile("sub/new.bin"), "abc");

    // Flag 8 keeps the content and writes after it, so "abc" becomes "abcde".
    ASSERT_EQ(f.Open("sub/new.bin", 8), 1);
    EXPECT_EQ(f.Write("de", 2), 1);
    f.Close();
    EXPECT_EQ(readFile("sub/new.bin"), "abcde");

    ASSERT_EQ(f.Open("sub/new.bin", 4), 1);
    // Nothing was written in between: opening with flag 4 is enough to empty the file.
    f.Close();
    EXPECT_EQ(readFile("sub/new.bin"), "") << "write empties the file";
}

TEST(XFileStream, OnlyRegularFilesOpen)
{
    TempDir dir;
    XFileStream f;
    // A folder or a device is no file in any mode.
    for (int flags : {0, 1, 4, 8, 0x10}) {
        EXPECT_EQ(f.Open(dir.path().c_str(), flags), 0) << flags;
        // The system itself would open this device for reading or writing, so the refusal has to
        // come from a check of the file type.
        EXPECT_EQ(f.Open("/dev/null", flags), 0) << flags;
    }
    EXPECT_EQ(f.Open(dir.file("no/such/file").c_str(), 4), 0);
    EXPECT_EQ(f.Write("x", 1), 0);
    EXPECT_EQ(f.Size(), 0) << "nothing open";
}

// A length past what an int holds cannot be had: -1, and nothing is
// copied (a sparse file takes no room).
TEST(XFileStream, SizeBeyondAnIntIsAFailure)
{
    TempDir dir;
    std::string path = dir.file("huge.bin");
    writeFile(path, "x");
    // 3LL << 30 is 3221225472, above the int limit of 2147483647. The LL matters, as 3 << 30 would
    // itself overflow an int.
    ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
    XFileStream f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 1);
    EXPECT_EQ(f.Size(), -1);
    XMemoryStream m;
    EXPECT_EQ(f.CopyTo(&m), 0);
    EXPECT_EQ(m.Size(), 0);
}

// File permissions do not bind root: run as root, the checks run in a child
// that has given up root first.
TEST(XFileStream, ReadOnlyFileFallsBackToReading)
{
    TempDir dir;
    // The child may run as another user and needs search permission on the folder, or opening
    // would fail for the wrong reason.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string path = dir.file("ro.bin");
    writeFile(path, "data");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Giving up root cannot be undone, so it is done in a child process and the test process keeps
    // its rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(10);
        XFileStream f;
        char buf[4];
        int failed = 0;
        // Each failed check sets its own bit, so one exit code tells them apart: a write that
        // wrongly succeeds gives 4. The child leaves through _exit, so it never runs on into the
        // remaining tests.
        failed |= f.Open(path.c_str(), 1) != 1;
        failed |= (f.Read(buf, 4) != 1) << 1;
        failed |= (f.Write("x", 1) != 0) << 2;
        failed |= (f.Open(path.c_str(), 4) != 0) << 3;
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 0 open, 1 read, 2 write refused, 3 rewrite refused";
    EXPECT_EQ(readFile(path), "data");
}

TEST(XFileStream, TransfersSeeksAndSize)
{
    TempDir dir;
    std::string path = dir.file("f.bin");
    writeFile(path, "abcdef");
    XFileStream f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 1);
    EXPECT_EQ(f.Size(), 6);

    char buf[8] = {};
    ASSERT_EQ(f.Read(buf, 2), 1);
    EXPECT_EQ(std::string(buf, 2), "ab");
    // A file opened for reading is never written.
    EXPECT_EQ(f.Write("XY", 2), 0);
    // The refused write left the position at 2, so two further on is 4, the 'e'.
    ASSERT_EQ(f.Seek(2, SM_CURRENT), 0);
    ASSERT_EQ(f.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 'e');
    EXPECT_EQ(f.Size(), 6) << "Size keeps the position";
    ASSERT_EQ(f.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 'f');

    EXPECT_EQ(f.Write("x", 0), 0);
    // A read of no bytes fails here, while the memory stream answers 1 for it.
    EXPECT_EQ(f.Read(buf, 0), 0);
    EXPECT_EQ(f.Read(buf, 5), 0) << "at the end";
    // Files can seek from the end, which the memory stream reports but does not carry out.
    EXPECT_EQ(f.Seek(-2, SM_END), 0);
    ASSERT_EQ(f.Read(buf, 2), 1);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(f.Seek(-100, SM_BEGIN), -1);
    EXPECT_EQ(f.Flush(), 0);
    f.Close();
    EXPECT_EQ(readFile(path), "abcdef");

    EXPECT_EQ(f.Seek(0, SM_BEGIN), -1) << "no file open";
    EXPECT_EQ(f.Read(buf, 1), 0);
    EXPECT_EQ(f.Size(), 0);
}

TEST(XFileStream, CopyToMovesTheWholeFile)
{
    TempDir dir;
    std::string path = dir.file("f.bin");
    writeFile(path, "0123456789");
    XFileStream f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 1);
    char b;
    // Moves the position off the start. The copy still begins with '0', so CopyTo goes back to the
    // beginning by itself.
    ASSERT_EQ(f.Read(&b, 1), 1);
    XMemoryStream m;
    ASSERT_EQ(f.CopyTo(&m), 1);
    EXPECT_EQ(contentOf(m), "0123456789");
    EXPECT_EQ(f.Read(&b, 1), 0) << "left at the end";

    writeFile(path, "");
    ASSERT_EQ(f.Open(path.c_str(), 1), 1);
    // An empty memory stream, by contrast, copies with success and without a single write.
    EXPECT_EQ(f.CopyTo(&m), 0) << "an empty file cannot be copied";
}

TEST(XFileStream, BaseStreamAnswers)
{
    RecordingStream s;
    // RecordingStream overrides neither Size nor CopyTo, so these calls reach the base versions: a
    // stream without its own reports no length and fails to copy.
    XStream& base = s;
    EXPECT_EQ(base.Size(), 0);
    EXPECT_EQ(base.CopyTo(&s), 0);
}
