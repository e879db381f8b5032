/*
 * Checks how resources are found by name across loose files, packs and an overrides pack, and how
 * new packs are written. Packs are built byte by byte in memory, written to a "data" folder under
 * a temporary directory, and read back through the manager under test. The process works inside
 * that directory, because the manager is given relative paths. A pack has to be on disk before the
 * manager that should see it is constructed.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/resources/enFileSystemManager.h"
#include "support/EngineTestValues.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// One directory entry together with the data it names. An id of 0xFFFFFFFF makes the entry a free
// one.
struct PackRecord {
    std::string name;
    std::string bytes;
    uint32_t id = 1;
    // When set, written as the record's offset and size instead of the real ones.
    bool rawPlace = false;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Writes the lowest byte first, whatever the host's own order: 245764 is 0x3C004 and becomes 04 C0
// 03 00. The string must already reach at + 4.
void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}

// A pack laid out by hand: magic, 4096 records (the rest free), the data.
std::string packBytes(const std::vector<PackRecord>& records, const char* magic = "XDAT")
{
    // The directory has a fixed size, 4 + 60 x 4096 = 245764 bytes, so data starts at that offset
    // however few records are used.
    std::string pack(size_t(enFileSystemManager::HEADER_SIZE), '\0');
    std::memcpy(pack.data(), magic, 4);
    for (int i = 0; i < enFileSystemManager::RECORDS; ++i)
        put32(pack, 4 + 60 * size_t(i), 0xFFFFFFFFu);
    for (size_t i = 0; i < records.size(); ++i) {
        const PackRecord& r = records[i];
        // A record takes 60 bytes: id at 0, offset at 4, size at 8 and a name field of 48 bytes at
        // 12.
        const size_t at = 4 + 60 * i;
        put32(pack, at, r.id);
        // The pack's present size is where this record's bytes will be appended below, so it has
        // to be read before the append.
        put32(pack, at + 4, r.rawPlace ? r.offset : uint32_t(pack.size()));
        put32(pack, at + 8, r.rawPlace ? r.size : uint32_t(r.bytes.size()));
        // A shorter name keeps zeros behind it from the initial fill; one of 48 letters fills the
        // field and leaves no terminator.
        std::memcpy(&pack[at + 12], r.name.data(), std::min<size_t>(r.name.size(), 48));
        pack += r.bytes;
    }
    return pack;
}

// Fetches a name; the bytes, or "<fail>".
std::string fetch(enFileSystemManager& fsm, const char* name)
{
    // Both outputs start with values no failure should leave behind, so the checks below prove
    // that a failed lookup clears them.
    void* data = reinterpret_cast<void*>(1);
    unsigned long size = 99;
    if (fsm.FindResourceA(name, &data, &size) != 0) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        return "<fail>";
    }
    std::string bytes(static_cast<char*>(data), size);
    // The caller owns the returned buffer, which is an array of unsigned char.
    delete[] static_cast<unsigned char*>(data);
    return bytes;
}

// The directory member comes before the change of folder, whose initialiser reads its path.
class PackFolder : public ::testing::Test {
protected:
    PackFolder() : cd(dir.path()) { mkdir(dir.file("data").c_str(), 0755); }
    void pack(const std::string& name, const std::string& bytes)
    {
        writeFile(dir.file("data/" + name), bytes);
    }

    TempDir dir;
    ScopedChdir cd;
};

} // namespace

TEST_F(PackFolder, LooseFilesWinThenTheLastPackByNameThenOverrides)
{
    pack("a.dat", packBytes({{"Cursor_Pointer.TGA", "from a"}, {"both.tga", "a"}, {"over.tga", "a"}}));
    pack("b.dat", packBytes({{"both.tga", "b"}, {"loose.tga", "packed"}, {"empty.lua", ""}}));
    pack("z.dat", packBytes({{"over.tga", "z"}}));
    pack("overrides.dat", packBytes({{"over.tga", "override"}, {"only.tga", "only here"}}));
    // Capitals sort before small letters, so this pack is read before a.dat and loses "both.tga"
    // to b.dat.
    pack("Upper.dat", packBytes({{"both.tga", "upper sorts first"}}));
    writeFile(dir.file("data/loose.tga"), "loose");

    enFileSystemManager fsm("data\\*.dat");
    // The overrides pack also matches *.dat, and by name it comes before z.dat, which would then
    // win "over.tga". Opening it as overrides is what puts it ahead.
    EXPECT_EQ(fsm.OpenOverridesFile("data\\overrides.dat"), 1);

    EXPECT_EQ(fetch(fsm, "CURSOR_pointer.tga"), "from a");
    EXPECT_EQ(fetch(fsm, "both.tga"), "b");
    EXPECT_EQ(fetch(fsm, "loose.tga"), "loose");
    EXPECT_EQ(fetch(fsm, "over.tga"), "override");
    EXPECT_EQ(fetch(fsm, "only.tga"), "only here");
    // An empty entry is a success with zero bytes, not a failure.
    EXPECT_EQ(fetch(fsm, "empty.lua"), "");
    EXPECT_EQ(fetch(fsm, "nowhere.tga"), "<fail>");
    ASSERT_NE(fsm.Find("Cursor_pointer.tga"), nullptr);
    EXPECT_STREQ(fsm.Find("Cursor_pointer.tga")->name, "cursor_pointer.tga");
}

TEST_F(PackFolder, BrokenPacksAndRecordsContributeNothing)
{
    pack("a.dat", packBytes({{"a.tga", "a"}}, "XDAX"));
    pack("b.dat", "XDAT");  // no directory
    PackRecord freeRecord{"free.tga", "x", 0xFFFFFFFFu};
    // With 48 letters the name has no terminator, so the record must not be listed.
    PackRecord unterminated{std::string(48, 'n'), "x"};
    // It starts right after the directory, but its 1000 bytes run to 246764, while this pack ends
    // at 245770.
    PackRecord outside{"outside.tga", "", 1, true, 245764, 1000};
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like a place inside the file.
    PackRecord wrapping{"wrap.tga", "", 1, true, 0xFFFFFFF0u, 0x20};
    pack("c.dat", packBytes({freeRecord, unterminated, outside, wrapping, {"good.tga", "good"}}));

    enFileSystemManager fsm("data\\*.dat");
    EXPECT_EQ(fsm.OpenOverridesFile("data\\missing.dat"), 0);
    EXPECT_EQ(fetch(fsm, "a.tga"), "<fail>");
    EXPECT_EQ(fetch(fsm, "free.tga"), "<fail>");
    EXPECT_EQ(fetch(fsm, "outside.tga"), "<fail>");
    EXPECT_EQ(fetch(fsm, "wrap.tga"), "<fail>");
    EXPECT_EQ(fetch(fsm, "good.tga"), "good");
    DAT_RECORD** all = nullptr;
    unsigned long count = 0;
    EXPECT_EQ(fsm.GetAllID(&all, &count), 0);
    // Of the five records in c.dat only the good one is listed. The array is the caller's to free,
    // the records it points to are not freed here.
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(all[0]->name, "good.tga");
    delete[] all;
}

TEST_F(PackFolder, NamesNeverLeaveThePackFolder)
{
    // This file sits beside the data folder, so one step up from there would reach it.
    writeFile(dir.file("secret.txt"), "secret");
    mkdir(dir.file("data/sub").c_str(), 0755);
    writeFile(dir.file("data/sub/inner.tga"), "inner");
    enFileSystemManager fsm("data\\*.dat");
    for (const char* name : {"..\\secret.txt", "../secret.txt", "sub/../../secret.txt",
                             "/etc/hostname", "\\etc\\hostname", "", ".."})
        EXPECT_EQ(fetch(fsm, name), "<fail>") << name;
    EXPECT_EQ(fetch(fsm, nullptr), "<fail>");
    // A backslash works as a folder separator, and folders below the pack folder are allowed.
    EXPECT_EQ(fetch(fsm, "sub\\inner.tga"), "inner");
    EXPECT_EQ(fetch(fsm, std::string(300, 'x').c_str()), "<fail>");
}

// Only regular files are loose files: a folder is passed over (a packed
// entry of the name still answers), and a file whose size cannot be had
// fails without its bytes being asked for.
TEST_F(PackFolder, FoldersAndUnsizableFilesAreNoLooseFiles)
{
    pack("a.dat", packBytes({{"packed.tga", "packed"}}));
    mkdir(dir.file("data/packed.tga").c_str(), 0755);
    mkdir(dir.file("data/sub").c_str(), 0755);
    writeFile(dir.file("data/huge.ogg"), "x");
    // Sets the length to 3 GiB, 3221225472 bytes, which is more than a signed 32-bit number holds.
    // The constant is 64 bits wide so that the shift itself does not overflow.
    ASSERT_EQ(truncate(dir.file("data/huge.ogg").c_str(), 3LL << 30), 0);
    enFileSystemManager fsm("data\\*.dat");
    for (const char* name : {".", "sub", "sub\\", "./", "huge.ogg"})
        EXPECT_EQ(fetch(fsm, name), "<fail>") << name;
    EXPECT_EQ(fetch(fsm, "packed.tga"), "packed");
}

TEST_F(PackFolder, WriterCreatesPacksAndAppendsToTheFirstWithAFreeRecord)
{
    {
        enFileSystemManager none("data\\*.dat");
        writeFile(dir.file("data/taken.dat"), "keep");
        // An existing file is refused and keeps its contents.
        EXPECT_EQ(none.CreateFileA("data\\taken.dat"), FAIL);
        EXPECT_EQ(readFile(dir.file("data/taken.dat")), "keep");
        std::remove(dir.file("data/taken.dat").c_str());
        EXPECT_EQ(none.CreateFileA("data\\a.dat"), 0);
        EXPECT_EQ(none.CreateFileA("data\\b.dat"), 0);
        EXPECT_EQ(readFile(dir.file("data/a.dat")).size(), 245764u);
        // Creating packs does not open them: this manager found none when it was constructed, so
        // it has nowhere to add to.
        EXPECT_EQ(none.AddResource(1, "x.tga"), FAIL);  // no pack opened
    }
    // Fill every record of a.dat but one.
    std::vector<PackRecord> records(enFileSystemManager::RECORDS - 1, PackRecord{"filler", ""});
    pack("a.dat", packBytes(records));
    writeFile(dir.file("one.tga"), "first");
    writeFile(dir.file("two.tga"), "second");
    {
        enFileSystemManager fsm("data\\*.dat");
        // The sources lie in the working folder, not in data, so a lookup misses them although
        // AddResource can read them.
        EXPECT_EQ(fetch(fsm, "one.tga"), "<fail>");
        // This takes the last free record of a.dat, so the next resource has to go to b.dat.
        EXPECT_EQ(fsm.AddResource(7, "one.tga"), 0);
        EXPECT_EQ(fsm.AddResource(8, "two.tga"), 0);
        EXPECT_EQ(fsm.AddResource(9, std::string(48, 'l').c_str()), FAIL);
        EXPECT_EQ(fsm.AddResource(9, "missing.tga"), FAIL);
        // With the sources gone, the bytes fetched below can come only from the packs.
        std::remove(dir.file("one.tga").c_str());
        std::remove(dir.file("two.tga").c_str());
        EXPECT_EQ(fetch(fsm, "one.tga"), "first");
        EXPECT_EQ(fetch(fsm, "two.tga"), "second");
        ASSERT_NE(fsm.Find("two.tga"), nullptr);
        EXPECT_EQ(fsm.Find("two.tga")->id, 8u);
    }
    // Just the five bytes of "first" were appended here; "second" went to the other pack.
    EXPECT_EQ(readFile(dir.file("data/a.dat")).size(), 245764u + 5);
    // A new manager reads the packs from disk, which shows that the directory entries were written
    // and not merely held in memory.
    enFileSystemManager again("data\\*.dat");
    EXPECT_EQ(fetch(again, "one.tga"), "first");
    EXPECT_EQ(fetch(again, "two.tga"), "second");
}
