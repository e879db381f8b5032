#include "engine/effects/enGeometryEffect.h"

#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Bounds of the positions (the first three floats) of the mesh's vertices.
bool meshBounds(const enStaticMesh& mesh, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    const enMeshVertices& v = mesh.GetVertices();
    if (v.nCount == 0)
        return false;
    *lo = D3DXVECTOR3(1e30f, 1e30f, 1e30f);
    *hi = D3DXVECTOR3(-1e30f, -1e30f, -1e30f);
    for (unsigned i = 0; i < v.nCount; ++i) {
        const D3DXVECTOR3 p(v.floatAt(i, 0), v.floatAt(i, 4), v.floatAt(i, 8));
        *lo = D3DXVECTOR3(std::min(lo->x, p.x), std::min(lo->y, p.y), std::min(lo->z, p.z));
        *hi = D3DXVECTOR3(std::max(hi->x, p.x), std::max(hi->y, p.y), std::max(hi->z, p.z));
    }
    return true;
}

} // namespace

enGeometryEffect::enGeometryEffect()
{
    nClassID = ENCLASS_GEOMETRY;
}

enGeometryEffect::~enGeometryEffect()
{
    SAFE_RELEASE(Mesh);
    SAFE_RELEASE(SourcePositions);
}

void enGeometryEffect::apiSetMesh(enStaticMesh* mesh)
{
    if (mesh)
        intrusive_ptr_add_ref(mesh);
    SAFE_RELEASE(Mesh);
    Mesh = mesh;
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    if (Mesh)
        meshBounds(*Mesh, &lo, &hi);
    delete pBBox;
    pBBox = new enBoundingBox(this, lo, hi);
    pBBox->bCameraSpace = bCameraSpace;
    if (pMergedBBox)
        pMergedBBox->buildWorldBoxFromLocalBox(pBBox);
    apiFillShadingGroup();
}

void enGeometryEffect::apiFillShadingGroup()
{
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    if (!Mesh)
        return;
    enTexture* texture = nullptr;
    if (Mesh->GetSkin() && Mesh->GetSkin()->GetTexture(&texture, nullptr, SkinNationality, 0, 0) >= 0)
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

int enGeometryEffect::apiRenderEffect()
{
    enEngine* engine = enEngine::theEngine;
    enRenderer* renderer = engine ? engine->pRenderer : nullptr;
    if (!Mesh || !renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    g.PrimCount = Mesh->GetIndices() ? unsigned(Mesh->GetIndices()->indices.size() / 3) : 0;
    if (!(Flags & 1)) {
        g.PrimCount = 0;
        renderer->apiAddShadingGroup(&g, 0, 1);
        return 0;
    }
    if (g.pTextures[0])
        g.pTextures[0]->FillAnimationInfo(&g, 0, enTimer::m_lastFrameTime);
    D3DXMATRIX world, vis;
    getWorldTransform(&world);
    D3DXMatrixTranspose(&g.Matrices[2], &world);
    vis = world;
    if (enCamera* camera = engine->pMainCamera) {
        if (!bCameraSpace)
            D3DXMatrixMultiply(&vis, &vis, &camera->ViewMatrix);
        D3DXMatrixMultiply(&vis, &vis, &camera->ProjectionMatrix);
    }
    D3DXMatrixTranspose(&g.Matrices[1], &vis);
    g.pOwner = this;
    if (g.pVB && g.pIB)
        renderer->apiAddShadingGroup(&g, bVisible, 1);
    return 0;
}

} // namespace Windows
