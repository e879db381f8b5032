/*
 * Compares the records filled by InitializeMaterials with tables kept here: four materials cell by
 * cell, and the queue of every material. An expected value is zero unless the device has a
 * default, and the default holds unless the material lists a change. A state set by mistake is
 * therefore caught as well as one left out.
 */
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/render/enMaterial.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

// States are 32-bit words, so a float is compared by its bits: 1.0f is 0x3F800000. memcpy copies
// them without converting the value, as a cast would.
uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The device's defaults, copied by hand: non-zero render states, then the
// stage states of stage 0 and of the other stages (TEXCOORDINDEX aside).
const std::map<uint32_t, uint32_t> renderDefaults = {
    {7, 1}, {8, 3}, {9, 2}, {14, 1}, {16, 1}, {19, 2}, {20, 1}, {22, 3}, {23, 4}, {25, 8},
    {37, 0x3F800000}, {38, 0x3F800000}, {53, 1}, {54, 1}, {55, 1}, {56, 8}, {58, 0xFFFFFFFF},
    {59, 0xFFFFFFFF}, {60, 0xFFFFFFFF}, {136, 1}, {137, 1}, {141, 1}, {142, 1}, {145, 1},
    {146, 2}, {147, 2}, {153, 1}, {154, 0x3F800000}, {158, 0x3F800000}, {161, 1},
    {162, 0xFFFFFFFF}, {164, 0x3F800000}, {166, 0x42800000}, {168, 0xF}, {171, 1}, {172, 3},
    {173, 1},
};
// Stage 0 differs from the others in states 1 and 4, and state 11 holds the stage's own number, so
// no single table fits all eight.
std::map<uint32_t, uint32_t> stageDefaults(int stage)
{
    return {{1, stage == 0 ? 4u : 1u}, {2, 2}, {3, 1}, {4, stage == 0 ? 2u : 1u}, {5, 2}, {6, 1},
            {11, uint32_t(stage)}, {13, 1}, {14, 1}, {16, 1}, {17, 1}, {21, 0x3F800000},
            {25, 1}, {26, 1}, {27, 1}, {28, 1}};
}

// Holds only what differs from the defaults. A stage missing from the list is still checked,
// against plain defaults.
struct Expected {
    int material;
    uint32_t queue;
    uint32_t stages;
    std::map<uint32_t, uint32_t> render;
    std::vector<std::map<uint32_t, uint32_t>> stage;  // changes per stage
};

} // namespace

TEST(enMaterial, RecordsMatchTheTableCellForCell)
{
    // Static storage keeps this large table off the stack and zeroes it before it is filled.
    static enMaterialRecord records[EN_MATERIAL_COUNT];
    // Must exist before InitializeMaterials runs, to catch the asserts raised there.
    korvane_test::AssertCapture asserts;
    InitializeMaterials(records);
    EXPECT_TRUE(asserts.lines.empty());
    const Expected rows[] = {
        {4, 8, 1, {{15, 1}, {19, 3}, {20, 4}, {24, 255}, {25, 3}, {137, 0}}, {{{1, 2}}}},
        {23, 5, 1,
         {{15, 1}, {19, 5}, {20, 6}, {22, 1}, {24, 5}, {25, 5}, {27, 1}},
         {{{3, 0}, {4, 4}, {6, 0}, {16, 2}, {17, 2}, {18, 1}, {19, bits(-1.2f)}}}},
        {30, 2, 1, {{7, 0}, {22, 1}, {154, bits(4.5f)}}, {}},
        {36, 2, 4,
         {{19, 5}, {20, 6}, {27, 1}},
         {{{1, 2}, {3, 0}, {5, 3}, {13, 2}, {14, 2}, {16, 2}, {17, 2}, {18, 2}, {19, bits(-3.5f)}},
          {{7, bits(0.07f)}, {10, bits(-0.07f)}, {13, 2}, {14, 2}, {16, 2}, {17, 2}},
          {{13, 2}, {14, 2}, {16, 2}, {17, 2}, {18, 2}},
          {{13, 2}, {14, 2}, {16, 2}, {17, 2}, {18, 2}, {19, bits(-3.5f)}}}},
    };
    for (const Expected& e : rows) {
        const enMaterialRecord& r = records[e.material];
        EXPECT_EQ(r.nQueue, e.queue) << e.material;
        EXPECT_EQ(r.nStages, e.stages) << e.material;
        for (uint32_t s = 0; s < 174; ++s) {
            uint32_t want = renderDefaults.count(s) ? renderDefaults.at(s) : 0;
            // Tested by presence, not by value, because a change may be to 0: material 30 turns
            // state 7 from 1 to 0.
            if (e.render.count(s))
                want = e.render.at(s);
            EXPECT_EQ(r.renderStates[s], want) << "material " << e.material << " state " << s;
        }
        for (int stage = 0; stage < 8; ++stage) {
            std::map<uint32_t, uint32_t> want = stageDefaults(stage);
            if (stage < int(e.stage.size()))
                for (const auto& [state, value] : e.stage[stage])
                    want[state] = value;
            for (uint32_t s = 0; s < 29; ++s) {
                const uint32_t value = want.count(s) ? want.at(s) : 0;
                EXPECT_EQ(r.stageStates[stage][s], value)
                    << "material " << e.material << " stage " << stage << " state " << s;
            }
        }
    }
    // Queues of every material, in order.
    const uint32_t queues[EN_MATERIAL_COUNT] = {2, 2, 2, 8, 8, 2, 2, 7, 2, 1, 3, 7, 8, 2,
                                                7, 8, 7, 6, 7, 1, 6, 6, 7, 5, 2, 0, 1, 8,
                                                9, 4, 2, 6, 7, 9, 9, 2, 2, 3, 0, 8, 2, 8};
    for (int m = 0; m < EN_MATERIAL_COUNT; ++m)
        EXPECT_EQ(records[m].nQueue, queues[m]) << m;
}
