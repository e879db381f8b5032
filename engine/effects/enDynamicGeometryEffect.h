#pragma once
// The track-mark emitter: attached to a moving unit (or one of its bones),
// it lays textured marks on the ground behind it, every so many units of
// distance or at given frames of the unit's walk, and fades each mark by
// its age. The marks' vertices are in world space, oldest first; the
// buffers only grow, always with room for ten more marks, and never past
// what 16-bit indices reach.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/effects/enGeometryBuilders.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enTimedBehaviorKey.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;

class enDynamicGeometryEffect : public enGeometryEffect {
public:
    static constexpr unsigned MAX_STEP_FRAMES = 9;
    static constexpr int SHADER = 9;

    struct enStepData {
        float age = 0.0f;
        int keyIndex = 0;   // the key at or before the age; only increases
    };

    // The unit model's animation timing (current, first and last frame) for
    // marks laid at animation frames: 1 when it has one. It reads unit
    // models (enMeshInstance); tests put their own in its place.
    typedef int (*AnimationTimingFn)(enTransform* model, float timing[3]);
    static AnimationTimingFn AnimationTiming;

    enDynamicGeometryEffect();
    ~enDynamicGeometryEffect() override;

    // The texture (picture or skin), the marks' size and fade keys, and
    // how they are laid. 0, or EN_E_INVALIDARG (logged, nothing kept) for
    // more than MAX_STEP_FRAMES step frames.
    int InitializeAsStepEmitter(const char* textureName, float stepLength, float stepSpacing, float stepWidth,
                                const enTimedBehaviorKey* keys, unsigned long keyCount, float stepLifetime,
                                int syncToAnimation, const float* stepFrames, unsigned long stepFrameCount,
                                int centred);
    void setStepWidth(float width) { StepWidth = width; }
    // The next mark starts at the node (half a length back when centred).
    void resetLastFrameMotion();
    // The step frames in [from, to).
    unsigned long getNumberOfEmittingPoints(float from, float to) const;
    // A mark's alpha at its age; advances its key index (never past the
    // last key).
    float fadeOf(enStepData& step) const;

    int apiUpdate(float dt) override;
    int apiApplyEffect() override { return 0; }
    int apiRenderEffect() override;

    const std::list<enStepData>& GetSteps() const { return Steps; }
    const std::vector<enBorderMeshVertex>& GetVertices() const { return Vertices; }
    const std::vector<uint16_t>& GetIndices() const { return Indices; }
    // The largest number of marks whose vertices 16-bit indices reach.
    unsigned long MaxSteps() const;

    std::vector<enTimedBehaviorKey> BehaviorKeys;
    float StepLifetime = 0.0f;
    float StepLength = 0.0f;
    float StepSpacing = 0.0f;
    float StepWidth = 0.0f;
    unsigned long VerticesPerStep = 4;
    unsigned long IndicesPerStep = 6;
    unsigned long StepRows = 1;
    unsigned long StepColumns = 1;
    int Centred = 0;
    D3DXVECTOR3 LastStepPosition{0, 0, 0};
    int SyncToAnimation = 0;
    float StepFrames[MAX_STEP_FRAMES + 1] = {};
    unsigned long StepFrameCount = 0;
    float LastAnimationTiming[3] = {0, 0, 0};

private:
    unsigned long newStepCount(const D3DXVECTOR3& at, D3DXVECTOR3* forward, D3DXVECTOR3* side);
    void layStep(unsigned long index, const D3DXVECTOR3& forward, const D3DXVECTOR3& side);
    void growBuffers(unsigned long marks);
    enTransform* animatedModel() const;

    std::list<enStepData> Steps;
    std::vector<enBorderMeshVertex> Vertices;
    std::vector<uint16_t> Indices;
    enVertexBuffer* VB = nullptr;
    enIndexBuffer* IB = nullptr;
    enTexture* Texture = nullptr;
};

} // namespace Windows
