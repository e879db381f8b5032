#pragma once
// The textures of the particle systems: smoke, dust and spray clouds,
// flames and fireballs, glows, sparks and flashes, debris, shrapnel and
// earth clumps, water drops, electric arcs, star glints and snow flakes.
// Light pictures whose colour the particles' colour curves tint; the
// alpha shapes them. Drawn from seeded noise, the same on every run.

#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace texgen {

// File name and bytes of every particle texture.
std::vector<std::pair<std::string, Bytes>> particleTextures();

// A colour with alpha, each 0..1.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// The picture of a particle texture by file name at (u, v) in [0, 1);
// alpha 0 everywhere for a name it does not draw.
Rgba particlePixel(const std::string& name, float u, float v);

} // namespace texgen
