// The patch's own path onto the Direct3D device, and its shading group.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/terrain/enMap.h"

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"

namespace Windows {

namespace {

const DWORD LOCK_DISCARD = 0x2000;

// An index buffer of `indices`; where it cannot be made the list is
// emptied, so the patch draws without it.
void FillOptionalIndices(enResourceManager* rm, enIndexBuffer*& ib, std::vector<uint16_t>& indices)
{
    void* out = nullptr;
    // An empty list is a normal state: no buffer is asked for, and a null pointer later makes
    // FillGroup pass over this choice of triangles.
    if (indices.empty())
        return;
    // The tests run left to right, so the lock is tried on a buffer that exists, and a lock that
    // hands back no memory counts as a failure too.
    if (rm->CreateResourceIB(&ib, 0, (unsigned long)indices.size(), true) != 0 || !ib || ib->apiLock(&out) != 0 ||
        !out) {
        SAFE_RELEASE(ib);
        indices.clear();
        return;
    }
    std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
    ib->apiUnlock(1);
}

// `indices` written into a kept buffer of the patch, made (room for
// `reserve`) or grown as needed; false when it cannot be had.
bool writeKeptIndices(enIndexBuffer*& ib, size_t reserve, const std::vector<uint16_t>& indices)
{
    enResourceManager* rm = enEngine::theEngine ? enEngine::theEngine->pResourceManager : nullptr;
    const auto count = uint32_t(indices.size());
    void* out = nullptr;
    // The resource manager matters just for the first creation; a buffer that already exists is
    // written even when no engine is there.
    if (!ib && (!rm || rm->CreateResourceIB(&ib, 0, (unsigned long)reserve, true) != 0))
        SAFE_RELEASE(ib);
    // The size is raised when it is below the count and is not lowered here. Callers reserve the
    // length of the full source list, so a buffer made for 600 indices takes every selection from
    // that list, and grows when a longer list comes along.
    if (!ib || (ib->GetSize() < count && ib->apiSetSize(count, 0) != 0) || ib->apiLock(&out) != 0 || !out)
        return false;
    std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
    ib->apiUnlock(1);
    return true;
}

// The group drawn from a kept buffer holding `indices`.
void drawFromKept(enShadingGroup& g, enIndexBuffer* ib, const std::vector<uint16_t>& indices)
{
    g.pIB = ib;
    // The kept indices are separate triples, so a group that was set up as a strip has to become a
    // list, and 600 indices make 200 primitives. The vertex buffer and vertex range stay as
    // FillGroup set them, because the copied indices still refer to the patch's own vertices.
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.StartIndex = 0;
    g.PrimCount = unsigned(indices.size() / 3);
}

// Serves both buffer kinds, since the Direct3D 8 vertex and index buffers share the same Lock and
// Unlock signatures.
template <class Buffer>
HRESULT Fill(Buffer* buffer, const void* data, UINT bytes)
{
    BYTE* out = nullptr;
    HRESULT hr = buffer->Lock(0, bytes, &out, LOCK_DISCARD);
    // A lock that reports success without a pointer still has to come back as an error, because
    // CreateDeviceBuffers reads 0 as success and goes on.
    if (hr != 0 || !out)
        return hr != 0 ? hr : (HRESULT)-2020;
    std::memcpy(out, data, bytes);
    return buffer->Unlock();
}

} // namespace

// Each step runs while hr is still 0, so the first failure drops through to the release at the
// end. The caller gets both buffers or two null pointers, which is the state DrawWithDevice tests
// for.
HRESULT enMapPatch::CreateDeviceBuffers(IDirect3DDevice8* device)
{
    // The vertices are held as one flat run of floats, so the byte size comes from the float count
    // and not from the vertex count.
    const UINT vbBytes = (UINT)(geometry.vertices.size() * sizeof(float));
    const UINT ibBytes = (UINT)(geometry.indices.size() * sizeof(uint16_t));
    // Default-pool buffers must be released before a device reset. They are refilled from geometry
    // afterwards, so its arrays have to stay in memory for the life of the patch.
    HRESULT hr = device->CreateVertexBuffer(vbBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &pDeviceVB);
    if (hr == 0)
        hr = Fill(pDeviceVB, geometry.vertices.data(), vbBytes);
    if (hr == 0)
        hr = device->CreateIndexBuffer(ibBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                       &pDeviceIB);
    if (hr == 0)
        hr = Fill(pDeviceIB, geometry.indices.data(), ibBytes);
    if (hr != 0)
        grReleaseDeviceObjects();
    return hr;
}

HRESULT enMapPatch::DrawWithDevice(IDirect3DDevice8* device, DWORD vertexShader)
{
    if (!device || nPrimitiveCount == 0)
        return (HRESULT)-2020;
    // The buffers are made at the first draw, and again at the first draw after
    // grReleaseDeviceObjects.
    if (!pDeviceVB || !pDeviceIB) {
        const HRESULT hr = CreateDeviceBuffers(device);
        if (hr != 0)
            return hr;
    }
    // The results of the state calls are dropped; the caller sees the result of the draw call
    // alone.
    device->SetMaterial(&Material);
    device->SetVertexShader(vertexShader);
    device->SetStreamSource(0, pDeviceVB, enMapPatchGeometry::VERTEX_BYTES);
    // The base vertex is 0, so the indices are used as stored.
    device->SetIndices(pDeviceIB, 0);
    return device->DrawIndexedPrimitive(nPrimitiveType, 0, nVertexCount, 0, nPrimitiveCount);
}

int enMapPatch::grReleaseDeviceObjects()
{
    if (pDeviceVB)
        pDeviceVB->Release();
    if (pDeviceIB)
        pDeviceIB->Release();
    // Clearing the pointers makes a second call do nothing and tells DrawWithDevice to build the
    // buffers anew.
    pDeviceVB = nullptr;
    pDeviceIB = nullptr;
    return 0;
}

} // namespace Windows

namespace Windows {

bool enMapPatch::CreateGroupBuffers()
{
    enEngine* engine = enEngine::theEngine;
    enResourceManager* rm = engine ? engine->pResourceManager : nullptr;
    // Draw comes here each time, so the common case ends at this test. It also means the optional
    // lists are tried just once, in the call that completes pIB.
    if (pVB && pIB)
        return true;
    if (!rm || nPrimitiveCount == 0)
        return false;
    void* out = nullptr;
    if (rm->CreateResourceVB(&pVB, enMapPatchGeometry::VERTEX_TYPE, geometry.VertexCount(), true) != 0 || !pVB ||
        pVB->apiLock(&out) != 0 || !out) {
        SAFE_RELEASE(pVB);
        return false;
    }
    std::memcpy(out, geometry.vertices.data(), geometry.vertices.size() * sizeof(float));
    pVB->apiUnlock(1);
    out = nullptr;
    if (rm->CreateResourceIB(&pIB, 0, (unsigned long)geometry.indices.size(), true) != 0 || !pIB ||
        pIB->apiLock(&out) != 0 || !out) {
        SAFE_RELEASE(pIB);
        return false;
    }
    std::memcpy(out, geometry.indices.data(), geometry.indices.size() * sizeof(uint16_t));
    pIB->apiUnlock(1);
    // Without the coarse buffer the patch is drawn whole at every distance;
    // without the shown one the strip is drawn, sea floor and all.
    FillOptionalIndices(rm, pCoarseIB, coarseIndices);
    FillOptionalIndices(rm, pShownIB, shownIndices);
    return true;
}

// Rebuilds the group for the current camera. It uses the engine without testing it and copies pVB
// and pIB as they are, so Draw must first have checked the engine and had CreateGroupBuffers
// succeed. The triangles are chosen in layers where a later choice replaces an earlier one: the
// strip, then the shown list, then the coarse list.
void enMapPatch::FillGroup()
{
    enEngine* engine = enEngine::theEngine;
    enShadingGroup& g = Group;
    g.pOwner = this;
    g.pVB = pVB;
    g.pIB = pIB;
    g.pTextures[0] = pStage[0];
    g.pTextures[2] = pStage[2];
    // The colour and the grain in one picture, with the colour picture's
    // coordinates: read by the land's program in stage 3.
    g.pTextures[3] = pGround;
    // A missing device is treated like one with fewer than three texture stages.
    const bool threeStages = engine->pDevice && engine->pDevice->GetCaps().MaxSimultaneousTextures >= 3;
    g.Material = threeStages ? MATERIAL_THREE_STAGES : MATERIAL_TWO_STAGES;
    // The grained land needs the detail stage; the renderer picks the
    // program without the land lighting where it has none.
    g.PixelShader = threeStages ? EN_PS_LAND : enShadingGroup::NO_PIXEL_SHADER;
    g.MaterialColors = Material;
    g.VertexShader = EN_VS_MAP;
    g.PrimitiveType = nPrimitiveType;
    g.MinIndex = 0;
    g.NumVertices = nVertexCount;
    g.StartIndex = 0;
    g.PrimCount = nPrimitiveCount;
    // The faded sea floor shows nothing: only the triangles that do are drawn.
    if (pShownIB) {
        g.pIB = pShownIB;
        g.PrimitiveType = D3DPT_TRIANGLELIST;
        g.PrimCount = unsigned(shownIndices.size() / 3);
    }
    // The patch's nearest point to the eye (patch vertices are in world
    // coordinates): the land is drawn nearest first.
    g.SortDepth = 0.0f;
    if (engine->pMainCamera && pBBox) {
        D3DXVECTOR3 eye, near;
        engine->pMainCamera->getWorldPosition(&eye);
        const D3DXVECTOR3 &lo = pBBox->MinCorner, &hi = pBBox->MaxCorner;
        // Clamping the eye to the box gives the box's closest point. With a box from 0 to 64 in x
        // and the eye at 80, near.x is 64 and away.x is -16; an eye inside the box on all three
        // axes gives a distance of 0.
        near.x = std::clamp(eye.x, lo.x, hi.x);
        near.y = std::clamp(eye.y, lo.y, hi.y);
        near.z = std::clamp(eye.z, lo.z, hi.z);
        const D3DXVECTOR3 away = near - eye;
        g.SortDepth = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
    }
    // Only land wholly over the sea: the coast keeps every sample.
    if (pCoarseIB && engine->pMainCamera && pBBox && pMap && pBBox->MinCorner.y > pMap->fWaterLevel) {
        const float distance = g.SortDepth;
        // The error allowed grows in proportion to the distance, so a rough patch switches to its
        // coarse list farther out than a flat one. At exactly COARSE_DISTANCE the finer list is
        // still used.
        if (distance > COARSE_DISTANCE && fCoarseError <= distance * COARSE_ERROR_PER_UNIT) {
            g.pIB = pCoarseIB;
            g.PrimitiveType = D3DPT_TRIANGLELIST;
            g.PrimCount = unsigned(coarseIndices.size() / 3);
        }
    }
    g.PatchColumn = uint32_t(nPatchX);
    g.PatchRow = uint32_t(nPatchY);
    // Patch vertices are in world coordinates.
    D3DXMATRIX viewProjection;
    // Identity first, so the matrix is defined even when there is no main camera.
    D3DXMatrixIdentity(&viewProjection);
    if (engine->pMainCamera)
        D3DXMatrixMultiply(&viewProjection, &engine->pMainCamera->ViewMatrix, &engine->pMainCamera->ProjectionMatrix);
    // D3DX matrices act on row vectors; once transposed, each row holds the factors of one clip
    // coordinate, ready for a dot product. KeepInView tests the blocks against this same matrix,
    // so it must be filled before that call.
    D3DXMatrixTranspose(&g.Matrices[1], &viewProjection);
    D3DXMatrixIdentity(&g.Matrices[2]);
}

bool enMapPatch::ListOf(const enShadingGroup& g, const std::vector<uint16_t>** list, const ViewBlocks** blocks,
                        unsigned* level) const
{
    // The group's list is recognised by its buffer pointer. Each buffer is tested for null first,
    // or a group without an index buffer would match a list whose buffer was not made.
    if (pCoarseIB && g.pIB == pCoarseIB) {
        *list = &coarseIndices;
        *blocks = &coarseBlocks;
        *level = nLevelCoarse;
    } else if (pShownIB && g.pIB == pShownIB) {
        *list = &shownIndices;
        *blocks = &shownBlocks;
        *level = nLevelShown;
    } else if (pIB && g.pIB == pIB && g.PrimitiveType == D3DPT_TRIANGLESTRIP && !stripIndices.empty()) {
        *list = &stripIndices;
        *blocks = &stripBlocks;
        *level = nLevelShown == 0 ? 0 : unsigned(stripIndices.size() / 3);
    } else {
        return false;
    }
    // The whole list, as FillGroup sets it.
    const size_t count = *list == &stripIndices ? nPrimitiveCount : (*list)->size() / 3;
    // The block table needs one entry per triangle, so a list of 600 indices needs 200. A mismatch
    // is refused, since the callers index the list by the table's positions.
    return g.StartIndex == 0 && g.PrimCount == count && (*blocks)->of.size() == (*list)->size() / 3;
}

// Narrows the group to the blocks in view and returns false when nothing of it is left to draw.
// When the list is not recognised or the narrowed one cannot be written, the group stays whole, so
// the fallback costs time and not missing land.
bool enMapPatch::KeepInView(enShadingGroup& g)
{
    const std::vector<uint16_t>* list = nullptr;
    const ViewBlocks* blocks = nullptr;
    unsigned level = 0;
    if (!ListOf(g, &list, &blocks, &level) || blocks->present == 0)
        return g.PrimCount > 0;
    // The blocks' tests are taken again only when the view or the list moved.
    if (pMaskBlocks != blocks || std::memcmp(&maskRows, &g.Matrices[1], sizeof maskRows) != 0) {
        // One bit stands for one block, and bits are set just for blocks that hold triangles; that
        // is what lets the mask be compared directly with present.
        nBlocksMask = 0;
        for (unsigned b = 0; b < VIEW_BLOCKS * VIEW_BLOCKS; ++b)
            if ((blocks->present >> b & 1) &&
                !enRenderer::BlockOutsideView(g.Matrices[1], blocks->lo[b], blocks->hi[b]))
                nBlocksMask |= uint64_t(1) << b;
        maskRows = g.Matrices[1];
        pMaskBlocks = blocks;
    }
    const uint64_t mask = nBlocksMask;
    // With every filled block in view the group keeps its original buffer and nothing is copied.
    if (mask == blocks->present)
        return true;
    if (mask == 0)
        return false;
    // The camera often moves without changing which blocks are in view; the same list and mask
    // then reuse the indices already written.
    if (!pViewIB || pViewFrom != list || nViewMask != mask) {
        // Cleared before the rebuild, so a failed write leaves no match behind and the next call
        // tries again.
        pViewFrom = nullptr;
        viewIndices.clear();
        nLevelView = 0;
        for (size_t t = 0; t < blocks->of.size(); ++t) {
            if (!(mask >> blocks->of[t] & 1))
                continue;
            viewIndices.insert(viewIndices.end(), list->begin() + std::ptrdiff_t(3 * t),
                               list->begin() + std::ptrdiff_t(3 * t + 3));
            // The first level triangles of the source list form its leading part. The copy keeps
            // the order, so those that survive still come first, and this counts them.
            nLevelView += t < level ? 1 : 0;
        }
        if (!writeKeptIndices(pViewIB, list->size(), viewIndices))
            return true;
        pViewFrom = list;
        nViewMask = mask;
    }
    drawFromKept(g, pViewIB, viewIndices);
    return true;
}

// Accepts what ListOf does and also a group that KeepInView has narrowed. For the latter it
// returns the full source list with the mask of blocks kept, so the caller can select triangles
// again by block.
bool enMapPatch::ListInView(const enShadingGroup& g, const std::vector<uint16_t>** list, const ViewBlocks** blocks,
                            unsigned* level, uint64_t* shown) const
{
    if (!(pViewIB && g.pIB == pViewIB)) {
        if (!ListOf(g, list, blocks, level))
            return false;
        *shown = (*blocks)->present;
        return true;
    }
    // After a failed write pViewFrom is null, matches none of the three lists and ends in false.
    if (pViewFrom == &coarseIndices) {
        *blocks = &coarseBlocks;
        *level = nLevelCoarse;
    } else if (pViewFrom == &shownIndices) {
        *blocks = &shownBlocks;
        *level = nLevelShown;
    } else if (pViewFrom == &stripIndices) {
        *blocks = &stripBlocks;
        *level = nLevelShown == 0 ? 0 : unsigned(stripIndices.size() / 3);
    } else {
        return false;
    }
    *list = pViewFrom;
    *shown = nViewMask;
    return g.StartIndex == 0 && g.PrimCount == viewIndices.size() / 3 && (*blocks)->of.size() == (*list)->size() / 3;
}

// Reorders the visible triangles into four consecutive runs, so that blocks touched by a mark come
// before the others. On false neither the group nor runs has been changed.
bool enMapPatch::OrderByMarks(enShadingGroup& g, const std::vector<float>& marks, unsigned runs[4])
{
    const std::vector<uint16_t>* list = nullptr;
    const ViewBlocks* blocks = nullptr;
    unsigned level = 0;
    uint64_t shown = 0;
    if (!ListInView(g, &list, &blocks, &level, &shown) || shown == 0)
        return false;
    uint64_t marked = 0;
    for (unsigned b = 0; b < VIEW_BLOCKS * VIEW_BLOCKS; ++b) {
        if (!(shown >> b & 1))
            continue;
        const D3DXVECTOR3 &lo = blocks->lo[b], &hi = blocks->hi[b];
        // Marks come in fours: low x, low z, high x, high z; an incomplete last group is ignored.
        // Touching edges count as overlap: a block from 0 to 10 in x and z meets the mark 10, 4,
        // 12, 6, because 10 is not less than 10.
        for (size_t m = 0; m + 3 < marks.size(); m += 4)
            if (!(hi.x < marks[m] || lo.x > marks[m + 2] || hi.z < marks[m + 1] || lo.z > marks[m + 3]))
                marked |= uint64_t(1) << b;
    }
    if (!pOrderIB || pOrderFrom != list || nOrderShown != shown || nOrderMarked != marked) {
        pOrderFrom = nullptr;
        std::vector<uint16_t> run[4];
        for (size_t t = 0; t < blocks->of.size(); ++t) {
            const unsigned b = blocks->of[t];
            if (!(shown >> b & 1))
                continue;
            // Runs 0 and 1 are marked blocks, 2 and 3 unmarked ones, with the leading level
            // triangles first in each pair. Triangle 7 of an unmarked block with level 5 goes to
            // run 2 + 1 = 3.
            const int k = ((marked >> b & 1) ? 0 : 2) + (t < level ? 0 : 1);
            run[k].insert(run[k].end(), list->begin() + std::ptrdiff_t(3 * t),
                          list->begin() + std::ptrdiff_t(3 * t + 3));
        }
        orderIndices.clear();
        for (int k = 0; k < 4; ++k) {
            // Run lengths are counted in triangles, not indices.
            orderRuns[k] = unsigned(run[k].size() / 3);
            orderIndices.insert(orderIndices.end(), run[k].begin(), run[k].end());
        }
        if (orderIndices.empty() || !writeKeptIndices(pOrderIB, list->size(), orderIndices))
            return false;
        pOrderFrom = list;
        nOrderShown = shown;
        nOrderMarked = marked;
    }
    drawFromKept(g, pOrderIB, orderIndices);
    std::copy(orderRuns, orderRuns + 4, runs);
    return true;
}

bool enMapPatch::IsOpaque() const
{
    // The lowest corner decides here and the highest in IsClear. Without a box both answer false,
    // so the patch is treated as partly faded.
    return pBBox && pBBox->MinCorner.y >= MAP_FADE_END;
}

bool enMapPatch::IsClear() const
{
    return pBBox && pBBox->MaxCorner.y <= MAP_FADE_START;
}

int enMapPatch::Draw()
{
    // Counted before the tests, so calls that submit nothing are included.
    ++nDrawCount;
    enEngine* engine = enEngine::theEngine;
    // The order matters: IsClear comes before CreateGroupBuffers, so a patch with nothing to show
    // does not cause buffers to be made.
    if (!engine || !engine->pRenderer || !engine->pDevice || IsClear() || !CreateGroupBuffers())
        return 0;
    FillGroup();
    engine->pRenderer->apiAddShadingGroup(&Group, 1, 0);
    return 0;
}

} // namespace Windows
