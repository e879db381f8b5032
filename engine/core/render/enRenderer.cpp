// Shading groups, the queue arrays, submission, the sort orders and the
// groups held through the UI-only mode.
#include "engine/core/render/enRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "include/helpers.h"

namespace Windows {

int g_isReflection = 0;
enRenderClient* enRenderer::Client = nullptr;
// Starting sizes and growth steps must be at least 1: append stores an entry before it checks for
// room.
const uint32_t enRenderer::InitialSGVectorsSize[QUEUES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint32_t enRenderer::SGGrowsRate[QUEUES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

enShadingGroup::enShadingGroup()
    : pOwner(nullptr), pTextures{}, pVB(nullptr), pIB(nullptr), Material(0), MaterialColors{},
      VertexShader(0), PixelShader(NO_PIXEL_SHADER), PrimitiveType(D3DPT_TRIANGLELIST), MinIndex(0),
      NumVertices(0), StartIndex(0), PrimCount(0), pBones(nullptr), nBones(0), ShaderParams{},
      pVB2(nullptr), FrameWeights{}, bFrameWeights(0), nReserved0(0), SortDepth(0.0f), DepthBias(0.0f),
      DisplacementScales{}, PatchColumn(0), PatchRow(0), Extra{1.0f, 1.0f, 1.0f}
{
    // The matrices start as zeros, not identity, so whoever submits the group has to fill those
    // its shaders and sorting read.
    std::memset(Matrices, 0, sizeof Matrices);
    // The upper half holds the scales, so a new group has scale 1 and offset 0 in its four stages
    // and leaves texture coordinates as they are.
    for (int i = SHADER_PARAMS / 2; i < SHADER_PARAMS; ++i)
        ShaderParams[i] = 1.0f;
}

void enShadingGroup::SetTextureTransform(int stage, float uScale, float uOffset, float vScale, float vOffset)
{
    if (stage < 0 || stage >= 4)
        return;
    // Stage 1, for example, keeps its offsets in entries 2 and 3 and its scales in 10 and 11. A
    // stage outside 0 to 3 was turned away above, as it would write into another stage's values or
    // past the array.
    ShaderParams[2 * stage] = uOffset;
    ShaderParams[2 * stage + 1] = vOffset;
    ShaderParams[8 + 2 * stage] = uScale;
    ShaderParams[8 + 2 * stage + 1] = vScale;
}

void enShadingGroup::GetTextureTransform(int stage, float out[4]) const
{
    // Unlike the setter, an out-of-range stage is moved to the nearest valid one, so out is filled
    // in either case: stage 7 reads stage 3.
    stage = std::clamp(stage, 0, 3);
    out[0] = ShaderParams[8 + 2 * stage];
    out[1] = ShaderParams[2 * stage];
    out[2] = ShaderParams[8 + 2 * stage + 1];
    out[3] = ShaderParams[2 * stage + 1];
}

// A copy of a held group with references to what it draws with.
struct enRenderer::Retained {
    // The destructor finds the references to release through this group's pointers, so its
    // textures and buffers must not be exchanged after construction. A copied Retained would
    // release them a second time.
    enShadingGroup group;
    std::vector<float> bones;

    explicit Retained(const enShadingGroup& from) : group(from)
    {
        // The owner and the effects are dropped because no reference is held on them and the
        // drawable may go away while the copy is in use.
        group.pOwner = nullptr;
        group.lstEffects.clear();
        if (from.pBones && from.nBones) {
            // Sixteen floats per bone. The palette is copied because the group holds just a
            // pointer to it; the copy's pointer then leads into this object's own vector.
            bones.assign(from.pBones, from.pBones + 16 * size_t(from.nBones));
            group.pBones = bones.data();
        }
        for (enResource* r : resources())
            if (r)
                intrusive_ptr_add_ref(r);
    }
    ~Retained()
    {
        for (enResource* r : resources())
            if (r)
                intrusive_ptr_release(r);
    }
    std::vector<enResource*> resources() const
    {
        // Null entries are included, so both callers test each pointer. The constructor and
        // destructor share this list, which keeps their references balanced.
        std::vector<enResource*> out(group.pTextures, group.pTextures + enShadingGroup::TEXTURES);
        out.push_back(group.pVB);
        out.push_back(group.pVB2);
        out.push_back(group.pIB);
        return out;
    }
};

enRenderer::enRenderer()
{
    // Every queue gets a real array at once, so append needs no null test.
    for (int q = 0; q < QUEUES; ++q) {
        nCapacity[q] = InitialSGVectorsSize[q];
        pQueues[q] = new enShadingGroup*[nCapacity[q]];
    }
}

enRenderer::~enRenderer()
{
    for (enTexture*& t : pLandLighting)
        SAFE_RELEASE(t);
    releaseOwnLighting(false, 1);
    releaseOwnLighting(false, 0);
    SAFE_RELEASE(pReflection);
    SAFE_RELEASE(pReflectionDepth);
    for (enTexture*& t : pSmallMap)
        SAFE_RELEASE(t);
    for (int q = 0; q < QUEUES; ++q)
        SAFE_DELETE_ARRAY(pQueues[q]);
    retained.clear();
    for (enVertexBuffer*& b : batchVertices)
        SAFE_RELEASE(b);
    for (enIndexBuffer*& b : batchIndices)
        SAFE_RELEASE(b);
    releaseMerged();
    releaseCasterBuffers();
}

int enRenderer::Initialize()
{
    enResourceManager* cache = enEngine::currentResourceManager();
    if (!cache)
        return 0;
    // Releasing the old targets first allows a repeated call without leaking them.
    for (enTexture*& t : pSmallMap) {
        SAFE_RELEASE(t);
        cache->CreateResourceTexture(&t, EN_TEXTURE_TYPE(3), 128, 128, true);
    }
    return 0;
}

namespace {

int uiOnly()
{
    return enEngine::theEngine ? enEngine::theEngine->bUiOnly : 0;
}

// The render queue of a material; -1 for a material without a record.
int queueOf(int material)
{
    // EN_MATERIAL_NONE equals the record count and so gives -1, as does having no device or a
    // record whose queue is 10 or more.
    enDevice* device = enEngine::currentDevice();
    if (!device || material < 0 || material >= EN_MATERIAL_COUNT)
        return -1;
    const uint32_t q = device->GetMaterial(material).nQueue;
    return q < uint32_t(enRenderer::QUEUES) ? int(q) : -1;
}

float depthOf(const enShadingGroup& g)
{
    // The world position sits in the fourth column because Matrices[2] is transposed. In view
    // space the eye is the origin, so the length is the distance from the eye: (3, 0, 4) with a
    // bias of 0.5 gives 5.5. Without a camera it is the distance from the world's origin.
    D3DXVECTOR3 p(g.Matrices[2]._14, g.Matrices[2]._24, g.Matrices[2]._34);
    enCamera* camera = enEngine::currentMainCamera();
    if (camera)
        D3DXVec3TransformCoord(&p, &p, &camera->ViewMatrix);
    return D3DXVec3Length(&p) + g.DepthBias;
}

const enShadingGroup* group(const void* p)
{
    // The sort orders receive the address of a queue entry, which is itself a pointer, hence the
    // two steps.
    return *static_cast<enShadingGroup* const*>(p);
}

template <class T>
int decreasing(T a, T b)
{
    // The larger value sorts first: for 2 and 5 the result is 1, which puts 5 ahead.
    return a < b ? 1 : (b < a ? -1 : 0);
}

} // namespace

int enRenderer::apiAddShadingGroup(enShadingGroup* g, int addToQueue, int renderEffects)
{
    if (!g)
        return 0;
    // Comes before filing, so that a change of mode is applied to the entries already queued and
    // not to this group. In the UI-only mode a group for another queue than 9 is then dropped
    // along with its effects.
    syncUiOnly();
    const int q = queueOf(g->Material);
    if (uiOnly() && q != 9)
        return 0;
    // Groups of a queue the reflection pass does not draw are not queued for it.
    const bool drawn = !bSubmittingReflection || ReflectionDrawsQueue(q);
    // Failing this test skips the queue but not the effects below, so an empty group can serve to
    // carry effects. The queue stores the pointer, so the group must outlive its entry.
    if (g->PrimCount != 0 && addToQueue && q >= 0 && drawn) {
        // Queues 5 and 7 get their depth at submission, so the camera must already be in place for
        // the frame.
        if (q == 5 || q == 7)
            g->SortDepth = depthOf(*g);
        append(q, g);
    }
    if (renderEffects)
        for (enEffect* effect : g->lstEffects)
            if (effect && effect->apiRenderEffect() < 0)
                QV_assert_failed("!FAILED(hr) && \"Can't render effect!!!\"", "enRenderer", __LINE__);
    return 0;
}

void enRenderer::append(int q, enShadingGroup* g)
{
    if (q == 1)
        ++nCasterQueueChanges;
    // Relies on a free slot always being there, which the growth below restores. With capacity 1
    // the first group fills slot 0, the count reaches the capacity, and the array is replaced by
    // one of 2.
    pQueues[q][nCount[q]++] = g;
    if (nCount[q] < nCapacity[q])
        return;
    const uint32_t grown = nCapacity[q] + SGGrowsRate[q];
    enShadingGroup** bigger = new enShadingGroup*[grown];
    std::copy(pQueues[q], pQueues[q] + nCount[q], bigger);
    delete[] pQueues[q];
    pQueues[q] = bigger;
    nCapacity[q] = grown;
}

void enRenderer::flushScene()
{
    for (uint32_t& n : nCount)
        n = 0;
}

int enRenderer::compareMaterials(const void* a, const void* b)
{
    return decreasing(group(a)->Material, group(b)->Material);
}

int enRenderer::compareTextures(const void* a, const void* b)
{
    const enTexture* ta = group(a)->pTextures[0];
    const enTexture* tb = group(b)->pTextures[0];
    // A group without a first texture counts as serial 0. Smaller serials come first; the order
    // just brings groups with the same texture together.
    const uint32_t ia = ta ? ta->GetSerial() : 0;
    const uint32_t ib = tb ? tb->GetSerial() : 0;
    return ia < ib ? -1 : (ib < ia ? 1 : 0);
}

int enRenderer::compareZdepth(const void* a, const void* b)
{
    return decreasing(group(a)->SortDepth, group(b)->SortDepth);
}

// Stable, so groups with equal keys keep their submission order.
void enRenderer::sortQueue(int q, int (*compare)(const void*, const void*))
{
    if (q == 1)
        ++nCasterQueueChanges;
    std::stable_sort(pQueues[q], pQueues[q] + nCount[q],
                     [compare](enShadingGroup* const& a, enShadingGroup* const& b) {
                         // Turns the three-way result into the strict "comes before" that the sort
                         // needs; equal keys must give false both ways.
                         return compare(&a, &b) < 0;
                     });
}

void enRenderer::resetCount(int q, bool keepWhileUiOnly)
{
    // With keepWhileUiOnly set, the queue keeps its entries during the UI-only mode, so the held
    // copies remain for the next frame.
    if (!keepWhileUiOnly || !uiOnly()) {
        nCount[q] = 0;
        if (q == 1)
            ++nCasterQueueChanges;
    }
}

// Entering the UI-only mode holds copies of what queues 0 to 8 hold;
// leaving it drops them and every queue entry that points at one.
void enRenderer::syncUiOnly()
{
    // bHolding remembers the mode last acted on, so repeated calls without a change do nothing.
    const bool on = uiOnly() != 0;
    if (on && !bHolding)
        retainQueues();
    else if (!on && bHolding)
        releaseRetained();
}

void enRenderer::retainQueues()
{
    bHolding = true;
    for (int q = 0; q < 9; ++q)
        for (uint32_t i = 0; i < nCount[q]; ++i) {
            // Each copy has its own heap allocation, so its address holds when the vector grows;
            // the queues point straight at the group inside it. Queue 9 is left out because it
            // goes on being filled during the mode.
            retained.push_back(std::make_unique<Retained>(*pQueues[q][i]));
            pQueues[q][i] = &retained.back()->group;
        }
}

void enRenderer::releaseRetained()
{
    bHolding = false;
    ++nCasterQueueChanges;
    for (int q = 0; q < 9; ++q) {
        // Must run before the copies are destroyed, since entries are recognised by comparing
        // addresses with them. Other entries stay, in their order.
        enShadingGroup** end = std::remove_if(pQueues[q], pQueues[q] + nCount[q],
                                              [this](enShadingGroup* g) { return isRetained(g); });
        nCount[q] = uint32_t(end - pQueues[q]);
    }
    retained.clear();
}

bool enRenderer::isRetained(const enShadingGroup* g) const
{
    // Compares addresses without reading through g. The walk is linear for each queue entry, a
    // cost paid when the mode ends.
    for (const auto& r : retained)
        if (&r->group == g)
            return true;
    return false;
}

} // namespace Windows
