#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "include/XByteReader.h"

using Windows::XByteReader;
using Windows::XByteWriter;

namespace {

const unsigned char FIELDS[] = {
    0x7F,                                 // U8
    0x34, 0x12,                           // U16
    0x78, 0x56, 0x34, 0x12,               // U32
    0xFE, 0xFF, 0xFF, 0xFF,               // I32 -2
    0x00, 0x00, 0xC0, 0x3F,               // Float 1.5
    0x80, 0x00, 0x00, 0x01,               // I32BE
    'a', 'b', 'c',                        // Bytes
};

} // namespace

TEST(XByteReader, ReadsLittleEndianFieldsInOrder)
{
    XByteReader in(FIELDS, sizeof FIELDS);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0, be = 0;
    float f = 0;
    char text[3] = {};
    EXPECT_TRUE(in.U8(u8) && in.U16(u16) && in.U32(u32) && in.I32(i32) && in.Float(f) &&
                in.I32BE(be) && in.Bytes(text, 3));
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(be, static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(std::memcmp(text, "abc", 3), 0);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(XByteReader, WriterPutsWhatTheReaderTakes)
{
    unsigned char bytes[sizeof FIELDS] = {};
    XByteWriter out(bytes, sizeof bytes);
    EXPECT_TRUE(out.U8(0x7F) && out.U16(0x1234) && out.U32(0x12345678u) && out.I32(-2) &&
                out.Float(1.5f) && out.I32BE(static_cast<int32_t>(0x80000001u)) &&
                out.Bytes("abc", 3));
    EXPECT_EQ(out.Remaining(), 0u);
    EXPECT_EQ(std::memcmp(bytes, FIELDS, sizeof FIELDS), 0);

    // A field that does not fit is dropped, and the writer stays failed.
    EXPECT_FALSE(out.U8(1));
    unsigned char three[3] = {9, 9, 9};
    XByteWriter small(three, sizeof three);
    EXPECT_FALSE(small.U32(0));
    EXPECT_FALSE(small.U8(0));
    EXPECT_FALSE(small.ok());
    EXPECT_EQ(three[0], 9);
}

TEST(XByteReader, AReadPastTheEndFailsZeroesItsValueAndSticks)
{
    // Three bytes: a 32-bit read does not fit, and nothing is read after it,
    // not even the byte that would still fit.
    XByteReader in(FIELDS + 3, 3);
    uint32_t word = 0xDEADBEEF;
    EXPECT_FALSE(in.U32(word));
    EXPECT_EQ(word, 0u);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.Remaining(), 0u);

    uint8_t byte = 0xAA;
    float f = 2.0f;
    int32_t i = 7;
    char block[2] = {'x', 'y'};
    EXPECT_FALSE(in.U8(byte));
    EXPECT_FALSE(in.Float(f));
    EXPECT_FALSE(in.I32BE(i));
    EXPECT_FALSE(in.Bytes(block, 2));
    EXPECT_FALSE(in.Skip(0));
    EXPECT_EQ(in.Take(0), nullptr);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
}

TEST(XByteReader, ExactEndAndEmptyBlocks)
{
    XByteReader in(FIELDS, 4);
    EXPECT_TRUE(in.Skip(4));
    EXPECT_TRUE(in.ok());
    EXPECT_NE(in.Take(0), nullptr);
    EXPECT_FALSE(in.Skip(1));
    EXPECT_FALSE(in.ok());

    // No data: nothing to read, yet an empty read succeeds.
    XByteReader none(nullptr, 100);
    EXPECT_EQ(none.Remaining(), 0u);
    EXPECT_TRUE(none.Bytes(nullptr, 0));
    EXPECT_TRUE(none.NextIs("", 0));
    uint16_t v = 1;
    EXPECT_FALSE(none.U16(v));
    EXPECT_EQ(v, 0);
}

TEST(XByteReader, TagsArePeekedWithoutReading)
{
    XByteReader in(FIELDS + 18, 4);
    EXPECT_TRUE(in.NextIs("\x01" "ab", 3));
    EXPECT_FALSE(in.NextIs("\x01" "abd", 4));
    EXPECT_TRUE(in.NextIs("\x01" "abc", 4));
    EXPECT_FALSE(in.NextIs("\x01" "abcd", 5));
    EXPECT_EQ(in.Remaining(), 4u);
    EXPECT_TRUE(in.ok());
}

TEST(XByteReader, CountsAreCheckedAgainstWhatIsLeftWithoutOverflow)
{
    const uint64_t MAX = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t count, size;
        bool fits;
    } cases[] = {
        {6, 4, true},           // 24 of 24 left
        {7, 4, false},          // 28
        {0, 4, true},
        {1000, 0, true},        // elements of no size
        {0, MAX, true},
        {MAX, 1, false},
        {1ull << 62, 4, false}, // the product wraps to 0
        {(1ull << 32) + 1, 1ull << 32, false},  // wraps to 2^32
        {MAX / 3 + 1, 3, false},  // wraps to a small value
        {24, 1, true},
    };
    for (const Case& c : cases) {
        XByteReader in(FIELDS, 24);
        EXPECT_EQ(in.Fits(c.count, c.size), c.fits) << c.count << " x " << c.size;
        EXPECT_TRUE(in.ok()) << "asking does not fail the reader";
    }
    // After a read the count is checked against what is left, not the block.
    XByteReader in(FIELDS, 24);
    in.Skip(5);
    EXPECT_FALSE(in.Fits(5, 4));
    EXPECT_TRUE(in.Fits(19, 1));
}
