/*
 * Paints each particle picture as a function from (u, v) to colour and alpha, with v growing
 * downward, then samples it into TGA or DDS bytes. The painters combine a distance or angle
 * measure with seeded noise and soft ramps, and a table keyed by file name holds them with their
 * parameters. Building the files walks that table and wraps each painter in a supersampling pixel
 * callback; the single-point lookup calls the same painter directly, so both show the same
 * picture. The table is the one piece of shared state and does not change once built.
 */
#include "tools/texgen/ParticleTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace texgen {

namespace {

const float PI = 3.14159265f;

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// Also runs backwards: with e0 above e1 the ramp falls, as in smooth(0.45, 0.2, m), which is 0 at
// m = 0.45 and 1 at m = 0.2. Many painters rely on this. The two edges must differ, since their
// difference is the divisor.
float smooth(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

uint32_t hash(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflow still give the
    // same value on every platform.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed)
{
    // 24 bits fit a float exactly, so the result reaches both 0 and 1.
    return float(hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise in [0, 1], tiling with the given period.
float noise(float x, float y, int period, uint32_t seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // % keeps the sign of its left operand, so the second wrap is needed for negative cells:
        // with period 4, -1 gives -1, then 3. At the far side, x = 3.5 blends columns 3 and 0,
        // which makes the noise tile.
        return lattice(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = mix(at(x0, y0), at(x0 + 1, y0), sx), b = mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return mix(a, b, sy);
}

// Fractal noise over four octaves from `base` cells across.
float fbm(float u, float v, int base, uint32_t seed, int octaves = 4)
{
    // Base 4 gives 4, 8, 16 and 32 cells weighted 0.5, 0.25, 0.125 and 0.0625; dividing by their
    // sum, 0.9375, restores the 0..1 range. Whole cell counts keep every octave tiling over the
    // unit square, and the seed step keeps octaves from repeating one another. At least one octave
    // is required.
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    int cells = base;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * noise(u * float(cells), v * float(cells), cells, seed + uint32_t(o) * 17u);
        total += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

// Distance from the centre, 1 at the middle of an edge.
float radius(float u, float v)
{
    return std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
}

float angleOf(float u, float v)
{
    return std::atan2(v - 0.5f, u - 0.5f);
}

Rgba grey(float level, float a)
{
    return {level, level, level, clamp01(a)};
}

// A cloud: a soft round body broken up by noise, lit from the top left.
Rgba cloud(float u, float v, uint32_t seed, float density, float light, float dark, float edge)
{
    const float n = fbm(u, v, 4, seed);
    // Noise moves the outline in or out: with edge 0.8, n = 0.75 adds 0.2 to the radius and so
    // thins the cloud there. The same n also drives alpha and shade, so dense parts are brighter
    // too.
    const float r = radius(u, v) + (n - 0.5f) * edge;
    const float body = 1.0f - smooth(0.35f, 0.95f, r);
    const float a = body * smooth(0.2f, 0.75f, n * 0.6f + body * 0.6f) * density;
    // Before noise, the top left corner gets 0.55 + 0.6 * 0.5 = 0.85 and the bottom right 0.25.
    const float shade = clamp01(0.55f + 0.6f * ((0.5f - v) * 0.7f + (0.5f - u) * 0.3f) + (n - 0.5f) * 0.8f);
    return grey(mix(dark, light, shade), a);
}

Rgba glow(float u, float v, float r0, float g0, float b0, float falloff, float core)
{
    const float r = radius(u, v);
    // The exponential never reaches zero: falloff 3 still leaves about 0.05 at r = 1, which would
    // show the square's border. The second factor brings it to nothing there.
    const float halo = std::exp(-r * r * falloff) * (1.0f - smooth(0.85f, 1.0f, r));
    const float hot = std::exp(-r * r * falloff * 8.0f) * core;
    return {clamp01(mix(r0, 1.0f, hot)), clamp01(mix(g0, 1.0f, hot)), clamp01(mix(b0, 1.0f, hot)),
            clamp01(halo + hot)};
}

// Fire colour by heat 0..1: dark red, orange, yellow, white.
Rgba heat(float t, float a)
{
    t = clamp01(t);
    // The channels start one after another: t = 0 gives (0.55, 0, 0), t = 0.5 gives (1, 0.5, 0)
    // and t = 1 gives (1, 1, 0.7). The clamps are what hold each channel at its end while the next
    // one rises.
    return {clamp01(0.55f + t * 1.2f), clamp01(t * 1.3f - 0.15f), clamp01(t * 1.6f - 0.9f), clamp01(a)};
}

Rgba flame(float u, float v, uint32_t seed)
{
    const float n = fbm(u, v, 4, seed);
    const float r = radius(u, v) + (n - 0.5f) * 0.55f;
    const float body = 1.0f - smooth(0.25f, 0.95f, r);
    const float t = body * (0.75f + 0.5f * n);
    return heat(t, body * smooth(0.1f, 0.5f, n + body * 0.5f));
}

Rgba fireball(float u, float v)
{
    const float n = fbm(u, v, 5, 31), m = fbm(u + 0.3f, v + 0.7f, 8, 57);
    const float r = radius(u, v) + (n - 0.5f) * 0.45f;
    const float body = 1.0f - smooth(0.3f, 0.97f, r);
    // The finer noise m mottles the heat, and the last term cools the rim: with m = 0.5, body 1
    // gives 0.9 but body 0.5 gives 0.45 - 0.1 = 0.35.
    const float t = body * (0.55f + 0.7f * m) - (1.0f - body) * 0.2f;
    Rgba c = heat(t, body * smooth(0.05f, 0.35f, body + m * 0.3f));
    // Dark soot in the folds of the outer layer.
    const float soot = smooth(0.55f, 0.85f, r) * smooth(0.45f, 0.2f, m);
    // Green and blue lose more than red, so full soot keeps 0.4 of the red but 0.3 of the others
    // and stays warm in tone.
    c.r *= 1.0f - 0.6f * soot, c.g *= 1.0f - 0.7f * soot, c.b *= 1.0f - 0.7f * soot;
    return c;
}

// Rays of a flash: `count` spikes of jittered length around a hot core.
Rgba flash(float u, float v, int count, float spike, uint32_t seed, float r0, float g0, float b0)
{
    const float r = radius(u, v), a = angleOf(u, v);
    float rays = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Jitter is at most 0.3 of the spacing, so rays keep their order: four rays stand 90
        // degrees apart and shift by up to 27.
        const float dir = 2 * PI * (float(i) + 0.3f * lattice(i, 1, seed)) / float(count);
        // Takes the short way round the circle, so angles 3.1 and -3.1 are about 0.08 apart, not
        // 6.2.
        float d = std::fabs(std::remainder(a - dir, 2 * PI));
        const float length = 0.55f + 0.45f * lattice(i, 2, seed);
        const float width = spike * (1.0f - r / length);
        // The ray narrows to nothing at r = length. Beyond that the width is negative, and at zero
        // both edges of the ramp would coincide. d * r turns the angle into a distance, so spikes
        // do not fan out with r.
        if (width > 0)
            rays = std::max(rays, smooth(width, 0.0f, d * r) * (1.0f - smooth(length * 0.5f, length, r)));
    }
    const float core = std::exp(-r * r * 14.0f);
    const float halo = std::exp(-r * r * 4.0f) * 0.5f;
    const float body = clamp01(std::max(rays, std::max(core, halo)));
    const float white = core * 0.9f + rays * 0.25f;
    return {clamp01(mix(r0, 1.0f, white)), clamp01(mix(g0, 1.0f, white)), clamp01(mix(b0, 1.0f, white)),
            body * (1.0f - smooth(0.9f, 1.0f, r))};
}

// Irregular chunks: a seeded polygon per chunk, shaded and outlined.
Rgba chunks(float u, float v, int count, float sizeLo, float sizeHi, uint32_t seed, float r0, float g0, float b0)
{
    Rgba out;
    for (int i = 0; i < count; ++i) {
        // Centres stay within 0.2..0.8, so a chunk of size 0.2 or less cannot cross the picture's
        // border.
        const float cx = 0.2f + 0.6f * lattice(i, 10, seed), cy = 0.2f + 0.6f * lattice(i, 11, seed);
        const float size = mix(sizeLo, sizeHi, lattice(i, 12, seed));
        const float x = u - cx, y = v - cy;
        const float a = std::atan2(y, x), d = std::hypot(x, y);
        // Six corners of strongly jittered radius: sharp, broken shapes.
        const float k = (a + PI) / (2 * PI) * 6.0f;
        // At a = PI, k is exactly 6; the remainder folds it back to corner 0.
        const int c0 = int(k) % 6, c1 = (c0 + 1) % 6;
        const float f = k - std::floor(k);
        // Straight edges between the corners: where the ray at `a` meets
        // the segment from corner c0 to corner c1.
        const float e0 = size * (0.45f + 0.55f * lattice(c0, i, seed));
        // Corner c1 of one sector is c0 of the next, with the same lattice arguments, so the
        // outline closes without jumps.
        const float e1 = size * (0.45f + 0.55f * lattice(c1, i, seed));
        const float step = 2 * PI / 6.0f, da = f * step;
        // The triangle between the two corner radii has the area of the two triangles the ray cuts
        // it into; solving for the ray's length gives this. At da = 0 it yields e0, at da = step
        // e1, and midway between two radii of 0.2 about 0.173.
        const float edge = e0 * e1 * std::sin(step) / (e0 * std::sin(da) + e1 * std::sin(step - da));
        if (d < edge) {
            // Flat facets: the light falls by the sector, not smoothly.
            const float facet = 0.45f + 0.55f * lattice(c0 + 7, i, seed) * (0.4f + 0.6f * d / edge);
            const float grain = 0.8f + 0.4f * fbm(u, v, 16, seed + 3u, 2);
            const float shade = clamp01(facet * grain * (1.0f - 0.35f * smooth(0.7f, 1.0f, d / edge)));
            // A later chunk replaces an earlier one instead of blending, so the highest index lies
            // on top. Alpha is full up to 0.85 of the edge distance and reaches 0 at the edge.
            out = {r0 * shade, g0 * shade, b0 * shade, smooth(edge, edge * 0.85f, d)};
        }
    }
    return out;
}

Rgba shard(float u, float v, float angle, float length, float width, float glowWidth)
{
    const float x = u - 0.5f, y = v - 0.5f;
    const float ca = std::cos(angle), sa = std::sin(angle);
    // Turns the offset into the shard's own axes. `length` and `width` are half extents: a length
    // of 0.45 spans 0.9 of the picture.
    const float along = x * ca + y * sa, across = -x * sa + y * ca;
    const float taper = clamp01(1.0f - std::fabs(along) / length);
    const float w = width * taper;
    // Past the tips w is 0 and the ramp's edges coincide, which would saturate the core off the
    // axis; the taper test cancels it.
    const float core = smooth(w, w * 0.4f, std::fabs(across)) * (taper > 0 ? 1.0f : 0.0f);
    const float halo = std::exp(-(across * across) / (glowWidth * glowWidth)) * taper * 0.6f;
    const float hot = clamp01(core);
    return {1.0f, clamp01(0.55f + 0.45f * hot), clamp01(0.15f + 0.7f * hot * hot), clamp01(std::max(core, halo))};
}

// A jagged bolt from left to right with a branch, glowing blue-white.
Rgba arc(float u, float v)
{
    auto path = [](float x, uint32_t seed, float amplitude) {
        // The fixed second coordinate turns the noise into a curve over x.
        return 0.5f + (fbm(x, 0.37f, 3, seed, 3) - 0.5f) * amplitude;
    };
    const float main = std::fabs(v - path(u, 71, 1.3f));
    // The branch leaves the bolt at u = 0.45 and drops by 0.8 per unit of u, 0.4 lower at u =
    // 0.95, with up to 0.1 of wobble. Left of the fork, a distance of 1 keeps it from winning the
    // minimum below.
    const float branch = u > 0.45f ? std::fabs(v - (path(0.45f, 71, 1.3f) + (u - 0.45f) * 0.8f +
                                                     (fbm(u, 0.9f, 6, 93, 2) - 0.5f) * 0.2f))
                                   : 1.0f;
    // Scaling the distance up makes the branch thinner than the main bolt.
    const float d = std::min(main, branch * 1.3f);
    const float ends = smooth(0.0f, 0.12f, u) * smooth(1.0f, 0.88f, u);
    const float core = smooth(0.02f, 0.005f, d);
    const float halo = std::exp(-d * d * 900.0f) * 0.7f + std::exp(-d * d * 90.0f) * 0.25f;
    return {clamp01(0.55f + 0.45f * core), clamp01(0.75f + 0.25f * core), 1.0f, clamp01(std::max(core, halo)) * ends};
}

Rgba starGlint(float u, float v)
{
    const float x = std::fabs(u - 0.5f) * 2, y = std::fabs(v - 0.5f) * 2;
    const float r = std::hypot(x, y);
    const float cross = std::exp(-x * 40.0f) * (1 - y) + std::exp(-y * 40.0f) * (1 - x);
    const float diag = std::exp(-std::fabs(x - y) * 30.0f) * clamp01(1 - r * 1.6f) * 0.5f;
    const float core = std::exp(-r * r * 30.0f);
    const float a = clamp01(cross + diag + core);
    return {1.0f, 1.0f, clamp01(0.8f + 0.2f * core), a * (1.0f - smooth(0.95f, 1.0f, r))};
}

Rgba snowflake(float u, float v)
{
    const float r = radius(u, v), a = angleOf(u, v);
    // Folds the angle to within 30 degrees of the nearest of six arms; times r it approximates the
    // distance to that arm. The twigs below use the same fold turned by 30 degrees, so at 90
    // degrees the twig distance is 0.
    const float arm = std::fabs(std::remainder(a, PI / 3.0f)) * r;
    const float twig = std::fabs(std::remainder(a + PI / 6.0f, PI / 3.0f)) * r;
    const float arms = smooth(0.09f, 0.02f, arm) * (1.0f - smooth(0.7f, 0.85f, r));
    const float twigs = smooth(0.06f, 0.01f, twig) * smooth(0.25f, 0.35f, r) * (1.0f - smooth(0.45f, 0.55f, r));
    const float soft = std::exp(-r * r * 6.0f) * 0.55f;
    return {1.0f, 1.0f, 1.0f, clamp01(std::max(std::max(arms, twigs) * 0.95f, soft))};
}

Rgba drops(float u, float v)
{
    Rgba out;
    for (int i = 0; i < 9; ++i) {
        const float cx = 0.15f + 0.7f * lattice(i, 3, 211), cy = 0.15f + 0.7f * lattice(i, 4, 211);
        const float size = 0.05f + 0.09f * lattice(i, 5, 211);
        // Drops stretched a little along their fall.
        const float x = (u - cx) / size, y = (v - cy) / (size * 1.3f);
        const float d = std::hypot(x, y);
        if (d < 1.0f) {
            const float light = clamp01(0.85f + 0.15f * (-x - y) * 0.7f);
            const float highlight = std::exp(-((x + 0.35f) * (x + 0.35f) + (y + 0.35f) * (y + 0.35f)) * 18.0f);
            // Drops are clearer in the middle than near the rim: alpha is 0.5 at d = 0, rises to
            // 0.82 at d = 0.8, then fades to 0 at d = 1. The highlight overrides it where
            // stronger.
            const float a = clamp01(std::max(smooth(1.0f, 0.8f, d) * (0.5f + 0.4f * d), highlight));
            // Where drops overlap, the more opaque one wins rather than the later one.
            if (a > out.a)
                out = {clamp01(light * 0.9f + highlight), clamp01(light * 0.95f + highlight),
                       clamp01(light + highlight), a};
        }
    }
    return out;
}

Rgba spray(float u, float v, uint32_t seed)
{
    const float n = fbm(u, v, 5, seed), fine = fbm(u, v, 16, seed + 9u, 2);
    const float r = radius(u, v) + (n - 0.5f) * 0.6f;
    const float body = 1.0f - smooth(0.3f, 0.95f, r);
    const float bubbles = smooth(0.45f, 0.7f, fine);
    const float a = body * (0.45f + 0.55f * smooth(0.3f, 0.7f, n)) * (0.8f + 0.2f * bubbles);
    const float level = 0.82f + 0.18f * n;
    return {level * 0.94f, level * 0.97f, level, clamp01(a)};
}

Rgba earth(float u, float v, uint32_t seed, float spread)
{
    const float n = fbm(u, v, 5, seed), fine = fbm(u, v, 12, seed + 5u, 3);
    // A smaller spread shrinks the burst: with 0.8, a point at radius 0.8 counts as 1.
    const float r = radius(u, v) / spread + (n - 0.5f) * 0.8f;
    const float body = 1.0f - smooth(0.3f, 0.8f, r);
    const float clumps = smooth(0.42f, 0.58f, fine);
    // Coarse noise fills some gaps between the fine clumps, so the burst has solid parts as well
    // as loose crumbs. The factor 1.2 can exceed 1 and relies on the clamp at the end.
    const float a = body * std::max(clumps, smooth(0.4f, 0.65f, n) * 0.85f) * 1.2f;
    const float shade = 0.55f + 0.45f * fine;
    return {0.46f * shade, 0.35f * shade, 0.24f * shade, clamp01(a)};
}

Rgba flameJet(float u, float v)
{
    // Root at the bottom, tongue rising and widening, licked by noise.
    const float n = fbm(u, v * 0.6f, 5, 401);
    const float y = 1.0f - v;
    // Half width is 0.1 at the root, 0.42 at y = 0.6 and 0.26 at the tip.
    const float half = 0.1f + 0.32f * smooth(0.0f, 0.6f, y) * (1.0f - 0.5f * smooth(0.6f, 1.0f, y));
    // The sideways push grows with y, so the root stays fixed while the tip sways.
    const float x = std::fabs(u - 0.5f + (n - 0.5f) * 0.25f * y);
    const float body = smooth(half, half * 0.5f, x) * smooth(1.0f, 0.65f, y + (n - 0.5f) * 0.3f) *
                       smooth(0.0f, 0.08f, y);
    const float t = body * (1.0f - 0.55f * y) + 0.2f * n;
    return heat(t, body * (0.6f + 0.4f * n));
}

float fireSparkAngle()
{
    // Radians; as v grows downward, a negative angle makes the streak rise to the right.
    return -0.6f;
}

// Built on the first call and kept for the program's life, so the reference stays valid. A new
// entry here reaches both public functions. The map iterates in name order, which sets the order
// of the output files.
const std::map<std::string, std::function<Rgba(float, float)>>& painters()
{
    static const std::map<std::string, std::function<Rgba(float, float)>> all = {
        {"smoke.dds", [](float u, float v) { return cloud(u, v, 11, 0.9f, 0.95f, 0.45f, 0.6f); }},
        {"blast_smoke.tga", [](float u, float v) { return cloud(u, v, 23, 1.0f, 0.7f, 0.2f, 0.8f); }},
        {"muzzle_smoke.tga", [](float u, float v) { return cloud(u, v, 37, 0.7f, 1.0f, 0.6f, 0.9f); }},
        {"dust_cloud.tga",
         [](float u, float v) {
             Rgba c = cloud(u, v, 49, 0.85f, 1.0f, 0.6f, 0.8f);
             c.r *= 0.93f, c.g *= 0.84f, c.b *= 0.68f;
             return c;
         }},
        {"glow_dot.tga", [](float u, float v) { return glow(u, v, 1.0f, 0.85f, 0.55f, 6.0f, 0.9f); }},
        {"white_flare.tga", [](float u, float v) { return glow(u, v, 0.95f, 0.95f, 1.0f, 3.0f, 1.0f); }},
        {"laser_glow_blue.tga", [](float u, float v) { return glow(u, v, 0.3f, 0.55f, 1.0f, 4.0f, 0.8f); }},
        {"laser_glow_red.tga", [](float u, float v) { return glow(u, v, 1.0f, 0.25f, 0.2f, 4.0f, 0.8f); }},
        {"laser_glow_green.tga", [](float u, float v) { return glow(u, v, 0.3f, 1.0f, 0.35f, 4.0f, 0.8f); }},
        {"laser_spark.tga", [](float u, float v) { return flash(u, v, 4, 0.05f, 5, 0.6f, 0.8f, 1.0f); }},
        {"fire_puff.tga", [](float u, float v) { return flame(u, v, 61); }},
        {"fireball.tga", fireball},
        {"muzzle_flash.tga", [](float u, float v) { return flash(u, v, 7, 0.09f, 13, 1.0f, 0.75f, 0.3f); }},
        {"impact_flash.tga", [](float u, float v) { return flash(u, v, 5, 0.06f, 29, 1.0f, 0.9f, 0.6f); }},
        {"debris_small.tga",
         [](float u, float v) { return chunks(u, v, 4, 0.14f, 0.2f, 81, 0.4f, 0.36f, 0.32f); }},
        {"debris_large.tga",
         [](float u, float v) { return chunks(u, v, 1, 0.42f, 0.42f, 97, 0.42f, 0.38f, 0.34f); }},
        {"shrapnel_a.tga", [](float u, float v) { return shard(u, v, 0.4f, 0.4f, 0.06f, 0.08f); }},
        {"shrapnel_b.tga", [](float u, float v) { return shard(u, v, -0.9f, 0.3f, 0.09f, 0.1f); }},
        {"shrapnel_c.tga", [](float u, float v) { return shard(u, v, 1.6f, 0.45f, 0.04f, 0.06f); }},
        {"fire_spark.tga", [](float u, float v) { return shard(u, v, fireSparkAngle(), 0.45f, 0.05f, 0.12f); }},
        {"water_foam.tga", [](float u, float v) { return spray(u, v, 131); }},
        {"water_column.tga", [](float u, float v) { return spray(u, v, 151); }},
        {"water_drops.tga", drops},
        {"arc_spark.tga", arc},
        {"star_glint.tga", starGlint},
        {"flame_jet.tga", flameJet},
        {"dirt_burst_small.tga", [](float u, float v) { return earth(u, v, 171, 0.8f); }},
        {"dirt_burst_large.tga", [](float u, float v) { return earth(u, v, 191, 1.0f); }},
        {"snowflake.tga", snowflake},
    };
    return all;
}

uint32_t pack(const Rgba& c)
{
    // Rounds to nearest, so 0.5 becomes 128. The unsigned result matters: alpha is shifted into
    // the top byte, where a signed int could overflow.
    auto byte = [](float x) { return uint32_t(std::lround(clamp01(x) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Averaged over 3 x 3 samples a texel; each mip level samples the same
// picture at its own size.
PixelFn sampled(std::function<Rgba(float, float)> paint)
{
    // The painter is captured by value because the returned callback outlives this call.
    return [paint](int, int x, int y, int w, int h) {
        Rgba sum;
        for (int sy = 0; sy < 3; ++sy)
            for (int sx = 0; sx < 3; ++sx) {
                const Rgba c = paint((float(x) + (float(sx) + 0.5f) / 3.0f) / float(w),
                                     (float(y) + (float(sy) + 0.5f) / 3.0f) / float(h));
                // Colour weighted by alpha so clear texels do not darken edges.
                sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
            }
        Rgba out;
        // Alpha is averaged over all nine samples, but colour is divided by the alpha sum. One
        // opaque red sample among eight clear ones gives full red with alpha 28, not a dark red.
        // With no alpha at all the division is skipped and the texel stays black and clear.
        out.a = sum.a / 9.0f;
        if (sum.a > 0.0f)
            out.r = sum.r / sum.a, out.g = sum.g / sum.a, out.b = sum.b / sum.a;
        return pack(out);
    };
}

} // namespace

Rgba particlePixel(const std::string& name, float u, float v)
{
    const auto& all = painters();
    const auto it = all.find(name);
    // One unfiltered sample, without the averaging the texture files get.
    return it == all.end() ? Rgba{} : it->second(u, v);
}

std::vector<std::pair<std::string, Bytes>> particleTextures()
{
    std::vector<std::pair<std::string, Bytes>> out;
    for (const auto& [name, paint] : painters()) {
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // short name.
        const bool dds = name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0;
        const int size = name == "fireball.tga" || name == "smoke.dds" ? 128 : 64;
        // Halving from 128, seven levels end at 2 x 2; smoke.dds is the one name that takes this
        // path.
        out.emplace_back(name, dds ? ddsRGB(size, size, 7, sampled(paint)) : tga(size, size, 32, false, sampled(paint)));
    }
    return out;
}

} // namespace texgen
