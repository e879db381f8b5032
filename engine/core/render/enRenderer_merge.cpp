// Runs of groups that differ only in their geometry drawn as one: the sea's
// patches are each a small grid drawn with the same program, textures,
// matrices and constants, and the smoke columns' particle layers neighbours
// in depth of one texture and camera, and a draw costs the GL far more than
// their vertices. Their vertices are copied as they are (no transform: the
// matrices are the same) into one kept buffer and their indices moved onto
// it, in queue order, so the picture is the one the separate draws give.
#include <algorithm>
#include <cstring>

#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enResourceManager.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const uint32_t MOST_MERGED_VERTICES = 65535;
// Buffers kept: more runs in one frame share them (the sea's, the land's
// and the particle layers', which are written again every pass).
const uint32_t MOST_MERGED = 48;

bool mergeable(const enShadingGroup& g)
{
    return g.pVB && g.pIB && !g.pVB2 && !g.pBones && !g.bFrameWeights && g.PrimitiveType == D3DPT_TRIANGLELIST &&
           g.PrimCount > 0 && g.NumVertices > 0 && g.pVB->GetData() && g.pIB->GetData() &&
           uint64_t(g.MinIndex) + g.NumVertices <= g.pVB->GetCount() &&
           uint64_t(g.StartIndex) + 3ull * g.PrimCount <= g.pIB->GetSize();
}

template <class T>
bool same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a draw reads but the geometry. The patch's column and row are
// not read by the pass that merges (the reflective sea); of the texture
// transforms the programs read only stage 0's (the sea's stage-2 offsets
// run on by each patch's own count of submissions).
bool sameState(const enShadingGroup& a, const enShadingGroup& b)
{
    float ta[4], tb[4];
    a.GetTextureTransform(0, ta);
    b.GetTextureTransform(0, tb);
    return a.VertexShader == b.VertexShader && a.PixelShader == b.PixelShader && a.Material == b.Material &&
           a.pVB->GetStride() == b.pVB->GetStride() && a.pVB->GetType() == b.pVB->GetType() &&
           same(a.pTextures, b.pTextures) && same(a.MaterialColors, b.MaterialColors) && same(a.Matrices, b.Matrices) &&
           same(ta, tb) && same(a.DisplacementScales, b.DisplacementScales) && same(a.Extra, b.Extra) &&
           a.DepthBias == b.DepthBias;
}

// A particle layer's draw reads its programs, material, textures and its
// model-to-clip transform alone: its world holds only the place it is
// sorted at, and the particle program takes no colours or constants.
bool sameParticleState(const enShadingGroup& a, const enShadingGroup& b)
{
    return a.VertexShader == EN_VS_PARTICLES && b.VertexShader == EN_VS_PARTICLES &&
           a.PixelShader == b.PixelShader && a.Material == b.Material && a.pVB->GetStride() == b.pVB->GetStride() &&
           a.pVB->GetType() == b.pVB->GetType() && same(a.pTextures, b.pTextures) && same(a.Matrices[1], b.Matrices[1]);
}

void appendMergeKey(std::vector<unsigned char>& key, const enShadingGroup& g)
{
    const void* buffers[2] = {g.pVB, g.pIB};
    const uint64_t stamps[2] = {g.pVB->GetWriteStamp(), g.pIB->GetWriteStamp()};
    const uint32_t range[4] = {g.MinIndex, g.NumVertices, g.StartIndex, g.PrimCount};
    const auto add = [&key](const void* data, size_t bytes) {
        const auto* from = static_cast<const unsigned char*>(data);
        key.insert(key.end(), from, from + bytes);
    };
    add(buffers, sizeof buffers);
    add(stamps, sizeof stamps);
    add(range, sizeof range);
}

} // namespace

uint32_t enRenderer::mergeRun(int q, uint32_t first) const
{
    return mergeRun(pQueues[q], nCount[q], first);
}

uint32_t enRenderer::mergeRun(enShadingGroup* const* groups, uint32_t count, uint32_t first) const
{
    const enShadingGroup& head = *groups[first];
    if (!mergeable(head))
        return first + 1;
    uint32_t vertices = head.NumVertices, end = first + 1;
    for (; end < count; ++end) {
        const enShadingGroup& g = *groups[end];
        const bool alike = head.VertexShader == EN_VS_PARTICLES ? sameParticleState(head, g) : sameState(head, g);
        if (!mergeable(g) || !alike || vertices + g.NumVertices > MOST_MERGED_VERTICES)
            break;
        vertices += g.NumVertices;
    }
    return end;
}

bool enRenderer::mergedGroup(int q, uint32_t first, uint32_t end, enShadingGroup* out)
{
    return end > first + 1 && mergeGroups(pQueues[q] + first, nullptr, end - first, out);
}

bool enRenderer::mergeGroups(enShadingGroup* const* groups, const uint32_t* leading, uint32_t count,
                             enShadingGroup* out)
{
    if (!enEngine::currentResourceManager() || count == 0)
        return false;
    const enShadingGroup& head = *groups[0];
    uint32_t vertices = 0, indices = 0;
    batchKey.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const enShadingGroup& g = *groups[i];
        vertices += g.NumVertices;
        indices += 3 * g.PrimCount;
        appendMergeKey(batchKey, g);
        if (leading)
            batchKey.insert(batchKey.end(), reinterpret_cast<const unsigned char*>(leading + i),
                            reinterpret_cast<const unsigned char*>(leading + i + 1));
    }
    const uint64_t hash = keyHash(batchKey);
    bool fresh = false;
    Merged* slot = mergedSlot(hash, &fresh);
    if (!slot)
        return false;
    if (fresh) {
        if (!writeMerged(groups, leading, count, vertices, indices, head.pVB->GetType(), slot))
            return false;
        slot->key = batchKey;
        slot->hash = hash;
        ++nMergedWrites;
    }
    slot->drawnIn = nBatchFrame;
    overKeptBuffers(head, slot->vb, slot->ib, vertices, indices, out);
    return true;
}

void enRenderer::overKeptBuffers(const enShadingGroup& head, enVertexBuffer* vb, enIndexBuffer* ib,
                                 uint32_t vertices, uint32_t indices, enShadingGroup* out)
{
    *out = head;
    out->lstEffects.clear();
    out->pVB = vb;
    out->pIB = ib;
    out->MinIndex = 0;
    out->NumVertices = vertices;
    out->StartIndex = 0;
    out->PrimCount = indices / 3;
}

enRenderer::Merged* enRenderer::mergedSlot(uint64_t hash, bool* fresh)
{
    *fresh = false;
    for (Merged& m : merged)
        if (m.hash == hash && m.vb && m.ib && m.key == batchKey)
            return &m;
    // A slot not drawn this frame or the last, the oldest first.
    Merged* slot = nullptr;
    for (Merged& m : merged)
        if (m.drawnIn + 1 < nBatchFrame && (!slot || m.drawnIn < slot->drawnIn))
            slot = &m;
    if (!slot && merged.size() < MOST_MERGED)
        slot = &merged.emplace_back();
    *fresh = slot != nullptr;
    return slot;
}

bool enRenderer::reserveMerged(uint32_t vertices, uint32_t indices, uint32_t vbType, Merged* slot)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    slot->key.clear();
    slot->hash = 0;
    if (!rm || !keptBuffers(rm, vbType, vertices, indices, &slot->vb, &slot->ib))
        return false;
    return true;
}

bool enRenderer::writeMerged(enShadingGroup* const* groups, const uint32_t* leading, uint32_t count,
                             uint32_t vertices, uint32_t indices, uint32_t vbType, Merged* slot)
{
    if (!reserveMerged(vertices, indices, vbType, slot))
        return false;
    void* vbData = nullptr;
    void* ibData = nullptr;
    if (slot->vb->apiLock(&vbData) != 0 || slot->ib->apiLock(&ibData) != 0 || !vbData || !ibData)
        return false;
    const uint32_t stride = slot->vb->GetStride();
    auto* out = static_cast<unsigned char*>(vbData);
    size_t leads = 0;
    for (uint32_t i = 0; i < count; ++i)
        leads += leading ? std::min(leading[i], groups[i]->PrimCount) : groups[i]->PrimCount;
    auto* lead = static_cast<uint16_t*>(ibData);
    uint16_t* rest = lead + 3 * leads;
    uint32_t base = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const enShadingGroup& g = *groups[i];
        std::memcpy(out + size_t(base) * stride, g.pVB->GetData() + size_t(g.MinIndex) * stride,
                    size_t(g.NumVertices) * stride);
        const uint32_t split = 3 * (leading ? std::min(leading[i], g.PrimCount) : g.PrimCount);
        lead = copyIndices(g, base, 0, split, lead);
        rest = copyIndices(g, base, split, 3 * g.PrimCount, rest);
        base += g.NumVertices;
    }
    slot->vb->apiUnlock(1);
    slot->ib->apiUnlock(1);
    return true;
}

bool enRenderer::keptBuffers(enResourceManager* rm, uint32_t vbType, uint32_t vertices, uint32_t indices,
                             enVertexBuffer** vb, enIndexBuffer** ib)
{
    if (*vb && (*vb)->GetType() != vbType)
        SAFE_RELEASE(*vb);
    // Room for a quarter more, so a run that grows a little keeps its buffers.
    if (!*vb && rm->CreateResourceVB(vb, vbType, vertices + vertices / 4, false) != 0)
        SAFE_RELEASE(*vb);
    if (!*ib && rm->CreateResourceIB(ib, 0, indices + indices / 4, false) != 0)
        SAFE_RELEASE(*ib);
    return *vb && *ib && ((*vb)->GetCount() >= vertices || (*vb)->apiSetSize(vertices, 0) == 0) &&
           ((*ib)->GetSize() >= indices || (*ib)->apiSetSize(indices, 0) == 0);
}

uint16_t* enRenderer::copyIndices(const enShadingGroup& g, uint32_t base, uint16_t* out)
{
    return copyIndices(g, base, 0, 3 * g.PrimCount, out);
}

uint16_t* enRenderer::copyIndices(const enShadingGroup& g, uint32_t base, uint32_t begin, uint32_t end, uint16_t* out)
{
    const auto* from = reinterpret_cast<const uint16_t*>(g.pIB->GetData()) + g.StartIndex;
    for (uint32_t k = begin; k < end; ++k) {
        // An index outside the group's vertices takes its first.
        const uint32_t at = from[k] >= g.MinIndex && from[k] - g.MinIndex < g.NumVertices ? from[k] - g.MinIndex : 0;
        *out++ = uint16_t(base + at);
    }
    return out;
}

void enRenderer::releaseMerged()
{
    releaseKept(merged);
}

} // namespace Windows
