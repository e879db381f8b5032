/*
 * Ties a mesh to a scene node: holds a counted reference to it, derives the bounding box and fills
 * the shading group from it. apiSetMesh comes first, since recolouring and ground fitting do
 * nothing without a mesh. On each update apiUpdate compares the node's position with that of the
 * last fit, and once it has moved far enough ProjectOnGround rewrites the vertex heights. Both
 * vertex edits go through EditVertices and end with PublishVertices.
 */
#include "engine/effects/enGeometryEffect.h"

#include <algorithm>
#include <cstring>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Bounds of the positions (the first three floats) of the mesh's vertices;
// both the origin for a mesh without vertices.
void meshBounds(const enStaticMesh& mesh, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    const enMeshVertices& v = mesh.GetVertices();
    *lo = *hi = D3DXVECTOR3(0, 0, 0);
    for (unsigned i = 0; i < v.nCount; ++i) {
        const D3DXVECTOR3 p(v.floatAt(i, 0), v.floatAt(i, 4), v.floatAt(i, 8));
        // The first vertex seeds both bounds. Starting from the origin would stretch the box of a
        // mesh spanning x 5 to 9 down to 0.
        if (i == 0) {
            *lo = *hi = p;
            continue;
        }
        *lo = D3DXVECTOR3(std::min(lo->x, p.x), std::min(lo->y, p.y), std::min(lo->z, p.z));
        *hi = D3DXVECTOR3(std::max(hi->x, p.x), std::max(hi->y, p.y), std::max(hi->z, p.z));
    }
}

// The scene client's map goes before the engine's; the result is null when neither has one.
enMap* sceneMap()
{
    enMap* map = enSceneClient::currentMap();
    return map ? map : enEngine::currentMap();
}

} // namespace

enGeometryEffect::enGeometryEffect()
{
    nClassID = ENCLASS_GEOMETRY;
}

enGeometryEffect::~enGeometryEffect()
{
    SAFE_RELEASE(Mesh);
}

void enGeometryEffect::apiSetMesh(enStaticMesh* mesh)
{
    // The new reference is taken before the old one is dropped, so setting the mesh already held
    // cannot free it in between.
    if (mesh)
        intrusive_ptr_add_ref(mesh);
    SAFE_RELEASE(Mesh);
    Mesh = mesh;
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    if (Mesh)
        meshBounds(*Mesh, &lo, &hi);
    SAFE_RELEASE(pBBox);
    // The box is made anew for each mesh, so the camera space flag has to be handed on before the
    // merged box is recalculated. A null mesh gets an empty box at the origin.
    pBBox = new enBoundingBox(this, lo, hi);
    pBBox->setCameraSpaceFlag(bCameraSpace);
    recalculateMergedBBox();
    apiFillShadingGroup();
}

void enGeometryEffect::apiFillShadingGroup()
{
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    if (!Mesh)
        return;
    enTexture* texture = nullptr;
    // A mesh whose skin gives no texture keeps the one the group holds.
    if (Mesh->GetSkin() && Mesh->GetSkin()->GetTexture(&texture, nullptr, SkinNationality, 0, 0) >= 0 && texture)
        g.pTextures[0] = texture;
    g.pVB = Mesh->GetVertexBuffer();
    g.pIB = Mesh->GetIndexBuffer();
    g.Material = Mesh->nMaterial;
    g.VertexShader = Mesh->nVertexShader;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.MinIndex = 0;
    g.NumVertices = g.pVB ? g.pVB->GetCount() : 0;
    g.StartIndex = 0;
    g.PrimCount = Mesh->GetIndices() ? unsigned(Mesh->GetIndices()->indices.size() / 3) : 0;
    g.pBones = nullptr;
    g.nBones = 0;
}

void enGeometryEffect::changeVertexMaterialColor(int first, int second)
{
    // The colour offset below holds for this vertex layout only; in another one the copy would
    // overwrite other data.
    if (!Mesh || Mesh->GetVertices().nType != EN_VB_BORDERMESH)
        return;
    float colours[2][4];
    enSideColour(first, colours[0]);
    if (second == 0)
        std::memcpy(colours[1], colours[0], sizeof colours[0]);
    else
        enSideColour(second, colours[1]);
    enMeshVertices& v = Mesh->EditVertices();
    // Vertices 0 to 3 take the first colour, 4 to 7 the second, 8 to 11 the first again, so the
    // colours alternate quad by quad.
    for (unsigned i = 0; i < v.nCount; ++i)
        std::memcpy(&v.bytes[size_t(i) * v.nStride + offsetof(enBorderMeshVertex, Colour)], colours[(i / 4) % 2],
                    sizeof colours[0]);
    Mesh->PublishVertices();
}

void enGeometryEffect::ProjectOnGround()
{
    const enMap* map = sceneMap();
    if (!Mesh || !map || SourcePositions.empty())
        return;
    // Translation only: the ring stays level however its node turns.
    D3DXVECTOR3 at;
    getWorldPosition(&at);
    enMeshVertices& v = Mesh->EditVertices();
    // The smaller count keeps both arrays in range if they differ in length.
    const unsigned count = std::min(v.nCount, unsigned(SourcePositions.size()));
    for (unsigned i = 0; i < count; ++i) {
        // Starts from the stored source position, not the current vertex, so repeated fits do not
        // add up. With the node at height 10 and land at 12, the vertex stands at 13 in the world
        // and is stored as 3.
        D3DXVECTOR3 p = SourcePositions[i] + at;
        p.y = map->getLandLevel(p.x, p.z) + 1.0f;
        p -= at;
        std::memcpy(&v.bytes[size_t(i) * v.nStride], &p, sizeof p);
    }
    Mesh->PublishVertices();
}

int enGeometryEffect::apiUpdate(float dt)
{
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    if (bGroundProjected == 1) {
        D3DXVECTOR3 at;
        getWorldPosition(&at);
        const D3DXVECTOR3 d = at - LastProjectedPosition;
        // Squared lengths are compared, which saves the root. The reference position changes only
        // on a fit, so slow movement adds up until it passes the limit.
        if (d.x * d.x + d.y * d.y + d.z * d.z > REFIT_DISTANCE * REFIT_DISTANCE) {
            LastProjectedPosition = at;
            ProjectOnGround();
        }
    }
    return 0;
}

} // namespace Windows
