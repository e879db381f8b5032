// Factories of the resources made in memory: textures, surfaces, buffers,
// shader programs, meshes and text strings.
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"

namespace Windows {

// The object made by new T() carries the caller's reference, and filing it adds the cache's. Once
// the caller lets go the count falls to 1, and RemoveUnused may drop the object after it has been
// unused for more than a second, so a caller holds its reference for as long as it needs the
// object.
template <class T, class Build>
int enResourceManager::makeUnnamed(T** out, int typeCode, Build build)
{
    if (!out)
        return EN_E_INVALIDARG;
    *out = new T();
    (*out)->nType = typeCode;
    // nType is set before build runs, and filing waits until build has succeeded, so the
    // device-object walks over the unnamed cache do not meet a half-made object.
    const int hr = build(*out);
    // Only a negative code counts as failure. A positive code from build is dropped and the caller
    // gets EN_S_OK.
    if (hr < 0) {
        SAFE_RELEASE(*out);
        return hr;
    }
    fileUnnamed(*out);
    return EN_S_OK;
}

int enResourceManager::CreateResourceTexture(enTexture** out, EN_TEXTURE_TYPE type, unsigned long width,
                                             unsigned long height, bool)
{
    // The lambda captures the arguments by reference, which holds because makeUnnamed runs it
    // before returning. resizeTextures walks the named cache alone, so it does not reload a
    // texture made here.
    return makeUnnamed(out, EN_RT_TEXTURE,
                       [&](enTexture* t) { return t->Create(type, uint32_t(width), uint32_t(height)); });
}

int enResourceManager::CreateResourceTextureFromPicture(enTexture** out, EN_TEXTURE_TYPE type,
                                                        const Quorvel::DecodedPicture& picture)
{
    // No fallback texture steps in here: when the picture cannot be turned into a texture, the
    // caller gets the code and a null *out.
    return makeUnnamed(out, EN_RT_TEXTURE, [&](enTexture* t) { return t->CreateFromPicture(picture, type); });
}

int enResourceManager::CreateResourceSurface(enSurface** out, int type, unsigned long width,
                                             unsigned long height, bool)
{
    return makeUnnamed(out, EN_RT_GENERIC,
                       [&](enSurface* s) { return s->Create(type, uint32_t(width), uint32_t(height)); });
}

int enResourceManager::CreateResourceVB(enVertexBuffer** out, uint32_t type, unsigned long count, bool)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enVertexBuffer* b) { return b->Create(type, uint32_t(count)); });
}

int enResourceManager::CreateResourceVBFromMemory(enVertexBuffer** out, void** data, unsigned long size, bool)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enVertexBuffer* b) { return b->CreateFromMemory(data, size, 1); });
}

int enResourceManager::CreateResourceIB(enIndexBuffer** out, uint32_t type, unsigned long count, bool)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enIndexBuffer* b) { return b->Create(type, uint32_t(count)); });
}

int enResourceManager::CreateResourceIBFromMemory(enIndexBuffer** out, void** data, unsigned long size, bool)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enIndexBuffer* b) { return b->CreateFromMemory(data, size, 0); });
}

int enResourceManager::CreateResourceVertexShader(enVertexShader** out, int type)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enVertexShader* s) { return s->Initialize(type); });
}

int enResourceManager::CreateResourceStaticMesh(enStaticMesh** out, unsigned vertexType, unsigned long vertexCount,
                                                const void* vertices, unsigned long indexCount,
                                                const uint16_t* indices)
{
    return makeUnnamed(out, EN_RT_GENERIC, [&](enStaticMesh* m) {
        return m->Create(vertexType, vertexCount, vertices, 0, indexCount, indices);
    });
}

int enResourceManager::CreateResourceStaticMeshFromMemory(enStaticMesh** out, void** data, unsigned long size,
                                                          bool)
{
    // Tested before makeUnnamed, so on this path no mesh is made and *out is left as it was.
    if (!data || !*data)
        return EN_E_INVALIDARG;
    return makeUnnamed(out, EN_RT_GENERIC, [&](enStaticMesh* m) { return m->CreateFromMemory(data, size); });
}

int enResourceManager::CreateResourceString(enString** out, enFont* font)
{
    // Strings carry their own type code where the other non-texture factories use EN_RT_GENERIC,
    // so nType tells them apart in the cache.
    return makeUnnamed(out, enString::TYPE_CODE,
                       [&](enString* s) { return s->Initialize(font, 1, 3, EN_TOPLEFT); });
}

} // namespace Windows
