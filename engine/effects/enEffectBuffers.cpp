/*
 * Loads effect textures, copies geometry bytes into device buffers, and queues a node's shading
 * group for the land regions its footprint touches. Region drawing turns the node's world position
 * into a column and row of the current map, sends the main group first, then up to three copies
 * kept in the node's ExtraShadingGroups. The main group must be filled before that call, because
 * the copies take their buffers, textures and shader state from it.
 */
#include "engine/effects/enEffectBuffers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enTransform.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

enTexture* enLoadEffectTexture(const char* name, const char* who)
{
    enEngine* engine = enEngine::theEngine;
    if (!name || !*name || !engine || !engine->pResourceManager)
        return nullptr;
    enResource* resource = nullptr;
    if (engine->pResourceManager->GetResource(name, &resource, 0, true) < 0 || !resource) {
        XSmartLog::WriteWarning("%s: texture '%s' cannot be had", who, name);
        SAFE_RELEASE(resource);
        return nullptr;
    }
    // The reference that came with the resource passes to the caller, so this path releases
    // nothing.
    if (auto* texture = dynamic_cast<enTexture*>(resource))
        return texture;
    enTexture* texture = nullptr;
    if (auto* skin = dynamic_cast<enTextureSkin2*>(resource)) {
        if (skin->GetTexture(&texture, nullptr, 1, 0, 0) < 0)
            texture = nullptr;
        // The caller's reference is taken before the skin is released below.
        if (texture)
            intrusive_ptr_add_ref(texture);
    }
    if (!texture)
        XSmartLog::WriteWarning("%s: '%s' is no texture", who, name);
    SAFE_RELEASE(resource);
    return texture;
}

namespace {

template <class Buffer>
void publish(Buffer* buffer, size_t room, const void* data, size_t bytes)
{
    void* to = nullptr;
    if (!buffer || buffer->apiLock(&to) < 0 || !to)
        return;
    // The smaller of the two sizes wins: extra data is cut off instead of running past the buffer.
    std::memcpy(to, data, std::min(room, bytes));
    buffer->apiUnlock(1);
}

unsigned long regionIndex(float distance, float regionSize)
{
    // A region size of zero or less gives index 0, as does a negative distance. The upper bound is
    // applied before the cast because converting a float too large for the integer type is
    // undefined. Distance 130 with size 64 gives 2.03, so index 2.
    const float at = regionSize > 0.0f ? distance / regionSize : 0.0f;
    return at > 0.0f ? (at < 1e9f ? (unsigned long)at : 1000000000ul) : 0;
}

// The transform and patch numbers are stored in the group itself, so each region needs a group of
// its own.
void drawInRegion(const enTransform& node, enShadingGroup& group, unsigned long column, unsigned long row)
{
    D3DXMATRIX vis;
    node.getVisualizationTransform(&vis, 0, 1, column, row, 0);
    D3DXMatrixTranspose(&group.Matrices[1], &vis);
    group.PatchColumn = uint32_t(column);
    group.PatchRow = uint32_t(row);
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&group, 1, 1);
}

} // namespace

void enPublishBytes(enVertexBuffer* vb, const void* data, size_t bytes)
{
    if (vb)
        publish(vb, size_t(vb->GetCount()) * vb->GetStride(), data, bytes);
}

void enPublishBytes(enIndexBuffer* ib, const void* data, size_t bytes)
{
    if (ib)
        publish(ib, size_t(ib->GetSize()) * 2, data, bytes);
}

void enDrawInLandRegions(enTransform& node, enShadingGroup& g, float r)
{
    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    if (!map || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return;
    D3DXVECTOR3 p;
    node.getWorldPosition(&p);
    // Rows grow towards negative z, so this corner of the circle's square has the highest column
    // and row. Other regions the circle reaches can then only lie at lower indices.
    const float x = p.x + r, z = p.z - r;
    const float width = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float depth = map->GetWorldDepth() / float(map->GetPatchesDown());
    const unsigned long column = regionIndex(x, width), row = regionIndex(-z, depth);
    const float dx = x - float(column) * width, dz = -z - float(row) * depth;
    g.pOwner = &node;
    drawInRegion(node, g, column, row);
    if (!node.ExtraShadingGroups)
        return;
    // The offset into the region is compared with the full diameter. With width 64, r 5 and p.x
    // 62, x is 67, column is 1 and dx is 3; 3 is below 10, so column 0 gets a copy too.
    const bool left = dx < 2 * r && column > 0, up = dz < 2 * r && row > 0;
    // One is subtracted only where the neighbour exists, since these are unsigned and 0 - 1 would
    // wrap.
    const struct {
        bool wanted;
        unsigned long column, row;
    } copies[3] = {{left, column - (left ? 1 : 0), row},
                   {up, column, row - (up ? 1 : 0)},
                   {left && up, column - (left ? 1 : 0), row - (up ? 1 : 0)}};
    for (int i = 0; i < 3; ++i) {
        if (!copies[i].wanted)
            continue;
        enShadingGroup& copy = node.ExtraShadingGroups[i];
        for (int t = 0; t < enShadingGroup::TEXTURES; ++t)
            copy.pTextures[t] = g.pTextures[t];
        copy.pOwner = g.pOwner;
        copy.pVB = g.pVB;
        copy.pIB = g.pIB;
        copy.VertexShader = g.VertexShader;
        copy.PrimitiveType = g.PrimitiveType;
        copy.MinIndex = g.MinIndex;
        copy.NumVertices = g.NumVertices;
        copy.StartIndex = g.StartIndex;
        copy.PrimCount = g.PrimCount;
        copy.Matrices[2] = g.Matrices[2];
        std::copy(std::begin(g.ShaderParams), std::end(g.ShaderParams), std::begin(copy.ShaderParams));
        drawInRegion(node, copy, copies[i].column, copies[i].row);
    }
}

} // namespace Windows
