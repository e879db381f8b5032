#pragma once
// The water textures: eight frames of rippled water (their alpha: where
// the sun glints) and eight of its bump pattern, and the frame lists
// "water.fat" and "waterbump.fat".

#include <vector>

#include "tools/assetgen/MeshGen.h"

namespace assetgen {

const int WATER_FRAMES = 8;

std::vector<NamedFile> waterFiles();

} // namespace assetgen
