// The progress bar: its 500 x 128 frame with the slot for ten segments
// (each at 133 + 24 i, 78), the segment, the background tile and the six
// planet backdrops.
#include <cmath>
#include <cstdio>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

Canvas frame()
{
    using namespace theme;
    Canvas c(500, 128);
    c.gradient(20, 52, 480, 124, PANEL_TOP, PANEL_BOTTOM);
    c.frame(20, 52, 480, 124, 0xFF06080B);
    c.bevel(21, 53, 479, 123, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(22, 54, 478, 56, withAlpha(ACCENT, 200));
    // The sunken slot under the segments.
    c.fillRect(128, 73, 375, 103, 0xFF0A0E13);
    c.bevel(127, 72, 376, 104, EDGE_DARK, EDGE_LIGHT);
    for (int i = 0; i < 10; ++i)
        c.fillRect(133 + 24 * i, 78, 155 + 24 * i, 98, 0xFF151C24);
    // Rivets at the plate's corners.
    for (float x : {30.0f, 470.0f})
        for (float y : {64.0f, 112.0f})
            c.disc(x, y, 2.5f, EDGE_LIGHT);
    return c;
}

Canvas segment()
{
    Canvas c(22, 20);
    c.gradient(0, 0, 22, 20, 0xFFF7D27A, 0xFFC27A1C);
    c.fillRect(0, 0, 22, 1, withAlpha(0xFFFFFFFF, 160));
    c.fillRect(0, 19, 22, 20, withAlpha(0xFF000000, 120));
    return c;
}

Canvas backgroundTile()
{
    Canvas c(128, 64, 0xFF090C12);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x + 2 * y) % 16 == 0)
                c.blend(x, y, 0xFF141A24);
    return c;
}

// A small deterministic generator, so the stars are the same every build.
unsigned nextRandom(unsigned& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A planet rising over the bottom of a starfield; the index picks its
// colours, its size and the side its light comes from.
Canvas backdrop(int index)
{
    static const uint32_t land[6] = {0xFF2F6B3A, 0xFF8A5A2B, 0xFF2A4F8C, 0xFF7A2E2E, 0xFF5E6E7A, 0xFF6B5A8C};
    static const uint32_t air[6] = {0xFF7FC8FF, 0xFFFFB070, 0xFF90E0FF, 0xFFFF8060, 0xFFD0E8F0, 0xFFC0A0FF};
    const int w = 512, h = 384;
    Canvas c(w, h);
    c.gradient(0, 0, w, h, 0xFF02030A, 0xFF0A1020);
    unsigned seed = 977u + unsigned(index) * 131u;
    for (int i = 0; i < 260; ++i) {
        const int x = int(nextRandom(seed) % w), y = int(nextRandom(seed) % h);
        const unsigned bright = 90 + nextRandom(seed) % 160;
        c.blend(x, y, withAlpha(0xFFFFFFFF, bright));
    }
    const float radius = 300.0f + 40.0f * float(index % 3);
    const float cx = w * (0.3f + 0.08f * float(index)), cy = h + radius - 130.0f - 12.0f * float(index % 2);
    const float lx = index % 2 ? 0.6f : -0.6f, ly = -0.8f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x) + 0.5f - cx) / radius, dy = (float(y) + 0.5f - cy) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1.0f) {
                const float nz = std::sqrt(1.0f - d * d);
                const float light = std::clamp(0.15f + 0.85f * (dx * lx + dy * ly + nz * 0.3f), 0.05f, 1.0f);
                // Mottled ground under thin, broken streaks of cloud.
                const float ground = 0.82f + 0.18f * std::sin(dx * 41.0f + std::sin(dy * 29.0f) * 2.0f) *
                                                 std::sin(dy * 37.0f + float(index));
                const float streak = std::sin(dy * 61.0f + std::sin(dx * 13.0f + float(index)) * 2.5f +
                                              std::sin(dx * 33.0f) * 0.9f);
                const float cloud = std::clamp((streak - 0.75f) * 3.0f, 0.0f, 0.7f) *
                                    (0.5f + 0.5f * std::sin(dx * 17.0f - float(index)));
                uint32_t colour = mix(shade(land[index], ground), 0xFFE8ECF0, cloud);
                colour = shade(colour, light);
                c.blend(x, y, colour, std::clamp((1.0f - d) * radius, 0.0f, 1.0f));
            }
            // The atmosphere's glow just outside and along the rim.
            const float glow = std::exp(-std::fabs(d - 1.0f) * 60.0f) * std::clamp(0.3f + (dx * lx + dy * ly), 0.0f, 1.0f);
            if (glow > 0.01f)
                c.blend(x, y, air[index], glow);
        }
    c.frame(0, 0, w, h, 0xFF06080B);
    return c;
}

void drawProgress(const Sources&, Pictures& out)
{
    out.emplace_back("8003.tga", frame().tga());
    out.emplace_back("8006.tga", segment().tga());
    out.emplace_back("8004.tga", backgroundTile().tga());
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%x.tga", 0x8100 + i);
        out.emplace_back(name, backdrop(i).tga());
    }
}

Family progress("progress", &drawProgress);

} // namespace

} // namespace uigen
