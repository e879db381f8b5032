/*
 * Turns a TerrainSpec into the bytes of a whole terrain and puts them into a memory stream. Build
 * appends the sizes, patches, height grid, pictures, forest records and coast to one Bytes; nested
 * parts are first gathered in a Bytes of their own, then added with their length in front. The
 * order of the writes is the format itself, so moving or adding a field shifts all that follows it
 * for the reader.
 */
#pragma once
// Small terrain streams for the terrain tests, written field by field the
// way map files hold them.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "include/stream.h"
#include "tools/mapgen/PngImage.h"

namespace terrain_test {

// The defaults give a land 8 x 30 = 240 wide and 8 x 17 = 136 deep, cut into four patches of 120 x
// 68.
struct TerrainSpec {
    uint32_t columns = 8, halfRows = 8;
    float w = 30.0f, h = 17.0f, water = 0.0f;
    int across = 2, down = 2;
    int texturesPerPatch = 1;
    MapGen::Rgb patchColour{10, 200, 30};
    int hmWidth = 4, hmHeight = 4;
    // Row by row; empty gives a slope rising 1 per sample to the east.
    std::vector<float> heights;
    int forest = 2;
    bool coast = true;
    // The alpha of one texel of the water's picture.
    unsigned char waterAlpha = 255;
};

class Bytes {
public:
    // Lowest byte first whatever the host's own order: 0x01020304 is stored as 04 03 02 01.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back((unsigned char)(v >> (8 * i)));
    }
    void F(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    // Bits above the sixteenth are dropped: 0x12345 is stored as 45 23.
    void U16(unsigned v)
    {
        data.push_back((unsigned char)(v & 0xFF));
        data.push_back((unsigned char)(v >> 8));
    }
    void Raw(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        data.insert(data.end(), b, b + n);
    }
    void Block(const std::vector<unsigned char>& b)
    {
        U32((uint32_t)b.size());
        data.insert(data.end(), b.begin(), b.end());
    }
    std::vector<unsigned char> data;
};

inline std::vector<unsigned char> Picture(MapGen::Rgb colour, unsigned char alpha = 255)
{
    std::vector<unsigned char> out;
    std::string error;
    MapGen::PngImage picture(2, 2, colour);
    // Only this texel takes the given alpha.
    picture.Set(1, 1, colour, alpha);
    picture.Encode(out, error);
    return out;
}

// A flat quad over the patch's rectangle at height 0.
inline void Patch(Bytes& out, const TerrainSpec& s, int px, int py)
{
    const float pw = s.columns * s.w / s.across, pd = s.halfRows * s.h / s.down;
    // Rows run towards -z: by default patch (1, 1) spans x 120 to 240 and z -68 to -136.
    const float x0 = px * pw, x1 = x0 + pw, z0 = -py * pd, z1 = z0 - pd;
    Bytes vb;
    vb.Raw("VB00", 4);
    vb.U32(4);
    vb.U32(5);
    const float corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
    for (const auto& c : corners)
        for (float f : {c[0], 0.0f, c[1], 0.0f, 1.0f, 0.0f})
            vb.F(f);
    Bytes ib;
    ib.Raw("IB00", 4);
    ib.U32(4);
    ib.U32(0);
    for (unsigned i : {0u, 1u, 2u, 3u})
        ib.U16(i);
    out.Block(vb.data);
    out.Block(ib.data);
    out.U32((uint32_t)s.texturesPerPatch);
    // Textures after the first are magenta, so a test can tell by colour which one was used.
    for (int t = 0; t < s.texturesPerPatch; ++t)
        out.Block(Picture(t == 0 ? s.patchColour : MapGen::Rgb{255, 0, 255}));
}

inline std::vector<unsigned char> Build(const TerrainSpec& s)
{
    Bytes out;
    out.U32(s.columns);
    out.U32(s.halfRows);
    out.F(s.w);
    out.F(s.h);
    out.F(s.water);
    out.U32((uint32_t)s.across);
    out.U32((uint32_t)s.down);
    // Patches go column by column: (0,0), (0,1), (1,0), (1,1).
    for (int x = 0; x < s.across; ++x)
        for (int y = 0; y < s.down; ++y)
            Patch(out, s, x, y);
    Bytes hm;
    hm.U16((unsigned)s.hmWidth);
    hm.U16((unsigned)s.hmHeight);
    // Heights, if given, must hold at least hmWidth x hmHeight values, as the index is not
    // checked. The default slope gives sample 5 of a 4-wide grid the height 1.
    for (int i = 0; i < s.hmWidth * s.hmHeight; ++i)
        hm.F(s.heights.empty() ? (float)(i % s.hmWidth) : s.heights[(size_t)i]);
    out.Block(hm.data);
    const MapGen::Rgb mapColours[4] = {{0, 0, 200}, {0, 0, 100}, {100, 150, 250}, {128, 128, 128}};
    // The address comparison picks out the first picture, which works only while c is a reference
    // into the array.
    for (const MapGen::Rgb& c : mapColours)
        out.Block(Picture(c, &c == mapColours ? s.waterAlpha : 255));
    for (int i = 0; i < 62; ++i)
        out.F(0.5f * i);
    out.U32((uint32_t)s.forest);
    // Each record takes 4 + 12 + 132 = 148 bytes. The last 33 values tell record and place: 1005
    // is value 5 of record 1.
    for (int r = 0; r < s.forest; ++r) {
        out.U32(300 + r);
        out.F(10.0f * r);
        out.F(1.0f);
        out.F(-5.0f);
        for (int w = 0; w < 33; ++w)
            out.U32((uint32_t)(1000 * r + w));
    }
    // Without a coast the stream ends at this 0.
    out.U32(s.coast ? 1 : 0);
    if (s.coast) {
        out.U32(2);
        for (float f : {0.25f, 99.0f, -0.5f, 0.75f, 99.0f, -0.25f})
            out.F(f);
    }
    return out.data;
}

// The bytes as a stream positioned at their start.
inline void Fill(Windows::XMemoryStream& stream, const std::vector<unsigned char>& bytes)
{
    if (!bytes.empty())
        stream.Write(bytes.data(), (int)bytes.size());
    // Writing leaves the position at the end, where a reader would find nothing.
    stream.Seek(0, Windows::SM_BEGIN);
}

} // namespace terrain_test
