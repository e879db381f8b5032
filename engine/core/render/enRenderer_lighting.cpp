// Off-screen passes: the land-lighting textures the shadow casters are
// drawn into, and the water's reflection from a camera mirrored in the sea.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enCamera.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const EN_TEXTURE_TYPE LIGHTING_TARGET = EN_TEXTURE_TYPE(8);
const uint32_t NO_SHADOW_GREY = 0xFF808080;
// The light maps' glows, added to the lighting rather than shading it.
const int MAT_SHADOW_MESH = 9;
const float GROUND_SHADE = 0.35f;
const uint32_t FVF_LIGHTING = 0x144; // XYZRHW | DIFFUSE | TEX1
// A patch whose casters only change pose is drawn again once in this many
// frames, at most this many such patches a frame (none waits twice as long).
const uint64_t POSED_PERIOD = 4;
const uint32_t POSED_REDRAWS_A_FRAME = 2;

// Kept between the start and the end of an off-screen pass (land
// lighting, the small map).
IDirect3DSurface8* back_buffer_old = nullptr;
IDirect3DSurface8* pzsb_old = nullptr;
IDirect3DSurface8* pSurf_t = nullptr;

D3DXPLANE seaPlane()
{
    const enMap* map = enEngine::currentMap();
    const D3DXVECTOR3 point(0, map ? map->fWaterLevel : 0.0f, 0), up(0, 1, 0);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &point, &up);
    return plane;
}

// The device texture's creation number; 0 without one.
uint64_t creationOf(const enTexture* t)
{
    const auto* d3d = t ? static_cast<const Quorvel::ID3DXTextureImp*>(t->GetD3DTexture()) : nullptr;
    return d3d ? d3d->mCreation : 0;
}

// The pixels a patch sizeX wide spans across on screen at the distance, from
// the main camera's projection and the device's viewport; 0 when unknown.
float patchPixelsAcross(const enMap* map, float distance)
{
    const enCamera* camera = enEngine::currentMainCamera();
    const enDevice* d = enEngine::currentDevice();
    if (!camera || !d || !(distance > 0.0f))
        return 0.0f;
    const float sizeX = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pixels = sizeX * camera->ProjectionMatrix._22 * 0.5f * float(d->GetViewport().Height) / distance;
    return std::isfinite(pixels) && pixels > 0.0f ? pixels : 0.0f;
}

IDirect3DSurface8* levelZero(enTexture* t)
{
    IDirect3DSurface8* s = nullptr;
    if (t && t->GetD3DTexture())
        t->GetD3DTexture()->GetSurfaceLevel(0, &s);
    return s;
}

} // namespace

void enRenderer::setShadowsLevel(int level, unsigned long enabled)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    bShadowsEnabled = int(enabled);
    level = std::clamp(level, 0, 10);
    const int n = 10 - level;
    for (enTexture*& t : pLandLighting)
        SAFE_RELEASE(t);
    releaseOwnLighting(false, 1);
    releaseOwnLighting(false, 0);
    nLandLighting = 0;
    for (LightingBlank& b : lightingBlank)
        b = LightingBlank{};
    if (enabled == 1 && rm) {
        unsigned long size = 1ul << n;
        for (int i = 0; i < n; ++i, size = std::max(size / 2, 64ul)) {
            if (rm->CreateResourceTexture(&pLandLighting[i], LIGHTING_TARGET, size, size, true) != 0 ||
                !pLandLighting[i]) {
                for (enTexture*& t : pLandLighting)
                    SAFE_RELEASE(t);
                XSmartLog::WriteWarning("Can't set shadows detalization. Attempting to reduce to %d level", level + 1);
                setShadowsLevel(level + 1, 1);
                return;
            }
        }
        nLandLighting = uint32_t(n);
    }
    fReflectionWidth = float(REFLECTION_WIDTH);
    fReflectionHeight = float(REFLECTION_HEIGHT);
    SAFE_RELEASE(pReflection);
    SAFE_RELEASE(pReflectionDepth);
    if (!rm)
        return;
    if (rm->CreateResourceTexture(&pReflection, LIGHTING_TARGET, REFLECTION_WIDTH, REFLECTION_HEIGHT, true) != 0)
        XSmartLog::WriteWarning("Can't create renderTarget for reflections. Switching to non-reflective water");
    if (rm->CreateResourceSurface(&pReflectionDepth, 1, REFLECTION_WIDTH, REFLECTION_HEIGHT, true) != 0)
        XSmartLog::WriteWarning("Can't create Z for reflections. Switching to non-reflective water");
}

void enRenderer::buildReflectionMatrix(D3DXMATRIX* out, const D3DXMATRIX* in)
{
    const D3DXPLANE plane = seaPlane();
    D3DXMATRIX r;
    D3DXMatrixReflect(&r, &plane);
    D3DXMatrixMultiply(out, in, &r);
    out->_21 = -out->_21;
    out->_22 = -out->_22;
    out->_23 = -out->_23;
}

D3DXMATRIX enRenderer::ClipProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXPLANE& plane)
{
    D3DXMATRIX vp, inv, m;
    D3DXMatrixMultiply(&vp, &view, &projection);
    if (!D3DXMatrixInverse(&inv, nullptr, &vp))
        return projection;
    D3DXMatrixTranspose(&m, &inv);
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, &plane);
    D3DXVECTOR4 v(p.a, p.b, p.c, p.d), c;
    D3DXVec4Transform(&c, &v, &m);
    if (c.w == 0.0f)
        return projection;
    if (c.w > 0.0f) {
        v = D3DXVECTOR4(-p.a, -p.b, -p.c, -p.d);
        D3DXVec4Transform(&c, &v, &m);
    }
    D3DXMATRIX clip;
    D3DXMatrixIdentity(&clip);
    clip._13 = 0.25f * c.x;
    clip._23 = 0.25f * c.y;
    clip._33 = 0.25f * c.z;
    clip._43 = 0.25f * c.w;
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &projection, &clip);
    return out;
}

D3DXMATRIX enRenderer::ReflectionTextureMatrix(const D3DXMATRIX& cameraTransform, const D3DXMATRIX& projection)
{
    D3DXMATRIX mirrored, view, out;
    buildReflectionMatrix(&mirrored, &cameraTransform);
    if (!D3DXMatrixInverse(&view, nullptr, &mirrored))
        D3DXMatrixIdentity(&view);
    // Clip space to texture space. The reflection is drawn into a GL
    // render target whose first row is the bottom of the picture, so clip
    // y = -1 is t = 0 (not flipped as for a top-down target).
    D3DXMATRIX bias;
    D3DXMatrixIdentity(&bias);
    bias._11 = 0.5f;
    bias._22 = 0.5f;
    bias._41 = 0.5f;
    bias._42 = 0.5f;
    D3DXMatrixMultiply(&out, &view, &projection);
    D3DXMatrixMultiply(&out, &out, &bias);
    return out;
}

void enRenderer::setReflectionClipProjectionMatrix()
{
    enCamera* camera = enEngine::currentMainCamera();
    if (camera)
        camera->ProjectionMatrix = ClipProjection(camera->ViewMatrix, camera->ProjectionMatrix, seaPlane());
}

void enRenderer::renderReflection()
{
    enDevice* d = enEngine::currentDevice();
    enCamera* camera = enEngine::currentMainCamera();
    if (!d || !d->GetDevice() || !camera || !Client || !Client->isMapLoaded() || !pReflection)
        return;
    IDirect3DDevice8* raw = d->GetDevice();
    IDirect3DSurface8 *target = nullptr, *depth = nullptr;
    raw->GetRenderTarget(&target);
    raw->GetDepthStencilSurface(&depth);
    IDirect3DSurface8* surface = levelZero(pReflection);
    d->apiSetRenderTarget(surface, pReflectionDepth ? pReflectionDepth->GetD3DSurface() : nullptr);
    raw->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00808080, 1.0f, 0);
    D3DXMATRIX kept, mirrored;
    camera->getLocalTransform(&kept);
    buildReflectionMatrix(&mirrored, &kept);
    // Mirrored without the land clearance: the reflection eye is under water.
    camera->pureSetLocalTransform(&mirrored);
    const D3DXMATRIX projection = camera->ProjectionMatrix;
    setReflectionClipProjectionMatrix();
    bSubmittingReflection = true;
    Client->renderWorld();
    bSubmittingReflection = false;
    camera->ProjectionMatrix = projection;
    apiDrawScene(1);
    camera->setLocalTransform(&kept);
    SAFE_RELEASE(surface);
    d->apiSetRenderTarget(target, depth);
    SAFE_RELEASE(target);
    SAFE_RELEASE(depth);
}

bool enRenderer::reflectionDue()
{
    enDevice* d = enEngine::currentDevice();
    enCamera* camera = enEngine::currentMainCamera();
    if (!d || !camera)
        return true;
    D3DXMATRIX local;
    camera->getLocalTransform(&local);
    const D3DVIEWPORT8 viewport = d->GetViewport();
    const uint64_t texture = creationOf(pReflection);
    const int resets = Quorvel::IDirect3DDeviceImp::resetCount();
    const enMap* map = enEngine::currentMap();
    std::vector<unsigned char> view;
    auto add = [&view](const auto& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        view.insert(view.end(), p, p + sizeof v);
    };
    add(local);
    add(camera->ProjectionMatrix);
    add(viewport.X);
    add(viewport.Y);
    add(viewport.Width);
    add(viewport.Height);
    add(texture);
    add(resets);
    add(map);
    const bool same = view == reflectionView;
    // The scene moves under a still camera: the reflection lags it by a
    // frame at most, as a reflection drawn before the frame's update does.
    if (bReflectionAtHalfRate && same && !bReflectionKept) {
        bReflectionKept = true;
        ++nReflectionsKept;
        return false;
    }
    reflectionView = std::move(view);
    bReflectionKept = false;
    ++nReflectionDraws;
    return true;
}

bool enRenderer::beginOffscreen(enTexture* target)
{
    enDevice* d = enEngine::currentDevice();
    if (!d || !d->GetDevice() || !target || !target->GetD3DTexture())
        return false;
    endOffscreen();
    IDirect3DDevice8* raw = d->GetDevice();
    raw->GetRenderTarget(&back_buffer_old);
    raw->GetDepthStencilSurface(&pzsb_old);
    pSurf_t = levelZero(target);
    d->apiSetRenderTarget(pSurf_t, nullptr);
    return true;
}

void enRenderer::endOffscreen()
{
    enDevice* d = enEngine::currentDevice();
    SAFE_RELEASE(pSurf_t);
    if (d && back_buffer_old)
        d->apiSetRenderTarget(back_buffer_old, pzsb_old);
    SAFE_RELEASE(back_buffer_old);
    SAFE_RELEASE(pzsb_old);
}

bool enRenderer::inOffscreen()
{
    return pSurf_t != nullptr;
}

void enRenderer::PrepareLandLightingRendering(unsigned long index)
{
    if (index >= nLandLighting)
        return;
    lightingBlank[index] = LightingBlank{};
    if (!beginOffscreen(pLandLighting[index]))
        return;
    enDevice* d = enEngine::currentDevice();
    d->apiSetVertexShaderLegacy(FVF_LIGHTING);
    d->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, NO_SHADOW_GREY, 1.0f, 0);
}

void enRenderer::FinishLandLightingRendering()
{
    endOffscreen();
}

uint32_t enRenderer::LightingIndexForDistance(float d) const
{
    if (nLandLighting == 0)
        return 0;
    const float steps = std::max(d, 0.0f) / 500.0f;
    return steps >= float(nLandLighting - 1) ? nLandLighting - 1 : uint32_t(steps);
}

bool enRenderer::CasterShade(float y, float geometry, float land, int forTerrain, float* shade)
{
    // The water (land is then the water's level) takes the shade a caster
    // standing on land gives, from a caster over the sea only: a black
    // shadow on the lit sea reads as a hole in it.
    if (!forTerrain) {
        *shade = GROUND_SHADE;
        return geometry <= land;
    }
    *shade = land <= geometry ? GROUND_SHADE : std::max((y - geometry) * 0.02f, GROUND_SHADE);
    return *shade <= 0.49f;
}

float enRenderer::patchDistance(enMap* map, int column, int row)
{
    const float sizeX = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float sizeZ = map->GetWorldDepth() / float(map->GetPatchesDown());
    D3DXVECTOR3 centre((float(column) + 0.5f) * sizeX, 0, -(float(row) + 0.5f) * sizeZ), eye(0, 0, 0);
    centre.y = map->getLandLevel(centre.x, centre.z);
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->getWorldPosition(&eye);
    const D3DXVECTOR3 between = centre - eye;
    return D3DXVec3Length(&between);
}

// The lighting texture's size for a patch, from the eye's distance to its
// centre on the land.
uint32_t enRenderer::LightingIndexForPatch(enMap* map, int column, int row) const
{
    return LightingIndexForDistance(patchDistance(map, column, row));
}

void enRenderer::OwnLightingSize(unsigned long largest, float pixels, float sizeX, float sizeZ,
                                 unsigned long* columns, unsigned long* rows)
{
    const unsigned long least = std::min(largest, 64ul);
    unsigned long across = largest;
    // Halved while that leaves at least about a texel a pixel (the nearest
    // power of two to the pixels, or above it).
    while (pixels > 0.0f && across / 2 >= least && float(across) > pixels * std::numbers::sqrt2_v<float>)
        across /= 2;
    // The device keeps a side a power of two: the nearest to the patch's
    // depth in texels as wide as those across.
    unsigned long deep = across;
    if (sizeX > 0.0f && sizeZ > 0.0f && std::isfinite(sizeZ / sizeX)) {
        const float wanted = std::min(float(across) * sizeZ / sizeX, float(largest));
        for (deep = 1; float(deep) * std::numbers::sqrt2_v<float> < wanted;)
            deep *= 2;
    }
    *columns = across;
    *rows = std::clamp(deep, least, std::max(largest, least));
}

enTexture* enRenderer::PrepareLightingForPatch(int column, int row, int forTerrain)
{
    enMap* map = enEngine::currentMap();
    enDevice* d = enEngine::currentDevice();
    if (!map || !d || nLandLighting == 0 || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return nullptr;
    const uint32_t index = LightingIndexForPatch(map, column, row);
    // A patch without casters or light maps needs only the clear grey: a
    // texture that holds just that is used as it is, without another pass.
    const bool lit = forTerrain && hasLightMaps(column, row);
    if (isLightingBlank(index) && !lit && !hasCasters(column, row, forTerrain))
        return pLandLighting[index];
    PrepareLandLightingRendering(index);
    const bool cleared = inOffscreen();
    int drawn = lit ? drawLightMaps(column, row, pLandLighting[index]) : 0;
    drawn += drawCasters(column, row, forTerrain);
    FinishLandLightingRendering();
    if (cleared && drawn == 0)
        markLightingBlank(index);
    return pLandLighting[index];
}

namespace {

struct Digest {
    uint64_t value = 0xcbf29ce484222325ull;

    // Eight bytes a step (each step a bijection of the value, so inputs
    // differing in one step never meet), then the tail byte by byte.
    void add(const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, sizeof w);
            value = (value ^ w) * 0x100000001b3ull;
            value ^= value >> 32;
        }
        for (; i < bytes; ++i)
            value = (value ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void add(const T& v)
    {
        add(&v, sizeof v);
    }
};

} // namespace

void enRenderer::castersOf(int column, int row, int forTerrain, Casters* out) const
{
    Digest k, shape;
    out->key = 0;
    out->shape = 0;
    out->places.clear();
    for (const CasterEntry& e : castersUnder(column, row)) {
        const enShadingGroup& g = *pQueues[1][e.second];
        float shade = 0.0f;
        if (!casterShade(g, forTerrain, &shade))
            continue;
        // Only skinned shadow models: their buffers are the models' own and
        // the palette says where they stand.
        if (!g.pBones || g.nBones == 0)
            return;
        shape.add(g.pVB);
        shape.add(g.pVB2);
        shape.add(g.pIB);
        shape.add(g.pTextures);
        shape.add(g.Material);
        shape.add(g.MaterialColors);
        shape.add(g.VertexShader);
        shape.add(g.PixelShader);
        shape.add(g.PrimitiveType);
        shape.add(g.MinIndex);
        shape.add(g.NumVertices);
        shape.add(g.StartIndex);
        shape.add(g.PrimCount);
        shape.add(g.ShaderParams);
        shape.add(g.FrameWeights);
        shape.add(g.bFrameWeights);
        shape.add(g.Extra);
        shape.add(shade);
        shape.add(g.nBones);
        // The palette holds each bone's transform to the patch's texture,
        // transposed: a bone's origin is its fourth column.
        float x = 0.0f, y = 0.0f;
        for (uint32_t b = 0; b < g.nBones; ++b) {
            const float* m = g.pBones + 16 * size_t(b);
            const float w = m[15] != 0.0f ? m[15] : 1.0f;
            x += m[3] / w;
            y += m[7] / w;
        }
        out->places.push_back(x / float(g.nBones));
        out->places.push_back(y / float(g.nBones));
    }
    k = shape;
    for (const CasterEntry& e : castersUnder(column, row)) {
        const enShadingGroup& g = *pQueues[1][e.second];
        float shade = 0.0f;
        if (casterShade(g, forTerrain, &shade)) {
            k.add(g.Matrices);
            k.add(g.pBones, sizeof(float) * 16 * g.nBones);
        }
    }
    out->key = k.value == 0 ? 1 : k.value;
    out->shape = shape.value;
}

bool enRenderer::redrawPosed(uint64_t drawnFrame)
{
    const uint64_t age = nLightingFrame - drawnFrame;
    if (age < POSED_PERIOD)
        return false;
    if (nPosedRedraws >= POSED_REDRAWS_A_FRAME && age < 2 * POSED_PERIOD)
        return false;
    ++nPosedRedraws;
    return true;
}

enTexture* enRenderer::PrepareOwnLandLighting(int column, int row)
{
    return prepareOwnLighting(column, row, 1);
}

enTexture* enRenderer::PrepareOwnWaterLighting(int column, int row)
{
    return prepareOwnLighting(column, row, 0);
}

// The spares hold the texture's reference; a full set lets it go.
void enRenderer::spareOwnLighting(OwnLighting& own)
{
    if (own.texture && spareLighting.size() < MOST_SPARE_LIGHTING) {
        spareLighting.push_back({own.texture, own.columns, own.rows});
        own.texture = nullptr;
    }
    SAFE_RELEASE(own.texture);
}

// The patch's own texture of its size, another when the size changed (a
// spare of that size, else a new one; its picture is drawn again: the key
// is cleared); null when none can be had.
enTexture* enRenderer::ownLightingTexture(OwnLighting& own, unsigned long columns, unsigned long rows)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    if (own.texture && (own.columns != columns || own.rows != rows))
        spareOwnLighting(own);
    if (own.texture)
        return own.texture;
    const auto spare = std::find_if(spareLighting.begin(), spareLighting.end(), [&](const SpareLighting& s) {
        return s.columns == columns && s.rows == rows;
    });
    if (spare != spareLighting.end()) {
        own.texture = spare->texture;
        spareLighting.erase(spare);
    } else if (!rm || columns == 0 ||
               rm->CreateResourceTexture(&own.texture, LIGHTING_TARGET, columns, rows, true) != 0 || !own.texture) {
        SAFE_RELEASE(own.texture);
        return nullptr;
    }
    own.columns = columns;
    own.rows = rows;
    own.key = 0;
    return own.texture;
}

enTexture* enRenderer::prepareOwnLighting(int column, int row, int forTerrain)
{
    enMap* map = enEngine::currentMap();
    if (!map || nLandLighting == 0 || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return nullptr;
    const bool lit = forTerrain && hasLightMaps(column, row);
    // The shared clear grey needs no texture of the patch's own.
    if (!lit && !hasCasters(column, row, forTerrain))
        return nullptr;
    const float distance = patchDistance(map, column, row);
    const uint32_t index = LightingIndexForDistance(distance);
    const unsigned long largest = pLandLighting[index] ? pLandLighting[index]->GetWidth() : 0;
    // About a texel a pixel of the patch as it shows, the water's as the
    // land's: a larger texture costs its clear and its drawing, not a
    // sharper shadow.
    unsigned long columns = largest, rows = largest;
    OwnLightingSize(largest, patchPixelsAcross(map, distance), map->GetWorldWidth() / float(map->GetPatchesAcross()),
                    map->GetWorldDepth() / float(map->GetPatchesDown()), &columns, &rows);
    auto& textures = forTerrain ? ownLighting : ownWaterLighting;
    OwnLighting& own = textures[{column, row}];
    own.used = true;
    if (!ownLightingTexture(own, columns, rows)) {
        textures.erase({column, row});
        return nullptr;
    }
    // Light maps glow and flicker: a patch with any is drawn every frame.
    Casters casters;
    if (!lit)
        castersOf(column, row, forTerrain, &casters);
    const uint64_t key = casters.key;
    const int resets = Quorvel::IDirect3DDeviceImp::resetCount();
    const bool kept = own.key != 0 && own.creation == creationOf(own.texture) && own.resets == resets;
    if (kept && key == own.key)
        return own.texture;
    // The same casters, each within a texel and a half of where it was
    // drawn, changed only their pose: drawn again at a lower rate.
    if (kept && key != 0 && casters.shape == own.shape && casters.places.size() == own.places.size()) {
        const float reach = 3.0f / float(std::max(own.texture->GetWidth(), 1u));
        bool moved = false;
        for (size_t i = 0; i + 1 < casters.places.size() && !moved; i += 2)
            moved = std::hypot(casters.places[i] - own.places[i], casters.places[i + 1] - own.places[i + 1]) > reach;
        if (!moved && !redrawPosed(own.drawnFrame))
            return own.texture;
    }
    own.key = 0;
    own.bounded = false;
    if (!beginOffscreen(own.texture))
        return nullptr;
    enDevice* d = enEngine::currentDevice();
    d->apiSetVertexShaderLegacy(FVF_LIGHTING);
    d->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, NO_SHADOW_GREY, 1.0f, 0);
    if (lit)
        drawLightMaps(column, row, own.texture);
    drawCasters(column, row, forTerrain);
    endOffscreen();
    ++nOwnLightingDraws;
    own.bounded = forTerrain && lightingMarks(column, row, lit, float(own.texture->GetWidth()),
                                              float(own.texture->GetHeight()), &own.marks);
    own.key = key;
    own.shape = casters.shape;
    own.places = std::move(casters.places);
    own.drawnFrame = nLightingFrame;
    own.creation = creationOf(own.texture);
    own.resets = resets;
    return own.texture;
}

void enRenderer::releaseOwnLighting(bool unusedOnly, int forTerrain)
{
    auto& textures = forTerrain ? ownLighting : ownWaterLighting;
    for (auto i = textures.begin(); i != textures.end();) {
        if (unusedOnly && i->second.used) {
            i->second.used = false;
            ++i;
            continue;
        }
        if (unusedOnly)
            spareOwnLighting(i->second);
        SAFE_RELEASE(i->second.texture);
        i = textures.erase(i);
    }
    if (!unusedOnly) {
        for (SpareLighting& s : spareLighting)
            SAFE_RELEASE(s.texture);
        spareLighting.clear();
    }
}

bool enRenderer::casterShade(const enShadingGroup& g, int forTerrain, float* shade) const
{
    *shade = 0.0f;
    // A glow lights the land; on the water, which the lighting multiplies,
    // a coloured light would tint the sea (magenta over blue is purple).
    if (g.Material == MAT_SHADOW_MESH)
        return forTerrain != 0;
    const enMap* map = enEngine::currentMap();
    const float x = g.Matrices[2]._14, y = g.Matrices[2]._24, z = g.Matrices[2]._34;
    // The water is shaded only by casters standing over it: a caster's
    // shadow drawn down to the water's plane from the land falls on the
    // open sea off the coast, far from the caster.
    const float ground = forTerrain ? map->getLandLevel(x, z) : map->fWaterLevel;
    return CasterShade(y, map->getLandGeometryLevel(x, z), ground, forTerrain, shade);
}

bool enRenderer::hasCasters(int column, int row, int forTerrain) const
{
    for (const CasterEntry& e : castersUnder(column, row)) {
        float shade = 0.0f;
        if (casterShade(*pQueues[1][e.second], forTerrain, &shade))
            return true;
    }
    return false;
}

enRenderer::CasterRange enRenderer::castersUnder(int column, int row) const
{
    auto key = [](uint32_t c, uint32_t r) { return (uint64_t(r) << 32) | c; };
    if (nCasterIndexBuilt != nCasterQueueChanges) {
        casterIndex.clear();
        for (uint32_t i = 0; i < nCount[1]; ++i)
            casterIndex.emplace_back(key(pQueues[1][i]->PatchColumn, pQueues[1][i]->PatchRow), i);
        std::sort(casterIndex.begin(), casterIndex.end());
        nCasterIndexBuilt = nCasterQueueChanges;
    }
    const uint64_t k = key(uint32_t(column), uint32_t(row));
    const auto first = std::lower_bound(casterIndex.begin(), casterIndex.end(), CasterEntry(k, 0));
    const auto last = std::upper_bound(first, casterIndex.end(), CasterEntry(k, UINT32_MAX));
    return {casterIndex.data() + (first - casterIndex.begin()), casterIndex.data() + (last - casterIndex.begin())};
}

bool enRenderer::hasCastersOverWater(int column, int row) const
{
    const enMap* map = enEngine::currentMap();
    for (const CasterEntry& e : castersUnder(column, row)) {
        const enShadingGroup& g = *pQueues[1][e.second];
        if (!map || g.Material == MAT_SHADOW_MESH)
            continue;
        if (map->getLandGeometryLevel(g.Matrices[2]._14, g.Matrices[2]._34) < map->fWaterLevel)
            return true;
    }
    return false;
}

// A blank mark holds while the texture is the one marked and the device
// has not been reset since.
void enRenderer::markLightingBlank(uint32_t index)
{
    LightingBlank& b = lightingBlank[index];
    b.texture = creationOf(pLandLighting[index]);
    b.resets = Quorvel::IDirect3DDeviceImp::resetCount();
}

bool enRenderer::isLightingBlank(uint32_t index) const
{
    const LightingBlank& b = lightingBlank[index];
    return index < nLandLighting && b.texture != 0 && b.texture == creationOf(pLandLighting[index]) &&
           b.resets == Quorvel::IDirect3DDeviceImp::resetCount();
}

} // namespace Windows
