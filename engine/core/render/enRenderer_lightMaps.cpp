// The map's light maps in the land-lighting pass: each one adds its tinted
// glow picture to the lighting texture of every patch it covers, so the
// terrain (which doubles that texture's mid grey) comes out brighter there.
#include <algorithm>
#include <cmath>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enLightSource.h"

namespace Windows {

namespace {

// The additive land-decal material of the lights' glows.
const int MAT_LAND_DECAL = 9;

struct LitVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The patch sizes of the engine's map; false without patches.
bool patchSize(const enMap* map, float* x, float* z)
{
    if (!map || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return false;
    *x = map->GetWorldWidth() / float(map->GetPatchesAcross());
    *z = map->GetWorldDepth() / float(map->GetPatchesDown());
    return *x > 0.0f && *z > 0.0f;
}

bool usable(const enLigtMapEffect* light)
{
    return light && light->LightMapTexture && std::isfinite(light->LightMapSize) && light->LightMapSize > 0.0f;
}

D3DXVECTOR3 centreOf(const enLigtMapEffect* light)
{
    D3DXVECTOR3 at(0, 0, 0);
    light->getWorldPosition(&at);
    return at;
}

} // namespace

bool enRenderer::LightMapRect(float x, float z, float size, int column, int row, float patchX, float patchZ,
                              float w, float h, float rect[4])
{
    if (!(size > 0.0f) || !std::isfinite(size) || !std::isfinite(x) || !std::isfinite(z) || !(patchX > 0.0f) ||
        !(patchZ > 0.0f))
        return false;
    // Patch coordinates: u along +x, v towards -z; the target's rows run
    // the other way (v = 1 is its top row).
    const float half = size / 2;
    const float left = (x - half) / patchX - float(column), right = (x + half) / patchX - float(column);
    const float top = (-z - half) / patchZ - float(row), bottom = (-z + half) / patchZ - float(row);
    if (right <= 0.0f || left >= 1.0f || bottom <= 0.0f || top >= 1.0f)
        return false;
    rect[0] = left * w;
    rect[1] = (1.0f - bottom) * h;
    rect[2] = right * w;
    rect[3] = (1.0f - top) * h;
    return true;
}

bool enRenderer::hasLightMaps(int column, int row) const
{
    const enMap* map = enEngine::currentMap();
    float px = 0, pz = 0;
    if (!patchSize(map, &px, &pz))
        return false;
    for (const enLigtMapEffect* light : map->lstLightMaps) {
        float rect[4];
        if (!usable(light))
            continue;
        const D3DXVECTOR3 at = centreOf(light);
        if (LightMapRect(at.x, at.z, light->LightMapSize, column, row, px, pz, 1, 1, rect))
            return true;
    }
    return false;
}

bool enRenderer::lightingMarks(int column, int row, bool lit, float width, float height,
                               std::vector<float>* marks) const
{
    const enMap* map = enEngine::currentMap();
    float px = 0, pz = 0;
    marks->clear();
    if (!patchSize(map, &px, &pz) || !(width > 0.0f) || !(height > 0.0f))
        return false;
    // A texel of the read's filter and a texel of rounding either side.
    const float padX = 3.0f * px / width, padZ = 3.0f * pz / height;
    auto mark = [&](float x0, float z0, float x1, float z1) {
        marks->insert(marks->end(), {x0 - padX, z0 - padZ, x1 + padX, z1 + padZ});
    };
    for (const enLigtMapEffect* light : map->lstLightMaps) {
        float rect[4];
        if (!lit || !usable(light))
            continue;
        const D3DXVECTOR3 at = centreOf(light);
        const float half = light->LightMapSize / 2;
        if (LightMapRect(at.x, at.z, light->LightMapSize, column, row, px, pz, 1, 1, rect))
            mark(at.x - half, at.z - half, at.x + half, at.z + half);
    }
    // A caster's clip space spans the patch: u = (x + 1) / 2 along +x and
    // v = (y + 1) / 2 towards -z, as the light maps' rows run.
    for (const CasterEntry& e : castersUnder(column, row)) {
        const enShadingGroup& g = *pQueues[1][e.second];
        float shade = 0.0f, c[4];
        if (!casterShade(g, 1, &shade))
            continue;
        if (!CasterExtent(g, c))
            return false;
        mark((float(column) + (c[0] + 1.0f) / 2) * px, -(float(row) + (c[3] + 1.0f) / 2) * pz,
             (float(column) + (c[2] + 1.0f) / 2) * px, -(float(row) + (c[1] + 1.0f) / 2) * pz);
    }
    return true;
}

int enRenderer::drawLightMaps(int column, int row, enTexture* target)
{
    const enMap* map = enEngine::currentMap();
    enDevice* d = enEngine::currentDevice();
    float px = 0, pz = 0;
    if (!d || !target || !inOffscreen() || !patchSize(map, &px, &pz) || map->lstLightMaps.empty())
        return 0;
    const float w = float(target->GetWidth()), h = float(target->GetHeight());
    int drawn = 0;
    for (const enLigtMapEffect* light : map->lstLightMaps) {
        float r[4];
        if (!usable(light))
            continue;
        const D3DXVECTOR3 at = centreOf(light);
        if (!LightMapRect(at.x, at.z, light->LightMapSize, column, row, px, pz, w, h, r))
            continue;
        if (drawn == 0) {
            // Fixed function: the picture tinted by the vertex colour,
            // added to what is there. Through the device's cache, which
            // may hold the land's program of the patch drawn last.
            enShadingGroup plain;
            plain.Material = MAT_LAND_DECAL;
            d->apiSetPixelShader(&plain);
            d->apiSetTexture(1, static_cast<enTexture*>(nullptr));
        }
        d->apiSetTexture(0, light->LightMapTexture);
        d->apiSetVertexShaderLegacy(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // The colour's alpha is not a strength: type 118 packs alpha 0.
        const uint32_t colour = 0xFF000000u | (uint32_t(light->LightMapColour) & 0xFFFFFFu);
        const LitVertex quad[4] = {
            {r[0], r[1], 0, 1, colour, 0, 0},
            {r[2], r[1], 0, 1, colour, 1, 0},
            {r[0], r[3], 0, 1, colour, 0, 1},
            {r[2], r[3], 0, 1, colour, 1, 1},
        };
        d->GetDevice()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        ++drawn;
    }
    return drawn;
}

} // namespace Windows
