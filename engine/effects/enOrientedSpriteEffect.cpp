/*
 * Draws a textured quad whose shape is worked out ahead of drawing. Initialize loads the texture,
 * makes the buffers, fills the shading group and lets the wrapper settle the orientation; FillVB
 * then builds the corners in Quad, copies them to the vertex buffer and fits the local box.
 * apiRenderEffect does not rebuild the corners, it only refreshes matrices and texture animation
 * and passes the group on. A change of size, centring or texture extent therefore shows only after
 * another FillVB.
 */
#include "engine/effects/enOrientedSpriteEffect.h"

#include <algorithm>
#include <cmath>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffectBuffers.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The corners run round the quad, but a strip zigzags, so the last two are swapped: the triangles
// are 0 1 3 and 1 3 2. In plain order they would be 0 1 2 and 1 2 3, which overlap and leave the
// left side open.
const uint16_t SPRITE_INDICES[4] = {0, 1, 3, 2};

} // namespace

enOrientedSpriteEffect::enOrientedSpriteEffect()
{
    nClassID = ENCLASS_ORIENTEDSPRITE;
}

enOrientedSpriteEffect::~enOrientedSpriteEffect()
{
    SAFE_RELEASE(SpriteTexture);
    SAFE_RELEASE(SpriteVertices);
    SAFE_RELEASE(SpriteIndices);
}

bool enOrientedSpriteEffect::BuildQuad(int centering, float a, float c, float u, float v, enSpriteVertex out[4])
{
    // Corners in buffer order: top-left, top-right, bottom-right, bottom-left.
    float left, top;
    // Each case places the top-left corner relative to the node, and the rest follows from a and
    // c. For a = 4 and c = 2, the middle of the bottom edge gives left = -2 and top = 2, so x runs
    // from -2 to 2 and y from 2 down to 0.
    switch (centering) {
    case EN_SPRITE_CENTERED:
        left = -a / 2;
        top = c / 2;
        break;
    case EN_SPRITE_TOPLEFT:
        left = 0;
        top = 0;
        break;
    case EN_SPRITE_TOPMIDDLE:
        left = -a / 2;
        top = 0;
        break;
    case EN_SPRITE_BOTTOMMIDDLE:
        left = -a / 2;
        top = c;
        break;
    case EN_SPRITE_TOPRIGHT:
        left = -a;
        top = 0;
        break;
    default:
        // Leaves before out is written, so a caller's old corners survive.
        return false;
    }
    const float xs[4] = {left, left + a, left + a, left};
    const float ys[4] = {top, top, top - c, top - c};
    const float us[4] = {0, u, u, 0};
    const float vs[4] = {0, 0, v, v};
    for (int i = 0; i < 4; ++i)
        out[i] = enSpriteVertex{xs[i], ys[i], 0.0f, us[i], vs[i]};
    return true;
}

int enOrientedSpriteEffect::Initialize(const char* textureName, float width, float height,
                                       const D3DMATERIAL8* material, const D3DXVECTOR3* orientAxis,
                                       const D3DXVECTOR3* bindAxis, int centering, enTransform* target,
                                       int aimAtTarget, int localPosition, int axesInOwnerSpace)
{
    SAFE_RELEASE(SpriteTexture);
    SpriteTexture = enLoadEffectTexture(textureName, "Sprite");
    // Without a drawing cache no buffers are made and the quad lives in memory alone.
    if (enResourceManager* rm = enEngine::drawingCache()) {
        SAFE_RELEASE(SpriteVertices);
        SAFE_RELEASE(SpriteIndices);
        int hr = rm->CreateResourceVB(&SpriteVertices, VERTEX_TYPE, 4, false);
        if (hr >= 0)
            hr = rm->CreateResourceIB(&SpriteIndices, 0, 4, false);
        // Both buffers go when either fails, so one is not kept without the other.
        if (hr < 0) {
            SAFE_RELEASE(SpriteVertices);
            SAFE_RELEASE(SpriteIndices);
            return hr;
        }
        enPublishBytes(SpriteIndices, SPRITE_INDICES, sizeof SPRITE_INDICES);
    }
    Centering = centering;
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.Material = DEFAULT_RENDER_TYPE;
    g.pTextures[0] = SpriteTexture;
    g.pVB = SpriteVertices;
    g.pIB = SpriteIndices;
    g.MinIndex = 0;
    g.NumVertices = 4;
    g.StartIndex = 0;
    g.PrimCount = 2;
    g.PrimitiveType = D3DPT_TRIANGLESTRIP;
    g.VertexShader = SHADER;
    g.pBones = nullptr;
    g.nBones = 0;
    if (material)
        g.MaterialColors.Emissive = material->Emissive;
    if (ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            ExtraShadingGroups[i].Material = DEFAULT_RENDER_TYPE;

    // The order matters: an aiming quad has its Height replaced by the wrapper with the distance
    // to the target, and FillVB below needs that final height and the orientation mode.
    Width = width;
    Height = height;
    enOrientedGeometryWrapper::Initialize(orientAxis, bindAxis, target, aimAtTarget, localPosition,
                                          axesInOwnerSpace);
    // A new box of no size, which FillVB stretches to the corners; with an invalid centring it
    // stays a point.
    SAFE_RELEASE(pBBox);
    pBBox = new enBoundingBox(this, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    FillVB();
    if (SpriteTexture)
        SpriteTexture->FillAnimationInfo(&g, 0, factory_detail::random01());
    return 0;
}

void enOrientedSpriteEffect::FillVB()
{
    enSpriteVertex quad[4];
    // The extents scale the size and the texture corner together, so the picture is cropped and
    // not squeezed: a Width of 10 with TextureExtentU 0.5 gives a quad 5 wide that shows u from 0
    // to 0.5.
    if (!BuildQuad(Centering, TextureExtentU * Width, TextureExtentV * Height, TextureExtentU, TextureExtentV,
                   quad)) {
        QV_assert_failed("0 && \"Must specify correct centering type\"", __FILE__, __LINE__);
        return;
    }
    // getWorldTransform adds no orientation of its own in this case, so the axes are worked into
    // the vertices: the quad's width runs along x, its height along OrientAxis, and BindAxis is
    // its normal.
    if (OrientationMode == EN_ORIENT_TWO_AXES && AxesInOwnerSpace) {
        D3DXVECTOR3 x;
        D3DXVec3Cross(&x, &OrientAxis, &BindAxis);
        D3DXVec3Normalize(&x, &x);
        D3DXMATRIX turn;
        D3DXMatrixIdentity(&turn);
        const D3DXVECTOR3 rows[3] = {x, OrientAxis, BindAxis};
        for (int r = 0; r < 3; ++r) {
            turn(r, 0) = rows[r].x;
            turn(r, 1) = rows[r].y;
            turn(r, 2) = rows[r].z;
        }
        for (enSpriteVertex& v : quad) {
            D3DXVECTOR3 p(v.x, v.y, v.z), q;
            D3DXVec3TransformNormal(&q, &p, &turn);
            v.x = q.x;
            v.y = q.y;
            v.z = q.z;
        }
    }
    std::copy(std::begin(quad), std::end(quad), std::begin(Quad));
    publish();
    // Measured after the turn, so the box encloses the corners as they are really stored.
    D3DXVECTOR3 lo(Quad[0].x, Quad[0].y, Quad[0].z), hi = lo;
    for (const enSpriteVertex& v : Quad) {
        lo = D3DXVECTOR3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = D3DXVECTOR3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    if (!pBBox)
        pBBox = new enBoundingBox(this, lo, hi);
    else
        pBBox->setCorners(lo, hi);
    pBBox->setCameraSpaceFlag(bCameraSpace);
}

void enOrientedSpriteEffect::publish()
{
    enPublishBytes(SpriteVertices, Quad, sizeof Quad);
}

int enOrientedSpriteEffect::apiRenderEffect()
{
    enEngine* engine = enEngine::theEngine;
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return 0;
    if (nEffectType == FIRE_ARROW_TYPE && engine && !engine->Params.DrawFireArrows)
        return 0;
    // A quad that should aim but has no target has no shape to draw.
    if (!HasAim)
        return 0;
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    // Without device buffers there is nothing the device could draw.
    if (enEngine::drawingCache() && !SpriteVertices)
        g.PrimCount = 0;
    D3DXMATRIX world;
    getWorldTransform(&world);
    D3DXMatrixTranspose(&g.Matrices[2], &world);
    // This path returns before the visualization transform, so Matrices[1] is not written here.
    if (nRenderType == 1) {
        if (SpriteTexture)
            SpriteTexture->FillAnimationInfo(&g, 0, fAge);
        // The whole units of half the scaled width.
        const float r = Width / 2 * ShadingGroup.Extra[0];
        // Half a width of 5 at a factor of 1 is 2.5 and gives 2. Below 1, from 1e9 up, or for a
        // value that is not a number, the comparison fails and 0 is passed.
        enDrawInLandRegions(*this, g, r >= 1.0f && r < 1e9f ? std::floor(r) : 0.0f);
        return 0;
    }
    D3DXMATRIX vis;
    getVisualizationTransform(&vis, 0, 0, 0, 0, 0);
    D3DXMatrixTranspose(&g.Matrices[1], &vis);
    if (nEffectOption && SpriteTexture)
        SpriteTexture->FillAnimationInfo(&g, 0, fAge);
    renderer->apiAddShadingGroup(&g, 1, 1);
    return 0;
}

} // namespace Windows
