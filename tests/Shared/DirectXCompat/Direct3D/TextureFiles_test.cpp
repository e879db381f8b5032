// DDS, TGA and BMP reading into textures, without a GL context.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"
#include "Shared/Elements/osExcept.h"
#include "support/TestPictures.h"
#include "tools/texgen/TexGen.h"

using namespace Quorvel;
using texgen::Bytes;

namespace {

// Colours exact in 565 (red and blue multiples of 8, green of 4).
const uint32_t RED = 0xFFF80000, GREEN = 0xFF00FC00, BLUE = 0xFF0000F8, GREY = 0xFF808080;

// One flat colour for each level, wrapping round after four, so a DXT1 block holds it without loss
// and a texel hints at the level it came from. Level 4 is red again.
uint32_t levelColor(int level, int, int, int, int)
{
    static const uint32_t colors[4] = {RED, GREEN, BLUE, GREY};
    return colors[level % 4];
}

// Red grows with x and green with y in steps of 16, so (3, 2) gives 0xFF302040. From 16 on the
// products spill into the next byte: x = 99 gives 0x630, whose 6 vanishes in the full alpha, and y
// = 59 gives 0x3B0, whose 3 is or-ed into red, so (99, 59) is 0xFF33B040.
uint32_t gradient(int, int x, int y, int, int)
{
    return 0xFF000000u | (static_cast<uint32_t>(x * 16) << 16) | (static_cast<uint32_t>(y * 16) << 8) | 0x40;
}

// Fits decoded levels only, where a texel takes 4 bytes, and checks no bounds. Rows are rowBytes
// apart, and memcpy reads the value without needing mBase to be aligned.
uint32_t texel(const ID3DXTextureImp& t, int face, int level, int x, int y)
{
    const ID3DXTextureImp::MipRecord& r = t.mFaces[face][level];
    uint32_t v;
    std::memcpy(&v, r.mBase + y * r.rowBytes + x * 4, 4);
    return v;
}

struct Texture : ID3DXTextureImp {
    Texture() : ID3DXTextureImp(nullptr) {}
};

// Turns a reader's outcome into one string to compare: the message and the code with a space
// between, such as "bad file 100". Only osExcept is caught, so another exception fails the test.
std::string refusal(void (ID3DXTextureImp::*reader)(const uint8_t*, size_t), const Bytes& file)
{
    Texture t;
    try {
        (t.*reader)(file.data(), file.size());
    } catch (const osExcept& e) {
        return e.message() + " " + std::to_string(e.code());
    }
    return "accepted";
}

void set32(Bytes& b, size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

} // namespace

TEST(DXT1Block, ColoursInFourAndThreeColourModes)
{
    uint32_t c[4];
    // The first four bytes are two little-endian 565 colours, here 0xFFFF and 0x0000. The first
    // being the larger selects the mode with four colours.
    const uint8_t four[8] = {0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
    ID3DXTextureImp::GetColorBlockColors(four, c);
    EXPECT_EQ(c[0], 0xFFF8FCF8u); // shifted, not replicated
    EXPECT_EQ(c[1], 0xFF000000u);
    // Five bits shifted give 31 * 8 = 248 and six bits 63 * 4 = 252. Two thirds of these are 165
    // (0xA5) and 168 (0xA8), fractions dropped, and one third 82 and 84.
    EXPECT_EQ(c[2], 0xFFA5A8A5u); // two thirds towards colour 0
    EXPECT_EQ(c[3], 0xFF525452u);

    // Both colours are 0xF800. The first is not larger, so colour 2 is their mean, the same red,
    // and index 3 means transparent.
    const uint8_t three[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}; // equal colours
    ID3DXTextureImp::GetColorBlockColors(three, c);
    EXPECT_EQ(c[2], 0xFFF80000u);
    EXPECT_EQ(c[3], 0x00000000u) << "the transparent colour is transparent black";
}

TEST(DXT1Block, IndicesPickColoursByRowAndColumn)
{
    const uint32_t colors[4] = {1, 2, 3, 4};
    // Row y holds index (x + y) % 4 in column x.
    const uint8_t block[8] = {0, 0, 0, 0, 0xE4, 0x39, 0x4E, 0x93};
    uint32_t out[16];
    // The block's last four bytes are its rows, two bits a texel from the lowest up: 0xE4 is 11 10
    // 01 00, read as 0, 1, 2, 3. The 16 is the output's row length in bytes, and colours 1 to 4
    // make each output the index plus one.
    ID3DXTextureImp::DecodeColorBlock(reinterpret_cast<uint8_t*>(out), block, 16, colors);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out[y * 4 + x], static_cast<uint32_t>((x + y) % 4 + 1)) << x << "," << y;
}

TEST(DDSFile, DXT1DecodesEveryLevelInSoftware)
{
    Bytes file = texgen::ddsDXT1(16, 8, 5, levelColor);
    Texture t;
    t.ReadTextureFromDDS(file.data(), file.size());
    EXPECT_EQ(t.mWidth, 16);
    EXPECT_EQ(t.mHeight, 8);
    EXPECT_EQ(t.mDesc.Width, 16u);
    EXPECT_FALSE(t.mCompressed);
    // Each side halves and stops at 1. The last levels are smaller than a 4 x 4 block, so only the
    // part of the block that lies inside the level may be written.
    static const int sizes[5][2] = {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (int level = 0; level < 5; ++level) {
        const auto& r = t.mFaces[0][level];
        ASSERT_TRUE(r.hasData) << level;
        EXPECT_EQ(r.width, sizes[level][0]);
        EXPECT_EQ(r.height, sizes[level][1]);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                ASSERT_EQ(texel(t, 0, level, x, y), levelColor(level, 0, 0, 0, 0)) << level << ":" << x << "," << y;
    }
}

TEST(DDSFile, DXT1KeepsItsBlocksOnTheCompressedPath)
{
    Bytes file = texgen::ddsDXT1(256, 256, 9, levelColor);
    Texture t;
    t.ReadTextureFromDDSCompressed(file.data(), file.size());
    EXPECT_TRUE(t.mCompressed);
    EXPECT_EQ(t.mMipCount, 9u);
    EXPECT_EQ(t.mFaces[0][0].compressedSize, 64u * 64 * 8);
    EXPECT_EQ(t.mFaces[0][8].compressedSize, 8u); // 1 x 1 still a whole block
    EXPECT_EQ(std::memcmp(t.mFaces[0][0].mBase, file.data() + 128, 8), 0);
    EXPECT_EQ(t.mFaces[0][8].mBase + 8, t.mRawData + t.mRawDataSize);
}

TEST(DDSFile, RGBHonoursTheChannelMasks)
{
    Bytes file = texgen::ddsRGB(8, 4, 1, gradient); // stored blue, green, red, alpha
    Texture t;
    t.ReadTextureFromDDS(file.data(), file.size());
    EXPECT_EQ(texel(t, 0, 0, 3, 2), gradient(0, 3, 2, 8, 4));
    EXPECT_EQ(texel(t, 0, 0, 7, 3), gradient(0, 7, 3, 8, 4));
    EXPECT_TRUE(t.mOwnsRawData);
}

TEST(DDSFile, MipCountIsBoundedByTheChain)
{
    Bytes file = texgen::ddsDXT1(4, 4, 3, levelColor);
    // Offset 28 holds the mip count. A 4 x 4 texture has only levels of 4, 2 and 1, so the huge
    // count must come down to 3 instead of sending the reader past the data.
    set32(file, 28, 0x7FFFFFFF);
    Texture t;
    t.ReadTextureFromDDSCompressed(file.data(), file.size());
    EXPECT_EQ(t.mMipCount, 3u);
}

TEST(DDSFile, RefusesWhatItCannotRead)
{
    Bytes dxt1 = texgen::ddsDXT1(16, 16, 1, levelColor);
    Bytes rgb = texgen::ddsRGB(8, 8, 1, gradient);
    auto with = [](Bytes b, size_t at, uint32_t v) { set32(b, at, v); return b; };
    Bytes cut = dxt1;
    cut.resize(cut.size() - 1);
    Bytes cube = with(dxt1, 112, 0x200);
    set32(cube, 108, 0x1008);
    // Each file is a good one changed or cut. Except for the cube, the number after the message is
    // the offending value or the file's length: the DXT1 file has 128 + 16 * 8 = 256 bytes, so cut
    // by one it reports 255.
    struct Case {
        const char* name;
        Bytes file;
        std::string expected;
    } cases[] = {
        {"header size", with(dxt1, 4, 100), "bad file 100"},
        {"height", with(dxt1, 12, 100), "DDS texture not 2^ size 100"},
        {"width", with(dxt1, 16, 0), "DDS texture not 2^ size 0"},
        {"huge", with(dxt1, 16, 1u << 20), "DDS texture not 2^ size 1048576"},
        {"DXT3", with(dxt1, 84, 0x33545844), "Unknown DDS format 861165636"},
        {"24-bit", with(rgb, 88, 24), "Unknown DDS RGB format 24"},
        {"cut short", cut, "bad file " + std::to_string(cut.size())},
        {"short header", Bytes(dxt1.begin(), dxt1.begin() + 100), "bad file 100"},
        {"cube", cube, "Cube Textures not supported. 0"},
    };
    // The switch is global, so it is saved here and put back at the end. At 0 it makes both
    // readers refuse the cube file for its kind.
    int savedCube = gSupportsCubeTextures;
    gSupportsCubeTextures = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(&ID3DXTextureImp::ReadTextureFromDDS, c.file), c.expected) << c.name;
        EXPECT_EQ(refusal(&ID3DXTextureImp::ReadTextureFromDDSCompressed, c.file), c.expected) << c.name;
    }
    // With cube maps, one face's data is not six.
    gSupportsCubeTextures = 1;
    // The file's 256 bytes hold one face, where six would need 128 + 6 * 128 = 896.
    EXPECT_EQ(refusal(&ID3DXTextureImp::ReadTextureFromDDS, cube), "bad file " + std::to_string(cube.size()));
    gSupportsCubeTextures = savedCube;
}

TEST(Pictures, TGAAndBMPDecodeToTheirPixels)
{
    // Nine pixels of 3 bytes make a row of 27, which BMP pads to 28 and TGA does not, so the odd
    // width shows up a wrong row length.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"tga 24", texgen::tga(9, 5, 24, false, gradient)},
        {"tga 32 rle", texgen::tga(9, 5, 32, true, gradient)},
        {"bmp 24", texgen::bmp(9, 5, 24, gradient)},
        {"bmp 32", texgen::bmp(9, 5, 32, gradient)},
    };
    for (const Case& c : cases) {
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(PictureReaders::read(c.file.data(), c.file.size(), picture, error)) << c.name << error;
        ASSERT_EQ(picture.width, 9);
        ASSERT_EQ(picture.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(picture.texels[y * 9 + x], gradient(0, x, y, 9, 5)) << c.name << " " << x << "," << y;
    }
}

TEST(Pictures, TGASniffingAndRefusals)
{
    Bytes good = texgen::tga(4, 4, 24, false, gradient);
    EXPECT_TRUE(PictureReaders::looksLikeTGA(good.data(), good.size()));
    EXPECT_FALSE(PictureReaders::looksLikeTGA(good.data(), 20)) << "20 bytes are never a TGA";
    Bytes badType = good;
    badType[2] = 4;
    EXPECT_FALSE(PictureReaders::looksLikeTGA(badType.data(), badType.size()));

    DecodedPicture picture;
    std::string error;
    Bytes cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(PictureReaders::readTGA(cut.data(), cut.size(), picture, error));
    EXPECT_EQ(error, "TGA pixel data cut short");
    Bytes rle = texgen::tga(4, 4, 24, true, gradient);
    rle[18] = 0xFF; // a run of 128 in a 16-pixel picture
    EXPECT_FALSE(PictureReaders::readTGA(rle.data(), rle.size(), picture, error));
    EXPECT_EQ(error, "TGA run past the image");
    Bytes bmp = texgen::bmp(4, 4, 24, gradient);
    bmp[30] = 1; // run-length compression
    EXPECT_FALSE(PictureReaders::readBMP(bmp.data(), bmp.size(), picture, error));
    EXPECT_EQ(error, "BMP compression 1 not supported");
}

TEST(Pictures, APictureFillsTheTopLeftOfItsPowerOfTwoTexture)
{
    Bytes file = texgen::bmp(100, 60, 24, gradient);
    Texture t;
    t.ReadTextureFromPicture(file.data(), file.size());
    EXPECT_EQ(t.mWidth, 128);
    EXPECT_EQ(t.mHeight, 64);
    // mWidth and mHeight are the texture's size in powers of two, while mDesc keeps the picture's.
    EXPECT_EQ(t.mDesc.Width, 100u);
    EXPECT_EQ(t.mDesc.Height, 60u);
    EXPECT_EQ(texel(t, 0, 0, 99, 59), gradient(0, 99, 59, 100, 60));
    EXPECT_EQ(texel(t, 0, 0, 100, 0), 0u) << "transparent black beyond the picture";
    EXPECT_EQ(texel(t, 0, 0, 0, 60), 0u);
    Windows::D3DXIMAGE_INFO info;
    t.GetSourceImageInfo(&info);
    EXPECT_EQ(info.Width, 100u);
    EXPECT_EQ(info.Height, 60u);
}

TEST(TextureLayout, MipChainSizesAndSoftwareFill)
{
    EXPECT_EQ(ID3DXTextureImp::CalcPowerTwoSize(0), 0);
    EXPECT_EQ(ID3DXTextureImp::CalcPowerTwoSize(1), 1);
    EXPECT_EQ(ID3DXTextureImp::CalcPowerTwoSize(100), 128);
    EXPECT_EQ(ID3DXTextureImp::CalcPowerTwoSize(128), 128);

    Texture t;
    t.mWidth = 8;
    t.mHeight = 2;
    t.MakeRawDataBlock();
    EXPECT_EQ(t.mMipCount, 4u); // 8x2, 4x1, 2x1, 1x1
    EXPECT_EQ(t.mMips[3].width, 1);
    EXPECT_EQ(t.mMips[1].mBase, t.mMips[0].mBase + 8 * 4 * 2);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y) {
            uint32_t v = x < 4 ? 0xFF000000u : 0xFF0000FFu;
            std::memcpy(t.mMips[0].mBase + y * 32 + x * 4, &v, 4);
        }
    t.mMips[0].hasData = true;
    t.FillMipMaps();
    EXPECT_EQ(texel(t, 0, 1, 0, 0), 0xFF000000u);
    EXPECT_EQ(texel(t, 0, 1, 3, 0), 0xFF0000FFu);
    // Level 1 is black, black, blue, blue and level 2 black, blue. The mean of those is 255 / 2 =
    // 127.5, cut to 0x7F.
    EXPECT_EQ(texel(t, 0, 3, 0, 0), 0xFF00007Fu) << "the mean of the whole level 0";

    t.mRequestedWidth = 4;
    int w = 0, h = 0;
    EXPECT_TRUE(t.WillRescaleImage(&w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
}

// Mutated files must be read or refused, never crash or read out of bounds.
TEST(TextureFuzz, MutatedFilesAreReadOrRefused)
{
    const Bytes seeds[] = {texgen::ddsDXT1(16, 16, 5, gradient), texgen::ddsRGB(8, 8, 4, gradient),
                           texgen::tga(7, 5, 32, true, gradient), texgen::tga(7, 5, 24, false, gradient),
                           texgen::bmp(7, 5, 24, gradient), texgen::bmp(7, 5, 32, gradient)};
    // The fixed seed gives the same 2400 files on each run, so a failure can be repeated.
    std::mt19937 random(20261213);
    int refused = 0;
    for (const Bytes& seed : seeds) {
        for (int round = 0; round < 400; ++round) {
            Bytes file = seed;
            int edits = 1 + random() % 4;
            for (int e = 0; e < edits; ++e) {
                size_t at = random() % file.size();
                // About one edit in three writes 0xFF, which drives sizes and counts to their
                // extremes more often than evenly random bytes would.
                file[at] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
            }
            if (random() % 5 == 0)
                file.resize(random() % file.size());
            Texture t;
            try {
                // The length is tested first so that memcmp stays inside a file cut short. A file
                // whose signature was changed goes to the picture reader instead.
                if (file.size() > 4 && std::memcmp(file.data(), "DDS ", 4) == 0) {
                    if (round % 2)
                        t.ReadTextureFromDDS(file.data(), file.size());
                    else
                        t.ReadTextureFromDDSCompressed(file.data(), file.size());
                } else {
                    t.ReadTextureFromPicture(file.data(), file.size());
                }
            } catch (const osExcept&) {
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(DDSFile, CubeFilesLoadSixFacesWhenCubeMapsWork)
{
    Bytes face = texgen::ddsDXT1(8, 8, 1, levelColor);
    Bytes cube = face;
    // The six faces share one header: the first comes with it, and the other five add only their
    // 32 bytes, four blocks each. Face 5 therefore starts at byte 160 of the raw data.
    for (int f = 1; f < 6; ++f)
        cube.insert(cube.end(), face.begin() + 128, face.end());
    set32(cube, 108, 0x1008);
    set32(cube, 112, 0x200);
    int saved = gSupportsCubeTextures;
    gSupportsCubeTextures = 1;
    Texture packed, decoded;
    packed.ReadTextureFromDDSCompressed(cube.data(), cube.size());
    decoded.ReadTextureFromDDS(cube.data(), cube.size());
    gSupportsCubeTextures = saved;
    EXPECT_EQ(packed.mTarget, static_cast<unsigned>(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(packed.mFaces[5][0].hasData);
    EXPECT_EQ(packed.mFaces[5][0].mBase, packed.mRawData + 5 * 32);
    EXPECT_TRUE(decoded.mCube);
    EXPECT_EQ(texel(decoded, 5, 0, 7, 7), RED);
}

TEST(Pictures, PNGGoesThroughTheHostDecoder)
{
    std::string png = korvane_test::pngBytes(5, 3);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(PictureReaders::read(reinterpret_cast<const uint8_t*>(png.data()), png.size(), picture, error));
    uint8_t rgba[4];
    korvane_test::testPixel(4, 2, rgba);
    // The test pixel comes as red, green, blue, alpha bytes, while a texel has alpha in its top
    // byte, then red, green and blue. (4, 2) is the last pixel of 5 x 3, index 14, so the row
    // order counts too.
    uint32_t expected = (static_cast<uint32_t>(rgba[3]) << 24) | (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    EXPECT_EQ(picture.texels[2 * 5 + 4], expected);
}
