#pragma once
// The unit models: skinned ".rmd" models of both sides with their shadow
// and reflection models, skins (".rmd.ini") and the palette textures they name.

#include <string>
#include <vector>

#include "tools/assetgen/MeshGen.h"
#include "tools/assetgen/ModelKit.h"

namespace assetgen {

struct UnitModel {
    std::string file;      // "human_tank.rmd"
    std::string shadow;    // "human_tank_shadow.rmd", ".smd" for a static shadow, empty for none
    bool alien;
    Skeleton skeleton;
    Mesh mesh;
    Mesh shadowMesh;       // skinned for ".rmd" shadows, static for ".smd"
    std::string far;       // "human_tank_far.rmd", drawn for the model in the reflection and afar; empty for none
    Mesh farMesh;
    float farStray = 0.0f;  // strayBetween(mesh, farMesh)
};

// Every unit model, city base and the city flag, built.
std::vector<UnitModel> unitModels();
// Their files: models, shadows, parameter texts, palettes, environment map.
std::vector<NamedFile> unitModelFiles();

} // namespace assetgen
