// The shadow casters of a patch drawn into its lighting texture. A unit's
// shadow model is skinned, a bone palette each, so each was a draw of its
// own. A run of casters that look alike (the same material, textures and
// colours) and take no light (no diffuse colour, or no normal: only their
// emissive and ambient part shows) is moved on the processor through its
// palettes, taken back from the patch's camera to the world, into one kept
// buffer, in the patch's order, and drawn once by the same program with a
// single bone, the patch's camera: the same triangles in the same places.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/device/enDevice.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The glows of the lights: added, not skinned.
const int GLOW_MATERIAL = 9;
// The device's culling of clockwise and of counter-clockwise triangles.
const uint32_t CULL_CW = 2, CULL_CCW = 3;
// The skinning program's vertex: position, normal, texture coordinates and
// the first register of its bone.
struct SkinnedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float boneRegister;
};
static_assert(sizeof(SkinnedVertex) == 36, "the skinned layout");
// The program's palette: 88 registers, four a bone.
const uint32_t MOST_PALETTE_BONES = 22;
const uint32_t MOST_CASTER_VERTICES = 65535;
// Buffer pairs kept: the patches drawn in one frame each take one.
const size_t MOST_CASTER_BUFFERS = 8;

uint32_t paletteBones(const enShadingGroup& g)
{
    return std::min(g.nBones, MOST_PALETTE_BONES);
}

// A caster the processor can skin as the program does: a skinned triangle
// list lit by its emissive and ambient colour alone.
bool skinnable(const enShadingGroup& g)
{
    if (g.Material == GLOW_MATERIAL || g.VertexShader != EN_VS_RIGIDSKINNING || !g.pBones || g.nBones == 0 ||
        g.pVB2 || g.bFrameWeights || g.PrimitiveType != D3DPT_TRIANGLELIST || !g.pVB || !g.pIB ||
        g.PrimCount == 0 || g.NumVertices == 0 || g.pVB->GetStride() != sizeof(SkinnedVertex) ||
        !g.pVB->GetData() || !g.pIB->GetData() || uint64_t(g.MinIndex) + g.NumVertices > g.pVB->GetCount() ||
        uint64_t(g.StartIndex) + 3ull * g.PrimCount > g.pIB->GetSize())
        return false;
    // The normal's turn to the world (rows 0 to 2 of the first matrix) all
    // zero: the sun and the local light add nothing whatever the diffuse.
    bool turned = false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            turned = turned || g.Matrices[0](r, c) != 0.0f;
    const D3DCOLORVALUE& d = g.MaterialColors.Diffuse;
    return !turned || (d.r == 0.0f && d.g == 0.0f && d.b == 0.0f && d.a == 0.0f);
}

// Whether every bone keeps w (an affine palette).
bool affinePalette(const enShadingGroup& g)
{
    for (uint32_t b = 0; b < paletteBones(g); ++b) {
        const float* w = g.pBones + 16 * size_t(b) + 12;
        if (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f || w[3] != 1.0f)
            return false;
    }
    return true;
}

template <class T>
bool bytesEqual(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything the draw reads but the geometry and the palette (the local
// light's place is read only with a diffuse colour).
bool castersAlike(const enShadingGroup& a, const enShadingGroup& b)
{
    return a.Material == b.Material && a.PixelShader == b.PixelShader && a.pVB->GetType() == b.pVB->GetType() &&
           bytesEqual(a.pTextures, b.pTextures) && bytesEqual(a.MaterialColors, b.MaterialColors) &&
           bytesEqual(a.ShaderParams, b.ShaderParams) && bytesEqual(a.Matrices[0], b.Matrices[0]);
}

// The vertex moved by its bone's transform to the world (its bone's first
// register r, four floats each).
bool skinVertex(const std::vector<D3DXMATRIX>& toWorld, const SkinnedVertex& in, SkinnedVertex* out)
{
    const float r = in.boneRegister;
    if (!(r >= 0.0f) || r / 4.0f >= float(toWorld.size()))
        return false;
    const D3DXMATRIX& m = toWorld[size_t(r) / 4];
    *out = in;
    for (int k = 0; k < 3; ++k)
        out->position[k] = in.position[0] * m(0, k) + in.position[1] * m(1, k) + in.position[2] * m(2, k) + m(3, k);
    out->boneRegister = 0.0f;
    return true;
}

// The patch's camera mirrors north to south (a GL target's first row is
// the patch's north edge), so the casters' triangles turn the other way:
// the material's culling is turned with them while they are drawn, and
// turned back after (the device keeps the material applied).
void turnCulling(enDevice* d)
{
    const uint32_t cull = d->GetRenderState(D3DRS_CULLMODE);
    if (cull == CULL_CW || cull == CULL_CCW)
        d->apiSetRenderState(D3DRS_CULLMODE, cull == CULL_CW ? CULL_CCW : CULL_CW);
}

// The sides of the patch's texture a point lies beyond (x and y past w,
// widened a little for the device's half-texel offset and rounding), as
// bits; none where the point is not a number.
unsigned clipSides(const float c[4])
{
    if (!std::isfinite(c[0] + c[1] + c[2] + c[3]))
        return 0;
    const float w = c[3] * 1.02f;
    return (c[0] < -w ? 1u : 0u) | (c[0] > w ? 2u : 0u) | (c[1] < -w ? 4u : 0u) | (c[1] > w ? 8u : 0u);
}

unsigned sidesBeyond(const D3DXMATRIX& toClip, const float p[3])
{
    float c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = p[0] * toClip(0, k) + p[1] * toClip(1, k) + p[2] * toClip(2, k) + toClip(3, k);
    return clipSides(c);
}

// A skinned vertex in the caster camera's clip space through its bone's
// palette entry (transposed: its row k gives clip coordinate k); false for
// a register past the palette.
bool casterClip(const enShadingGroup& g, uint32_t bones, const SkinnedVertex& v, float c[4])
{
    const float r = v.boneRegister;
    if (!(r >= 0.0f) || r / 4.0f >= float(bones))
        return false;
    const float* m = g.pBones + 16 * (size_t(r) / 4);
    const float* p = v.position;
    for (int k = 0; k < 4; ++k)
        c[k] = p[0] * m[4 * k] + p[1] * m[4 * k + 1] + p[2] * m[4 * k + 2] + m[4 * k + 3];
    return true;
}

} // namespace

int enRenderer::drawCasters(int column, int row, int forTerrain)
{
    casterColumn = column;
    casterRow = row;
    patchCasters.clear();
    for (const CasterEntry& e : castersUnder(column, row)) {
        enShadingGroup* g = pQueues[1][e.second];
        float shade = 0.0f;
        if (!casterShade(*g, forTerrain, &shade))
            continue;
        if (g->Material != GLOW_MATERIAL)
            g->MaterialColors.Emissive.r = g->MaterialColors.Emissive.g = g->MaterialColors.Emissive.b = shade;
        patchCasters.push_back(g);
    }
    enDevice* d = enEngine::currentDevice();
    int lastMaterial = -1;
    for (size_t i = 0; i < patchCasters.size();) {
        enShadingGroup* g = patchCasters[i];
        const size_t end = casterRun(i);
        enShadingGroup merged;
        const bool one = end > i + 1 && mergedCasters(i, end, &merged);
        if (g->Material != lastMaterial) {
            if (lastMaterial >= 0)
                turnCulling(d);
            d->apiSetShader(g);
            turnCulling(d);
            lastMaterial = g->Material;
        }
        if (one) {
            // None of the run's triangles may reach the texture.
            if (merged.PrimCount > 0) {
                d->apiDrawShadingGroup(&merged);
                ++nMergedCasterDraws;
            }
            i = end;
            continue;
        }
        // A caster drawn alone whose shadow lies wholly beside the texture
        // is left out.
        if (bMergeCasters && CasterBeside(*g))
            nCasterTrianglesBeside += g->PrimCount;
        else
            d->apiDrawShadingGroup(g);
        ++i;
    }
    if (lastMaterial >= 0)
        turnCulling(d);
    return int(patchCasters.size());
}

bool enRenderer::CasterBeside(const enShadingGroup& g)
{
    if (!skinnable(g))
        return false;
    const uint32_t bones = paletteBones(g);
    const auto* v = reinterpret_cast<const SkinnedVertex*>(g.pVB->GetData()) + g.MinIndex;
    unsigned common = 15;
    for (uint32_t i = 0; i < g.NumVertices && common != 0; ++i) {
        float c[4];
        // Behind the eye the sides say nothing.
        if (!casterClip(g, bones, v[i], c) || !(c[3] > 0.0f))
            return false;
        common &= clipSides(c);
    }
    return common != 0;
}

bool enRenderer::CasterExtent(const enShadingGroup& g, float extent[4])
{
    if (g.VertexShader != EN_VS_RIGIDSKINNING || !g.pBones || g.nBones == 0 || !g.pVB ||
        g.pVB->GetStride() != sizeof(SkinnedVertex) || !g.pVB->GetData() || g.NumVertices == 0 ||
        uint64_t(g.MinIndex) + g.NumVertices > g.pVB->GetCount())
        return false;
    const uint32_t bones = paletteBones(g);
    const auto* v = reinterpret_cast<const SkinnedVertex*>(g.pVB->GetData()) + g.MinIndex;
    extent[0] = extent[1] = INFINITY;
    extent[2] = extent[3] = -INFINITY;
    for (uint32_t i = 0; i < g.NumVertices; ++i) {
        float c[4];
        if (!casterClip(g, bones, v[i], c) || !(c[3] > 0.0f))
            return false;
        const float x = c[0] / c[3], y = c[1] / c[3];
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        extent[0] = std::min(extent[0], x);
        extent[1] = std::min(extent[1], y);
        extent[2] = std::max(extent[2], x);
        extent[3] = std::max(extent[3], y);
    }
    return true;
}

size_t enRenderer::casterRun(size_t first) const
{
    const enShadingGroup& head = *patchCasters[first];
    if (!bMergeCasters || !skinnable(head))
        return first + 1;
    uint32_t vertices = head.NumVertices;
    size_t end = first + 1;
    for (; end < patchCasters.size(); ++end) {
        const enShadingGroup& g = *patchCasters[end];
        if (!skinnable(g) || !castersAlike(head, g) || vertices + g.NumVertices > MOST_CASTER_VERTICES)
            break;
        vertices += g.NumVertices;
    }
    return end;
}

bool enRenderer::mergedCasters(size_t first, size_t end, enShadingGroup* out)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    const enShadingGroup& head = *patchCasters[first];
    if (!rm || !casterCamera(first, end))
        return false;
    uint32_t vertices = 0, indices = 0;
    for (size_t i = first; i < end; ++i) {
        vertices += patchCasters[i]->NumVertices;
        indices += 3 * patchCasters[i]->PrimCount;
    }
    // A pair not drawn from this frame or the last, the oldest first, so no
    // draw waits on its writing.
    CasterBuffers* slot = nullptr;
    for (CasterBuffers& c : casterBuffers)
        if (c.drawnIn + 1 < nBatchFrame && (!slot || c.drawnIn < slot->drawnIn))
            slot = &c;
    if (!slot && casterBuffers.size() < MOST_CASTER_BUFFERS)
        slot = &casterBuffers.emplace_back();
    if (!slot)
        return false;
    if (!keptBuffers(rm, head.pVB->GetType(), vertices, indices, &slot->vb, &slot->ib) ||
        !writeCasters(first, end, slot, &indices))
        return false;
    slot->drawnIn = nBatchFrame;
    overKeptBuffers(head, slot->vb, slot->ib, vertices, indices, out);
    // One bone: the world to the patch's texture, transposed as a palette
    // entry is.
    D3DXMatrixTranspose(&casterPalette, &casterViewProjection);
    out->pBones = &casterPalette._11;
    out->nBones = 1;
    return true;
}

bool enRenderer::casterCamera(size_t first, size_t end)
{
    bool affine = true;
    for (size_t i = first; i < end && affine; ++i)
        affine = affinePalette(*patchCasters[i]);
    // Affine palettes are drawn from the patch's texture space itself.
    D3DXMatrixIdentity(&casterViewProjection);
    D3DXMatrixIdentity(&casterFromClip);
    if (affine)
        return true;
    // The camera the shadows' palettes were made with for this patch.
    enCamera* camera = enEngine::theEngine ? enEngine::theEngine->pSecondCamera : nullptr;
    if (!camera)
        return false;
    camera->setLandRegionAsFrustum((unsigned long)casterColumn, (unsigned long)casterRow,
                                   (unsigned long)casterColumn, (unsigned long)casterRow);
    D3DXMatrixMultiply(&casterViewProjection, &camera->ViewMatrix, &camera->ProjectionMatrix);
    return D3DXMatrixInverse(&casterFromClip, nullptr, &casterViewProjection) != nullptr;
}

// Each bone's transform to the world: its palette entry (bone to the
// texture's clip space) back through the patch's camera; false when one is
// not affine there (the palette was made with another camera).
bool enRenderer::castersToWorld(const enShadingGroup& g)
{
    casterToWorld.resize(paletteBones(g));
    for (uint32_t b = 0; b < paletteBones(g); ++b) {
        D3DXMATRIX toClip;
        D3DXMatrixTranspose(&toClip, reinterpret_cast<const D3DXMATRIX*>(g.pBones + 16 * size_t(b)));
        D3DXMATRIX& m = casterToWorld[b];
        D3DXMatrixMultiply(&m, &toClip, &casterFromClip);
        const float scale = std::max({std::fabs(m._41), std::fabs(m._42), std::fabs(m._43), 1.0f});
        if (std::fabs(m._14) + std::fabs(m._24) + std::fabs(m._34) > 1e-5f ||
            std::fabs(m._44 - 1.0f) > 1e-5f * scale)
            return false;
    }
    return true;
}

bool enRenderer::writeCasters(size_t first, size_t end, CasterBuffers* slot, uint32_t* indices)
{
    void* vbData = nullptr;
    void* ibData = nullptr;
    if (slot->vb->apiLock(&vbData) != 0 || slot->ib->apiLock(&ibData) != 0 || !vbData || !ibData)
        return false;
    auto* out = static_cast<SkinnedVertex*>(vbData);
    auto* const firstIndex = static_cast<uint16_t*>(ibData);
    uint16_t* outIndices = firstIndex;
    uint32_t base = 0;
    bool moved = true;
    uint64_t beside = 0;
    for (size_t i = first; i < end && moved; ++i) {
        const enShadingGroup& g = *patchCasters[i];
        moved = castersToWorld(g);
        const auto* from = reinterpret_cast<const SkinnedVertex*>(g.pVB->GetData()) + g.MinIndex;
        casterSides.resize(g.NumVertices);
        for (uint32_t v = 0; v < g.NumVertices && moved; ++v) {
            moved = skinVertex(casterToWorld, from[v], out + base + v);
            casterSides[v] = uint8_t(moved ? sidesBeyond(casterViewProjection, out[base + v].position) : 0);
        }
        // A triangle whose corners all lie beyond one side of the texture
        // draws nothing there.
        uint16_t* const start = outIndices;
        outIndices = copyIndices(g, base, outIndices);
        uint16_t* kept = start;
        for (uint16_t* t = start; t + 2 < outIndices; t += 3) {
            if (casterSides[t[0] - base] & casterSides[t[1] - base] & casterSides[t[2] - base]) {
                ++beside;
                continue;
            }
            std::memmove(kept, t, 3 * sizeof *t);
            kept += 3;
        }
        outIndices = kept;
        base += g.NumVertices;
    }
    slot->vb->apiUnlock(moved ? 1 : 0);
    slot->ib->apiUnlock(moved ? 1 : 0);
    *indices = uint32_t(outIndices - firstIndex);
    if (moved)
        nCasterTrianglesBeside += beside;
    return moved;
}

void enRenderer::releaseCasterBuffers()
{
    releaseKept(casterBuffers);
}

} // namespace Windows
