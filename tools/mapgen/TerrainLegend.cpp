#include "tools/mapgen/TerrainLegend.h"

namespace MapGen {

namespace {

struct Entry {
    char symbol;
    Rgb colour;
};

// Indexed by terrain kind; tools/README.md names them.
const Entry kEntries[] = {
    {':', {92, 150, 170}},   // 0 shoals
    {'~', {38, 84, 150}},    // 1 sea
    {'=', {70, 120, 160}},   // 2 channel
    {'.', {150, 170, 96}},   // 3 plain
    {',', {176, 186, 110}},  // 4 steppe
    {'#', {226, 232, 238}},  // 5 pack ice
    {'f', {58, 112, 58}},    // 6 forest
    {'h', {150, 132, 90}},   // 7 hills
    {'t', {84, 120, 84}},    // 8 taiga
    {'r', {136, 122, 104}},  // 9 rough
    {'s', {96, 118, 88}},    // 10 swamp
    {'^', {120, 110, 108}},  // 11 peaks
    {'k', {160, 150, 138}},  // 12 rocks
};

const int kKinds = sizeof(kEntries) / sizeof(kEntries[0]);

} // namespace

int TerrainLegend::KindOf(char c)
{
    for (int kind = 0; kind < kKinds; ++kind) {
        if (kEntries[kind].symbol == c)
            return kind;
    }
    return -1;
}

Rgb TerrainLegend::ColourOf(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return Rgb{128, 128, 128};
    return kEntries[kind].colour;
}

} // namespace MapGen
