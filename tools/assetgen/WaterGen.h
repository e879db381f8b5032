#pragma once
// The water textures: eight frames of rippled water (their alpha: where
// the sun glints) and eight of its bump pattern, and the frame lists
// "water.fat" and "waterbump.fat".

#include <vector>

#include "tools/assetgen/MeshGen.h"

namespace assetgen {

const int WATER_FRAMES = 8;

std::vector<NamedFile> waterFiles();

// The glint mask of a water frame at (u, v) of the tile, both in [0, 1):
// the alpha of its pixels. It tiles and loops over the frames.
float waterGlint(int frame, float u, float v);

// The waves' light and dark of a water frame at (u, v) of the tile, both in
// [0, 1): 0 the darkest blue of its pixels, 1 the palest. It tiles and
// loops over the frames.
float waterShade(int frame, float u, float v);

} // namespace assetgen
