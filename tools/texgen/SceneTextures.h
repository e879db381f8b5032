#pragma once
// The textures of the geometry built in code: the selection ring under a
// unit, the country border strip and the territory marker square, each a
// white picture whose alpha draws the shape (the vertex and material
// colours tint it), with the texture skin (".txs") that names it.

#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace texgen {

// File name and bytes of every picture and skin.
std::vector<std::pair<std::string, Bytes>> sceneTextures();

// The alpha (0..1) of each picture at texture coordinate (u, v).
float ringAlpha(float u, float v);
float borderAlpha(float u, float v);
float territoryMarkerAlpha(float u, float v);

} // namespace texgen
