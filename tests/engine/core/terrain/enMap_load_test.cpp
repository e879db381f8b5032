// Bad terrain streams: every count, index and size is checked against the
// data, and a refused stream leaves an empty map and a message.

#include <cstdint>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"

using namespace Windows;
using terrain_test::TerrainSpec;

namespace {

// Runs the bytes through a memory stream and passes on the map's own result: 0 for a loaded map,
// anything else for a refusal.
int Load(enMap& map, const std::vector<unsigned char>& bytes)
{
    XMemoryStream stream;
    terrain_test::Fill(stream, bytes);
    return map.Load(&stream);
}

// Overwrites four bytes in place, lowest byte first, so the stream keeps its length and the
// offsets after it stay valid. The byte at + 3 must lie inside the vector.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (unsigned char)(v >> (8 * i));
}

uint32_t Get32(const std::vector<unsigned char>& b, size_t at)
{
    // The top byte needs the cast: from 0x80 up, shifted by 24 it would no longer fit the int that
    // a byte is promoted to.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Offsets in the stream of the default spec.
const size_t PATCHES_ACROSS = 20;
const size_t FIRST_VB_SIZE = 28;
const size_t FIRST_VB = 32;              // the chunk's tag
// The 12 bytes are the tag, the vertex count at + 4 and the vertex type at + 8; four vertices of
// 24 bytes follow, so this is 32 + 12 + 96 = 140.
const size_t FIRST_IB_SIZE = FIRST_VB + 12 + 4 * 24;

// The index block's length is read from the stream, so this must be called before a test spoils
// that size word.
size_t FirstTextureCount(const std::vector<unsigned char>& b)
{
    return FIRST_IB_SIZE + 4 + Get32(b, FIRST_IB_SIZE);
}

} // namespace

TEST(TerrainStreamChecks, RefusesWhatDoesNotFitTheData)
{
    const std::vector<unsigned char> good = terrain_test::Build(TerrainSpec());
    // Each case spoils one thing in a good stream and names a part of the message expected for it.
    // Block sizes stand on both sides of the buffer's limit: 4202501 is too large at once, 4202500
    // passes that check and then runs out of data. The wrapping count, 0x80000001 vertices of 24
    // bytes, comes to just 24 in 32 bits.
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> spoil;
        const char* message;
    } cases[] = {
        {"no patches", [](auto& b) { Put32(b, PATCHES_ACROSS, 0); }, "no patches"},
        {"too many patches", [](auto& b) { Put32(b, PATCHES_ACROSS, 100000); }, "out of range"},
        {"negative patches", [](auto& b) { Put32(b, PATCHES_ACROSS, 0xFFFFFFFF); }, "out of range"},
        {"no terrain width", [](auto& b) { Put32(b, 0, 0); }, "terrain size"},
        {"block beyond the buffer", [](auto& b) { Put32(b, FIRST_VB_SIZE, 4202501); }, "larger than"},
        {"block beyond the stream", [](auto& b) { Put32(b, FIRST_VB_SIZE, 4202500); }, "ends inside"},
        {"vertex count too large", [](auto& b) { Put32(b, FIRST_VB + 4, 5); }, "count does not match"},
        {"vertex count wrapping", [](auto& b) { Put32(b, FIRST_VB + 4, 0x80000001u); }, "count does not match"},
        {"vertex type", [](auto& b) { Put32(b, FIRST_VB + 8, 1); }, "type 5"},
        {"vertex tag", [](auto& b) { b[FIRST_VB] = 'X'; }, "no \"VB00\""},
        {"index names no vertex",
         [](auto& b) { b[FIRST_IB_SIZE + 4 + 12] = 4; }, "names no vertex"},
        {"negative texture count",
         [](auto& b) { Put32(b, FirstTextureCount(b), 0xFFFFFFFF); }, "out of range"},
        {"huge texture count",
         [](auto& b) { Put32(b, FirstTextureCount(b), 1u << 30); }, "out of range"},
        {"texture no picture",
         [](auto& b) { b[FirstTextureCount(b) + 8] ^= 0xFF; }, "no picture"},
        {"stream cut short", [](auto& b) { b.resize(b.size() - 3); }, "ends inside"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        c.spoil(bytes);
        enMap map;
        EXPECT_NE(0, Load(map, bytes)) << c.name;
        EXPECT_NE(std::string::npos, map.GetLastError().find(c.message))
            << c.name << ": " << map.GetLastError();
        EXPECT_EQ(0, map.GetPatchesAcross()) << c.name;
        EXPECT_FALSE(map.GetHeightMap()) << c.name;
    }
    // The unspoilt stream must load; otherwise the refusals above would prove nothing.
    enMap map;
    EXPECT_EQ(0, Load(map, good)) << map.GetLastError();
}

TEST(TerrainStreamChecks, LaterCountsAreBounded)
{
    // Without a coast the stream ends in that count, so a bad value has no data behind it. The
    // values tried are -1 when read as signed, the largest signed number, and a modest 70000.
    TerrainSpec spec;
    spec.coast = false;
    std::vector<unsigned char> bytes = terrain_test::Build(spec);
    // The last word is the coast's polyline count, before it the forest.
    for (uint32_t bad : {0xFFFFFFFFu, 0x7FFFFFFFu, 70000u}) {
        std::vector<unsigned char> b = bytes;
        Put32(b, b.size() - 4, bad);
        enMap map;
        EXPECT_NE(0, Load(map, b)) << bad;
    }
    // With no forest entries only the coast's count follows the forest's, which puts the forest's
    // count 8 bytes before the end.
    spec.forest = 0;
    bytes = terrain_test::Build(spec);
    Put32(bytes, bytes.size() - 8, 1u << 31);
    enMap map;
    EXPECT_NE(0, Load(map, bytes));
    EXPECT_NE(std::string::npos, map.GetLastError().find("forest"));
}

TEST(TerrainStreamChecks, MutatedStreamsNeverCrash)
{
    TerrainSpec spec;
    spec.texturesPerPatch = 2;
    const std::vector<unsigned char> good = terrain_test::Build(spec);
    // The fixed seed gives the same 600 streams on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<unsigned char> bytes = good;
        const int changes = 1 + (int)(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: bytes[at] = (unsigned char)random(); break;
            case 1: bytes[at] ^= (unsigned char)(1u << (random() % 8)); break;
            default: bytes.resize(at); break;
            }
            // A cut at 0 leaves nothing to change, and the next random() % bytes.size() would
            // divide by zero.
            if (bytes.empty())
                break;
        }
        enMap map;
        // A changed stream may still be valid. Then the map must also answer a ray straight down
        // and a hex lookup at the point found, whatever heights it was given.
        if (Load(map, bytes) == 0) {
            ++loaded;
            D3DXVECTOR3 hit, origin(10, 100, -10), down(0, -1, 0);
            map.apiGetIntersectionPoint(&hit, &down, &origin);
            XPOS hex;
            map.WorldToLogic(hex, hit);
        } else {
            EXPECT_FALSE(map.GetLastError().empty());
        }
    }
    // Guards against a loader that refuses everything, which would never reach the queries above.
    EXPECT_GT(loaded, 0);
}
