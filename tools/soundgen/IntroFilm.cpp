#include "tools/soundgen/IntroFilm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tools/assetgen/FontGen.h"

namespace soundgen {

namespace {

struct Vec {
    float x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec normalised(Vec a) { return a * (1.0f / std::sqrt(dot(a, a))); }
Vec mix(Vec a, Vec b, float t) { return a * (1.0f - t) + b * t; }

float smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint32_t hash(int x, int y, int z, unsigned seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du ^
                 uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

float lattice(int x, int y, int z, unsigned seed) { return float(hash(x, y, z, seed) & 0xFFFF) / 65535.0f; }

// Smooth value noise in 0..1.
float noise(Vec p, unsigned seed)
{
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y)), z = int(std::floor(p.z));
    const float fx = p.x - float(x), fy = p.y - float(y), fz = p.z - float(z);
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy), w = fz * fz * (3 - 2 * fz);
    float c[2][2];
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            c[j][k] = lattice(x, y + j, z + k, seed) * (1 - u) + lattice(x + 1, y + j, z + k, seed) * u;
    const float a = c[0][0] * (1 - v) + c[1][0] * v, b = c[0][1] * (1 - v) + c[1][1] * v;
    return a * (1 - w) + b * w;
}

float fractal(Vec p, unsigned seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise(p, seed + unsigned(i) * 131u);
        total += amplitude;
        amplitude *= 0.5f;
        p = p * 2.03f;
    }
    return sum / total;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

// Distance from (px, py) to the strokes of an upper-case caption whose
// letters are cw x ch, centred at (cx, cy). The letters are the game
// fonts' design.
float captionDistance(const char* text, float px, float py, float cx, float cy, float cw, float ch)
{
    const int n = int(std::strlen(text));
    const float step = cw * 1.45f;
    const float left = cx - (step * float(n) - (step - cw)) / 2, top = cy - ch / 2;
    if (py < top - ch || py > top + 2 * ch || px < left - cw || px > left + step * float(n) + cw)
        return 1e9f;
    float d = 1e9f;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c < 'A' || c > 'Z')
            continue;
        const float x0 = left + step * float(i);
        for (const assetgen::GlyphSegment& g : assetgen::glyphSegments((unsigned char)c))
            d = std::min(d, segmentDistance(px, py, x0 + cw * g.x0 / 4, top + ch * g.y0 / 4, x0 + cw * g.x1 / 4,
                                            top + ch * g.y1 / 4));
    }
    return d;
}

namespace {

struct Scene {
    const char* caption;
    unsigned seed;
    Vec deep, shallow, low, high, ice;   // sea and land colours
    float sea;                           // share of the surface under water
    float ice_latitude;
    Vec sun_colour;
    Vec to_sun;
    float radius0, radius1;              // planet radius over the clip, in frame heights
    float cx0, cx1, cy0, cy1;            // its centre over the clip, in frame units
    float turn;                          // radians over the clip
    bool moon;
};

const Scene SCENES[] = {
    // ombrevia: the dawn over a great planet's rim.
    {"OMBREVIA", 3, {0.02f, 0.08f, 0.20f}, {0.05f, 0.25f, 0.40f}, {0.20f, 0.32f, 0.12f},
     {0.45f, 0.36f, 0.25f}, {0.92f, 0.94f, 0.98f}, 0.62f, 0.97f, {1.0f, 0.78f, 0.52f},
     {0.85f, 0.45f, -0.1f}, 1.10f, 1.05f, 0.5f, 0.5f, 1.55f, 1.45f, 0.25f, false},
    // extra1: Miravel, green and blue, coming nearer.
    {"MIRAVEL", 11, {0.02f, 0.10f, 0.25f}, {0.06f, 0.35f, 0.45f}, {0.22f, 0.42f, 0.14f},
     {0.52f, 0.46f, 0.30f}, {0.90f, 0.92f, 0.95f}, 0.55f, 0.85f, {1.0f, 0.92f, 0.80f},
     {-0.7f, 0.35f, 0.62f}, 0.28f, 0.40f, 0.42f, 0.45f, 0.5f, 0.5f, 0.9f, false},
    // extra2: Kaldris, icy, with a moon passing before it.
    {"KALDRIS", 23, {0.03f, 0.08f, 0.18f}, {0.10f, 0.28f, 0.38f}, {0.42f, 0.45f, 0.42f},
     {0.62f, 0.62f, 0.66f}, {0.95f, 0.97f, 1.0f}, 0.45f, 0.45f, {0.80f, 0.88f, 1.0f},
     {0.8f, 0.25f, 0.55f}, 0.36f, 0.36f, 0.55f, 0.55f, 0.52f, 0.52f, 0.7f, true},
    // Vardell: a small planet turning far off.
    {"VARDELL", 37, {0.05f, 0.05f, 0.16f}, {0.12f, 0.20f, 0.40f}, {0.40f, 0.28f, 0.18f},
     {0.60f, 0.45f, 0.32f}, {0.90f, 0.88f, 0.86f}, 0.35f, 0.88f, {1.0f, 0.85f, 0.70f},
     {-0.5f, 0.5f, 0.7f}, 0.22f, 0.22f, 0.5f, 0.5f, 0.40f, 0.40f, 1.6f, false},
    // intro: Orvanth, dry and red, with the game's title.
    {"KORVANE", 51, {0.03f, 0.07f, 0.17f}, {0.08f, 0.26f, 0.36f}, {0.52f, 0.34f, 0.18f},
     {0.70f, 0.52f, 0.36f}, {0.95f, 0.93f, 0.90f}, 0.40f, 0.86f, {1.0f, 0.80f, 0.60f},
     {-0.6f, 0.45f, 0.66f}, 0.50f, 0.34f, 0.5f, 0.5f, 0.60f, 0.42f, 1.1f, false},
};

Vec background(int x, int y, int w, int h, unsigned seed)
{
    const float fy = float(y) / float(h);
    Vec c = mix(Vec{0.01f, 0.01f, 0.04f}, Vec{0.03f, 0.02f, 0.08f}, fy);
    // A faint band of haze across the stars.
    const float band = std::exp(-std::pow((float(x) / float(w) - fy * 0.6f - 0.2f) * 4.0f, 2.0f));
    c = c + Vec{0.05f, 0.04f, 0.08f} * (band * fractal(Vec{float(x) * 0.03f, float(y) * 0.03f, 0}, seed + 7, 3));
    const uint32_t s = hash(x, y, 0, seed);
    if ((s & 0x3FF) < 3) {
        const float b = 0.4f + float((s >> 10) & 0xFF) / 400.0f;
        c = c + Vec{b, b, b * 1.1f};
    }
    return c;
}

// The colour of the planet's surface at unit point p (planet frame), as
// seen at the sphere's normal n, lit by the scene's sun.
Vec surface(const Scene& s, Vec p, Vec n, Vec view, float clouds_turn)
{
    const float e = fractal(p * 2.2f, s.seed, 6);
    const float level = 0.5f + (s.sea - 0.5f) * 0.35f;
    const float latitude = std::fabs(p.y);
    Vec c;
    bool water = false;
    if (e < level) {
        c = mix(s.deep, s.shallow, smooth(level - 0.08f, level, e));
        water = true;
    } else {
        const float up = smooth(level, level + 0.22f, e);
        c = mix(s.low, s.high, up);
        c = c * (0.85f + 0.3f * fractal(p * 14.0f, s.seed + 3, 2));
    }
    const float ice = smooth(s.ice_latitude - 0.05f, s.ice_latitude + 0.03f,
                             latitude + 0.08f * (fractal(p * 6.0f, s.seed + 5, 3) - 0.5f));
    c = mix(c, s.ice, ice);
    // Clouds, turning a little faster than the ground.
    const float ct = clouds_turn;
    const Vec q{p.x * std::cos(ct) - p.z * std::sin(ct), p.y, p.x * std::sin(ct) + p.z * std::cos(ct)};
    const float cloud = smooth(0.52f, 0.70f, fractal(Vec{q.x * 3.0f, q.y * 6.0f, q.z * 3.0f}, s.seed + 9, 5));
    c = mix(c, Vec{0.95f, 0.95f, 0.97f}, cloud * 0.85f);
    const Vec L = normalised(s.to_sun);
    const float diffuse = std::max(0.0f, dot(n, L));
    Vec lit = Vec{c.x * s.sun_colour.x, c.y * s.sun_colour.y, c.z * s.sun_colour.z} * diffuse + c * 0.03f;
    if (water && cloud < 0.5f) {
        const Vec half = normalised(L + view);
        const float spec = std::pow(std::max(0.0f, dot(n, half)), 40.0f) * 0.6f * (1.0f - cloud);
        lit = lit + s.sun_colour * spec;
    }
    // Air thickening towards the rim, on the day side.
    const float rim = std::pow(1.0f - std::max(0.0f, dot(n, view)), 3.0f);
    lit = mix(lit, Vec{0.35f, 0.55f, 1.0f} * (0.15f + 0.85f * std::max(0.0f, dot(n, L) + 0.2f)), rim * 0.6f);
    return lit;
}

uint8_t byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

int introSceneCount() { return int(sizeof SCENES / sizeof SCENES[0]); }

void paintIntroFrame(std::vector<uint8_t>& rgb, int w, int h, int scene, int index, int frames)
{
    const Scene& s = SCENES[std::clamp(scene, 0, introSceneCount() - 1)];
    const float t = frames > 1 ? float(index) / float(frames - 1) : 0.0f;
    const float ease = smooth(0.0f, 1.0f, t);
    const float radius = (s.radius0 + (s.radius1 - s.radius0) * ease) * float(h);
    const float cx = (s.cx0 + (s.cx1 - s.cx0) * ease) * float(w), cy = (s.cy0 + (s.cy1 - s.cy0) * ease) * float(h);
    const float turn = s.turn * t;
    const float tilt = 0.35f;
    const Vec view{0, 0, 1};
    // The moon's disc crossing before the planet.
    const float mr = 0.07f * float(h), mx = float(w) * (1.1f - 1.2f * t), my = cy - radius * 0.35f;
    // The caption fades in over the second half.
    const float fade = smooth(0.35f, 0.75f, t);
    const float ch = float(h) * 0.10f, cw = ch * 0.62f;
    const float capY = float(h) * (s.cy0 > 1.0f ? 0.38f : 0.86f);
    // The glow of the air beyond the rim, `out` rim widths out from it
    // towards (dx, dy), brightest towards the sun.
    const auto airGlow = [&s, radius](float out, float dx, float dy) {
        const Vec n = normalised(Vec{dx, dy, 0.0f});
        const float lit = std::max(0.0f, dot(n, normalised(s.to_sun)) + 0.3f);
        return Vec{0.30f, 0.50f, 1.0f} * (std::exp(-out * 2.5f) * 0.55f * lit);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float dx = (px - cx) / radius, dy = (cy - py) / radius;
            const float r2 = dx * dx + dy * dy;
            Vec c = background(x, y, w, h, s.seed);
            if (r2 < 1.0f) {
                const Vec n{dx, dy, std::sqrt(1.0f - r2)};
                // Into the planet's frame: undo the tilt, then the turn.
                const Vec a{n.x, n.y * std::cos(tilt) + n.z * std::sin(tilt), -n.y * std::sin(tilt) + n.z * std::cos(tilt)};
                const Vec p{a.x * std::cos(turn) + a.z * std::sin(turn), a.y, -a.x * std::sin(turn) + a.z * std::cos(turn)};
                // The rim's pixel blends into the glow at the rim, not
                // into the bare sky (a dark ring between the two).
                const float edge = std::clamp((1.0f - std::sqrt(r2)) * radius, 0.0f, 1.0f);
                c = mix(c + airGlow(0.0f, dx, dy), surface(s, p, n, view, turn * 0.4f), edge);
            } else {
                const float out = (std::sqrt(r2) - 1.0f) * radius / (0.06f * radius + 2.0f);
                c = c + airGlow(out, dx, dy);
            }
            if (s.moon) {
                const float mdx = (px - mx) / mr, mdy = (my - py) / mr, m2 = mdx * mdx + mdy * mdy;
                if (m2 < 1.0f) {
                    const Vec n{mdx, mdy, std::sqrt(1.0f - m2)};
                    const float g = 0.45f + 0.25f * fractal(Vec{mdx * 4.0f, mdy * 4.0f, n.z * 4.0f}, s.seed + 40, 4);
                    const float d = std::max(0.0f, dot(n, normalised(s.to_sun)));
                    c = Vec{g, g * 0.97f, g * 0.93f} * (d + 0.02f);
                }
            }
            if (fade > 0.0f) {
                const float d = captionDistance(s.caption, px, py, float(w) / 2, capY, cw, ch);
                const float stroke = ch * 0.07f + 0.6f;
                const float core = std::clamp(stroke + 0.5f - d, 0.0f, 1.0f);
                const float glow = std::exp(-std::max(0.0f, d - stroke) / (ch * 0.12f)) * 0.35f;
                c = c + Vec{1.0f, 0.75f, 0.40f} * (glow * fade);
                c = mix(c, Vec{1.0f, 0.93f, 0.78f}, core * fade);
            }
            uint8_t* out = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            // A little lift and a gamma so the dark side keeps some shape.
            out[0] = byte(std::pow(c.x, 0.85f));
            out[1] = byte(std::pow(c.y, 0.85f));
            out[2] = byte(std::pow(c.z, 0.85f));
        }
}

} // namespace soundgen
