/*
 * Feeds PNG and JPEG bytes to HostPicture and checks the size, the RGBA pixels and the logged
 * errors. The good pictures are built in memory by helpers; the bad ones are made from them by
 * cutting, zeroing or patching bytes at known offsets. A refused decode must return false and
 * leave no pixels, and the size limits must already act on what the header announces.
 */
#include "Shared/Host/HostPicture.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TestPictures.h"

using Quorvel::Host::HostPicture;
using namespace korvane_test;

namespace {

bool decode(HostPicture& picture, const std::string& bytes)
{
    return picture.decode(bytes.data(), bytes.size());
}

} // namespace

TEST(HostPicture, PngDecodesToItsExactPixels)
{
    HostPicture picture;
    // PNG loses nothing, so the pixels can be compared for equality, unlike the JPEG ones.
    ASSERT_TRUE(decode(picture, pngBytes(5, 3)));
    EXPECT_EQ(picture.width(), 5u);
    EXPECT_EQ(picture.height(), 3u);
    EXPECT_EQ(picture.pixels(), testPixels(5, 3));
}

TEST(HostPicture, JpegDecodesToOpaqueRgba)
{
    HostPicture picture;
    ASSERT_TRUE(decode(picture, jpegBytes(16, 8, 200, 40, 90)));
    EXPECT_EQ(picture.width(), 16u);
    EXPECT_EQ(picture.height(), 8u);
    // Four bytes a pixel make 512. This has to be an assert: the pixel read below, row 3 and
    // column 7, starts at byte (3 * 16 + 7) * 4 = 220.
    ASSERT_EQ(picture.pixels().size(), 16u * 8u * 4u);
    // A flat colour survives compression within a few steps.
    const uint8_t* px = &picture.pixels()[(3 * 16 + 7) * 4];
    EXPECT_NEAR(px[0], 200, 4);
    EXPECT_NEAR(px[1], 40, 4);
    EXPECT_NEAR(px[2], 90, 4);
    // JPEG carries no alpha, so the decoder has to supply the 255 itself.
    EXPECT_EQ(px[3], 255);
}

// Each case must fail with an error line and leave the picture empty.
TEST(HostPicture, DamagedOrForeignDataIsRefused)
{
    const std::string png = pngBytes(8, 8);
    const std::string jpeg = jpegBytes(32, 32, 10, 20, 30);
    // Byte 20 comes after the signature (8), the chunk's length and type (8) and the width (4): it
    // is the top byte of the height. The chunk's stored checksum no longer matches.
    std::string badCrc = png;
    badCrc[20] ^= 0x55;  // inside the IHDR chunk
    std::string jpegBody = jpeg;
    // The second half is zeroed up to the last two bytes, so the end marker stays and the file
    // does not look cut short.
    for (size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i)
        jpegBody[i] = '\0';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "just some text, not a picture"},
        {"png signature only", png.substr(0, 8)},
        {"png cut short", png.substr(0, png.size() / 2)},
        {"png bad crc", badCrc},
        {"jpeg signature only", jpeg.substr(0, 3)},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg zeroed body", jpegBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        HostPicture picture;
        // A good picture is decoded first, so the checks below prove that a failure clears the old
        // size and pixels.
        ASSERT_TRUE(decode(picture, pngBytes(2, 2)));
        EXPECT_FALSE(decode(picture, c.bytes));
        EXPECT_EQ(picture.width(), 0u);
        EXPECT_EQ(picture.height(), 0u);
        EXPECT_TRUE(picture.pixels().empty());
        EXPECT_EQ(log.count("ERROR [picture]"), 1);
    }
}

TEST(HostPicture, OversizedPicturesAreRefusedBeforeDecoding)
{
    const unsigned wide = HostPicture::MAX_SIDE + 1;
    for (const std::string& bytes : {pngBytes(wide, 1), jpegBytes(wide, 1, 1, 2, 3)}) {
        LogCapture log;
        HostPicture picture;
        EXPECT_FALSE(decode(picture, bytes));
        EXPECT_TRUE(picture.pixels().empty());
        EXPECT_EQ(log.count("size out of range"), 1);
    }
    // Exactly MAX_SIDE still decodes: the limit itself is allowed.
    HostPicture edge;
    EXPECT_TRUE(decode(edge, pngBytes(HostPicture::MAX_SIDE, 1)));
}

// A small JPEG whose frame header announces another size.
std::string jpegAnnouncing(unsigned width, unsigned height)
{
    std::string bytes = jpegBytes(8, 8, 1, 2, 3);
    // FF C0 opens the baseline frame header. The marker, a two-byte length and a precision byte
    // take 5 bytes, then come height and width, high byte first: 8192 is written as 20 00.
    const size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

TEST(HostPicture, ASmallFileAnnouncingAHugePictureIsRefusedUnread)
{
    const unsigned side = HostPicture::MAX_SIDE;
    // The last size goes just over the pixel limit: the division rounds down, so one more row
    // makes side times height exceed MAX_PIXELS.
    const struct {
        unsigned width, height;
    } sizes[] = {{8192, 8192}, {side, side}, {side, HostPicture::MAX_PIXELS / side + 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::string bytes = jpegAnnouncing(size.width, size.height);
        // The file holds far too little data for the announced size, so the refusal has to rest on
        // the header.
        ASSERT_LT(bytes.size(), 1000u);
        LogCapture log;
        HostPicture picture;
        EXPECT_FALSE(decode(picture, bytes));
        EXPECT_TRUE(picture.pixels().empty());
        EXPECT_EQ(log.count("size out of range"), 1);
    }
}

TEST(HostPicture, NullDataIsRefused)
{
    LogCapture log;
    HostPicture picture;
    // The length is not zero, so it is the null pointer that must cause the refusal.
    EXPECT_FALSE(picture.decode(nullptr, 100));
}
