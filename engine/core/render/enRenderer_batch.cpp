// Runs of small meshes drawn as one group: the coasts' surf strips and the
// forest's trees are hundreds of meshes of a few triangles each, the units'
// labels and track marks a few dozen, and a draw costs the GL far more than
// their vertices. Neighbouring groups of a queue (in its drawing order, so
// blending is unchanged) that share material, textures, diffuse colour and
// camera are moved into world space on the processor (a surf strip also by
// its displacement) and written into one buffer of the border-mesh layout,
// whose vertex colour carries each group's emissive and ambient part; the
// border-mesh program lights a static mesh as the static-mesh program does,
// and a surf vertex or a label's, given no normal, takes only its colour, as
// the surf and sprite programs give it. Track marks are drawn by the
// border-mesh program itself: their vertex colours times their own, their
// normals turned as that program turns them (with the translation).
#include <cmath>
#include <cstring>

#include "engine/core/device/enDevice.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enResourceManager.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Layout 11 (the border-mesh program's).
const uint32_t BATCH_VB_TYPE = 11;
struct BatchVertex {
    float position[3];
    float colour[4];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(BatchVertex) == 48, "vertex layout 11");

// The static-mesh program's layout: position, normal, texture coordinates.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(MeshVertex) == 32, "the static-mesh layout");

// The surf program's layout (12): position, colour (unused), side, texture
// coordinates, edge flag, edge direction.
struct SurfVertex {
    float position[3];
    float colour[4];
    float side[3];
    float uv[2];
    float edge;
    float direction[3];
};
static_assert(sizeof(SurfVertex) == 64, "vertex layout 12");

// The sprite programs' layout (10): position, texture coordinates.
struct LabelVertex {
    float position[3];
    float uv[2];
};
static_assert(sizeof(LabelVertex) == 20, "vertex layout 10");

// Larger meshes cost more to move each frame than their draw saves.
const uint32_t MOST_GROUP_VERTICES = 256;
const uint32_t MOST_BATCH_VERTICES = 65535;
const uint32_t MOST_BATCH_PRIMITIVES = 50000;
// Buffers kept: runs beyond this in one frame share them.
const uint32_t MOST_BATCHES = 64;

uint32_t strideOf(int vertexShader)
{
    if (vertexShader == EN_VS_STATICMESH)
        return sizeof(MeshVertex);
    if (vertexShader == EN_VS_SURF)
        return sizeof(SurfVertex);
    if (vertexShader == EN_VS_3DORIENTEDSPRITE)
        return sizeof(LabelVertex);
    if (vertexShader == EN_VS_BORDERMESH)
        return sizeof(BatchVertex);
    return 0;
}

bool batchable(const enShadingGroup& g)
{
    const uint32_t stride = strideOf(g.VertexShader);
    if (!stride || !g.pVB || !g.pIB || g.pVB2 || g.pBones || g.bFrameWeights ||
        g.PrimitiveType != D3DPT_TRIANGLELIST || g.PrimCount == 0 || g.NumVertices == 0 ||
        g.NumVertices > MOST_GROUP_VERTICES || g.pVB->GetStride() != stride || !g.pVB->GetData() ||
        !g.pIB->GetData())
        return false;
    // The surf program's fourth displacement scale moves w.
    if (g.VertexShader == EN_VS_SURF && g.DisplacementScales[3] != 0.0f)
        return false;
    // An affine world transform (kept transposed: its last row).
    const D3DXMATRIX& w = g.Matrices[2];
    if (w._41 != 0.0f || w._42 != 0.0f || w._43 != 0.0f || w._44 != 1.0f)
        return false;
    return uint64_t(g.MinIndex) + g.NumVertices <= g.pVB->GetCount() &&
           uint64_t(g.StartIndex) + 3ull * g.PrimCount <= g.pIB->GetSize();
}

bool sameLook(const enShadingGroup& a, const enShadingGroup& b)
{
    if (a.VertexShader != b.VertexShader || a.Material != b.Material || a.PixelShader != b.PixelShader ||
        std::memcmp(&a.MaterialColors.Diffuse, &b.MaterialColors.Diffuse, sizeof(D3DCOLORVALUE)) != 0)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.pTextures[i] != b.pTextures[i])
            return false;
    float ta[4], tb[4];
    a.GetTextureTransform(0, ta);
    b.GetTextureTransform(0, tb);
    return std::memcmp(ta, tb, sizeof ta) == 0;
}

template <class T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Model to world as the group's programs see it: its scale, then its world
// transform.
D3DXMATRIX modelToWorld(const enShadingGroup& g)
{
    D3DXMATRIX world, scaling, out;
    D3DXMatrixTranspose(&world, &g.Matrices[2]);
    D3DXMatrixScaling(&scaling, g.Extra[0], g.Extra[1], g.Extra[2]);
    D3DXMatrixMultiply(&out, &scaling, &world);
    return out;
}

// The world-to-clip transform under the group's model-to-clip one.
bool viewProjection(const enShadingGroup& g, D3DXMATRIX* out)
{
    D3DXMATRIX model = modelToWorld(g), inverse, clip;
    if (!D3DXMatrixInverse(&inverse, nullptr, &model))
        return false;
    D3DXMatrixTranspose(&clip, &g.Matrices[1]);
    D3DXMatrixMultiply(out, &inverse, &clip);
    return true;
}

// Whether the group's model-to-clip transform is its model-to-world one
// followed by viewProjection, to rounding.
bool sameCamera(const enShadingGroup& g, const D3DXMATRIX& viewProjection)
{
    D3DXMATRIX model = modelToWorld(g), product, clip;
    D3DXMatrixMultiply(&product, &model, &viewProjection);
    D3DXMatrixTranspose(&clip, &g.Matrices[1]);
    float largest = 0.0f, error = 0.0f;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            largest = std::max(largest, std::fabs(clip(r, c)));
            error = std::max(error, std::fabs(clip(r, c) - product(r, c)));
        }
    return error <= 1e-5f * largest;
}

// Whether a run's groups are placed by their one model-to-clip transform,
// their vertices taken as they are, rather than each by its world (track
// marks: laid in the world, their node's world turns only their normals).
bool clipShared(const enShadingGroup* const* run, uint32_t count, const D3DXMATRIX& camera)
{
    return count > 1 && !sameCamera(*run[1], camera) && sameBytes(run[0]->Matrices[1], run[1]->Matrices[1]);
}

// What a group's part of a run is written from: its buffers' contents,
// range, transforms, displacement and lit colour.
// A group's emissive and ambient colour as its program gives it (a surf
// strip's foam faded by its band's displacement).
void groupColour(const enShadingGroup& g, float colour[4])
{
    // The sprite program's colour is the emissive alone.
    if (g.VertexShader == EN_VS_3DORIENTEDSPRITE) {
        const D3DCOLORVALUE& e = g.MaterialColors.Emissive;
        colour[0] = e.r, colour[1] = e.g, colour[2] = e.b, colour[3] = e.a;
        return;
    }
    float diffuse[4];
    enVertexShader::SunColours(g.MaterialColors, diffuse, colour);
    if (g.VertexShader == EN_VS_SURF)
        colour[3] *= surfFoamShare(g.DisplacementScales[0]);
}

void appendKey(std::vector<unsigned char>& key, const enShadingGroup& g, const float colour[4], bool shared)
{
    const auto add = [&key](const void* data, size_t bytes) {
        const auto* from = static_cast<const unsigned char*>(data);
        key.insert(key.end(), from, from + bytes);
    };
    const uint64_t stamps[2] = {g.pVB->GetWriteStamp(), g.pIB->GetWriteStamp()};
    const void* buffers[2] = {g.pVB, g.pIB};
    const uint32_t range[5] = {g.MinIndex, g.NumVertices, g.StartIndex, g.PrimCount, uint32_t(g.VertexShader)};
    add(buffers, sizeof buffers);
    add(stamps, sizeof stamps);
    add(range, sizeof range);
    add(&g.Matrices[2], sizeof g.Matrices[2]);
    add(g.Extra, sizeof g.Extra);
    add(g.DisplacementScales, sizeof g.DisplacementScales);
    add(colour, 4 * sizeof(float));
    add(&shared, sizeof shared);
}

} // namespace

bool enRenderer::ClearSurf(const enDevice& d, const enShadingGroup& g)
{
    if (g.VertexShader != EN_VS_SURF || g.PixelShader != enShadingGroup::NO_PIXEL_SHADER || g.Material < 0 ||
        g.Material >= EN_MATERIAL_COUNT)
        return false;
    // Blended by its alpha (5, 6: its alpha, 1 - its alpha), the depth kept.
    const uint32_t* rs = d.GetMaterial(g.Material).renderStates;
    if (!rs[D3DRS_ALPHABLENDENABLE] || rs[D3DRS_SRCBLEND] != 5 || rs[D3DRS_DESTBLEND] != 6 ||
        (rs[D3DRS_ZENABLE] && rs[D3DRS_ZWRITEENABLE]))
        return false;
    float colour[4];
    groupColour(g, colour);
    return colour[3] <= 0.0f;
}

// Most kept keys differ from a run's key here.
uint64_t enRenderer::keyHash(const std::vector<unsigned char>& key)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

uint32_t enRenderer::batchRun(int q, uint32_t first) const
{
    const enShadingGroup& head = *pQueues[q][first];
    D3DXMATRIX camera;
    if (!batchable(head) || !viewProjection(head, &camera))
        return first + 1;
    const bool shared = clipShared(pQueues[q] + first, nCount[q] - first, camera);
    uint32_t vertices = head.NumVertices, primitives = head.PrimCount, end = first + 1;
    for (; end < nCount[q]; ++end) {
        const enShadingGroup& g = *pQueues[q][end];
        if (!batchable(g) || !sameLook(head, g) || vertices + g.NumVertices > MOST_BATCH_VERTICES ||
            primitives + g.PrimCount > MOST_BATCH_PRIMITIVES ||
            !(shared ? sameBytes(g.Matrices[1], head.Matrices[1]) : sameCamera(g, camera)))
            break;
        vertices += g.NumVertices;
        primitives += g.PrimCount;
    }
    return end;
}

int enRenderer::batchSlot(uint32_t vertices, uint32_t indices, bool* fresh)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    *fresh = false;
    const uint64_t hash = keyHash(batchKey);
    for (size_t i = 0; i < batchKeys.size(); ++i)
        if (batchKeyHashes[i] == hash && batchVertices[i] && batchIndices[i] && batchKeys[i] == batchKey) {
            batchDrawnIn[i] = nBatchFrame;
            return int(i);
        }
    // The slot drawn longest ago if neither this frame nor the last drew
    // it (the last frame's runs are what the reflection draws again); else
    // a new one while there are fewer than MOST_BATCHES; else the one drawn
    // longest ago but not this frame.
    int slot = -1, stale = -1;
    for (size_t i = 0; i < batchKeys.size(); ++i) {
        if (batchDrawnIn[i] == nBatchFrame)
            continue;
        if (slot < 0 || batchDrawnIn[i] < batchDrawnIn[size_t(slot)])
            slot = int(i);
        if (batchDrawnIn[i] + 1 < nBatchFrame && (stale < 0 || batchDrawnIn[i] < batchDrawnIn[size_t(stale)]))
            stale = int(i);
    }
    if (stale >= 0) {
        slot = stale;
    } else if (batchKeys.size() < MOST_BATCHES) {
        batchVertices.push_back(nullptr);
        batchIndices.push_back(nullptr);
        batchKeys.emplace_back();
        batchKeyHashes.push_back(0);
        batchDrawnIn.push_back(0);
        slot = int(batchKeys.size() - 1);
    }
    if (slot < 0)
        slot = int(nBatchFrame % batchKeys.size());
    const size_t k = size_t(slot);
    enVertexBuffer*& vb = batchVertices[k];
    enIndexBuffer*& ib = batchIndices[k];
    batchKeys[k].clear();
    batchKeyHashes[k] = hash;
    batchDrawnIn[k] = nBatchFrame;
    // Room for a quarter more, so a forest that grows a little keeps its buffers.
    if (!vb && rm->CreateResourceVB(&vb, BATCH_VB_TYPE, vertices + vertices / 4, false) != 0)
        SAFE_RELEASE(vb);
    if (!ib && rm->CreateResourceIB(&ib, 0, indices + indices / 4, false) != 0)
        SAFE_RELEASE(ib);
    if (!vb || !ib)
        return -1;
    if ((vb->GetCount() < vertices && vb->apiSetSize(vertices + vertices / 4, 0) != 0) ||
        (ib->GetSize() < indices && ib->apiSetSize(indices + indices / 4, 0) != 0))
        return -1;
    *fresh = true;
    return slot;
}

bool enRenderer::drawBatch(int q, uint32_t first, uint32_t end)
{
    enDevice* d = enEngine::currentDevice();
    enResourceManager* rm = enEngine::currentResourceManager();
    const enShadingGroup& head = *pQueues[q][first];
    D3DXMATRIX camera;
    if (!d || !rm || !viewProjection(head, &camera))
        return false;
    const bool shared = clipShared(pQueues[q] + first, end - first, camera);
    if (shared)
        D3DXMatrixTranspose(&camera, &head.Matrices[1]);
    uint32_t vertices = 0, indices = 0;
    batchKey.clear();
    for (uint32_t i = first; i < end; ++i) {
        const enShadingGroup& g = *pQueues[q][i];
        vertices += g.NumVertices;
        indices += 3 * g.PrimCount;
        float colour[4];
        groupColour(g, colour);
        appendKey(batchKey, g, colour, shared);
    }
    bool fresh = false;
    const int slot = batchSlot(vertices, indices, &fresh);
    if (slot < 0)
        return false;
    enVertexBuffer* vb = batchVertices[size_t(slot)];
    enIndexBuffer* ib = batchIndices[size_t(slot)];
    if (fresh && !writeBatch(q, first, end, shared, vb, ib))
        return false;
    if (fresh) {
        batchKeys[size_t(slot)] = batchKey;
        ++nBatchWrites;
    }
    drawBatchGroup(head, camera, vb, ib, vertices, indices);
    return true;
}

bool enRenderer::writeBatch(int q, uint32_t first, uint32_t end, bool shared, enVertexBuffer* vb, enIndexBuffer* ib)
{
    void* vbData = nullptr;
    void* ibData = nullptr;
    if (vb->apiLock(&vbData) != 0 || ib->apiLock(&ibData) != 0 || !vbData || !ibData)
        return false;
    auto* out = static_cast<BatchVertex*>(vbData);
    auto* outIndices = static_cast<uint16_t*>(ibData);
    uint32_t base = 0;
    for (uint32_t i = first; i < end; ++i) {
        const enShadingGroup& g = *pQueues[q][i];
        D3DXMATRIX m;
        if (shared)
            D3DXMatrixIdentity(&m);
        else
            m = modelToWorld(g);
        const D3DXMATRIX& w = g.Matrices[2]; // rows: the world transform's columns
        float colour[4];
        groupColour(g, colour);
        const unsigned char* data = g.pVB->GetData() + size_t(g.MinIndex) * strideOf(g.VertexShader);
        for (uint32_t v = 0; v < g.NumVertices; ++v, ++out) {
            float p[3], n[3] = {0, 0, 0}, tint[4] = {1, 1, 1, 1};
            if (g.VertexShader == EN_VS_3DORIENTEDSPRITE) {
                LabelVertex in;
                std::memcpy(&in, data + size_t(v) * sizeof in, sizeof in);
                std::memcpy(p, in.position, sizeof p);
                std::memcpy(out->uv, in.uv, sizeof out->uv);
            } else if (g.VertexShader == EN_VS_BORDERMESH) {
                BatchVertex in;
                std::memcpy(&in, data + size_t(v) * sizeof in, sizeof in);
                std::memcpy(p, in.position, sizeof p);
                std::memcpy(n, in.normal, sizeof n);
                std::memcpy(tint, in.colour, sizeof tint);
                std::memcpy(out->uv, in.uv, sizeof out->uv);
            } else if (g.VertexShader == EN_VS_SURF) {
                SurfVertex in;
                std::memcpy(&in, data + size_t(v) * sizeof in, sizeof in);
                const float* k = g.DisplacementScales;
                for (int c = 0; c < 3; ++c)
                    p[c] = in.position[c] + in.side[c] * k[0] + in.side[c] * in.edge * k[1] + in.direction[c] * k[2];
                std::memcpy(out->uv, in.uv, sizeof out->uv);
            } else {
                MeshVertex in;
                std::memcpy(&in, data + size_t(v) * sizeof in, sizeof in);
                for (int c = 0; c < 3; ++c) {
                    p[c] = in.position[c];
                    n[c] = in.normal[c];
                }
                std::memcpy(out->uv, in.uv, sizeof out->uv);
            }
            // The border-mesh program turns a normal with the world's
            // translation too (as a point): so does its batch.
            const float shift = g.VertexShader == EN_VS_BORDERMESH ? 1.0f : 0.0f;
            for (int k = 0; k < 3; ++k) {
                out->position[k] = p[0] * m(0, k) + p[1] * m(1, k) + p[2] * m(2, k) + m(3, k);
                out->normal[k] = n[0] * w(k, 0) + n[1] * w(k, 1) + n[2] * w(k, 2) + shift * w(k, 3);
            }
            for (int c = 0; c < 4; ++c)
                out->colour[c] = tint[c] * colour[c];
        }
        const auto* from = reinterpret_cast<const uint16_t*>(g.pIB->GetData()) + g.StartIndex;
        for (uint32_t k = 0; k < 3 * g.PrimCount; ++k) {
            // An index outside the group's vertices takes its first.
            const uint32_t at = from[k] >= g.MinIndex && from[k] - g.MinIndex < g.NumVertices ? from[k] - g.MinIndex : 0;
            *outIndices++ = uint16_t(base + at);
        }
        base += g.NumVertices;
    }
    vb->apiUnlock(1);
    ib->apiUnlock(1);
    return true;
}

void enRenderer::drawBatchGroup(const enShadingGroup& head, const D3DXMATRIX& camera, enVertexBuffer* vb,
                                enIndexBuffer* ib, uint32_t vertices, uint32_t indices)
{
    enDevice* d = enEngine::currentDevice();
    enShadingGroup batch = head;
    batch.lstEffects.clear();
    batch.pVB = vb;
    batch.pIB = ib;
    batch.VertexShader = EN_VS_BORDERMESH;
    batch.MinIndex = 0;
    batch.NumVertices = vertices;
    batch.StartIndex = 0;
    batch.PrimCount = indices / 3;
    D3DXMatrixTranspose(&batch.Matrices[1], &camera);
    D3DXMatrixIdentity(&batch.Matrices[2]);
    // The vertex colour times (1, 1, 1, 1) is each group's emissive and ambient part.
    batch.MaterialColors.Ambient = D3DCOLORVALUE{0, 0, 0, 0};
    batch.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
    d->apiSetShader(&batch);
    d->apiDrawShadingGroup(&batch);
}

} // namespace Windows
