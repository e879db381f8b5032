// The land's patches, nearest first. A patch lit by its own lighting
// texture is drawn alone (its texture and its patch constants); the others
// read the map's one ground texture and no lighting texture, so they differ
// only in their geometry: their vertices are copied into kept buffers and
// drawn as one draw for their level triangles and one for their steep ones,
// for the opaque patches and again for those blended over the sea floor.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "Shared/DirectXCompat/Direct3D/ID3DXRenderTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enGroundPicture.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const uint32_t MOST_LAND_VERTICES = 65535;
// Frames a run's patches stay the same before they are drawn together.
const uint32_t STEADY_FRAMES = 3;

// Where the land's linear fog starts as the device draws the group's
// material; none (out of sight) while its fog is off.
float landFogStart(const enDevice& d, const enShadingGroup& g)
{
    if (g.Material < 0 || g.Material >= EN_MATERIAL_COUNT)
        return 0.0f;
    const uint32_t* rs = d.GetMaterial(int(g.Material)).renderStates;
    const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (!rs[D3DRS_FOGENABLE] || mode == D3DFOG_NONE || mode > D3DFOG_LINEAR)
        return INFINITY;
    if (mode != D3DFOG_LINEAR)
        return 0.0f;
    float start;
    std::memcpy(&start, &rs[D3DRS_FOGSTART], sizeof start);
    return std::isfinite(start) ? start : 0.0f;
}

// Whether fog can show on the patch in the main camera's view; true without
// the camera, the device or the patch's box.
bool landFogged(const enShadingGroup& g, const enMapPatch* patch)
{
    const enCamera* camera = enEngine::currentMainCamera();
    const enDevice* d = enEngine::currentDevice();
    const enBoundingBox* box = patch ? patch->getBoundingBox() : nullptr;
    if (!camera || !d || !box)
        return true;
    const float start = landFogStart(*d, g);
    return !(start > 0.0f) ||
           !enRenderer::LandNearerThan(box->MinCorner, box->MaxCorner, camera->ViewMatrix, std::min(start, 1e30f));
}

// c50: patch-local texture coordinates; c51: the detail texture's; c52: the
// ground picture's, the map's one texture's where the land's program reads
// it, else the patch's own.
void setLandConstants(enDevice* d, const enShadingGroup& g)
{
    const enMap* map = enEngine::theEngine->pMap;
    if (!map || map->GetPatchesAcross() <= 0 || map->GetPatchesDown() <= 0)
        return;
    const float sizeX = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float sizeZ = map->GetWorldDepth() / float(map->GetPatchesDown());
    if (sizeX <= 0 || sizeZ <= 0)
        return;
    const float col = -float(g.PatchColumn), row = -float(g.PatchRow);
    const float patch[4] = {1.0f / sizeX, 1.0f / sizeZ, col, row};
    const float k = enGroundPicture::DETAIL_PER_UNIT;
    const float detail[4] = {k, k, col, row};
    const bool shared = map->fGroundShare[0] > 0 && isLandProgram(g.PixelShader);
    const float whole[4] = {map->fGroundShare[0] / map->GetWorldWidth(), map->fGroundShare[1] / map->GetWorldDepth(),
                            0.0f, 0.0f};
    d->apiSetVertexShaderConstant(50, patch, 1);
    d->apiSetVertexShaderConstant(51, detail, 1);
    d->apiSetVertexShaderConstant(CV_MAP_GROUND, shared ? whole : patch, 1);
}

// Patches drawn together: one vertex type, triangle lists held in memory.
bool landGeometryMergeable(const enShadingGroup& g)
{
    return g.pVB && g.pIB && !g.pVB2 && !g.pBones && !g.bFrameWeights && g.PrimitiveType == D3DPT_TRIANGLELIST &&
           g.PrimCount > 0 && g.NumVertices > 0 && g.NumVertices <= MOST_LAND_VERTICES && g.pVB->GetData() &&
           g.pIB->GetData() && uint64_t(g.MinIndex) + g.NumVertices <= g.pVB->GetCount() &&
           uint64_t(g.StartIndex) + 3ull * g.PrimCount <= g.pIB->GetSize();
}

template <class T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool enRenderer::LandNearerThan(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& view, float depth)
{
    // The depth is linear in the point: its most is at a corner.
    float most = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? hi.x : lo.x, y = (i & 2) ? hi.y : lo.y, z = (i & 4) ? hi.z : lo.z;
        most = std::max(most, x * view._13 + y * view._23 + z * view._33 + view._43);
    }
    return std::isfinite(most) && std::isfinite(depth) && most <= depth;
}

void enRenderer::drawTerrain()
{
    enDevice* d = enEngine::currentDevice();
    uint32_t most = 0;
    // Nearest first: land that nearer land hides fails the depth test
    // before it is textured.
    std::stable_sort(pQueues[0], pQueues[0] + nCount[0],
                     [](const enShadingGroup* a, const enShadingGroup* b) { return a->SortDepth < b->SortDepth; });
    for (uint32_t i = 0; i < nCount[0]; ++i)
        most = std::max(most, pQueues[0][i]->PrimCount);
    if (bCullLand)
        cullLand();
    // The patches' own lighting, the land's and the sea's, is drawn before
    // the land: each switch of target between the frame's draws costs the
    // rasteriser a flush.
    std::vector<enTexture*>& own = ownLightingOfPatches;
    own.assign(nCount[0], nullptr);
    ownLightingOfWater.clear();
    if (bShadowsEnabled) {
        ++nLightingFrame;
        nPosedRedraws = 0;
        for (uint32_t i = 0; i < nCount[0]; ++i)
            own[i] = PrepareOwnLandLighting(int(pQueues[0][i]->PatchColumn), int(pQueues[0][i]->PatchRow));
        releaseOwnLighting(true, 1);
        prepareOwnWaterLightingAhead();
    }
    landDraws.clear();
    std::vector<LandDraw> together;
    for (uint32_t i = 0; i < nCount[0]; ++i) {
        LandDraw p = landDraw(pQueues[0][i], own[i]);
        if (bGreyLighting && p.lit)
            orderByLighting(p);
        if (landMergeable(p, together.empty() ? nullptr : together.front().g))
            together.push_back(p);
        landDraws.push_back(p);
    }
    const bool merged = together.size() > 1 && drawLandTogether(d, together);
    for (const LandDraw& p : landDraws)
        if (!merged || !p.together)
            drawPatch(d, p);
    // The device's states match the land's material again; the ground
    // pictures are the land's alone.
    const uint32_t units = d->GetCaps().MaxSimultaneousTextures;
    if (nCount[0] > 0)
        d->apiSetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    if (nCount[0] > 0 && units > 3)
        d->apiSetTexture(3, static_cast<enTexture*>(nullptr));
    d->Stats[enDevice::STAT_MAX_PATCH_PRIMITIVES] = std::max(d->Stats[enDevice::STAT_MAX_PATCH_PRIMITIVES], most);
    resetCount(0, true);
}

// The world tree keeps whole patches, so a patch partly in view brings
// triangles beside it (a sixth of the land's in the battle's view): the
// map's patches keep only their blocks in view, and patches with none are
// not drawn.
void enRenderer::cullLand()
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < nCount[0]; ++i) {
        enShadingGroup* g = pQueues[0][i];
        auto* patch = dynamic_cast<enMapPatch*>(g->pOwner);
        const uint32_t before = g->PrimCount;
        const bool shown = !patch || &patch->GetShadingGroup() != g || patch->KeepInView(*g);
        nCulledLand += shown ? before - std::min(before, g->PrimCount) : before;
        if (shown)
            pQueues[0][kept++] = g;
    }
    nCount[0] = kept;
}

// The patch's lighting texture and program: the land's program reads the
// lighting only where it holds more than the clear grey (which doubles the
// colour by one), and the steep faces' side texture only on the patch's
// steep triangles (its level ones lead its list).
enRenderer::LandDraw enRenderer::landDraw(enShadingGroup* g, enTexture* own) const
{
    LandDraw p;
    p.g = g;
    p.lighting = !bShadowsEnabled ? nullptr
                 : own            ? own
                                  : const_cast<enRenderer*>(this)->PrepareLightingForPatch(int(g->PatchColumn),
                                                                                          int(g->PatchRow), 1);
    bool blank = false;
    for (uint32_t k = 0; p.lighting && k < nLandLighting && k < std::size(pLandLighting); ++k)
        if (pLandLighting[k] == p.lighting)
            blank = isLightingBlank(k);
    p.lit = p.lighting && !blank;
    p.patch = dynamic_cast<const enMapPatch*>(g->pOwner);
    p.program = isLandProgram(g->PixelShader);
    p.level = p.program && p.patch ? std::min(p.patch->LevelTriangles(*g), g->PrimCount) : 0;
    p.fogged = !bUnfoggedLand || landFogged(*g, p.patch);
    if (p.program)
        g->PixelShader = landProgram(p.level > 0, p.lit, p.fogged);
    return p;
}

// Unlit patches of the land's program over the map's one ground texture,
// alike in all but their geometry and the patch constants the unlit
// program does not read.
bool enRenderer::landMergeable(LandDraw& p, const enShadingGroup* head) const
{
    const enMap* map = enEngine::theEngine ? enEngine::theEngine->pMap : nullptr;
    const enShadingGroup& g = *p.g;
    p.together = map && map->fGroundShare[0] > 0 && p.program && p.patch && !p.lit && landGeometryMergeable(g);
    if (p.together && head)
        p.together = g.VertexShader == head->VertexShader && g.Material == head->Material &&
                     g.pVB->GetType() == head->pVB->GetType() && g.pVB->GetStride() == head->pVB->GetStride() &&
                     g.pTextures[2] == head->pTextures[2] && g.pTextures[3] == head->pTextures[3] &&
                     sameBytes(g.MaterialColors, head->MaterialColors) && sameBytes(g.Matrices, head->Matrices);
    return p.together;
}

// The lighting texture in stage 1 with its size in c81, else the halftone
// (or stage 1 off where the device has too few stages).
void enRenderer::bindLandLighting(enDevice* d, enTexture* lighting)
{
    const uint32_t units = d->GetCaps().MaxSimultaneousTextures;
    if (lighting) {
        d->apiSetTexture(1, lighting);
        if (auto* t = static_cast<Quorvel::ID3DXTextureImp*>(lighting->GetD3DTexture()))
            t->UpdateVertexRegisterAddress(81);
        return;
    }
    if (units >= 3) {
        enResourceManager* cache = enEngine::theEngine->pResourceManager;
        enResource* halftone = nullptr;
        if (cache && cache->GetResource("halftone.tga", &halftone, 0, true) == 0) {
            d->apiSetTexture(1, static_cast<enTexture*>(halftone));
            SAFE_RELEASE(halftone);
        }
    } else {
        d->apiSetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->apiSetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    Quorvel::ID3DXTextureImp::DefaultVertexRegisterAddress(81);
}

// A lit patch's own texture drawn with its marks known: its list in the
// order of LandDraw::runs.
void enRenderer::orderByLighting(LandDraw& p)
{
    auto* patch = dynamic_cast<enMapPatch*>(p.g->pOwner);
    if (!p.program || !patch || &patch->GetShadingGroup() != p.g)
        return;
    const auto own = ownLighting.find({int(p.g->PatchColumn), int(p.g->PatchRow)});
    if (own == ownLighting.end() || own->second.texture != p.lighting || !own->second.bounded)
        return;
    p.ordered = patch->OrderByMarks(*p.g, own->second.marks, p.runs);
    if (p.ordered)
        nGreyLandTriangles += p.runs[2] + p.runs[3];
}

// The patch's state, then its level triangles and its steep ones (an
// ordered patch's, under its lighting's marks and then under the clear
// grey alone).
void enRenderer::drawPatch(enDevice* d, const LandDraw& p)
{
    enShadingGroup* g = p.g;
    const uint32_t units = d->GetCaps().MaxSimultaneousTextures;
    d->apiSetShader(g);
    d->apiSetRenderState(D3DRS_ALPHABLENDENABLE, p.patch && p.patch->IsOpaque() ? 0u : 1u);
    setLandConstants(d, *g);
    bindLandLighting(d, p.lighting);
    if (units > 2)
        d->apiSetTexture(2, g->pTextures[2]);
    if (units > 3)
        d->apiSetTexture(3, g->pTextures[3]);
    if (p.ordered) {
        const uint32_t start = g->StartIndex, count = g->PrimCount;
        for (int k = 0; k < 4; ++k) {
            if (p.runs[k] == 0)
                continue;
            g->PixelShader = landProgram(k % 2 == 0, true, p.fogged, k >= 2);
            d->apiSetPixelShader(g);
            g->PrimCount = p.runs[k];
            d->apiDrawShadingGroup(g);
            g->StartIndex += 3 * p.runs[k];
        }
        g->StartIndex = start;
        g->PrimCount = count;
    } else if (p.level > 0 && p.level < g->PrimCount) {
        const uint32_t start = g->StartIndex, count = g->PrimCount;
        g->PrimCount = p.level;
        d->apiDrawShadingGroup(g);
        g->PixelShader = landProgram(false, p.lit, p.fogged);
        d->apiSetPixelShader(g);
        g->StartIndex = start + 3 * p.level;
        g->PrimCount = count - p.level;
        d->apiDrawShadingGroup(g);
        g->StartIndex = start;
        g->PrimCount = count;
    } else {
        d->apiDrawShadingGroup(g);
    }
}

// The patches in runs of one opacity and at most MOST_LAND_VERTICES
// vertices, each drawn as its level triangles and then its steep ones;
// false (nothing drawn) when a run's buffers cannot be had.
bool enRenderer::drawLandTogether(enDevice* d, const std::vector<LandDraw>& patches)
{
    std::vector<const LandDraw*> runs[2];
    for (const LandDraw& p : patches)
        runs[p.patch->IsOpaque() ? 0 : 1].push_back(&p);
    // Patches coming and going every frame (a turning or scrolling camera)
    // are drawn one by one rather than written into the kept buffers anew.
    const bool steady0 = keepLandOrder(runs[0], landOrder[0], &landSteady[0]);
    const bool steady1 = keepLandOrder(runs[1], landOrder[1], &landSteady[1]);
    if (!steady0 || !steady1)
        return false;
    struct Made {
        enShadingGroup group;
        uint32_t level = 0;
        bool opaque = false;
        bool fogged = false;
    };
    std::vector<Made> made;
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<const LandDraw*>& run = runs[kind];
        for (size_t first = 0; first < run.size();) {
            size_t end = first;
            uint32_t vertices = 0;
            while (end < run.size() && vertices + run[end]->g->NumVertices <= MOST_LAND_VERTICES)
                vertices += run[end++]->g->NumVertices;
            Made m;
            m.opaque = kind == 0;
            for (size_t i = first; i < end; ++i)
                m.fogged = m.fogged || run[i]->fogged;
            if (!landRun(run.data() + first, run.data() + end, &m.group, &m.level))
                return false;
            made.push_back(m);
            first = end;
        }
    }
    for (Made& m : made) {
        enShadingGroup& g = m.group;
        const uint32_t count = g.PrimCount;
        g.PixelShader = landProgram(m.level > 0, false, m.fogged);
        LandDraw p;
        p.g = &g;
        p.level = m.level;
        d->apiSetShader(&g);
        d->apiSetRenderState(D3DRS_ALPHABLENDENABLE, m.opaque ? 0u : 1u);
        setLandConstants(d, g);
        bindLandLighting(d, nullptr);
        if (d->GetCaps().MaxSimultaneousTextures > 3) {
            d->apiSetTexture(2, g.pTextures[2]);
            d->apiSetTexture(3, g.pTextures[3]);
        }
        if (m.level > 0 && m.level < count) {
            g.PrimCount = m.level;
            d->apiDrawShadingGroup(&g);
            g.PixelShader = landProgram(false, false, m.fogged);
            d->apiSetPixelShader(&g);
            g.StartIndex = 3 * m.level;
            g.PrimCount = count - m.level;
        }
        d->apiDrawShadingGroup(&g);
    }
    return true;
}

// While the same patches are merged, they keep the order their buffers were
// written in (nearest first then), so a turning camera does not rewrite
// them every frame; a patch coming or going takes the new order. True when
// the run is empty or has had the same patches for STEADY_FRAMES frames.
bool enRenderer::keepLandOrder(std::vector<const LandDraw*>& run, std::vector<uint32_t>& order, uint32_t* steady)
{
    auto id = [](const LandDraw* p) { return (p->g->PatchRow << 16) | (p->g->PatchColumn & 0xffffu); };
    // (patch, place in the kept order), by patch.
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (uint32_t i = 0; i < order.size(); ++i)
        kept.emplace_back(order[i], i);
    std::sort(kept.begin(), kept.end());
    std::vector<uint32_t> now, sorted;
    for (const LandDraw* p : run)
        now.push_back(id(p));
    sorted = now;
    std::sort(sorted.begin(), sorted.end());
    bool same = sorted.size() == kept.size();
    for (size_t i = 0; same && i < sorted.size(); ++i)
        same = sorted[i] == kept[i].first;
    if (!same) {
        order = std::move(now);
        *steady = 1;
        return run.empty();
    }
    *steady = std::min(*steady + 1, STEADY_FRAMES);
    auto place = [&](const LandDraw* p) {
        return std::lower_bound(kept.begin(), kept.end(), std::make_pair(id(p), 0u))->second;
    };
    std::stable_sort(run.begin(), run.end(), [&](const LandDraw* a, const LandDraw* b) { return place(a) < place(b); });
    return run.empty() || *steady >= STEADY_FRAMES;
}

// One run's kept buffers: the patches' vertices in order, their level
// triangles first and then their steep ones; *out the head patch's group
// over them, *level its level triangles.
bool enRenderer::landRun(const LandDraw* const* first, const LandDraw* const* end, enShadingGroup* out,
                         uint32_t* level)
{
    std::vector<enShadingGroup*> groups;
    std::vector<uint32_t> leading;
    *level = 0;
    for (auto i = first; i != end; ++i) {
        groups.push_back((*i)->g);
        leading.push_back((*i)->level);
        *level += (*i)->level;
    }
    return !groups.empty() && mergeGroups(groups.data(), leading.data(), uint32_t(groups.size()), out);
}

} // namespace Windows
