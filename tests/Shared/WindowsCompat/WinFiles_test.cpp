/*
 * Checks file searches, path forms and low-level file calls that take Windows-style names, with
 * backslashes and forward slashes mixed, on a POSIX file system. Tests that touch the disk share a
 * fixture that makes a temporary folder the working directory, so relative patterns meet only what
 * the test itself created. Searches by pattern go through one helper that drains the find handle
 * into a sorted list, because directory order is not fixed. The path tests need no files, since
 * the expected results follow from the strings alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Shared/WindowsCompat/WinFiles.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::ScopedChdir;
using korvane_test::TempDir;
using korvane_test::writeFile;

namespace {

struct Found {
    std::string name;
    bool folder;
    // Orders by name alone, which is enough within one folder; equality also compares the folder
    // flag, so a wrong attribute fails the test.
    bool operator<(const Found& o) const { return name < o.name; }
    bool operator==(const Found& o) const { return name == o.name && folder == o.folder; }
};

// Every entry of a search, sorted; empty when FindFirstFileA fails.
std::vector<Found> findAll(const char* pattern)
{
    std::vector<Found> out;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern, &d);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    // FindFirstFileA has already filled in the first entry, so the body runs before FindNextFileA
    // overwrites it.
    do {
        // Holds because the tests using this helper create only empty files, and folders must
        // report zero too.
        EXPECT_EQ(d.nFileSizeLow, 0u);
        out.push_back({d.cFileName, (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &d));
    EXPECT_EQ(FindClose(h), TRUE);
    std::sort(out.begin(), out.end());
    return out;
}

class WinFilesTest : public ::testing::Test {
protected:
    // Must stay declared before cd, which is built from its path and is destroyed first.
    TempDir dir;
    ScopedChdir cd{dir.path()};
};

} // namespace

TEST_F(WinFilesTest, FindFilesByPattern)
{
    ASSERT_EQ(Windows::mkdir(".\\maps"), 0);
    ASSERT_EQ(Windows::mkdir(".\\save"), 0);
    ASSERT_EQ(_mkdir("save\\joe"), 0);
    for (const char* name : {"maps/a.map", "maps/b.txt", "maps/c.map", "save/profile.bin", "noext", "x.y"})
        writeFile(name, "");

    using V = std::vector<Found>;
    EXPECT_EQ(findAll(".\\maps\\*.map"), (V{{"a.map", false}, {"c.map", false}}));
    EXPECT_EQ(findAll("save\\*"), (V{{".", true}, {"joe", true}, {"profile.bin", false}}));
    // "*.*" also matches a name without a dot, such as noext; "." is listed but ".." is not.
    EXPECT_EQ(findAll("*.*"), (V{{".", true}, {"maps", true}, {"noext", false}, {"save", true}, {"x.y", false}}));
    EXPECT_EQ(findAll("./maps/*.MAP"), V{}) << "case counts";
}

TEST_F(WinFilesTest, FailedSearches)
{
    WIN32_FIND_DATAA d;
    // Non-zero filler, so a zero first character proves that the failed call wrote to the
    // structure.
    std::memset(&d, 0x55, sizeof d);
    EXPECT_EQ(FindFirstFileA(".\\missing\\*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.cFileName[0], 0) << "cleared";
    EXPECT_EQ(FindFirstFileA("*.nothing", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA(nullptr, &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindNextFileA(nullptr, &d), FALSE);
    EXPECT_EQ(FindClose(nullptr), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
}

TEST(GetFullPathNameA, WindowsFormStaysRelative)
{
    struct Case {
        const char* path;
        const char* full;
        const char* filePart;
    } cases[] = {
        {".", ".\\", ""},
        {"..", "..\\", ""},
        {"settings.ini", ".\\settings.ini", "settings.ini"},
        {"./settings.ini", ".\\settings.ini", "settings.ini"},
        {"./maps/", ".\\maps\\", ""},
        {"./save/*", ".\\save\\*", "*"},
        {"a/b\\c.txt", "a\\b\\c.txt", "c.txt"},
        {"", ".\\", ""},
    };
    for (const Case& c : cases) {
        char buf[MAX_PATH];
        char* part = nullptr;
        EXPECT_EQ(GetFullPathNameA(c.path, MAX_PATH, buf, &part), std::strlen(c.full)) << c.path;
        EXPECT_STREQ(buf, c.full) << c.path;
        ASSERT_NE(part, nullptr) << c.path;
        // With no file name the part is an empty string at the terminator of buf, not null.
        EXPECT_STREQ(part, c.filePart) << c.path;
        EXPECT_TRUE(part >= buf && part <= buf + std::strlen(buf));
    }
}

TEST(GetFullPathNameA, CutsAtTheBufferSize)
{
    // 14 characters: fits only a buffer of 15.
    for (DWORD size : {1u, 5u, 14u}) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        char* part = buf;
        // The full length comes back even when the text is cut: size 5 leaves ".\se" and a
        // terminator, yet returns 14.
        EXPECT_EQ(GetFullPathNameA("settings.ini", size, buf, &part), 14u);
        EXPECT_EQ(part, nullptr);
        EXPECT_EQ(std::strlen(buf), size - 1);
        EXPECT_EQ(std::string(buf), std::string(".\\settings.ini").substr(0, size - 1));
        EXPECT_EQ(buf[size], '#') << "nothing written past the buffer";
    }
    char buf[15];
    char* part = nullptr;
    EXPECT_EQ(GetFullPathNameA("settings.ini", 15, buf, &part), 14u);
    EXPECT_STREQ(part, "settings.ini");

    char untouched = '#';
    // Size 0 writes not even a terminator, and a null file part is accepted; 3 is the length of
    // ".\x".
    EXPECT_EQ(GetFullPathNameA("x", 0, &untouched, nullptr), 3u);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(GetFullPathNameA(nullptr, 15, buf, &part), 0u);
    EXPECT_EQ(part, nullptr);
}

TEST_F(WinFilesTest, OpenAccessAndLength)
{
    ASSERT_EQ(Windows::mkdir("data"), 0);
    EXPECT_EQ(Windows::mkdir("data"), -1) << "exists";
    int fd = _open("data\\pack.dat", O_CREAT | O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "0123456789", 10), 10);
    // An offset that is neither the start nor the end shows whether measuring the length moves the
    // position.
    ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
    EXPECT_EQ(_filelength(fd), 10);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3) << "position kept";
    ::close(fd);
    EXPECT_EQ(_filelength(fd), -1);

    EXPECT_EQ(_access("data\\pack.dat", F_OK), 0);
    EXPECT_EQ(_access("data/pack.dat", F_OK), 0);
    EXPECT_EQ(_access("data\\none.dat", F_OK), -1);
    EXPECT_EQ(_open("none\\x", O_RDONLY), -1);
    EXPECT_EQ(_open(nullptr, O_RDONLY), -1);
}

// The last write comes as Windows counts it: 100-nanosecond steps since
// 1601.
TEST_F(WinFilesTest, FindDataCarriesTheLastWriteTime)
{
    writeFile("old.svg", "");
    writeFile("new.svg", "");
    const timespec oldTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    // 500 nanoseconds make 5 steps of 100, the + 5 expected below.
    const timespec newTimes[2] = {{1700000000, 500}, {1700000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, "old.svg", oldTimes, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, "new.svg", newTimes, 0), 0);
    FILETIME oldTime{}, newTime{};
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(".\\*.svg", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do
        (std::strcmp(d.cFileName, "old.svg") == 0 ? oldTime : newTime) = d.ftLastWriteTime;
    while (FindNextFileA(h, &d));
    FindClose(h);
    auto ticks = [](const FILETIME& t) {
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined.
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // 11644473600 is the number of seconds from 1601 to 1970, and each second holds 10000000
    // steps.
    EXPECT_EQ(ticks(oldTime), (1000000000ULL + 11644473600ULL) * 10000000ULL);
    EXPECT_EQ(ticks(newTime), (1700000000ULL + 11644473600ULL) * 10000000ULL + 5);
}
