#pragma once
// The effect that moves its owner node: a shot along its flight path, a unit
// across the land, a gun bone turning or recoiling, the camera flying to a
// new view, a part spinning, tumbling or wobbling. It draws nothing. Each
// update moves and turns the owner; when the motion is complete the effect
// dies, which ends a script step waiting on it.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enTrajectoryDescription.h"

namespace Windows {

struct enTrajectoryPoint {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Tangent{0, 0, 0};
};

class enTrajectoryEffect : public enEffect {
public:
    struct enTrajectoryIntervalData {
        float Rate = 0.0f;     // progress per second through the segment
        float Length = 0.0f;
    };

    // A rate that completes a motion on its first update.
    static constexpr float INSTANT_RATE = 1000000.0f;
    // The most points a path is planned with.
    static const uint32_t MAX_POINTS = 10000;

    enTrajectoryEffect();
    ~enTrajectoryEffect() override;

    // The description form: the motion the six words choose, from the
    // owner's place now. goal: a transform to reach (or null); point: the
    // aim point without a target; speed, spacing and lift tune the shape;
    // path and path2: the points and per-point directions of shape 7. The
    // owner is required.
    void Initialize(const D3DXMATRIX* goal, const D3DXVECTOR3* point, float speed, float spacing,
                    const enTrajectoryDescription& description, enTransform* owner, enTransform* target,
                    const D3DXVECTOR3* path, unsigned long pathCount, float lift, const D3DXVECTOR3* path2);
    // The rotation form (shape 1): turns the owner from one orientation to
    // another at speed radians per second.
    void Initialize(const D3DXMATRIX* from, const D3DXMATRIX* to, float speed);

    void PreInitializeTargetAbleTrajectory(const D3DXMATRIX* goal, const D3DXVECTOR3* point, enTransform* target);
    void PreInitializeNonTargetAbleTrajectory(const D3DXMATRIX* goal, const D3DXVECTOR3* point);

    // Path builders: they read and write the fields.
    void InitializeObjectMove();
    void InitializePointedLine();
    void InitializeGravityParabola();
    void InitializeSmoothFlyPath();
    void Initialize4PointsCurve();
    void InitializeFromPoints(const D3DXVECTOR3* points, unsigned long count, const D3DXVECTOR3* directions);
    // Marks what the motion ends on in the owner's command (0 the target,
    // 1 land, 2 water) and shortens it where it meets the target.
    void CutTrajectory();
    void CalculateIntervalsData();
    // Rotation builders.
    void InitializeObjectRotation();
    void InitializeBoneRotation();
    void InitializeBoneMove();
    void CalculateRotationLerpSpeed();

    // One frame of motion; true once the motion is complete.
    bool apiUpdatePosition(float dt);
    // The node update, then the motion; the dead code once complete.
    int apiUpdate(float dt) override;
    int apiRenderEffect() override { return 0; }
    int apiApplyEffect() override { return 0; }
    // ENIT_SPEED drives Speed.
    float* getInterpolatorTarget(unsigned long target) override;

    float WobbleMin[3] = {};
    float WobbleMax[3] = {};
    D3DXVECTOR3 Start{0, 0, 0};
    D3DXVECTOR3 End{0, 0, 0};
    D3DXVECTOR3 Current{0, 0, 0};
    float Speed = 0.0f;
    float SpinRates[3] = {};   // x pitch, y yaw, z roll; radians per second
    float Progress = 0.0f;
    float ProgressRate = 0.0f;
    uint32_t Segment = 0;
    float VerticalSpeed = 0.0f;
    float VerticalOffset = 0.0f;
    float Lift = 0.0f;
    D3DXMATRIX From;
    D3DXMATRIX To;
    D3DXMATRIX Frame;
    enTrajectoryPoint* Points = nullptr;      // owned, PointCount
    D3DXVECTOR3* Directions = nullptr;        // owned, PointCount + 1
    uint32_t PointCount = 0;
    enTrajectoryIntervalData* Intervals = nullptr; // owned, one per segment
    uint32_t IntervalCount = 0;
    float Spacing = 0.0f;
    int32_t TargetPointType = 0;
    int32_t CutType = 0;
    int32_t Shape = 0;
    int32_t CurveType = 0;
    int32_t SpinType = 0;
    int32_t RestartSegments = 0;
    enTransform* Target = nullptr;   // not reference-counted

private:
    enTrajectoryDescription description() const;
    // Replaces the points by count new ones (the intervals go too).
    void allocatePoints(uint32_t count);
    void freePath();
    // Adds dt x ProgressRate to Progress, at most `limit`.
    void advance(float dt, float limit = 1.0f);
    float rateOver(float distance) const;
    D3DXVECTOR3 pointAt(int i) const;
    // The path's point at (Segment, Progress) by CurveType.
    D3DXVECTOR3 pathPosition() const;
    void tumble(float dt);
    bool updateGroundMove(float dt);
    bool updateTurn(float dt);
    bool updateObjectMove(float dt);
    bool updatePath(float dt);
    void advanceSegments(float dt);
    void keepCruiseHeight(const D3DXVECTOR3& from, const D3DXVECTOR3& forward);
    void orientOnPath(const D3DXVECTOR3& from, const D3DXVECTOR3& forward, float dt);
    void wobble(int axis, float dt, float& delta);
    // The steps of Initialize.
    void adoptOwner(enTransform* owner);
    void startFrom(enTransform* owner);
    bool initializePathShape(const D3DXMATRIX* goal, const D3DXVECTOR3* point, enTransform* target,
                             const D3DXVECTOR3* path, unsigned long pathCount, const D3DXVECTOR3* path2);
    void initializeTurnShape(const D3DXMATRIX* goal, const D3DXVECTOR3* point, enTransform* owner,
                             enTransform* target);
    void initializeLevelling(enTransform* owner, const D3DXVECTOR3* point);
    void initializeToGrandparent(enTransform* owner);
    void initializeTumble(enTransform* owner);
};

} // namespace Windows
