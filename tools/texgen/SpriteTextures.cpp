#include "tools/texgen/SpriteTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

namespace texgen {

namespace {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

// The picture at (u, v), both 0..1 across and down.
typedef std::function<Colour(float u, float v)> Shade;

const float kPi = 3.14159265f;

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float gauss(float d, float width)
{
    const float x = d / width;
    return std::exp(-x * x);
}

Colour mix(const Colour& a, const Colour& b, float t)
{
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Value noise on an integer lattice, smoothly interpolated; 0..1.
float lattice(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float noise(float x, float y)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * sx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float fbm(float x, float y)
{
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * noise(x, y);
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / 0.9375f;
}

// Distance from the centre in units of the half size: 0 in the middle, 1 at
// the middle of an edge.
float radius(float u, float v)
{
    const float x = 2 * u - 1, y = 2 * v - 1;
    return std::sqrt(x * x + y * y);
}

// Pixels averaged over 3 x 3 samples of the shade.
PixelFn sampled(const Shade& shade)
{
    return [shade](int, int x, int y, int w, int h) -> uint32_t {
        Colour sum;
        for (int sy = 0; sy < 3; ++sy)
            for (int sx = 0; sx < 3; ++sx) {
                const Colour c = shade((float(x) + (float(sx) + 0.5f) / 3) / float(w),
                                       (float(y) + (float(sy) + 0.5f) / 3) / float(h));
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
                sum.a += c.a;
            }
        const auto byte = [](float c) { return uint32_t(std::lround(clamp01(c / 9.0f) * 255.0f)); };
        return byte(sum.a) << 24 | byte(sum.r) << 16 | byte(sum.g) << 8 | byte(sum.b);
    };
}

Colour white(float alpha)
{
    return {1, 1, 1, clamp01(alpha)};
}

// A fire ball: white-hot core through yellow and orange to a ragged red rim.
Colour blast(float u, float v)
{
    const float n = fbm(u * 5 + 3, v * 5 + 1);
    const float a = std::atan2(v - 0.5f, u - 0.5f);
    const float tongues = 0.5f + 0.5f * noise(a * 2.5f + 10, 2.0f);
    const float edge = 0.7f + 0.28f * n * tongues;
    const float t = radius(u, v) / edge;
    const Colour red{0.75f, 0.12f, 0.02f, 1}, orange{1, 0.5f, 0.08f, 1}, yellow{1, 0.9f, 0.45f, 1},
        hot{1, 1, 0.9f, 1};
    const float heat = clamp01(1 - t) * (0.75f + 0.5f * n);
    Colour c = heat < 0.3f ? mix(red, orange, heat / 0.3f)
                           : heat < 0.6f ? mix(orange, yellow, (heat - 0.3f) / 0.3f) : mix(yellow, hot, (heat - 0.6f) / 0.4f);
    c.a = smoothstep(1.05f, 0.7f, t) * (0.6f + 0.4f * n);
    return c;
}

// A flame from the nozzle (bottom edge) to its tip (top).
Colour exhaustFlame(float u, float v)
{
    const float along = 1 - v;   // 0 at the nozzle
    const float halfWidth = 0.42f * std::pow(1 - along, 0.7f) + 0.02f;
    const float flicker = 0.85f + 0.3f * fbm(u * 4, v * 9);
    const float across = std::fabs(u - 0.5f) / halfWidth;
    const float body = smoothstep(1.0f, 0.4f, across) * smoothstep(1.0f, 0.5f, along * flicker);
    const float core = gauss(u - 0.5f, 0.08f) * smoothstep(0.6f, 0.0f, along);
    Colour c = mix(Colour{1, 0.85f, 0.5f, 1}, Colour{1, 1, 1, 1}, core);
    c.a = clamp01(body + core);
    return c;
}

// A bright streak on black, for adding over the scene.
Colour laserStreak(float u, float v)
{
    const float ends = smoothstep(0.0f, 0.12f, v) * smoothstep(1.0f, 0.88f, v);
    const float core = gauss(u - 0.5f, 0.1f), halo = 0.45f * gauss(u - 0.5f, 0.28f);
    return {(core + halo * 0.5f) * ends, (core + halo * 0.8f) * ends, (core + halo) * ends, 1};
}

// A jagged bolt down the middle with a blue-white glow.
Colour lightning(float u, float v)
{
    float x = 0.5f + 0.28f * (fbm(v * 6, 7.5f) - 0.5f) * 2;
    x += 0.06f * (noise(v * 40, 3.0f) - 0.5f);
    const float d = std::fabs(u - x);
    const float core = gauss(d, 0.035f), glow = 0.45f * gauss(d, 0.14f);
    Colour c = mix(Colour{0.55f, 0.65f, 1, 1}, Colour{1, 1, 1, 1}, core);
    c.a = clamp01(core + glow) * smoothstep(0.0f, 0.05f, v);
    return c;
}

// A red ray with a white core, softly cut at both ends.
Colour redLaser(float u, float v)
{
    const float d = std::fabs(u - 0.5f);
    const float core = gauss(d, 0.07f), halo = gauss(d, 0.25f);
    Colour c = mix(Colour{1, 0.1f, 0.05f, 1}, Colour{1, 0.95f, 0.9f, 1}, core);
    c.a = clamp01(core + 0.7f * halo) * smoothstep(0.0f, 0.06f, v) * smoothstep(1.0f, 0.94f, v);
    return c;
}

// A ring with four chevrons pointing at its middle.
Colour moveMarker(float u, float v)
{
    const float x = 2 * u - 1, y = 2 * v - 1, r = radius(u, v);
    float alpha = gauss(r - 0.82f, 0.05f);
    const float axes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& axis : axes) {
        const float along = x * axis[0] + y * axis[1];
        const float across = std::fabs(x * axis[1] - y * axis[0]);
        if (along > 0.38f && along < 0.68f && across < (along - 0.38f) * 0.7f)
            alpha = std::max(alpha, smoothstep(0.68f, 0.62f, along));
    }
    alpha += 0.25f * gauss(r, 0.12f);
    return white(alpha);
}

// An arrow pointing up: its head in the top quarter, its shaft fading down.
Colour arrow(float u, float v, float shaftHalf, const Colour& tint)
{
    const float d = std::fabs(u - 0.5f);
    float inside;
    if (v < 0.25f)
        inside = smoothstep(0.02f, -0.02f, d - v / 0.25f * 0.46f);
    else
        inside = smoothstep(0.02f, -0.02f, d - shaftHalf);
    const float rim = v < 0.25f ? gauss(d - v / 0.25f * 0.46f, 0.05f) : gauss(d - shaftHalf, 0.05f);
    Colour c = mix(tint, Colour{1, 1, 1, 1}, 0.5f * rim);
    c.a = clamp01(std::max(inside * 0.85f, rim * 0.9f)) * (1 - 0.55f * smoothstep(0.3f, 1.0f, v));
    return c;
}

// A glowing green orb.
Colour plasmaBall(float u, float v)
{
    const float r = radius(u, v);
    const float swirl = fbm(u * 6 + 4, v * 6);
    Colour c = mix(Colour{0.3f, 1, 0.55f, 1}, Colour{0.95f, 1, 0.95f, 1}, gauss(r, 0.3f));
    c.a = clamp01(gauss(r, 0.45f) * (0.8f + 0.4f * swirl) + 0.4f * gauss(r - 0.6f, 0.1f) * swirl);
    return c;
}

// A dark translucent plaque with a light border and round corners.
Colour countryLabel(float u, float v)
{
    const float x = std::fabs(2 * u - 1), y = std::fabs(2 * v - 1);
    const float qx = std::max(x - 0.84f, 0.0f), qy = std::max(y - 0.68f, 0.0f);
    const float outside = std::sqrt(qx * qx + qy * qy) + std::min(std::max(x - 0.84f, y - 0.68f), 0.0f) - 0.12f;
    const float inside = smoothstep(0.03f, -0.03f, outside);
    const float border = gauss(outside + 0.04f, 0.03f);
    Colour c = mix(Colour{0.1f, 0.14f, 0.24f, 1}, Colour{0.85f, 0.9f, 0.95f, 1}, border);
    c.a = clamp01(inside * 0.7f + border);
    return c;
}

// A shockwave: a bright rim with a fainter wash inside it.
Colour splashRing(float u, float v)
{
    const float r = radius(u, v);
    const float grain = 0.75f + 0.25f * fbm(u * 10, v * 10);
    return white((gauss(r - 0.8f, 0.07f) + 0.3f * gauss(r - 0.58f, 0.15f)) * grain * smoothstep(1.0f, 0.92f, r));
}

float foam(float u, float v)
{
    return 0.55f + 0.45f * fbm(u * 9 + 2, v * 9 + 5);
}

// A V of foam opening behind the ship (top edge at the bow).
Colour shipWake(float u, float v)
{
    const float spread = 0.06f + 0.38f * v;
    const float arms = std::max(gauss(u - (0.5f - spread), 0.05f + 0.05f * v), gauss(u - (0.5f + spread), 0.05f + 0.05f * v));
    const float trail = 0.6f * gauss(u - 0.5f, 0.04f + 0.12f * v);
    return white(std::max(arms, trail) * foam(u, v) * smoothstep(1.0f, 0.55f, v) * smoothstep(0.0f, 0.05f, v));
}

// A ring of foam around a ship at rest.
Colour shipWakeIdle(float u, float v)
{
    const float r = radius(u, v);
    return white(gauss(r - 0.72f, 0.12f) * foam(u, v) * smoothstep(1.0f, 0.9f, r));
}

// Churned water where a ship starts to move.
Colour shipWakeStart(float u, float v)
{
    const float r = radius(u, v);
    return white(smoothstep(1.0f, 0.25f, r) * (0.3f + 0.7f * fbm(u * 7, v * 7 + 9)));
}

// Two tread bands with cross bars.
Colour trackPrint(float u, float v)
{
    const float band = std::max(smoothstep(0.04f, 0.0f, std::fabs(u - 0.22f) - 0.12f),
                                smoothstep(0.04f, 0.0f, std::fabs(u - 0.78f) - 0.12f));
    const float bars = 0.45f + 0.55f * smoothstep(0.3f, 0.15f, std::fabs(std::fmod(v * 4, 1.0f) - 0.5f));
    return {0.22f, 0.18f, 0.13f, band * bars * 0.85f};
}

// A soft dark footprint of a vehicle: a rounded rectangle.
Colour tankShadow(float u, float v)
{
    const float x = std::fabs(2 * u - 1), y = std::fabs(2 * v - 1);
    const float qx = std::max(x - 0.45f, 0.0f), qy = std::max(y - 0.65f, 0.0f);
    const float outside = std::sqrt(qx * qx + qy * qy) - 0.15f;
    return {0, 0, 0, 0.85f * smoothstep(0.25f, -0.1f, outside)};
}

Colour roundShadow(float u, float v)
{
    return {0, 0, 0, 0.85f * smoothstep(1.0f, 0.25f, radius(u, v))};
}

// A cone of light widening from the lamp (bottom) forward (up).
Colour headlightGlow(float u, float v)
{
    const float forward = 1 - v;
    const float halfWidth = 0.12f + 0.36f * forward;
    const float beam = smoothstep(halfWidth, halfWidth * 0.4f, std::fabs(u - 0.5f));
    Colour c{1, 0.96f, 0.8f, 0};
    c.a = beam * smoothstep(0.0f, 0.15f, forward) * smoothstep(1.0f, 0.55f, forward) * 0.9f;
    return c;
}

// The ground glow of lights and the light map: white, falling off smoothly
// to nothing at the edge, in the colour as well as in alpha (both are drawn
// adding the colour, which the alpha does not scale).
Colour groundGlow(float u, float v)
{
    const float r = std::min(radius(u, v), 1.0f);
    const float k = 1 - r * r;
    return {k * k, k * k, k * k, k * k};
}

// The health bar: white (tinted by its colour), lighter along the middle,
// with a dark frame.
Colour healthBar(float u, float v)
{
    const float frame = (u < 0.03f || u > 0.97f || v < 0.15f || v > 0.85f) ? 0.25f : 1.0f;
    const float light = frame * (0.75f + 0.25f * (1 - std::fabs(2 * v - 1)));
    return {light, light, light, 1};
}

// The beam's faces: a white core across u with a blue-cyan halo.
Colour laserBeam(float u, float)
{
    const float d = std::fabs(u - 0.5f);
    const float core = gauss(d, 0.12f), halo = gauss(d, 0.35f);
    Colour c = mix(Colour{0.3f, 0.7f, 1, 1}, Colour{1, 1, 1, 1}, core);
    c.a = clamp01(core + 0.6f * halo);
    return c;
}

bool endsWith(const std::string& name, const char* tail)
{
    const std::string t(tail);
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
}

int levelsFor(int w, int h)
{
    int levels = 1;
    while ((w >> levels) > 0 && (h >> levels) > 0)
        ++levels;
    return levels;
}

} // namespace

std::vector<SpritePicture> spritePictures()
{
    const Colour attackRed{1, 0.3f, 0.08f, 1}, strategicGold{1, 0.8f, 0.25f, 1};
    const Shade attack = [attackRed](float u, float v) { return arrow(u, v, 0.12f, attackRed); };
    const Shade strategic = [strategicGold](float u, float v) { return arrow(u, v, 0.22f, strategicGold); };
    return {
        {"health_bar.bmp", 64, 8, sampled(healthBar)},
        {"blast.tga", 64, 64, sampled(blast)},
        {"exhaust_flame.dds", 32, 64, sampled(exhaustFlame)},
        {"laser_streak.jpg", 16, 128, sampled(laserStreak)},
        {"lightning.tga", 32, 128, sampled(lightning)},
        {"laser_red.tga", 16, 128, sampled(redLaser)},
        {"move_marker.tga", 64, 64, sampled(moveMarker)},
        {"attack_arrow.tga", 32, 128, sampled(attack)},
        {"plasma_ball.tga", 64, 64, sampled(plasmaBall)},
        {"country_label.tga", 64, 32, sampled(countryLabel)},
        {"splash_ring.tga", 64, 64, sampled(splashRing)},
        {"ship_wake.tga", 64, 128, sampled(shipWake)},
        {"ship_wake_idle.tga", 64, 64, sampled(shipWakeIdle)},
        {"ship_wake_start.tga", 64, 64, sampled(shipWakeStart)},
        {"tank_track_print.tga", 32, 32, sampled(trackPrint)},
        {"tank_shadow.tga", 64, 64, sampled(tankShadow)},
        {"round_shadow.tga", 64, 64, sampled(roundShadow)},
        {"headlight_glow.tga", 64, 64, sampled(headlightGlow)},
        {"ground_glow.tga", 64, 64, sampled(groundGlow)},
        {"strategic_arrow.tga", 64, 128, sampled(strategic)},
        {"laser_beam.dds", 16, 64, sampled(laserBeam)},
    };
}

std::vector<std::pair<std::string, Bytes>> spriteTextures()
{
    std::vector<std::pair<std::string, Bytes>> out;
    for (const SpritePicture& p : spritePictures()) {
        Bytes bytes;
        if (endsWith(p.name, ".dds"))
            bytes = ddsRGB(p.width, p.height, levelsFor(p.width, p.height), p.pixel);
        else if (endsWith(p.name, ".bmp"))
            bytes = bmp(p.width, p.height, 24, p.pixel);
        else if (endsWith(p.name, ".jpg"))
            bytes = jpeg(p.width, p.height, 90, p.pixel);
        else
            bytes = tga(p.width, p.height, 32, true, p.pixel);
        out.emplace_back(p.name, std::move(bytes));
    }
    return out;
}

Bytes jpeg(int w, int h, int quality, const PixelFn& pixel)
{
    if (w <= 0 || h <= 0)
        return {};
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(0, x, y, w, h);
            row[size_t(x) * 3] = (unsigned char)((c / 65536u) & 0xFFu);
            row[size_t(x) * 3 + 1] = (unsigned char)((c / 256u) & 0xFFu);
            row[size_t(x) * 3 + 2] = (unsigned char)(c & 0xFFu);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace texgen
