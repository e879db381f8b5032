// The geometry effect's drawing: the group in the main view (a surf band at
// its level of detail by the eye's distance), or for render type 1 in the
// land regions its bounding circle reaches.
#include <algorithm>
#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

namespace {

// What a copy of the group in another land region draws: the main group's
// geometry, textures, material and world transform.
void copyDrawing(const enShadingGroup& from, enShadingGroup& to)
{
    for (int i = 0; i < enShadingGroup::TEXTURES; ++i)
        to.pTextures[i] = from.pTextures[i];
    to.pOwner = from.pOwner;
    to.pVB = from.pVB;
    to.pIB = from.pIB;
    to.VertexShader = from.VertexShader;
    to.PrimitiveType = from.PrimitiveType;
    to.MinIndex = from.MinIndex;
    to.NumVertices = from.NumVertices;
    to.StartIndex = from.StartIndex;
    to.PrimCount = from.PrimCount;
    to.Matrices[2] = from.Matrices[2];
    std::copy(std::begin(from.ShaderParams), std::end(from.ShaderParams), std::begin(to.ShaderParams));
}

// The region index of a distance from the map's edge; 0 for one before it.
unsigned long regionIndex(float distance, float regionSize)
{
    const float at = regionSize > 0.0f ? distance / regionSize : 0.0f;
    return at > 0.0f ? (unsigned long)at : 0;
}

} // namespace

void enGeometryEffect::drawInRegion(enShadingGroup& group, unsigned long column, unsigned long row, int queueIt)
{
    D3DXMATRIX vis;
    getVisualizationTransform(&vis, 0, 1, column, row, bGroundProjected != 0);
    D3DXMatrixTranspose(&group.Matrices[1], &vis);
    group.PatchColumn = uint32_t(column);
    group.PatchRow = uint32_t(row);
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&group, queueIt, 0);
}

bool enGeometryEffect::chooseSurfLevel(enShadingGroup& group) const
{
    const enRenderer* renderer = enEngine::currentRenderer();
    if (renderer && renderer->bSubmittingReflection)
        return false;
    size_t level = 0;
    const enCamera* camera = enEngine::currentMainCamera();
    if (camera && pBBox) {
        D3DXVECTOR3 eye, lo, hi;
        camera->getWorldPosition(&eye);
        pBBox->getWorldMinMax(&lo, &hi);
        const D3DXVECTOR3 nearest(std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y),
                                  std::clamp(eye.z, lo.z, hi.z));
        const D3DXVECTOR3 d = eye - nearest;
        const float distance = D3DXVec3Length(&d);
        level = distance < SURF_ROUNDED_REACH ? 0 : distance < SURF_CUT_ONCE_REACH ? 1 : 2;
    }
    const enSurfLevels::Range& r = SurfLevels[std::min(level, SurfLevels.size() - 1)];
    group.MinIndex = r.FirstVertex;
    group.NumVertices = r.Vertices;
    group.StartIndex = r.FirstIndex;
    // A mesh the device has no buffers for stays undrawn.
    if (group.PrimCount != 0)
        group.PrimCount = r.Indices / 3;
    return true;
}

int enGeometryEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!Mesh || !renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    g.PrimCount = Mesh->GetIndices() ? unsigned(Mesh->GetIndices()->indices.size() / 3) : 0;
    // A mesh whose device buffers could not be made gives the device nothing.
    if (enEngine::drawingCache() && (!g.pVB || !g.pIB))
        g.PrimCount = 0;
    if (!(nFlags & 1)) {
        // Hidden: nothing of its own, but its children are drawn.
        g.PrimCount = 0;
        renderer->apiAddShadingGroup(&g, 0, 1);
        return 0;
    }
    if (!SurfLevels.empty() && !chooseSurfLevel(g)) {
        g.PrimCount = 0;
        renderer->apiAddShadingGroup(&g, 0, 1);
        return 0;
    }
    if (nEffectType == RIVER_TYPE) {
        const enTimer* timer = enEngine::theEngine ? enEngine::theEngine->pTimer : nullptr;
        const float cap = timer ? timer->fMaxDelta : 1.0f / 5.0f;
        g.ShaderParams[1] -= 0.1f * std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
    }
    if (g.pTextures[0])
        g.pTextures[0]->FillAnimationInfo(&g, 0, fAge);
    D3DXMATRIX world;
    getWorldTransform(&world);
    D3DXMatrixTranspose(&g.Matrices[2], &world);
    if (nRenderType != 1) {
        D3DXMATRIX vis;
        getVisualizationTransform(&vis, 0, 0, 0, 0, bGroundProjected != 0);
        D3DXMatrixTranspose(&g.Matrices[1], &vis);
        g.pOwner = this;
        renderer->apiAddShadingGroup(&g, bVisible, 1);
        return 0;
    }
    // Render type 1: the land region under the far corner of the node's
    // bounding circle, and the regions before it that the circle reaches.
    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    if (!map || !pBBox || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return 0;
    const float r = std::max(D3DXVec3Length(&pBBox->MinCorner), D3DXVec3Length(&pBBox->MaxCorner));
    D3DXVECTOR3 p;
    getWorldPosition(&p);
    const float x = p.x + r, z = p.z - r;
    const float width = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float depth = map->GetWorldDepth() / float(map->GetPatchesDown());
    nRegionColumn = regionIndex(x, width);
    nRegionRow = regionIndex(-z, depth);
    const float dx = x - float(nRegionColumn) * width, dz = -z - float(nRegionRow) * depth;
    const int queueIt = (bVisible && (nFlags & 1)) ? 1 : 0;
    g.pOwner = this;
    drawInRegion(g, nRegionColumn, nRegionRow, queueIt);
    if (!ExtraShadingGroups)
        return 0;
    // Column 0 and row 0 have no region before them.
    const bool left = dx < 2 * r && nRegionColumn > 0, up = dz < 2 * r && nRegionRow > 0;
    const struct {
        bool wanted;
        unsigned long column, row;
    } copies[3] = {{left, nRegionColumn - (left ? 1 : 0), nRegionRow},
                   {up, nRegionColumn, nRegionRow - (up ? 1 : 0)},
                   {left && up, nRegionColumn - (left ? 1 : 0), nRegionRow - (up ? 1 : 0)}};
    for (int i = 0; i < 3; ++i) {
        if (!copies[i].wanted)
            continue;
        copyDrawing(g, ExtraShadingGroups[i]);
        drawInRegion(ExtraShadingGroups[i], copies[i].column, copies[i].row, queueIt);
    }
    return 0;
}

} // namespace Windows
