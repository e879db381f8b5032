/*
 * Pairs a maker with a reader for each resource kind, so the cache can build an empty object and
 * then fill it.
 */
#include "engine/core/mesh/enMeshReaders.h"

#include "engine/core/text/enFont.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"

namespace Windows {

namespace {

template <class T>
enResource* make(const unsigned char*, unsigned long)
{
    return new T();
}

// The cast is unchecked, so a table entry must name the same T in make and here. The cursor is
// written back on failure too.
template <class T>
int readChunks(enResource* r, unsigned char** cursor, unsigned long size, unsigned long)
{
    void* at = *cursor;
    const int hr = static_cast<T*>(r)->CreateFromMemory(&at, size);
    *cursor = static_cast<unsigned char*>(at);
    return hr;
}

// The font gets the cursor by value, so the caller's position does not move.
int readFont(enResource* r, unsigned char** cursor, unsigned long size, unsigned long)
{
    return static_cast<enFont*>(r)->CreateFromMemory(*cursor, size);
}

} // namespace

const EN_RESOURCE_READER enStaticMeshReader = {make<enStaticMesh>, readChunks<enStaticMesh>};
const EN_RESOURCE_READER enFrameMeshReader = {make<enFrameAnimatedMesh>, readChunks<enFrameAnimatedMesh>};
const EN_RESOURCE_READER enSkinnedMeshReader = {make<enRigidSkinnedMesh>, readChunks<enRigidSkinnedMesh>};
const EN_RESOURCE_READER enSkinReader = {make<enTextureSkin2>, readChunks<enTextureSkin2>};
const EN_RESOURCE_READER enFontReader = {make<enFont>, readFont};

} // namespace Windows
