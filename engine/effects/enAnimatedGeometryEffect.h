#pragma once
// A mesh animated by key frames (".fmd"): the vertex program blends the two
// frames around the animation time with a weight, so the processor does no
// vertex work. The animation advances only while the mesh is in view. Its
// state lives in the node's animation words: the animation number, the time
// in seconds (in the animation parameter) and the repeat count.

#include "engine/effects/enEffect.h"

namespace Windows {

class enFrameAnimatedMesh;
class enStaticMesh;

class enAnimatedGeometryEffect : public enEffect {
public:
    enAnimatedGeometryEffect();
    // Drops the mesh.
    ~enAnimatedGeometryEffect() override;

    // Draws `mesh` (one reference kept) from animation 0 at time 0; the
    // local box is the first frame's bounds.
    void apiSetMesh(enFrameAnimatedMesh* mesh);

    int apiUpdate(float dt) override;
    int apiApplyEffect() override { return 0; }
    int apiRenderEffect() override;

    enFrameAnimatedMesh* GetMesh() const { return AnimatedMesh; }
    // The frames drawn and the weight of the first, as last fetched.
    const enStaticMesh* GetFirstFrame() const { return First; }
    const enStaticMesh* GetSecondFrame() const { return Second; }
    float GetWeight() const { return Weight; }

private:
    // Fetches the frames and weight of the node's animation state.
    void fetchFrames();

    enFrameAnimatedMesh* AnimatedMesh = nullptr;
    const enStaticMesh* First = nullptr;
    const enStaticMesh* Second = nullptr;
    float Weight = 0.0f;
};

} // namespace Windows
