#pragma once
// The resource cache's readers of meshes, skins and fonts.

#include "engine/core/resources/enResourceManager.h"

namespace Windows {

extern const EN_RESOURCE_READER enStaticMeshReader;
extern const EN_RESOURCE_READER enFrameMeshReader;
extern const EN_RESOURCE_READER enSkinnedMeshReader;
extern const EN_RESOURCE_READER enSkinReader;
extern const EN_RESOURCE_READER enFontReader;

} // namespace Windows
