// The unit model's drawing: the bone palette of a shown model, a shadow's
// palettes in the land regions under it, and the effects on the bones.
#include <algorithm>
#include <cmath>
#include <list>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// How far around a shadow the land regions are drawn into, with its margin
// bone attached and without.
const float MARGIN_ATTACHED = 70.0f;
// The margin bone counts as detached when its pOwner is null; the shadow then reaches 200 units
// each way from its position instead of 70, which can bring in more land regions.
const float MARGIN_DETACHED = 200.0f;

// A region number from a distance past the map's low edge; 0 before it.
unsigned long regionOf(float distance, float size)
{
    // The conversion drops the fraction: a distance of 370 with regions of 256 gives 1.45, so
    // region 1. A size of zero or less gives region 0 without dividing.
    const float at = size > 0.0f ? distance / size : 0.0f;
    // The test comes before the cast because converting a negative or NaN float to an unsigned
    // type is undefined.
    return at > 0.0f ? (unsigned long)at : 0;
}

// R with its fourth row and column replaced by (0, 0, 0, 1).
D3DXMATRIX withoutTranslation(const D3DXMATRIX& r)
{
    D3DXMATRIX m = r;
    m._14 = m._24 = m._34 = 0.0f;
    m._41 = m._42 = m._43 = 0.0f;
    m._44 = 1.0f;
    return m;
}

} // namespace

bool enMeshInstance::BoxMayShowInWater(const enRenderer& renderer, const enBoundingBox* box)
{
    const enCamera* camera = enEngine::currentMainCamera();
    // Without a camera the answer is also true, so a missing input leaves the model in the
    // reflection rather than dropping it.
    if (!renderer.bSubmittingReflection || !box || !camera)
        return true;
    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    D3DXVECTOR3 eye, lo, hi;
    camera->getWorldPosition(&eye);
    box->getWorldMinMax(&lo, &hi);
    return enWorldPatch::BoxMayReflect(map, eye, lo, hi);
}

// pBones counts in floats, so matrix i starts 16 * i floats in: bone 3 starts at float 48. The
// index is not checked here; callers keep it below the group's nBones.
D3DXMATRIX* enMeshInstance::paletteEntry(enShadingGroup* group, unsigned long i)
{
    // The palettes are the model's own arrays or the node's extra groups'.
    return reinterpret_cast<D3DXMATRIX*>(const_cast<float*>(group->pBones) + 16 * i);
}

int enMeshInstance::Draw()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer || !RigidMesh)
        return 0;
    if (pOwner)
        CheckVisibility();
    enShadingGroup& g = ShadingGroup;
    if (!bVisible || !(nFlags & 1)) {
        // The last two arguments choose the group's own geometry and its effects, so a hidden
        // model is not drawn while its effects still are.
        renderer->apiAddShadingGroup(&g, 0, 1);
    } else if (nRenderType != 1) {
        D3DXMATRIX a, b, world;
        getVisualizationTransform(&a, 0, 0, 0, 0, 0);
        getVisualizationTransform(&b, 1, 0, 0, 0, 0);
        // Bone i, skin matrix i and palette entry i belong together, so the loop stops at the
        // shorter of palette and skin matrices.
        const unsigned long active = std::min<unsigned long>(g.nBones, (unsigned long)SkinMatrices.size());
        for (unsigned long i = 0; i < active; ++i) {
            D3DXMATRIX m;
            // An attached bone's pose is in model space and takes transform a; a detached bone's
            // pose is already a world transform and takes b. Swapping them would apply the model's
            // placement twice to detached parts.
            D3DXMatrixMultiply(&m, &SkinMatrices[i], Bones[i]->pOwner ? &a : &b);
            D3DXMatrixTranspose(paletteEntry(&g, i), &m);
        }
        getWorldTransform(&world);
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        // Without a camera, the first two matrices keep the values they already had.
        if (const enCamera* camera = enEngine::currentMainCamera()) {
            D3DXMATRIX vp, inverse;
            D3DXMatrixMultiply(&vp, &camera->ViewMatrix, &camera->ProjectionMatrix);
            const D3DXMATRIX r = withoutTranslation(vp);
            D3DXMatrixInverse(&inverse, nullptr, &r);
            D3DXMatrixTranspose(&g.Matrices[0], &inverse);
            D3DXMatrixInverse(&inverse, nullptr, &vp);
            D3DXMatrixTranspose(&g.Matrices[1], &inverse);
        }
        g.pOwner = this;
        // A model whose mirror image cannot reach the water is left out of
        // the reflection; its effects are still drawn.
        const int queued = BoxMayShowInWater(*renderer, pBBox) ? 1 : 0;
        // The order of this test matters: showsFar accepts any far model during the reflection, so
        // a model already ruled out of the water has to be stopped by queued first.
        if (queued && showsFar(*renderer, world)) {
            // The far group is copied from the shading group, so this must follow the palette and
            // matrix writes above. The geometry then comes from the far group and the effects from
            // the model's own group.
            fillFarGroup();
            renderer->apiAddShadingGroup(&FarGroup, 1, 0);
            renderer->apiAddShadingGroup(&g, 0, 1);
        } else {
            renderer->apiAddShadingGroup(&g, queued, 1);
        }
    } else {
        drawShadow();
        return 0;
    }
    // Hidden models reach this loop too. Bones whose pOwner is not this model, detached ones
    // included, are not submitted here.
    for (enBoneTransform* bone : Bones)
        if (bone->BoneIndex != enBoneTransform::NO_INDEX && bone->pOwner == this)
            renderer->apiAddShadingGroup(&bone->ShadingGroup, 0, 1);
    return 0;
}

bool enMeshInstance::showsFar(const enRenderer& renderer, const D3DXMATRIX& world) const
{
    if (!FarMesh || renderer.bSubmittingReflection)
        return FarMesh != nullptr;
    const enCamera* camera = enEngine::currentMainCamera();
    const float stray = RigidMesh->GetFarStray();
    // Written as a negated comparison so that a NaN stray is refused along with zero.
    if (!camera || !pBBox || !(stray > 0.0f))
        return false;
    D3DXVECTOR3 lo, hi;
    pBBox->getWorldMinMax(&lo, &hi);
    return StrayPixels(stray, world, lo, hi, camera->ViewMatrix, camera->ProjectionMatrix,
                       float(camera->ViewPort.Width), float(camera->ViewPort.Height)) <= FAR_PIXELS;
}

float enMeshInstance::StrayPixels(float stray, const D3DXMATRIX& world, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi,
                                  const D3DXMATRIX& view, const D3DXMATRIX& projection, float width, float height)
{
    // Row vectors are used, so each of the first three rows is the image of one model axis and its
    // length is that axis's scale.
    float scale = 0.0f;
    for (int r = 0; r < 3; ++r)
        scale = std::max(scale, std::sqrt(world.m[r][0] * world.m[r][0] + world.m[r][1] * world.m[r][1] +
                                          world.m[r][2] * world.m[r][2]));
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &view, &projection);
    // The clip w of the nearest corner: the eye's depth under a perspective.
    float nearest = INFINITY;
    // The low three bits of i pick low or high per axis: i = 5 gives hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i) {
        const float p[3] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const float w = p[0] * vp._14 + p[1] * vp._24 + p[2] * vp._34 + vp._44;
        // std::min would silently pass over a NaN, so such a corner has to end the search here.
        if (!std::isfinite(w))
            return INFINITY;
        nearest = std::min(nearest, w);
    }
    // Example: projection factors 1 and 1.5 at 1600 x 900 give 0.5 * max(1600, 1350) = 800. A
    // stray of 0.1 at scale 2 and depth 200 then spans 0.1 * 2 * 800 / 200 = 0.8 pixels, within
    // FAR_PIXELS.
    const float across = 0.5f * std::max(std::fabs(projection._11) * width, std::fabs(projection._22) * height);
    const float pixels = stray * scale * across / nearest;
    // A zero depth has already been divided by above; this line turns that result into infinity,
    // which keeps the full model.
    return nearest > 0.0f && std::isfinite(pixels) && pixels >= 0.0f ? pixels : INFINITY;
}

void enMeshInstance::fillFarGroup()
{
    // The effect list is moved aside for the copy, so none is copied.
    std::list<enEffect*> effects;
    effects.swap(ShadingGroup.lstEffects);
    FarGroup = ShadingGroup;
    // The effects must be back before Draw submits the shading group for them.
    ShadingGroup.lstEffects.swap(effects);
    FarGroup.pVB = FarMesh->GetVertexBuffer();
    FarGroup.pIB = FarMesh->GetIndexBuffer();
    FarGroup.MinIndex = 0;
    FarGroup.NumVertices = FarMesh->GetVertices().nCount;
    FarGroup.StartIndex = 0;
    FarGroup.PrimCount = uint32_t(FarMesh->GetIndices().indices.size() / 3);
}

void enMeshInstance::drawShadow()
{
    enRenderer* renderer = enEngine::currentRenderer();
    const auto* unit = dynamic_cast<const enMeshInstance*>(pOwner);
    if (!renderer || !unit || !unit->RigidMesh)
        return;
    if (RigidMesh->GetDrawnBoneCount() != unit->RigidMesh->GetDrawnBoneCount())
        QV_assert_failed("RigidMesh->getActiveBonesCount() == ((enMeshInstance *)TransformOwner)->RigidMesh"
                         "->getActiveBonesCount() && \"Incompatibilities in Unit&Shadow skelet structures\"",
                         "enMeshInstance", __LINE__);

    float m = MARGIN_ATTACHED;
    if (const enBoneTransform* marginBone = apiGetBone(ENBT_SHADOW_MARGIN, 0)) {
        if (!marginBone->pOwner)
            m = MARGIN_DETACHED;
    } else if (!bMissingMarginBoneLogged) {
        // Drawing repeats, so the flag limits the message to one per model.
        bMissingMarginBoneLogged = true;
        XSmartLog::WriteError("Shadow model '%s' has no bone of type 7: its margin is %.0f",
                                RigidMesh->GetName(), double(MARGIN_ATTACHED));
    }

    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    // Positive counts are needed for the divisions that give the region sizes.
    if (!map || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return;
    D3DXVECTOR3 p;
    getWorldPosition(&p);
    const float rx = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float rz = map->GetWorldDepth() / float(map->GetPatchesDown());
    // This is the region of the shadow's far corner: x grows with world x, y with falling world z,
    // and the margin is added toward higher numbers on both axes.
    const unsigned long x = regionOf(p.x + m, rx), y = regionOf(-(p.z - m), rz);

    D3DXMATRIX world, transposed;
    getWorldTransform(&world);
    D3DXMatrixTranspose(&transposed, &world);
    ShadingGroup.pOwner = this;
    CompleteBonesTransforms(&ShadingGroup, x, y);
    ShadingGroup.Matrices[2] = transposed;
    renderer->apiAddShadingGroup(&ShadingGroup, 1, 0);
    if (!ExtraShadingGroups)
        return;

    // Distance from that region's near edge to the far corner. With regions of 256, p.x = 300 and
    // m = 70, the corner is 370 in region 1 and dx is 114. That is below 2 * m = 140, so the
    // shadow, starting at 230, also touches region 0.
    const float dx = (p.x + m) - float(x) * rx, dz = -(p.z - m) - float(y) * rz;
    // Region 0 has no region before it.
    const bool left = dx < 2 * m && x > 0, up = dz < 2 * m && y > 0;
    // One is subtracted only for a wanted neighbour, which keeps the unsigned numbers from
    // wrapping below 0. The diagonal region is needed only when both edges are crossed.
    const struct {
        bool wanted;
        unsigned long x, y;
    } copies[3] = {{left, x - (left ? 1 : 0), y}, {up, x, y - (up ? 1 : 0)},
                   {left && up, x - (left ? 1 : 0), y - (up ? 1 : 0)}};
    for (int k = 0; k < 3; ++k) {
        if (!copies[k].wanted)
            continue;
        // Each region needs its own palette, because the region's transform is multiplied into
        // every bone matrix.
        enShadingGroup& extra = ExtraShadingGroups[k];
        extra.pOwner = this;
        CompleteBonesTransforms(&extra, copies[k].x, copies[k].y);
        extra.Matrices[2] = transposed;
        renderer->apiAddShadingGroup(&extra, 1, 0);
    }
}

// The pose is read from the unit's skin matrices, so the unit's skeleton must be up to date before
// its shadow is drawn.
void enMeshInstance::CompleteBonesTransforms(enShadingGroup* group, unsigned long x, unsigned long y)
{
    const auto* unit = dynamic_cast<const enMeshInstance*>(pOwner);
    if (!group || !unit)
        return;
    D3DXMATRIX a, b;
    getRegionTransforms(&a, &b, x, y);
    // A shadow whose skeleton differs from its unit's draws the bones both have.
    const unsigned long count = std::min<unsigned long>(
        {(unsigned long)group->nBones, (unsigned long)unit->SkinMatrices.size(), (unsigned long)unit->Bones.size(),
         (unsigned long)unit->activeBoneCount()});
    if (group->pBones)
        for (unsigned long i = 0; i < count; ++i) {
            D3DXMATRIX m;
            // Here b serves attached bones and a detached ones, the reverse of the naming in Draw.
            D3DXMatrixMultiply(&m, &unit->SkinMatrices[i], unit->Bones[i]->pOwner ? &b : &a);
            D3DXMatrixTranspose(paletteEntry(group, i), &m);
        }
    group->PatchColumn = uint32_t(x);
    group->PatchRow = uint32_t(y);
}

} // namespace Windows
