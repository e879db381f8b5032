#include "tools/assetgen/WaterGen.h"

#include <cmath>
#include <cstdio>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const int SIZE = 32;

// Two crossing wave trains moving with the frame; tiles seamlessly.
float ripple(int frame, int x, int y)
{
    const float tau = 6.2831853f;
    const float t = float(frame) / WATER_FRAMES;
    const float a = std::sin(tau * (float(x) / SIZE * 2.0f + float(y) / SIZE + t));
    const float b = std::sin(tau * (float(y) / SIZE * 3.0f - float(x) / SIZE + 2.0f * t));
    return 0.5f + 0.25f * (a + b);
}

uint32_t waterColour(int frame, int x, int y)
{
    const float r = ripple(frame, x, y);
    const uint32_t red = uint32_t(20 + 30 * r), green = uint32_t(70 + 60 * r), blue = uint32_t(120 + 90 * r);
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// A normal map of the ripple's slope.
uint32_t bumpColour(int frame, int x, int y)
{
    const float dx = ripple(frame, (x + 1) % SIZE, y) - ripple(frame, (x + SIZE - 1) % SIZE, y);
    const float dy = ripple(frame, x, (y + 1) % SIZE) - ripple(frame, x, (y + SIZE - 1) % SIZE);
    auto byte = [](float f) { return uint32_t(std::lround(127.5f + 127.0f * std::fmax(-1.0f, std::fmin(1.0f, f)))); };
    return 0xFF000000u | byte(-dx) << 16 | byte(-dy) << 8 | 255u;
}

} // namespace

std::vector<NamedFile> waterFiles()
{
    std::vector<NamedFile> out;
    std::string waterList, bumpList;
    for (int f = 0; f < WATER_FRAMES; ++f) {
        char water[32], bump[32];
        std::snprintf(water, sizeof water, "water%02d.tga", f);
        std::snprintf(bump, sizeof bump, "waterbump%02d.tga", f);
        out.push_back({water, texgen::tga(SIZE, SIZE, 24, false, [f](int, int x, int y, int, int) {
                           return waterColour(f, x, y);
                       })});
        out.push_back({bump, texgen::tga(SIZE, SIZE, 24, false, [f](int, int x, int y, int, int) {
                           return bumpColour(f, x, y);
                       })});
        waterList += std::string(water) + "\r\n";
        bumpList += std::string(bump) + "\r\n";
    }
    out.push_back({"water.fat", text(waterList)});
    out.push_back({"waterbump.fat", text(bumpList)});
    return out;
}

} // namespace assetgen
