#include "tools/texgen/SceneTextures.h"

#include <algorithm>
#include <cmath>

namespace texgen {

namespace {

const int kSize = 64;

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float bump(float x, float centre, float width)
{
    const float d = (x - centre) / width;
    return std::exp(-d * d);
}

// White with the alpha of f at the texel's centre, averaged over 4 x 4
// samples so the edges stay smooth.
PixelFn whiteWithAlpha(float (*f)(float, float))
{
    return [f](int, int x, int y, int w, int h) -> uint32_t {
        float sum = 0.0f;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                sum += f((x + (sx + 0.5f) / 4.0f) / w, (y + (sy + 0.5f) / 4.0f) / h);
        const uint32_t a = (uint32_t)std::lround(std::clamp(sum / 16.0f, 0.0f, 1.0f) * 255.0f);
        return a << 24 | 0x00FFFFFFu;
    };
}

Bytes skin(const std::string& picture)
{
    std::string text = "[skin]\r\n";
    for (const char* nation : {"Nation0", "Nation1", "Neutral"})
        text += std::string("[[") + nation + "]]\r\nNotDamaged = " + picture + "\r\n";
    return Bytes(text.begin(), text.end());
}

} // namespace

// Across the band u runs from the inner edge (0) to the outer (1), along it
// v runs over one segment. A soft glow rises to a bright rim near the outer
// edge; a short gap at the end of every segment breaks the rim into dashes.
float ringAlpha(float u, float v)
{
    const float fade = smoothstep(0.0f, 0.25f, u) * (1.0f - smoothstep(0.85f, 1.0f, u));
    const float glow = 0.35f * smoothstep(0.0f, 0.7f, u);
    const float rim = bump(u, 0.72f, 0.09f);
    const float dash = 1.0f - 0.45f * smoothstep(0.78f, 0.84f, v) * (1.0f - smoothstep(0.94f, 1.0f, v));
    return fade * std::max(glow, rim * dash);
}

// Across the strip (u 0..1) a bright line in the middle with a soft halo;
// along it (v) a faint ripple so a long border does not look flat.
float borderAlpha(float u, float v)
{
    const float core = bump(u, 0.5f, 0.09f);
    const float halo = 0.45f * bump(u, 0.5f, 0.3f);
    const float ripple = 0.9f + 0.1f * std::cos(v * 6.2831853f);
    const float edges = smoothstep(0.0f, 0.08f, u) * smoothstep(0.0f, 0.08f, 1.0f - u);
    return edges * std::max(core, halo * ripple);
}

// A flat-topped hexagon filling the square: a light fill, a bright rim just
// inside its edge and a soft fade outside it.
float territoryMarkerAlpha(float u, float v)
{
    const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
    // Distance-like measure: 1 on the hexagon's edge (corners at x = 1).
    const float hex = std::max(y / 0.8660254f, (x + y * 0.5773503f) / 1.0f);
    const float r = hex * 1.08f;
    const float inside = 1.0f - smoothstep(0.93f, 1.0f, r);
    const float rim = bump(r, 0.88f, 0.05f);
    return std::max(0.22f * inside, rim);
}

// A reachable hex: the marker's hexagon with a stronger fill that brightens
// towards the edge and a wider rim, so it reads over the territory colours.
float movementHighlightAlpha(float u, float v)
{
    const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
    const float hex = std::max(y / 0.8660254f, (x + y * 0.5773503f) / 1.0f);
    const float r = hex * 1.06f;
    const float inside = 1.0f - smoothstep(0.92f, 1.0f, r);
    const float fill = 0.3f + 0.2f * smoothstep(0.3f, 0.9f, r);
    const float rim = bump(r, 0.86f, 0.07f);
    return std::max(fill * inside, rim);
}

// Foam across the strip: densest a little off its shore side (u 0), soft
// towards both sides and gone well before the strip's outer edge; along it
// (v) clumps of uneven length that fade out towards both ends, so neither
// a strip's straight edges nor its ends show on the water, only broken
// foam following the coast. Its crest is as wide as a fifth of the strip:
// a narrower one drew the coast's hex edges as thin pale lines on the sea.
float surfAlpha(float u, float v)
{
    const float band = smoothstep(0.0f, 0.3f, u) * (1.0f - smoothstep(0.3f, 0.7f, u));
    const float clumps = 0.6f + 0.25f * std::cos(v * 6.2831853f * 3.0f) + 0.15f * std::cos(v * 6.2831853f * 7.0f + 1.3f);
    const float streak = 0.6f + 0.4f * bump(u, 0.25f + 0.06f * std::sin(v * 6.2831853f * 2.0f), 0.15f);
    const float ends = smoothstep(0.0f, 0.25f, v) * smoothstep(0.0f, 0.25f, 1.0f - v);
    return std::clamp(band * clumps * streak * ends * 1.2f, 0.0f, 1.0f);
}

std::vector<std::pair<std::string, Bytes>> sceneTextures()
{
    std::vector<std::pair<std::string, Bytes>> out;
    const struct {
        const char* name;
        float (*alpha)(float, float);
    } pictures[] = {{"selection_ring", ringAlpha},
                    {"border", borderAlpha},
                    {"territory_marker", territoryMarkerAlpha},
                    {"movement_highlight", movementHighlightAlpha},
                    {"surf", surfAlpha}};
    for (const auto& p : pictures) {
        const std::string tgaName = std::string(p.name) + ".tga";
        out.emplace_back(tgaName, tga(kSize, kSize, 32, false, whiteWithAlpha(p.alpha)));
        out.emplace_back(std::string(p.name) + ".txs", skin(tgaName));
    }
    return out;
}

} // namespace texgen
