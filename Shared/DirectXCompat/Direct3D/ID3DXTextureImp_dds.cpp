// DDS files: DXT1 (kept compressed or decoded) and uncompressed RGB.
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"

#include <cstdlib>
#include <cstring>

#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"
#include "include/XByteReader.h"

namespace Quorvel {

namespace {

// The 4 magic bytes and the 124 byte header that readHeader insists on; pixel data starts right
// after.
const size_t HEADER = 128;

Logging& ddsLog()
{
    static Logging channel("code", "ID3DXTextureImp_dds", Logging::Error);
    return channel;
}

[[noreturn]] void refuse(const char* message, int code)
{
    throw osExcept(message, code, __FILE__, __LINE__);
}

bool powerOfTwo(uint32_t v)
{
    // v & (v - 1) clears the lowest set bit: 64 leaves 0, 96 leaves 64. Zero has to be ruled out
    // by itself.
    return v && (v & (v - 1)) == 0;
}

// The header's facts, checked against the data.
struct DDSHeader {
    uint32_t width, height, levels, faces, fourCC, pfFlags, bitCount, masks[4];
    bool cube;
};

uint32_t blockBytes(uint32_t w, uint32_t h)
{
    // A DXT1 block is 8 bytes for 4 x 4 pixels, and part blocks count whole: 10 x 6 takes 3 * 2 *
    // 8 = 48 bytes, 1 x 1 still 8.
    return ((w + 3) / 4) * ((h + 3) / 4) * 8;
}

uint32_t maxLevels(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    while ((w > 1 || h > 1) && n < static_cast<uint32_t>(ID3DXTextureImp::MAX_LEVELS)) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

DDSHeader readHeader(const uint8_t* data, size_t length)
{
    if (!data || length < HEADER)
        refuse("bad file", static_cast<int>(length));
    // The header's words in file order; the length was checked above.
    Windows::XByteReader in(data, HEADER);
    uint32_t size = 0, flags = 0, levels = 0, caps = 0, caps2 = 0;
    DDSHeader h{};
    in.Skip(4);
    in.U32(size);
    in.U32(flags);
    in.U32(h.height);
    in.U32(h.width);
    in.Skip(8);
    in.U32(levels);
    in.Skip(48);
    in.U32(h.pfFlags);
    in.U32(h.fourCC);
    in.U32(h.bitCount);
    for (uint32_t& mask : h.masks)
        in.U32(mask);
    in.U32(caps);
    in.U32(caps2);
    if (size != 124)
        refuse("bad file", static_cast<int>(size));
    if (!powerOfTwo(h.height) || h.height > static_cast<uint32_t>(ID3DXTextureImp::MAX_SIDE))
        refuse("DDS texture not 2^ size", static_cast<int>(h.height));
    if (!powerOfTwo(h.width) || h.width > static_cast<uint32_t>(ID3DXTextureImp::MAX_SIDE))
        refuse("DDS texture not 2^ size", static_cast<int>(h.width));
    h.levels = 1;
    // The file's count is used only when all four bits are set; otherwise the file counts as one
    // level. A 64 x 64 file claiming 20 levels is cut to 7 below.
    if ((flags & 0x1) && (flags & 0x20000) && (caps & 0x8) && (caps & 0x400000))
        h.levels = levels;
    // A count beyond the chain down to 1 x 1 (or none) is not trusted.
    uint32_t most = maxLevels(h.width, h.height);
    if (h.levels < 1 || h.levels > most)
        h.levels = h.levels < 1 ? 1 : most;
    h.cube = (flags & 0x1) && (caps & 0x8) && (caps2 & 0x200);
    // The count is six whatever else caps2 holds, so a cube file has to bring data for six faces,
    // which dxt1Bytes adds up.
    h.faces = h.cube ? 6 : 1;
    return h;
}

bool isDXT1(const DDSHeader& h)
{
    return std::memcmp(&h.fourCC, "DXT1", 4) == 0;
}

// Bytes of DXT1 data the header's faces and levels need.
size_t dxt1Bytes(const DDSHeader& h)
{
    // For 8 x 8 with 4 levels this gives 32 + 8 + 8 + 8 = 56 bytes, and 336 for a cube.
    size_t total = 0;
    uint32_t w = h.width, hh = h.height;
    for (uint32_t j = 0; j < h.levels; ++j) {
        total += blockBytes(w, hh);
        w = w > 1 ? w / 2 : 1;
        hh = hh > 1 ? hh / 2 : 1;
    }
    return total * h.faces;
}

uint32_t channel(uint32_t v, uint32_t mask)
{
    return PictureReaders::maskedChannel(v, mask);
}

} // namespace

// Common steps of both readers after the header: sizes, size query, cube.
static bool startDDS(ID3DXTextureImp& t, const DDSHeader& h)
{
    t.mSourceWidth = t.mWidth = static_cast<int>(h.width);
    t.mSourceHeight = t.mHeight = static_cast<int>(h.height);
    t.mDesc.Width = h.width;
    t.mDesc.Height = h.height;
    t.mBytesPerPixel = 4;
    // -2 asks for the sizes only: they are stored by now, and the false result makes the reader
    // return without making a raw data block.
    if (t.mRequestedLevels == -2)
        return false;
    if (h.cube) {
        if (!gSupportsCubeTextures)
            refuse("Cube Textures not supported.", 0);
        // mCube has to be set before MakeRawDataBlock, which reserves six faces by it, and mTarget
        // before UploadBaseMipmap binds the texture.
        t.mCube = true;
        t.mTarget = GL_TEXTURE_CUBE_MAP;
    }
    return true;
}

void ID3DXTextureImp::ReadTextureFromDDSCompressed(const uint8_t* data, size_t length)
{
    DDSHeader h = readHeader(data, length);
    // Whatever is not plain DXT1 goes to the other reader, which reads the header afresh and
    // decodes or refuses it.
    if (!isDXT1(h) || (h.pfFlags & 0x40)) {
        ReadTextureFromDDS(data, length);
        return;
    }
    if (!startDDS(*this, h))
        return;
    ddsLog().debug("File has %u mipmaps!", h.levels);
    size_t need = dxt1Bytes(h);
    // readHeader has made sure that length is at least HEADER, so the subtraction cannot wrap
    // round.
    if (need > length - HEADER)
        refuse("bad file", static_cast<int>(length));
    if (mOwnsRawData)
        std::free(mRawData);
    mRawData = static_cast<uint8_t*>(std::malloc(need));
    if (!mRawData)
        refuse("No mem for raw data!", 0);
    std::memcpy(mRawData, data + HEADER, need);
    mRawDataSize = need;
    mOwnsRawData = true;
    mCompressed = true;
    // This format carries no alpha: index 3 of a three-colour block samples as opaque black,
    // whereas the decoding reader makes it transparent black.
    mInternalFormat = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    mPixelFormat = mPixelType = 0;
    mMipCount = h.levels;
    std::memset(mMips, 0, sizeof mMips);
    uint8_t* at = mRawData;
    // A face's levels lie together and the next face follows. rowBytes stays 0, as uploadToGL
    // sends compressed levels by compressedSize.
    for (uint32_t f = 0; f < h.faces; ++f) {
        mFaces[f] = &mMips[f * MAX_LEVELS];
        uint32_t w = h.width, hh = h.height;
        for (uint32_t j = 0; j < h.levels; ++j) {
            MipRecord& r = mFaces[f][j];
            r.width = static_cast<int>(w);
            r.height = static_cast<int>(hh);
            r.mBase = at;
            r.compressedSize = blockBytes(w, hh);
            r.hasData = true;
            at += r.compressedSize;
            w = w > 1 ? w / 2 : 1;
            hh = hh > 1 ? hh / 2 : 1;
        }
    }
}

void ID3DXTextureImp::ReadTextureFromDDS(const uint8_t* data, size_t length)
{
    DDSHeader h = readHeader(data, length);
    // Checked ahead of startDDS, so a file refused here leaves the texture's sizes alone, even
    // when only the sizes were asked for.
    if (h.pfFlags & 0x40) {
        if (h.bitCount != 32)
            refuse("Unknown DDS RGB format", static_cast<int>(h.bitCount));
        if (h.cube)
            refuse("Cubemap from flat file not supported yet.", 0);
    }
    if (!startDDS(*this, h))
        return;
    if (h.pfFlags & 0x40) {
        if (static_cast<size_t>(h.width) * h.height * 4 > length - HEADER)
            refuse("bad file", static_cast<int>(length));
        MakeRawDataBlock();
        bool alpha = (h.pfFlags & 0x1) && h.masks[3];
        bool masks = h.masks[0] || h.masks[1] || h.masks[2];
        const uint8_t* p = data + HEADER;
        for (uint32_t y = 0; y < h.height; ++y) {
            auto* row = reinterpret_cast<uint8_t*>(mMips[0].mBase + y * mMips[0].rowBytes);
            for (uint32_t x = 0; x < h.width; ++x, p += 4) {
                uint32_t v = Windows::LoadLE32(p);
                // Without colour or alpha masks the bytes are taken as red, green, blue, alpha: 10
                // 20 30 40 (hex) becomes 0x40102030. With colour masks but no usable alpha mask
                // the pixel is opaque.
                uint32_t r = masks ? channel(v, h.masks[0]) : p[0];
                uint32_t g = masks ? channel(v, h.masks[1]) : p[1];
                uint32_t b = masks ? channel(v, h.masks[2]) : p[2];
                uint32_t a = alpha ? channel(v, h.masks[3]) : (masks ? 255 : p[3]);
                uint32_t texel = (a << 24) | (r << 16) | (g << 8) | b;
                std::memcpy(row + x * 4, &texel, 4);
            }
        }
        // This pair reads a texel as a 32-bit word with alpha on top, then red, green and blue,
        // just as it was packed, whatever the byte order.
        mPixelFormat = GL_BGRA;
        mPixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
        mInternalFormat = GL_RGBA;
        mMips[0].hasData = true;
        DebugSave("DDS Raw");
        return;
    }
    if (!isDXT1(h))
        refuse("Unknown DDS format", static_cast<int>(h.fourCC));
    if (dxt1Bytes(h) > length - HEADER)
        refuse("bad file", static_cast<int>(length));
    MakeRawDataBlock();
    bool shrinking = WillRescaleImage(nullptr, nullptr);
    const uint8_t* at = data + HEADER;
    for (uint32_t f = 0; f < h.faces; ++f) {
        uint32_t w = h.width, hh = h.height;
        for (uint32_t j = 0; j < h.levels; ++j) {
            MipRecord& r = mFaces[f][j];
            // When the picture will shrink, UploadBaseMipmap uses level 0 alone, so decoding the
            // others would be wasted. Cube files are not rescaled and keep theirs.
            bool decode = j < mMipCount && !(shrinking && j > 0 && h.faces == 1);
            uint32_t bw = (w + 3) / 4, bh = (hh + 3) / 4;
            for (uint32_t by = 0; decode && by < bh; ++by)
                for (uint32_t bx = 0; bx < bw; ++bx) {
                    const uint8_t* block = at + (by * bw + bx) * 8;
                    uint32_t colors[4];
                    GetColorBlockColors(block, colors);
                    // The block is decoded aside because a level may be smaller than it: a 2 x 2
                    // level has room for only 4 of the 16 pixels.
                    uint8_t pixels[64];
                    DecodeColorBlock(pixels, block, 16, colors);
                    // Only the block's pixels inside the level are kept.
                    for (uint32_t y = 0; y < 4 && by * 4 + y < hh; ++y)
                        for (uint32_t x = 0; x < 4 && bx * 4 + x < w; ++x)
                            std::memcpy(r.mBase + (by * 4 + y) * r.rowBytes + (bx * 4 + x) * 4,
                                        pixels + y * 16 + x * 4, 4);
                }
            if (decode)
                r.hasData = true;
            // Levels that were not decoded still take up room in the file, so the position moves
            // on either way.
            at += blockBytes(w, hh);
            w = w > 1 ? w / 2 : 1;
            hh = hh > 1 ? hh / 2 : 1;
        }
    }
    mPixelFormat = GL_BGRA;
    mPixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
    mInternalFormat = GL_RGBA;
    DebugSave("DDS Decomp");
}

void ID3DXTextureImp::GetColorBlockColors(const uint8_t* block, uint32_t colors[4])
{
    uint32_t v0 = Windows::LoadLE16(block), v1 = Windows::LoadLE16(block + 2);
    uint32_t c[2][3];
    for (int i = 0; i < 2; ++i) {
        uint32_t v = i ? v1 : v0;
        // The 5 and 6 bit channels are only scaled up, so the brightest values are 248 and 252:
        // 0xFFFF gives 0xFFF8FCF8.
        c[i][0] = ((v >> 11) & 31) * 8;
        c[i][1] = ((v >> 5) & 63) * 4;
        c[i][2] = (v & 31) * 8;
    }
    auto pack = [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (a << 24) | (r << 16) | (g << 8) | b; };
    colors[0] = pack(c[0][0], c[0][1], c[0][2], 255);
    colors[1] = pack(c[1][0], c[1][1], c[1][2], 255);
    // The order of the two stored colours picks the mode. Reds of 240 and 0 give 160 and 80 in
    // between when v0 is greater; otherwise there is one middle colour, 120, and index 3 is
    // transparent.
    if (v0 > v1) {
        colors[2] = pack((2 * c[0][0] + c[1][0]) / 3, (2 * c[0][1] + c[1][1]) / 3, (2 * c[0][2] + c[1][2]) / 3, 255);
        colors[3] = pack((c[0][0] + 2 * c[1][0]) / 3, (c[0][1] + 2 * c[1][1]) / 3, (c[0][2] + 2 * c[1][2]) / 3, 255);
    } else {
        colors[2] = pack((c[0][0] + c[1][0]) / 2, (c[0][1] + c[1][1]) / 2, (c[0][2] + c[1][2]) / 2, 255);
        colors[3] = 0; // transparent black
    }
}

void ID3DXTextureImp::DecodeColorBlock(uint8_t* dest, const uint8_t* block, unsigned stride, const uint32_t colors[4])
{
    for (int y = 0; y < 4; ++y) {
        // One byte holds a row, two bits a pixel, the leftmost in the lowest bits: 0xE4 picks
        // colours 0, 1, 2, 3. The stride is in bytes and must be at least 16, or rows overlap.
        uint8_t bits = block[4 + y];
        for (int x = 0; x < 4; ++x)
            std::memcpy(dest + y * stride + x * 4, &colors[(bits >> (2 * x)) & 3], 4);
    }
}

} // namespace Quorvel
