/*
 * Plays a frame-animated mesh by handing the renderer two of its frames and a blend weight.
 * apiSetMesh takes the mesh, resets the animation state and fills the parts of ShadingGroup that
 * belong to the mesh; apiUpdate advances the time and calls fetchFrames, which picks the vertex
 * buffers and weights; apiRenderEffect adds matrices, depth and primitive count and submits the
 * group. ShadingGroup carries the result from one step to the next, so a mesh has to be set before
 * there is anything to draw.
 */
#include "engine/effects/enAnimatedGeometryEffect.h"

#include <algorithm>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The frame of a sequence whose vertices these are; null when none.
const enStaticMesh* frameOf(const enFrameAnimatedMesh& mesh, int animation, const enMeshVertices* vertices)
{
    // The mesh reports a frame by the address of its vertices, so the frame is found by comparing
    // addresses, not contents. The range test keeps a bad animation number out of GetSequence.
    if (!vertices || animation < 0 || animation >= EN_ANIMATION_COUNT)
        return nullptr;
    for (const enStaticMesh* frame : mesh.GetSequence(animation).frames)
        if (frame && &frame->GetVertices() == vertices)
            return frame;
    return nullptr;
}

void bounds(const enMeshVertices& v, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    *lo = *hi = D3DXVECTOR3(0, 0, 0);
    for (unsigned i = 0; i < v.nCount; ++i) {
        const D3DXVECTOR3 p(v.floatAt(i, 0), v.floatAt(i, 4), v.floatAt(i, 8));
        // The first vertex replaces the starting origin, which would otherwise count as a point: x
        // values of 5 and 8 give 5 to 8, not 0 to 8. With no vertices both corners stay at the
        // origin.
        if (i == 0) {
            *lo = *hi = p;
            continue;
        }
        *lo = D3DXVECTOR3(std::min(lo->x, p.x), std::min(lo->y, p.y), std::min(lo->z, p.z));
        *hi = D3DXVECTOR3(std::max(hi->x, p.x), std::max(hi->y, p.y), std::max(hi->z, p.z));
    }
}

} // namespace

enAnimatedGeometryEffect::enAnimatedGeometryEffect()
{
    nClassID = ENCLASS_ANIMATEDGEOMETRY;
}

enAnimatedGeometryEffect::~enAnimatedGeometryEffect()
{
    SAFE_RELEASE(AnimatedMesh);
}

void enAnimatedGeometryEffect::fetchFrames()
{
    First = Second = nullptr;
    Weight = 0.0f;
    if (!AnimatedMesh)
        return;
    // The mesh works on a copy of the node's state, written back only on success: a failed fetch
    // keeps the time and repeat count but leaves no frames and a weight of 0.
    enAnimationState state;
    state.nAnimation = nCurrentAnimation;
    state.fTime = fAnimationParam;
    state.nLoopCount = nAnimationRepeatsLeft;
    const enMeshVertices* a = nullptr;
    const enMeshVertices* b = nullptr;
    if (AnimatedMesh->getVertexBuffer(&state, &a, &b, &Weight) < 0) {
        Weight = 0.0f;
        return;
    }
    fAnimationParam = state.fTime;
    nAnimationRepeatsLeft = state.nLoopCount;
    First = frameOf(*AnimatedMesh, nCurrentAnimation, a);
    Second = frameOf(*AnimatedMesh, nCurrentAnimation, b);
    enShadingGroup& g = ShadingGroup;
    g.pVB = First ? First->GetVertexBuffer() : nullptr;
    g.pVB2 = Second ? Second->GetVertexBuffer() : nullptr;
    // Weight is the share of the first frame: 0.75 blends three quarters of First with one quarter
    // of Second.
    g.FrameWeights[0] = Weight;
    g.FrameWeights[1] = 1.0f - Weight;
    g.bFrameWeights = 1;
}

void enAnimatedGeometryEffect::apiSetMesh(enFrameAnimatedMesh* mesh)
{
    // The new reference is taken before the old one is dropped, so setting the same mesh again
    // can't destroy it in between.
    if (mesh)
        intrusive_ptr_add_ref(mesh);
    SAFE_RELEASE(AnimatedMesh);
    AnimatedMesh = mesh;
    nCurrentAnimation = 0;
    fAnimationParam = 0.0f;
    nAnimationRepeatsLeft = 0xffff;
    fetchFrames();
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    if (First)
        bounds(First->GetVertices(), &lo, &hi);
    SAFE_RELEASE(pBBox);
    pBBox = new enBoundingBox(this, lo, hi);
    pBBox->setCameraSpaceFlag(bCameraSpace);
    recalculateMergedBBox();

    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    if (!AnimatedMesh)
        return;
    enTexture* main = nullptr;
    enTexture* second = nullptr;
    if (AnimatedMesh->GetSkin() && AnimatedMesh->GetSkin()->GetTexture(&main, &second, 1, 0, 0) >= 0) {
        g.pTextures[0] = main;
        g.pTextures[1] = second;
    }
    g.pIB = AnimatedMesh->GetIndexBuffer();
    g.Material = AnimatedMesh->nMaterial;
    g.VertexShader = AnimatedMesh->nVertexShader;
    g.MinIndex = 0;
    g.NumVertices = First ? First->GetVertices().nCount : 0;
    g.StartIndex = 0;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    // Three indices make one triangle: 36 indices give 12 primitives.
    g.PrimCount = uint32_t(AnimatedMesh->GetIndices().indices.size() / 3);
    g.pBones = nullptr;
    g.nBones = 0;
}

int enAnimatedGeometryEffect::apiUpdate(float dt)
{
    bVisible = pBBox ? pBBox->IsVisible(0) : 1;
    if (bVisible && (nFlags & 1)) {
        const enTimer* timer = enEngine::theEngine ? enEngine::theEngine->pTimer : nullptr;
        const float cap = timer ? timer->fMaxDelta : 0.2f;
        // The step comes from the timer's scaled frame delta, not from dt, and is capped so that a
        // long frame doesn't jump the animation: a delta of 0.5 at scale 1 under a cap of 0.2 adds
        // 0.2.
        fAnimationParam += std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
        fetchFrames();
        // Runs after the fetch, which has by then written back the time and the repeat count.
        updateAnimationQueue();
    }
    return enTransform::apiUpdate(dt);
}

int enAnimatedGeometryEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    const int visible = pBBox ? pBBox->IsVisible(0) : 1;
    if (!AnimatedMesh || !visible) {
        // The group is still submitted, but with no primitives.
        g.PrimCount = 0;
        renderer->apiAddShadingGroup(&g, visible, 1);
        return 0;
    }
    if (nFlags & 1) {
        if (const enCamera* camera = enEngine::currentMainCamera()) {
            const D3DXVECTOR3 centre = pBBox ? pBBox->getWorldCentre() : D3DXVECTOR3(0, 0, 0);
            D3DXVECTOR3 seen;
            D3DXVec3TransformCoord(&seen, &centre, &camera->ViewMatrix);
            g.SortDepth = seen.z;
        }
        D3DXMATRIX world, vis;
        getWorldTransform(&world);
        // D3DX matrices multiply row vectors; transposed, each row holds what one dot product
        // needs to give one output coordinate.
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        getVisualizationTransform(&vis, 0, 0, 0, 0, 0);
        D3DXMatrixTranspose(&g.Matrices[1], &vis);
        // Set again on each draw, because the paths that draw nothing leave 0 here.
        g.PrimCount = uint32_t(AnimatedMesh->GetIndices().indices.size() / 3);
        g.FrameWeights[1] = 1.0f - g.FrameWeights[0];
    } else {
        g.PrimCount = 0;
    }
    if (enEngine::drawingCache() && (!g.pVB || !g.pIB))
        g.PrimCount = 0;
    renderer->apiAddShadingGroup(&g, visible, 1);
    return 0;
}

} // namespace Windows
