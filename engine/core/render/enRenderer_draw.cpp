// One frame: the frame's set-up and the passes over the ten queues.
#include "engine/core/render/enRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/water/enWater.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const float FOV = 1.0471976f;         // 60 degrees
const float COLUMN_FOV = 0.17453292f; // 10 degrees
const float NEAR_Z = 9.9f;
const float FAR_Z = 10000.0f;

// Vertex shaders and materials of the water passes.
const int VS_WATER_SURFACE = 10;
const int VS_WATER_LIGHTING = 12;
const int VS_REFLECTIVE_WATER = 13;
const int MAT_WATER_LIGHTING = 24;
const int MAT_WATER_SHADING = 36;

bool mapLoaded()
{
    return enRenderer::Client && enRenderer::Client->isMapLoaded();
}

bool waterShading()
{
    return enEngine::theEngine && enEngine::theEngine->Params.WaterShading;
}

// Whether the water's picture t is the map's water or outer water picture,
// opaque in every texel.
bool opaqueWaterPicture(const enTexture* t)
{
    const enMap* map = enEngine::theEngine ? enEngine::theEngine->pMap : nullptr;
    return t && map &&
           ((t == map->pWaterTexture && map->bWaterOpaque) || (t == map->pOuterWaterTexture && map->bOuterWaterOpaque));
}

// Whether the group's owner lies wholly farther from the main camera's eye
// than WATER_FAR_DISTANCE (its box in world units); not without either.
bool farWater(const enShadingGroup& g)
{
    const enCamera* camera = enEngine::theEngine ? enEngine::theEngine->pMainCamera : nullptr;
    const enBoundingBox* box = g.pOwner ? g.pOwner->getBoundingBox() : nullptr;
    if (!camera || !box)
        return false;
    D3DXVECTOR3 eye;
    camera->getWorldPosition(&eye);
    const D3DXVECTOR3 &lo = box->MinCorner, &hi = box->MaxCorner;
    const D3DXVECTOR3 away(std::clamp(eye.x, lo.x, hi.x) - eye.x, std::clamp(eye.y, lo.y, hi.y) - eye.y,
                           std::clamp(eye.z, lo.z, hi.z) - eye.z);
    return away.x * away.x + away.y * away.y + away.z * away.z > WATER_FAR_DISTANCE * WATER_FAR_DISTANCE;
}

// Narrows the box [lo, hi] in x and z to the part the camera's frustum
// holds between the box's heights; false when it holds none of it.
bool narrowToView(const enCamera& camera, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    D3DXMATRIX viewProjection, inverse;
    D3DXMatrixMultiply(&viewProjection, &camera.ViewMatrix, &camera.ProjectionMatrix);
    if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection))
        return true;
    D3DXVECTOR3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 clip((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f);
        D3DXVec3TransformCoord(&corner[i], &clip, &inverse);
    }
    float x0 = INFINITY, x1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    const auto take = [&](const D3DXVECTOR3& p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    };
    for (int i = 0; i < 8; ++i) {
        if (corner[i].y >= lo->y && corner[i].y <= hi->y)
            take(corner[i]);
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit)
                continue;
            const D3DXVECTOR3 &a = corner[i], &b = corner[i | bit];
            for (const float y : {lo->y, hi->y})
                if ((a.y - y) * (b.y - y) < 0.0f)
                    take(a + (b - a) * ((y - a.y) / (b.y - a.y)));
        }
    }
    if (!std::isfinite(x0 + x1 + z0 + z1))
        return !(x0 > x1);
    lo->x = std::max(lo->x, x0), hi->x = std::min(hi->x, x1);
    lo->z = std::max(lo->z, z0), hi->z = std::min(hi->z, z1);
    return lo->x <= hi->x && lo->z <= hi->z;
}

// What the glints' bound reads of a water group: the eye, the sun, the
// most of the sun's colour on the material, the surface and its box in view
// (its waves' heights added).
struct GlintView {
    D3DXVECTOR3 eye, sun, lo, hi;
    float colour = 0.0f;
    const enWaterSurface* surface = nullptr;
    bool inView = false;
};

// False without the sun, the camera or the surface's box.
bool glintView(const enShadingGroup& g, GlintView* v)
{
    const enEngine* engine = enEngine::theEngine;
    const enCamera* camera = engine ? engine->pMainCamera : nullptr;
    const auto* surface = dynamic_cast<const enWaterSurface*>(g.pOwner);
    const enBoundingBox* box = surface ? surface->getBoundingBox() : nullptr;
    if (!engine || !engine->pSun || !camera || !box)
        return false;
    float diffuse[4], ambient[4];
    enVertexShader::SunColours(g.MaterialColors, diffuse, ambient);
    v->colour = std::max({diffuse[0], diffuse[1], diffuse[2], 0.0f});
    const D3DXVECTOR3 spread(0.0f, surface->GetHeightSpread(), 0.0f);
    camera->getLocalPosition(&v->eye);
    const float* sun = engine->pSun->Direction;
    v->sun = D3DXVECTOR3(sun[0], sun[1], sun[2]);
    v->lo = box->MinCorner - spread, v->hi = box->MaxCorner + spread;
    v->surface = surface;
    v->inView = narrowToView(*camera, &v->lo, &v->hi);
    return true;
}

// Whether no glint can show over the box [lo, hi] of the view's surface: the
// most its glints can add to a channel (the mask's two reads at their whole,
// the sun's colour on the material, the highlight at its bound) stays under
// WATER_GLINT_UNSEEN.
bool glintsUnseenIn(const GlintView& v, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    const float bound = enRenderer::WaterGlintBound(lo, hi, v.eye, v.sun, v.surface->GetLeastNormalY());
    const float most = 2.0f * WATER_GLINT_MASK_SCALE * v.colour * std::pow(bound, float(WATER_GLINT_EXPONENT));
    return most < WATER_GLINT_UNSEEN;
}

// Whether no glint can show over any of the box's four quarters (the bound
// is loose over a wide box; every point lies in a quarter).
bool glintsUnseenInQuarters(const GlintView& v, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    const float mx = 0.5f * (lo.x + hi.x), mz = 0.5f * (lo.z + hi.z);
    for (int q = 0; q < 4; ++q) {
        const D3DXVECTOR3 a((q & 1) ? mx : lo.x, lo.y, (q & 2) ? mz : lo.z);
        const D3DXVECTOR3 b((q & 1) ? hi.x : mx, hi.y, (q & 2) ? hi.z : mz);
        if (!glintsUnseenIn(v, a, b))
            return false;
    }
    return true;
}

// Whether no glint can show on the group's water in view. Not without the
// sun, the camera or the surface's box.
bool glintsUnseen(const enShadingGroup& g)
{
    GlintView v;
    if (!glintView(g, &v))
        return false;
    return !v.inView || glintsUnseenIn(v, v.lo, v.hi);
}

void draw(enDevice* d, enShadingGroup* g)
{
    d->apiSetShader(g);
    d->apiDrawShadingGroup(g);
}

bool depthTested(const enDevice* d, const enShadingGroup* g)
{
    return g->Material < 0 || g->Material >= EN_MATERIAL_COUNT ||
           d->GetMaterial(g->Material).renderStates[D3DRS_ZENABLE] != 0;
}

// An order of the groups by material, programs and diffuse colour, so
// groups alike come together (their order otherwise kept). The colour is
// compared by its bits: any value, a NaN too, has its place.
bool lookBefore(const enShadingGroup& a, const enShadingGroup& b)
{
    uint32_t ca[4], cb[4];
    std::memcpy(ca, &a.MaterialColors.Diffuse, sizeof ca);
    std::memcpy(cb, &b.MaterialColors.Diffuse, sizeof cb);
    return std::tie(a.Material, a.VertexShader, a.PixelShader, ca[0], ca[1], ca[2], ca[3]) <
           std::tie(b.Material, b.VertexShader, b.PixelShader, cb[0], cb[1], cb[2], cb[3]);
}

// A window's picture large enough to pay for its mask's draw (a panel, a
// dialog or a strip of one: a 64th of the screen, not a button or an icon),
// one screen quad not depth tested and blended by its alpha: where its
// alpha is 1 it hides whatever was drawn before it.
bool hidesWhereOpaque(const enDevice* d, const enShadingGroup* g)
{
    const auto* sprite = dynamic_cast<const enComplexSprite*>(g->pOwner);
    if (!sprite || g->VertexShader != EN_VS_PRETRANSFORMED2 || g->PrimCount != 2 || depthTested(d, g))
        return false;
    const enComplexSpriteVertex* q = sprite->GetQuad();
    const D3DVIEWPORT8& screen = d->GetViewport();
    if ((q[3].x - q[0].x) * (q[3].y - q[0].y) * 64.0f < float(screen.Width) * float(screen.Height))
        return false;
    const uint32_t* rs = d->GetMaterial(g->Material).renderStates;
    return rs[D3DRS_ALPHABLENDENABLE] && rs[D3DRS_SRCBLEND] == 5 && rs[D3DRS_DESTBLEND] == 6; // its alpha, 1 - its alpha
}

// Corner i (bits: x, y, z from hi) of the box in the clip space of the rows.
void clipOfCorner(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int i, float c[4])
{
    const float p[3] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    for (int k = 0; k < 4; ++k)
        c[k] = rows.m[k][0] * p[0] + rows.m[k][1] * p[1] + rows.m[k][2] * p[2] + rows.m[k][3];
}

// Whether every corner of the box lies within the clip volume of the clip
// rows: then no part of it is out of the view.
bool boxWithinView(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    for (int i = 0; i < 8; ++i) {
        float c[4];
        clipOfCorner(rows, lo, hi, i, c);
        if (!(std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3]))
            return false;
    }
    return true;
}

} // namespace

void enRenderer::renderFrame()
{
    syncUiOnly();
    ++nBatchFrame;
    enEngine* engine = enEngine::theEngine;
    enDevice* d = enEngine::currentDevice();
    if (!engine || !d || d->IsDeviceReady() != 0)
        return;
    D3DVIEWPORT8 viewport = d->GetViewport();
    if (engine->pMainCamera) {
        if (engine->bComposedShot)
            engine->pMainCamera->apiSetViewPort(&viewport, COLUMN_FOV, FOV, NEAR_Z, FAR_Z);
        else
            engine->pMainCamera->apiSetViewPort(&viewport, FOV, NEAR_Z, FAR_Z);
    }
    enString::setView(viewport, engine->pMainCamera);
    if (Client && Client->isGameRunning() && Client->isMapLoaded())
        Client->updateCamera();
    if (engine->bRestoreStrings) {
        enString::restoreStrings();
        engine->bRestoreStrings = 0;
    }
    if (engine->pTimer)
        engine->pTimer->inBeginFrame();
    if (d->apiBeginScene() < 0)
        return;
    // The guard band only while the frame is drawn: whatever reads the
    // viewport after it finds the plain one.
    auto* device = dynamic_cast<Quorvel::IDirect3DDeviceImp*>(d->GetDevice());
    if (device)
        device->SetGuardBand(nGuardBand);
    if (device && bWaitingClear)
        device->WaitNextClear();
    d->apiClear();
    // Without the UI-only mode the frame draws the windows, the progress bar
    // last.
    enGUI* gui = enEngine::GetGUI();
    bWorldHidden = !engine->bUiOnly && gui && gui->CoversScreen();
    bCovered = false;
    if (waterShading() && mapLoaded() && !engine->bUiOnly && reflectionDue())
        renderReflection();
    engine->drawStats();
    if (!engine->bUiOnly) {
        if (Client)
            Client->drawWindows();
        else if (gui)
            gui->DrawWindows();
    }
    engine->drawCursor();
    apiDrawScene(0);
    if (device)
        device->SetGuardBand(1);
    IDirect3DDevice8* raw = d->GetDevice();
    raw->EndScene();
    raw->Present(nullptr, nullptr, nullptr, nullptr);
}

int enRenderer::apiDrawScene(int reflectionPass)
{
    syncUiOnly();
    g_isReflection = reflectionPass;
    enDevice* d = enEngine::currentDevice();
    if (d && d->GetDevice()) {
        enCamera* camera = enEngine::currentMainCamera();
        if (!reflectionPass && mapLoaded() && camera) {
            D3DXMATRIX local;
            camera->getLocalTransform(&local);
            matReflectionTexture = ReflectionTextureMatrix(local, camera->ProjectionMatrix);
        }
        sortQueue(1, compareMaterials);
        if (!reflectionPass && bCullWater && mapLoaded())
            cullWater();
        const bool hidden = reflectionPass ? bWorldHidden : bCovered;
        if (!reflectionPass && !hidden)
            maskUnderOpaqueWindows();
        auto* device = reflectionPass || !bFlushQueues ? nullptr
                                                       : dynamic_cast<Quorvel::IDirect3DDeviceImp*>(d->GetDevice());
        for (int q = 0; q < QUEUES; ++q) {
            if (reflectionPass && !ReflectionDrawsQueue(q))
                continue;
            if (hidden && q < 8)
                continue;
            const uint32_t first = hidden && q == 8 ? nCoveredGroups : 0;
            const bool drawing = nCount[q] > first;
            if (q == LAND_QUEUE)
                drawTerrain();
            else if (q == 3 || q == 4)
                drawWater(q);
            else if (q != 1)
                drawQueue(q, first);
            if (device && drawing && FlushesAfterQueue(q))
                device->Flush();
        }
    }
    if (!reflectionPass)
        bCovered = false;
    for (int q = 0; q < QUEUES; ++q)
        resetCount(q, q != 9);
    return 0;
}

void enRenderer::maskUnderOpaqueWindows()
{
    enDevice* d = enEngine::currentDevice();
    // A depth-tested group drawn after a window's picture would be hidden
    // by its mask: only the pictures after the last such group mask.
    for (uint32_t i = 0; i < nCount[9]; ++i)
        if (depthTested(d, pQueues[9][i]))
            return;
    uint32_t first = nCount[8];
    while (first > 0 && !depthTested(d, pQueues[8][first - 1]))
        --first;
    // The picture's own states, then: only its texels of alpha 1 pass,
    // writing the depth and leaving the colour as it is.
    static const struct {
        D3DRENDERSTATETYPE state;
        uint32_t value;
    } MASK[] = {{D3DRS_ZENABLE, 1},          {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ZFUNC, 4},
                {D3DRS_ALPHATESTENABLE, 1},  {D3DRS_ALPHAREF, 255},   {D3DRS_ALPHAFUNC, 3},
                {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, 1},     {D3DRS_DESTBLEND, 2}};
    for (uint32_t i = first; i < nCount[8]; ++i) {
        enShadingGroup* g = pQueues[8][i];
        if (!hidesWhereOpaque(d, g))
            continue;
        d->apiSetShader(g);
        for (const auto& m : MASK)
            d->apiSetRenderState(m.state, m.value);
        d->apiDrawShadingGroup(g);
        // Back to the material's states, which the device takes as set.
        const uint32_t* rs = d->GetMaterial(g->Material).renderStates;
        for (const auto& m : MASK)
            d->apiSetRenderState(m.state, rs[m.state]);
    }
}

void enRenderer::CoverScreen()
{
    bCovered = true;
    nCoveredGroups = nCount[8];
}

void enRenderer::drawQueue(int q, uint32_t first)
{
    enDevice* d = enEngine::currentDevice();
    // About half the coasts' surf bands are wholly faded out at any time:
    // drawn, they would leave every pixel as it was.
    if (bLeaveClearSurf && d) {
        enShadingGroup** end = std::remove_if(pQueues[q] + first, pQueues[q] + nCount[q],
                                              [d](const enShadingGroup* g) { return ClearSurf(*d, *g); });
        nClearSurfLeftOut += uint64_t(pQueues[q] + nCount[q] - end);
        nCount[q] = uint32_t(end - pQueues[q]);
    }
    if (q == 2)
        sortQueue(q, compareTextures);
    else if (q == 5 || q == 7)
        sortQueue(q, compareZdepth);
    else if (q == 6)
        depthWritersFirst(q, first);
    for (uint32_t i = first; i < nCount[q];) {
        // Particle layers are written anew each pass: merged as they are,
        // not moved to the world.
        if (q == 7) {
            const uint32_t end = bMergeParticles ? mergeRun(q, i) : i + 1;
            enShadingGroup run;
            if (end - i > 1 && mergedGroup(q, i, end, &run))
                draw(d, &run);
            else
                for (uint32_t k = i; k < end; ++k)
                    draw(d, pQueues[q][k]);
            i = end;
            continue;
        }
        const uint32_t end = q == 2 || q == 5 || q == 6 ? batchRun(q, i) : i + 1;
        if (end - i < 2 || !drawBatch(q, i, end))
            for (uint32_t k = i; k < end; ++k)
                draw(d, pQueues[q][k]);
        i = end;
    }
    resetCount(q, q != 9);
}

// The queue comes in the world tree's order, not by depth. Its groups that
// write the depth (alpha-tested labels) are drawn first, those alike
// together (the two sides' labels in two runs, not in turn); a blended group
// behind one then fails the depth test where it would have been painted
// over, and one in front still blends over it. The blended groups follow
// by material, each material's in their order, so a material's run (the
// surf strips) is no longer split by the groups submitted between them.
void enRenderer::depthWritersFirst(int q, uint32_t first)
{
    const enDevice* d = enEngine::currentDevice();
    if (!d || first >= nCount[q])
        return;
    auto rank = [d](const enShadingGroup* g) -> int64_t {
        const bool known = g->Material >= 0 && g->Material < EN_MATERIAL_COUNT;
        const uint32_t* rs = known ? d->GetMaterial(g->Material).renderStates : nullptr;
        if (rs && rs[D3DRS_ZENABLE] && rs[D3DRS_ZWRITEENABLE])
            return -1;
        return g->Material;
    };
    std::stable_sort(pQueues[q] + first, pQueues[q] + nCount[q],
                     [&rank](const enShadingGroup* a, const enShadingGroup* b) {
                         const int64_t ra = rank(a), rb = rank(b);
                         return ra != rb ? ra < rb : ra < 0 && lookBefore(*a, *b);
                     });
}

bool enRenderer::BoxOutsideView(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    // Bits of the planes each corner lies beyond (x, y, z below -w; above w).
    unsigned all = 0x3f;
    for (int i = 0; i < 8; ++i) {
        float c[4];
        clipOfCorner(rows, lo, hi, i, c);
        if (!std::isfinite(c[0] + c[1] + c[2] + c[3]))
            return false;
        unsigned beyond = 0;
        for (int k = 0; k < 3; ++k)
            beyond |= (c[k] < -c[3] ? 1u : 0u) << (2 * k) | (c[k] > c[3] ? 2u : 0u) << (2 * k);
        all &= beyond;
    }
    if (all != 0)
        return true;
    // A long flat box can pass beside a corner of the view with its corners
    // beyond different planes: then the view's corners, brought back to the
    // box's space, all lie beyond one of its faces.
    D3DXMATRIX toClip, back;
    D3DXMatrixTranspose(&toClip, &rows);
    if (!D3DXMatrixInverse(&back, nullptr, &toClip))
        return false;
    unsigned faces = 0x3f;
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR4 clip((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        D3DXVECTOR4 p;
        D3DXVec4Transform(&p, &clip, &back);
        if (!(p.w > 0.0f) || !std::isfinite(p.x + p.y + p.z + p.w))
            return false;
        const float x = p.x / p.w, y = p.y / p.w, z = p.z / p.w;
        faces &= unsigned(x < lo.x) | unsigned(x > hi.x) << 1 | unsigned(y < lo.y) << 2 | unsigned(y > hi.y) << 3
               | unsigned(z < lo.z) << 4 | unsigned(z > hi.z) << 5;
    }
    return faces != 0;
}

bool enRenderer::BlockOutsideView(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    const float wide = 1.02f;
    unsigned all = 0x3f;
    for (int i = 0; i < 8 && all != 0; ++i) {
        float c[4];
        clipOfCorner(rows, lo, hi, i, c);
        if (!std::isfinite(c[0] + c[1] + c[2] + c[3]))
            return false;
        const float w = c[3] * wide;
        unsigned beyond = 0;
        for (int k = 0; k < 3; ++k)
            beyond |= (c[k] < -w ? 1u : 0u) << (2 * k) | (c[k] > w ? 2u : 0u) << (2 * k);
        all &= beyond;
    }
    return all != 0;
}

// The far outer bands lie mostly past the far plane or beside the view,
// where the world tree's test of the side planes keeps them; their
// triangles would be shaded and clipped for nothing.
void enRenderer::cullWater()
{
    for (int q = 3; q <= 4; ++q) {
        enShadingGroup** end = std::remove_if(pQueues[q], pQueues[q] + nCount[q], [](const enShadingGroup* g) {
            const auto* surface = dynamic_cast<const enWaterSurface*>(g->pOwner);
            if (!surface)
                return false;
            const D3DXVECTOR3 spread(0.0f, surface->GetHeightSpread(), 0.0f);
            return BoxOutsideView(g->Matrices[1], surface->GetBoxMin() - spread, surface->GetBoxMax() + spread);
        });
        nCulledWater += uint64_t(pQueues[q] + nCount[q] - end);
        nCount[q] = uint32_t(end - pQueues[q]);
    }
}

// Water of the map (3) and beyond it (4); drawn only over a loaded map.
void enRenderer::drawWater(int q)
{
    if (!mapLoaded())
        return;
    enDevice* d = enEngine::currentDevice();
    if (!waterShading()) {
        Quorvel::ID3DXTextureImp::DefaultVertexRegisterAddress(81);
        for (uint32_t i = 0; i < nCount[q]; ++i) {
            pQueues[q][i]->VertexShader = VS_WATER_SURFACE;
            draw(d, pQueues[q][i]);
        }
        if (bShadowsEnabled)
            drawWaterLighting(q, false);
    } else {
        for (uint32_t i = 0; i < nCount[q]; ++i)
            prepareReflectiveWater(pQueues[q][i]);
        // The near water first, the far after it, each by its program, so
        // each kind runs together (the sea's patches never overlap).
        const auto byProgram = [](const enShadingGroup* a, const enShadingGroup* b) {
            return isFarWaterProgram(a->PixelShader) < isFarWaterProgram(b->PixelShader) ||
                   (isFarWaterProgram(a->PixelShader) == isFarWaterProgram(b->PixelShader) &&
                    a->PixelShader < b->PixelShader);
        };
        std::stable_sort(pQueues[q], pQueues[q] + nCount[q], byProgram);
        // Water whose glints show on a part only: its other blocks apart.
        waterItems.clear();
        waterParts.clear();
        waterParts.reserve(2 * size_t(nCount[q]));
        for (uint32_t i = 0; i < nCount[q]; ++i)
            partWaterByGlints(pQueues[q][i]);
        std::stable_sort(waterItems.begin(), waterItems.end(), byProgram);
        // Patches alike but for their grids are drawn as one.
        const uint32_t count = uint32_t(waterItems.size());
        for (uint32_t i = 0; i < count;) {
            const uint32_t end = mergeRun(waterItems.data(), count, i);
            enShadingGroup run;
            if (end - i > 1 && mergeGroups(waterItems.data() + i, nullptr, end - i, &run))
                drawReflectiveWater(&run);
            else
                for (uint32_t k = i; k < end; ++k)
                    drawReflectiveWater(waterItems[k]);
            i = end;
        }
        waterItems.clear();
        waterParts.clear();
        if (bShadowsEnabled && q == 3)
            drawWaterLighting(q, true);
    }
    resetCount(q, true);
    if (q == 3)
        resetCount(1, true);
}

// The water's land-lighting pass: the map's water takes each patch's
// shadows, the outer water the coarsest texture, cleared of any.
void enRenderer::drawWaterLighting(int q, bool castersOnly)
{
    enDevice* d = enEngine::currentDevice();
    enTexture* outer = nullptr;
    if (q == 4 && nLandLighting > 0) {
        PrepareLandLightingRendering(nLandLighting - 1);
        const bool cleared = inOffscreen();
        FinishLandLightingRendering();
        if (cleared)
            markLightingBlank(nLandLighting - 1);
        outer = pLandLighting[nLandLighting - 1];
    }
    for (uint32_t i = 0; i < nCount[q]; ++i) {
        enShadingGroup* g = pQueues[q][i];
        if (castersOnly && !hasCastersOverWater(int(g->PatchColumn), int(g->PatchRow)))
            continue;
        // A patch with casters keeps its own texture, drawn again only when
        // they change; the others take the shared one.
        enTexture* t = outer;
        if (q == 3) {
            const bool ahead = i < ownLightingOfWater.size() && ownLightingOfWater[i].first == g;
            t = ahead ? ownLightingOfWater[i].second : PrepareOwnWaterLighting(int(g->PatchColumn), int(g->PatchRow));
        }
        if (q == 3 && !t)
            t = PrepareLightingForPatch(int(g->PatchColumn), int(g->PatchRow), 0);
        if (!t)
            continue;
        if (auto* imp = static_cast<Quorvel::ID3DXTextureImp*>(t->GetD3DTexture()))
            imp->UpdateVertexRegisterAddress(81);
        // The lighting multiplies through the material's stages, not the
        // plain water's program.
        const int program = g->PixelShader;
        g->VertexShader = VS_WATER_LIGHTING;
        g->PixelShader = EN_VS_NONE;
        d->apiSetShader(g);
        d->apiApplyMaterial(MAT_WATER_LIGHTING);
        d->apiSetTexture(0, t);
        d->apiDrawShadingGroup(g);
        g->PixelShader = program;
    }
    if (q == 3) {
        ownLightingOfWater.clear();
        releaseOwnLighting(true, 0);
    }
}

// The own lighting textures of the sea's patches drawWaterLighting will
// draw, in queue 3's order (null where a patch has none of its own).
void enRenderer::prepareOwnWaterLightingAhead()
{
    ownLightingOfWater.clear();
    if (!mapLoaded())
        return;
    const bool castersOnly = waterShading();
    for (uint32_t i = 0; i < nCount[3]; ++i) {
        enShadingGroup* g = pQueues[3][i];
        const int column = int(g->PatchColumn), row = int(g->PatchRow);
        if (castersOnly && !hasCastersOverWater(column, row))
            ownLightingOfWater.emplace_back(nullptr, nullptr);
        else
            ownLightingOfWater.emplace_back(g, PrepareOwnWaterLighting(column, row));
    }
}

void enRenderer::prepareReflectiveWater(enShadingGroup* g)
{
    g->VertexShader = VS_REFLECTIVE_WATER;
    if (!isReflectiveWaterProgram(g->PixelShader))
        return;
    const bool far = bFarWater && farWater(*g);
    const bool glints = !bDullWater || !glintsUnseen(*g);
    g->PixelShader = reflectiveWaterProgram(far, opaqueWaterPicture(g->pTextures[1]), glints);
}

void enRenderer::partWaterByGlints(enShadingGroup* g)
{
    auto* surface = dynamic_cast<enWaterSurface*>(g->pOwner);
    if (!surface || g->StartIndex != 0 || g->PrimCount != surface->GetPrimitiveCount() ||
        waterParts.size() + 2 > waterParts.capacity()) {
        waterItems.push_back(g);
        return;
    }
    const int program = g->PixelShader;
    const int dull = reflectiveWaterProgram(isFarWaterProgram(program), isOpaqueWaterProgram(program), false);
    GlintView v;
    const bool glints = bPartedWater && bDullWater && isReflectiveWaterProgram(program) && dull != program &&
                        glintView(*g, &v) && v.inView;
    const std::vector<D3DXVECTOR4>& blocks = surface->GetBlockBounds();
    const float spread = surface->GetHeightSpread();
    const float low = surface->GetBoxMin().y - spread, high = surface->GetBoxMax().y + spread;
    // The near outer bands run the map's whole width and more: most of
    // their cells lie beside the view.
    const bool cull = bCullWater && !g_isReflection &&
                      !boxWithinView(g->Matrices[1], D3DXVECTOR3(surface->GetBoxMin().x, low, surface->GetBoxMin().z),
                                     D3DXVECTOR3(surface->GetBoxMax().x, high, surface->GetBoxMax().z));
    if (!glints && !cull) {
        waterItems.push_back(g);
        return;
    }
    // 0: no glint can show, 1: glints may, 2: out of the view.
    glintBlocks.assign(blocks.size(), 0);
    size_t shown = 0, marked = 0, out = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (!(blocks[k].x <= blocks[k].z))
            continue;
        if (cull && BlockOutsideView(g->Matrices[1], D3DXVECTOR3(blocks[k].x, low, blocks[k].y),
                                     D3DXVECTOR3(blocks[k].z, high, blocks[k].w))) {
            glintBlocks[k] = 2, ++out;
            continue;
        }
        ++shown;
        if (!glints)
            continue;
        const D3DXVECTOR3 lo(std::max(blocks[k].x, v.lo.x), v.lo.y, std::max(blocks[k].y, v.lo.z));
        const D3DXVECTOR3 hi(std::min(blocks[k].z, v.hi.x), v.hi.y, std::min(blocks[k].w, v.hi.z));
        if (lo.x <= hi.x && lo.z <= hi.z && !glintsUnseenIn(v, lo, hi) && !glintsUnseenInQuarters(v, lo, hi))
            glintBlocks[k] = 1, ++marked;
    }
    if (shown == 0) {
        nCulledWaterTriangles += g->PrimCount;
        return;
    }
    // Every block shown by one program: the surface's own list.
    if (out == 0 && (marked == shown || !glints)) {
        waterItems.push_back(g);
        return;
    }
    uint32_t unmarked = 3 * g->PrimCount, kept = 3 * g->PrimCount;
    enIndexBuffer* parted = nullptr;
    if ((out > 0 || marked > 0) && !(parted = surface->PartedIndices(glintBlocks, &unmarked, &kept))) {
        waterItems.push_back(g);
        return;
    }
    nCulledWaterTriangles += g->PrimCount - kept / 3;
    // The blocks without glints first, then the rest with them.
    const uint32_t counts[2] = {unmarked / 3, (kept - unmarked) / 3};
    for (int part = 0; part < 2; ++part) {
        if (counts[part] == 0)
            continue;
        waterParts.push_back(*g);
        enShadingGroup& p = waterParts.back();
        p.lstEffects.clear();
        if (parted)
            p.pIB = parted;
        p.StartIndex = part == 0 ? 0 : unmarked;
        p.PrimCount = counts[part];
        p.PixelShader = part == 0 && glints ? dull : program;
        waterItems.push_back(&p);
        if (part == 0 && glints)
            nPartedWaterTriangles += counts[0];
    }
}

float enRenderer::WaterGlintBound(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXVECTOR3& eye,
                                  const D3DXVECTOR3& sun, float leastNormalY)
{
    // The unit vector to the eye over the box, component by component:
    // eye - p over [eye - hi, eye - lo], its length over [nearest, farthest].
    const float to[2][3] = {{eye.x - hi.x, eye.y - hi.y, eye.z - hi.z}, {eye.x - lo.x, eye.y - lo.y, eye.z - lo.z}};
    float nearest = 0.0f, farthest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float a = to[0][k], b = to[1][k];
        const float inside = a > 0.0f ? a : b < 0.0f ? b : 0.0f;
        nearest += inside * inside;
        farthest += std::max(a * a, b * b);
    }
    nearest = std::sqrt(nearest);
    farthest = std::sqrt(farthest);
    const float s[3] = {sun.x, sun.y, sun.z};
    if (!(nearest > 1e-3f) || !std::isfinite(farthest) || !std::isfinite(s[0] + s[1] + s[2]) ||
        !(leastNormalY >= -1.0f && leastNormalY <= 1.0f))
        return 1.0f;
    // The half vector's unnormalised sum u = v + sun: each component's range,
    // and the least |u|^2.
    float uLo[3], uHi[3], least = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float a = to[0][k], b = to[1][k];
        uLo[k] = (a >= 0.0f ? a / farthest : a / nearest) + s[k];
        uHi[k] = (b >= 0.0f ? b / nearest : b / farthest) + s[k];
        const float m = uLo[k] > 0.0f ? uLo[k] : uHi[k] < 0.0f ? -uHi[k] : 0.0f;
        least += m * m;
    }
    if (!(least > 1e-12f))
        return 1.0f;
    // The half vector's height at most hy, so its angle from straight up at
    // least acos(hy); a normal tilted by up to acos(leastNormalY) closes that.
    const float hy = std::clamp(uHi[1] / std::sqrt(least), -1.0f, 1.0f);
    const float apart = std::acos(hy) - std::acos(leastNormalY);
    return apart > 0.0f ? std::max(0.0f, std::cos(apart)) : 1.0f;
}

void enRenderer::drawReflectiveWater(enShadingGroup* g)
{
    enDevice* d = enEngine::currentDevice();
    d->apiSetShader(g);
    d->apiApplyMaterial(MAT_WATER_SHADING);
    d->apiSetTexture(1, pReflection);
    d->apiSetTexture(2, g->pTextures[1]);
    // The outer water's own waves too, never the texture bound last.
    d->apiSetTexture(3, g->pTextures[3]);
    // The group keeps its world matrix transposed; the projector rows
    // are transpose(world x reflection texture matrix).
    D3DXMATRIX world, projector;
    D3DXMatrixTranspose(&world, &g->Matrices[2]);
    D3DXMatrixMultiply(&projector, &world, &matReflectionTexture);
    D3DXMatrixTranspose(&projector, &projector);
    d->apiSetVertexShaderConstant(20, &projector._11, 4);
    d->apiDrawShadingGroup(g);
}

} // namespace Windows
