/*
 * Lays textured marks on the ground along a node's way and fades them with age. Steps queues the
 * marks oldest first and runs parallel to Vertices: mark i owns the VerticesPerStep vertices from
 * i * VerticesPerStep on. An update ages and drops marks, works out how many are due from the
 * distance covered or the animation frames passed, closes the gap, lays the new ones and publishes
 * the buffers. Rendering queues the shading group with the counts the update left.
 * InitializeAsStepEmitter must come first, as it sets the sizes per mark that the rest multiplies
 * by.
 */
#include "engine/effects/enDynamicGeometryEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffectBuffers.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const float END_OF_FRAMES = 1e10f;
// Grid cells along or across a mark never exceed this, whatever its size.
const unsigned long MAX_CELLS = 64;

// Aims at cells of about 10 units: a size of 35 gives 4.5, cut to 4. The negated test also sends a
// NaN to one cell, and the limit is applied before the cast so that a huge size cannot overflow
// it.
unsigned long cellsFor(float size)
{
    if (!(size > 0.0f))
        return 1;
    const float cells = size / 10.0f + 1.0f;
    return cells >= float(MAX_CELLS) ? MAX_CELLS : (unsigned long)cells;
}

D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// A quarter turn in the ground plane: forward (0, 0, 1) gives (1, 0, 0). The height part of f is
// ignored, so the side is level.
D3DXVECTOR3 sideOf(const D3DXVECTOR3& f)
{
    return normalized(D3DXVECTOR3(f.z, 0.0f, -f.x));
}

// Prefers the scene client's map to the engine's; with neither, the ground counts as level 0.
float fallLevel(float x, float z)
{
    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    return map ? map->getFallLevel(x, z, nullptr, enSceneClient::currentWorld()) : 0.0f;
}

} // namespace

namespace {

// A unit model's timing as it reports it (first and last 1e10 when its mesh
// lacks the animation).
int unitModelTiming(enTransform* model, float timing[3])
{
    const auto* unit = dynamic_cast<const enMeshInstance*>(model);
    if (!unit)
        return 0;
    unit->getCurrentAnimationInfo(&timing[0], &timing[1], &timing[2]);
    return 1;
}

} // namespace

// Shared by all emitters and called through this pointer, which may be null: synchronised emitters
// then lay no marks.
enDynamicGeometryEffect::AnimationTimingFn enDynamicGeometryEffect::AnimationTiming = unitModelTiming;

enDynamicGeometryEffect::enDynamicGeometryEffect()
{
    nClassID = ENCLASS_DYNAMICGEOMETRY;
}

enDynamicGeometryEffect::~enDynamicGeometryEffect()
{
    SAFE_RELEASE(VB);
    SAFE_RELEASE(IB);
    SAFE_RELEASE(Texture);
}

// The emitter hangs on a node that in turn hangs on the model, so the animation is found two
// owners up.
enTransform* enDynamicGeometryEffect::animatedModel() const
{
    return pOwner ? pOwner->pOwner : nullptr;
}

// Indices are 16 bits wide and count from the start of the shared vertex buffer, which bounds how
// many marks fit together. Before initialization the result is 0 instead of a division by zero.
unsigned long enDynamicGeometryEffect::MaxSteps() const
{
    return VerticesPerStep ? EN_MAX_INDEXED_VERTICES / VerticesPerStep : 0;
}

int enDynamicGeometryEffect::InitializeAsStepEmitter(const char* textureName, float stepLength, float stepSpacing,
                                                     float stepWidth, const enTimedBehaviorKey* keys,
                                                     unsigned long keyCount, float stepLifetime,
                                                     int syncToAnimation, const float* stepFrames,
                                                     unsigned long stepFrameCount, int centred)
{
    // Checked before any member changes, so a refused call leaves the emitter as it was.
    if (syncToAnimation && stepFrameCount > MAX_STEP_FRAMES) {
        XSmartLog::WriteError("Track marks: %lu step frames, at most %u fit", stepFrameCount, MAX_STEP_FRAMES);
        return EN_E_INVALIDARG;
    }
    if (syncToAnimation) {
        StepFrameCount = stepFrames ? stepFrameCount : 0;
        for (unsigned long i = 0; i < StepFrameCount; ++i)
            StepFrames[i] = stepFrames[i];
        // The end marker takes one entry past the frames, so StepFrames needs room for
        // MAX_STEP_FRAMES + 1 values.
        StepFrames[StepFrameCount] = END_OF_FRAMES;
        // Taking the timing now makes the first update count just the frames that pass from here
        // on.
        enTransform* model = animatedModel();
        if (!model || !AnimationTiming || !AnimationTiming(model, LastAnimationTiming))
            LastAnimationTiming[0] = LastAnimationTiming[1] = LastAnimationTiming[2] = 0.0f;
    }
    SyncToAnimation = syncToAnimation;
    StepLifetime = stepLifetime;
    StepLength = stepLength;
    StepSpacing = stepSpacing;
    StepWidth = stepWidth;
    // A null key list gives no keys, whatever keyCount says; marks then stay fully opaque until
    // they expire.
    BehaviorKeys.assign(keys, keys + (keys ? keyCount : 0));

    SAFE_RELEASE(Texture);
    Texture = enLoadEffectTexture(textureName, "Track marks");
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.pTextures[0] = Texture;
    g.VertexShader = SHADER;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.MinIndex = g.StartIndex = 0;
    g.NumVertices = g.PrimCount = 0;
    g.pBones = nullptr;
    g.nBones = 0;

    // Marks are in world space, and so are the boxes.
    SAFE_RELEASE(pBBox);
    pBBox = new enBoundingBox(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    if (pMergedBBox && pMergedBBox->pOwner) {
        pMergedBBox->pParent = pMergedBBox->pOwner;
        pMergedBBox->pOwner = nullptr;
    }
    pBBox->pParent = this;

    Centred = centred != 0;
    // Reads Centred and StepLength, so both have to be set by now.
    resetLastFrameMotion();
    StepRows = cellsFor(StepLength);
    StepColumns = cellsFor(StepWidth);
    // A grid has one more line of vertices than cells each way, and two triangles per cell. A mark
    // of length 35 and width 12 has 4 rows and 2 columns, so 5 * 3 = 15 vertices and 4 * 2 * 6 =
    // 48 indices.
    VerticesPerStep = (StepRows + 1) * (StepColumns + 1);
    IndicesPerStep = StepRows * StepColumns * 6;
    return 0;
}

void enDynamicGeometryEffect::resetLastFrameMotion()
{
    getWorldPosition(&LastStepPosition);
    if (Centred)
        LastStepPosition.x -= StepLength / 2;
}

// Counts the step frames in the half-open range from..to, so a frame on the border of two updates
// counts once. With frames 10, 20 and 30, going from 10 to 20 counts the 10 alone. The binary
// search needs StepFrames in ascending order.
unsigned long enDynamicGeometryEffect::getNumberOfEmittingPoints(float from, float to) const
{
    const float* end = StepFrames + StepFrameCount;
    const auto first = std::lower_bound(StepFrames, end, from);
    const auto last = std::lower_bound(StepFrames, end, to);
    return last > first ? (unsigned long)(last - first) : 0;
}

// Interpolates linearly between the keys around the mark's age: with keys (0, 1.0) and (10, 0.0),
// age 5 gives 0.5. The key reached is kept in the step, as ages only grow and the search can go on
// from there. Ages outside the keys take the nearest key's value.
float enDynamicGeometryEffect::fadeOf(enStepData& step) const
{
    const int count = int(BehaviorKeys.size());
    if (count == 0)
        return 1.0f;
    if (step.keyIndex < 0)
        step.keyIndex = 0;
    while (step.keyIndex + 1 < count && BehaviorKeys[size_t(step.keyIndex) + 1].time < step.age)
        ++step.keyIndex;
    if (step.keyIndex >= count - 1)
        return BehaviorKeys[size_t(count) - 1].value;
    const enTimedBehaviorKey& a = BehaviorKeys[size_t(step.keyIndex)];
    const enTimedBehaviorKey& b = BehaviorKeys[size_t(step.keyIndex) + 1];
    const float span = b.time - a.time;
    // Two keys at the same time would divide by zero; the later one wins.
    if (!(span > 0.0f))
        return b.value;
    const float t = std::clamp((step.age - a.time) / span, 0.0f, 1.0f);
    return a.value + (b.value - a.value) * t;
}

unsigned long enDynamicGeometryEffect::newStepCount(const D3DXVECTOR3& at, D3DXVECTOR3* forward, D3DXVECTOR3* side)
{
    unsigned long n = 0;
    if (SyncToAnimation) {
        enTransform* model = animatedModel();
        float timing[3];
        if (!pOwner || !model || !AnimationTiming || !AnimationTiming(model, timing))
            return 0;
        const float t = timing[0], a = timing[1], b = timing[2];
        // If time went on within the same animation, the frames between are counted. Otherwise it
        // looped or changed, and the rest of the old run is added to the start of the new: in a
        // loop from 0 to 30, going from 28 to 3 counts 28..30 and 0..3.
        if (a == LastAnimationTiming[1] && b == LastAnimationTiming[2] && t > LastAnimationTiming[0])
            n = getNumberOfEmittingPoints(LastAnimationTiming[0], t);
        else
            n = getNumberOfEmittingPoints(LastAnimationTiming[0], LastAnimationTiming[2]) +
                getNumberOfEmittingPoints(a, t);
        LastAnimationTiming[0] = t;
        LastAnimationTiming[1] = a;
        LastAnimationTiming[2] = b;
        D3DXMATRIX owner;
        pOwner->getWorldTransform(&owner);
        *forward = normalized(D3DXVECTOR3(owner._31, owner._32, owner._33));
        *side = sideOf(*forward);
        // Starting half a length behind the node centres the mark on it.
        LastStepPosition = at - *forward * (StepLength / 2);
    } else {
        const D3DXVECTOR3 way = at - LastStepPosition;
        // Zero spacing means marks that join end to end. With a spacing of 20 and 50 covered, two
        // marks are due, and the remaining 10 carry over because layStep advances LastStepPosition
        // by 40 in all.
        const float step = StepSpacing != 0.0f ? StepSpacing : StepLength;
        const float steps = step > 0.0f ? D3DXVec3Length(&way) / step : 0.0f;
        if (!(steps >= 1.0f))
            n = 0;
        else
            n = steps >= float(MaxSteps()) ? MaxSteps() : (unsigned long)steps;
        *forward = normalized(way);
        *side = sideOf(*forward);
    }
    // While suspended, a synchronised emitter has still taken over the new timing above, so the
    // frames passed meanwhile are not made up for later.
    return bSuspended ? 0 : n;
}

// Leaves room for ten more marks, up to MaxSteps, so that the buffers need not grow with each new
// one. It has to run before layStep, which writes straight into both arrays.
void enDynamicGeometryEffect::growBuffers(unsigned long marks)
{
    const unsigned long room = std::min(marks + 10, MaxSteps());
    enResourceManager* rm = enEngine::drawingCache();
    if (Vertices.size() < (marks + 10) * VerticesPerStep && Vertices.size() < room * VerticesPerStep) {
        Vertices.resize(room * VerticesPerStep);
        if (rm) {
            if (!VB)
                rm->CreateResourceVB(&VB, EN_VB_BORDERMESH, uint32_t(Vertices.size()), false);
            else
                VB->apiSetSize(uint32_t(Vertices.size()), 1);
        }
    }
    if (Indices.size() < marks * IndicesPerStep) {
        Indices.resize(room * IndicesPerStep);
        if (rm) {
            if (!IB)
                rm->CreateResourceIB(&IB, 0, uint32_t(Indices.size()), false);
            else
                IB->apiSetSize(uint32_t(Indices.size()), 1);
        }
    }
}

void enDynamicGeometryEffect::layStep(unsigned long index, const D3DXVECTOR3& f, const D3DXVECTOR3& s)
{
    const unsigned long v = index * VerticesPerStep;
    const float alpha = BehaviorKeys.empty() ? 1.0f : BehaviorKeys.front().value;
    enBorderMeshVertex quad[4];
    // Joined marks start from the last row of vertices of the mark before, so no seam opens in a
    // bend. With 15 vertices and 2 columns, mark 1 begins at v = 15 and takes vertices 12 and 14.
    // The first mark has nothing to join and starts from LastStepPosition.
    if (StepSpacing == 0.0f && v >= VerticesPerStep) {
        quad[0] = Vertices[v - StepColumns - 1];
        quad[1] = Vertices[v - 1];
    } else {
        // StepWidth is laid off to both sides, so a mark is twice that wide.
        quad[0].Position = LastStepPosition - s * StepWidth;
        quad[1].Position = LastStepPosition + s * StepWidth;
    }
    const D3DXVECTOR3 end = LastStepPosition + f * StepLength;
    quad[2].Position = end - s * StepWidth;
    quad[3].Position = end + s * StepWidth;
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        quad[k].Position.y = fallLevel(quad[k].Position.x, quad[k].Position.z);
        quad[k].u = uv[k][0];
        quad[k].v = uv[k][1];
    }
    generateGridFromQuad(quad, &Vertices[v], EN_VB_TYPE(EN_VB_BORDERMESH), &Indices[index * IndicesPerStep],
                         EN_IB_TYPE(0), v, StepRows, StepColumns, fallLevel);
    for (unsigned long i = 0; i < VerticesPerStep; ++i) {
        enBorderMeshVertex& w = Vertices[v + i];
        w.Normal = D3DXVECTOR3(0, 1, 0);
        w.Colour[0] = w.Colour[1] = w.Colour[2] = 0.5f;
        w.Colour[3] = alpha;
    }
    LastStepPosition = end;
    // Brings the whole advance to StepSpacing: with length 10 and spacing 25, 10 above and 15
    // here.
    if (StepSpacing != 0.0f)
        LastStepPosition += f * (StepSpacing - StepLength);
}

int enDynamicGeometryEffect::apiUpdate(float dt)
{
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    D3DXVECTOR3 at;
    getWorldPosition(&at);

    unsigned long expired = 0;
    for (enStepData& step : Steps)
        step.age += dt;
    // The marks share one lifetime and are queued in order of age, so the expired ones are at the
    // front and the loop can stop at the first live one.
    while (!Steps.empty() && !(Steps.front().age < StepLifetime)) {
        Steps.pop_front();
        ++expired;
    }

    D3DXVECTOR3 forward(0, 0, 1), side(1, 0, 0);
    unsigned long n = newStepCount(at, &forward, &side);
    const unsigned long older = (unsigned long)Steps.size();
    // Comparing first keeps the unsigned subtraction from wrapping round when the queue is already
    // full.
    n = std::min(n, MaxSteps() > older ? MaxSteps() - older : 0);
    for (unsigned long k = 0; k < n; ++k)
        Steps.push_back(enStepData{});
    const unsigned long marks = older + n;

    // Moves the surviving vertices down so that they match Steps again. With 2 marks expired, 3
    // left and 15 vertices each, 45 vertices move from 30 to 0; the ranges overlap, hence memmove.
    if (expired > 0 && older > 0) {
        const size_t from = size_t(expired) * VerticesPerStep, count = size_t(older) * VerticesPerStep;
        if (from + count <= Vertices.size())
            std::memmove(Vertices.data(), Vertices.data() + from, count * sizeof(enBorderMeshVertex));
    }
    growBuffers(marks);

    for (unsigned long k = 0; k < n; ++k)
        layStep(older + k, forward, side);
    // A mark's indices depend on its slot alone, so dropping old marks leaves the published ones
    // valid and just new marks need an upload.
    if (n > 0)
        enPublishBytes(IB, Indices.data(), size_t(marks) * IndicesPerStep * sizeof(uint16_t));

    D3DXVECTOR3 lo(1e10f, 1e10f, 1e10f), hi(-1e10f, -1e10f, -1e10f);
    unsigned long index = 0;
    // Goes over the older marks; the new ones have their first alpha from layStep and enter the
    // box with the next update.
    for (auto it = Steps.begin(); index < older; ++it, ++index) {
        const float alpha = fadeOf(*it);
        for (unsigned long i = 0; i < VerticesPerStep; ++i) {
            enBorderMeshVertex& w = Vertices[index * VerticesPerStep + i];
            w.Colour[3] = alpha;
            lo = D3DXVECTOR3(std::min(lo.x, w.Position.x), std::min(lo.y, w.Position.y), std::min(lo.z, w.Position.z));
            hi = D3DXVECTOR3(std::max(hi.x, w.Position.x), std::max(hi.y, w.Position.y), std::max(hi.z, w.Position.z));
        }
    }
    // Published on each update, since fading changes the vertex colours even when no mark is
    // added.
    enPublishBytes(VB, Vertices.data(), size_t(marks) * VerticesPerStep * sizeof(enBorderMeshVertex));
    // No older mark was met, so the box shrinks to the node's position.
    if (lo.x > 1e9f)
        lo = hi = at;
    if (pBBox)
        pBBox->setCorners(lo, hi);

    ShadingGroup.PrimCount = uint32_t(marks * (IndicesPerStep / 3));
    ShadingGroup.NumVertices = uint32_t(marks * VerticesPerStep);
    return 0;
}

int enDynamicGeometryEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (Vertices.empty() || !renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.pVB = VB;
    g.pIB = IB;
    if (Texture)
        Texture->FillAnimationInfo(&g, 0, enTimer::m_lastFrameTime);
    if (nFlags & 1) {
        D3DXMATRIX world, vis;
        getWorldTransform(&world);
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        getVisualizationTransform(&vis, 1, 0, 0, 0, 0);
        D3DXMatrixTranspose(&g.Matrices[1], &vis);
    } else {
        // Without this flag the matrices are not filled in, so nothing may be drawn with them; the
        // next update sets the count again.
        g.PrimCount = 0;
    }
    if (enEngine::drawingCache() && (!VB || !IB))
        g.PrimCount = 0;
    // A mark whose mirror image cannot reach the water is left out of the
    // reflection.
    const bool queued = nFlags != 0 && enMeshInstance::BoxMayShowInWater(*renderer, pBBox);
    renderer->apiAddShadingGroup(&g, queued ? 1 : 0, 1);
    return 0;
}

} // namespace Windows
