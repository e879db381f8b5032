#include "tools/assetgen/WaterGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const int BUMP_SIZE = 32;
// The water frames are finer: their alpha marks the glints on small waves.
const int WATER_SIZE = 128;
const float TAU = 6.2831853f;

// Two crossing wave trains moving with the frame; tiles seamlessly.
float ripple(int frame, float u, float v)
{
    const float t = float(frame) / WATER_FRAMES;
    const float a = std::sin(TAU * (u * 2.0f + v + t));
    const float b = std::sin(TAU * (v * 3.0f - u + 2.0f * t));
    return 0.5f + 0.25f * (a + b);
}

// Short chop: five small wave trains in different directions, so that
// their crests meet irregularly.
float chop(int frame, float u, float v)
{
    struct Train {
        float u, v, speed;
    };
    const Train trains[5] = {{12, 6, 1}, {-6, 16, 2}, {22, 10, -3}, {-14, 24, 2}, {26, -8, -1}};
    const float t = float(frame) / WATER_FRAMES;
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i)
        sum += std::sin(TAU * (trains[i].u * u + trains[i].v * v + trains[i].speed * t + 0.37f * float(i)));
    return 0.5f + 0.1f * sum;
}

float smooth(float lo, float hi, float x)
{
    const float s = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

// Colour: the ripple in sea blues. Alpha: how much of the sun's specular
// light a texel shows, high only where the chop's crests meet, so the sun
// glints off the waves rather than lighting the sea as one sheet.
uint32_t waterColour(int frame, int x, int y)
{
    const float u = float(x) / WATER_SIZE, v = float(y) / WATER_SIZE;
    const float r = ripple(frame, u, v);
    const uint32_t red = uint32_t(20 + 30 * r), green = uint32_t(70 + 60 * r), blue = uint32_t(120 + 90 * r);
    const float glint = 0.08f + 0.92f * smooth(0.6f, 0.85f, chop(frame, u, v));
    const uint32_t alpha = uint32_t(std::lround(255.0f * glint));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// A normal map of the ripple's slope, steep enough that the reflection
// moves with the waves.
uint32_t bumpColour(int frame, int x, int y)
{
    auto at = [frame](int i, int j) {
        const int n = BUMP_SIZE;
        return ripple(frame, float((i + n) % n) / n, float((j + n) % n) / n);
    };
    const float dx = 2.5f * (at(x + 1, y) - at(x - 1, y));
    const float dy = 2.5f * (at(x, y + 1) - at(x, y - 1));
    auto byte = [](float f) { return uint32_t(std::lround(127.5f + 127.0f * std::clamp(f, -1.0f, 1.0f))); };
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
        out.push_back({water, texgen::tga(WATER_SIZE, WATER_SIZE, 32, false, [f](int, int x, int y, int, int) {
                           return waterColour(f, x, y);
                       })});
        out.push_back({bump, texgen::tga(BUMP_SIZE, BUMP_SIZE, 24, false, [f](int, int x, int y, int, int) {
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
