#pragma once
// The window toolkit's picture families. Each family is one source file
// of this folder that registers a function naming and drawing its
// pictures; the generator writes every family's pictures into the
// resources folder's "data".

#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace uipictures {

typedef std::vector<std::pair<std::string, texgen::Bytes>> Pictures;
typedef Pictures (*Family)();

// Adds a family; called by a static Registration in the family's file.
void addFamily(const char* name, Family family);
// The families in the order they were added.
const std::vector<std::pair<const char*, Family>>& families();

struct Registration {
    Registration(const char* name, Family family) { addFamily(name, family); }
};

} // namespace uipictures
