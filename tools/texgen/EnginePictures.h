#pragma once
// The pictures the engine loads at start-up: the mouse cursors, the stand-in
// for a texture that cannot be read, and the halftone pattern.

#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace texgen {

// File name and TGA bytes of every start-up picture.
std::vector<std::pair<std::string, Bytes>> enginePictures();

} // namespace texgen
