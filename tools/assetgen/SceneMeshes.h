#pragma once
// The scene's meshes besides the unit models: projectiles, the selection
// marker and pointer, city meshes, vegetation, the continent, the three
// frame-animated meshes (".fmd"), each with its skin text, and the
// track-mark pictures with their skins (".txs").

#include <vector>

#include "tools/assetgen/MeshGen.h"

namespace assetgen {

std::vector<NamedFile> sceneMeshFiles();

} // namespace assetgen
