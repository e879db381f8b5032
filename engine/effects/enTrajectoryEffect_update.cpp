// The trajectory effect's frame: one step of its motion by shape.
#include <cmath>

#include "engine/core/terrain/enMap.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/effects/enTrajectoryEffect_local.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

using namespace trajectory_detail;

namespace {

// The frame at (x1, z1) facing (x2, z2): up from the ground normal for move
// type 1, else straight up. False (nothing written) when the two points
// meet in x and z.
bool groundBasis(D3DXVECTOR3& right, D3DXVECTOR3& up, D3DXVECTOR3& forward, float x1, float z1, float x2, float z2,
                 int moveType)
{
    // Normalized leaves a zero vector at zero, so two points that differ only in height, or not at
    // all, are caught by the test below before the outputs are written.
    const D3DXVECTOR3 e = Normalized(D3DXVECTOR3(x2 - x1, 0, z2 - z1));
    if (e.x == 0.0f && e.z == 0.0f)
        return false;
    up = D3DXVECTOR3(0, 1, 0);
    const enMap* map = enSceneClient::currentMap();
    if (moveType == EN_MOVE_FOLLOW_GROUND && map)
        map->GetNormal(&up, x1, z1);
    // The level vector across the heading is crossed with up, so forward leans with the slope and
    // stays at right angles to up. On flat ground with e = (0, 0, 1), side is (-1, 0, 0), forward
    // comes back as (0, 0, 1) and right is (1, 0, 0).
    const D3DXVECTOR3 side = Normalized(D3DXVECTOR3(-e.z, 0, e.x));
    forward = Normalized(Cross(up, side));
    right = Cross(up, forward);
    return true;
}

// Without a map the fallback is returned; callers that pass their present height therefore keep
// it.
float landLevel(float x, float z, float fallback)
{
    const enMap* map = enSceneClient::currentMap();
    return map ? map->getLandLevel(x, z) : fallback;
}

// Needs a count of at least 1. With 4 points, -1 gives 0 and 5 gives 3.
int clampIndex(int i, uint32_t count)
{
    return i < 0 ? 0 : (i >= int(count) ? int(count) - 1 : i);
}

// Row 2 of the world matrix is the node's z axis; it is not normalized, so any scale in the matrix
// stays in it.
D3DXVECTOR3 worldForward(const enTransform* node)
{
    D3DXMATRIX world;
    node->getWorldTransform(&world);
    return Row(world, 2);
}

} // namespace

// The base update runs first and can end the effect by itself. After that, true from
// apiUpdatePosition means the motion is finished: the death flag is set and the caller is told
// that the node died.
int enTrajectoryEffect::apiUpdate(float dt)
{
    if (enEffect::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    if (!apiUpdatePosition(dt))
        return 0;
    setDeathFlag(1);
    return EN_NODE_DIED;
}

// Stopping exactly at the limit keeps the interpolations from running past their end and lets the
// callers' tests for a finished motion succeed.
void enTrajectoryEffect::advance(float dt, float limit)
{
    Progress += dt * ProgressRate;
    if (Progress > limit)
        Progress = limit;
}

// Returns true when the motion is over. A missing owner and a shape without a case also return
// true, so such an effect ends at its first update.
bool enTrajectoryEffect::apiUpdatePosition(float dt)
{
    enTransform* owner = pOwner;
    if (!owner)
        return true;
    switch (Shape) {
    case 0:
        return updateGroundMove(dt);
    case 1:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 24:
        return updateTurn(dt);
    case 2:
    case 19:
    case 20:
    case 22:
    case 26:
    case 28:
    case 32:
        return updateObjectMove(dt);
    case 18: {
        // Progress runs to 2 here, so the owner turns to To and back to From: s is 0.5 at Progress
        // 0.5, 1 at 1, 0.5 again at 1.5 and 0 at 2.
        advance(dt, 2.0f);
        const float s = Clamp(1.0f - std::fabs(Progress - 1.0f), 0.0f, 1.0f);
        MatrixToMatrixSlerp(&Frame, &From, &To, s);
        owner->setLocalTransform(&Frame);
        return Progress >= 2.0f;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 21:
    case 25:
        return updatePath(dt);
    case 8:
    case 9:
    case 10: {
        D3DXMATRIX spin;
        const float angle = Speed * dt;
        if (Shape == 8)
            D3DXMatrixRotationX(&spin, angle);
        else if (Shape == 9)
            D3DXMatrixRotationY(&spin, angle);
        else
            D3DXMatrixRotationZ(&spin, angle);
        // The spin stands on the left of the product, so it turns the owner about its own axes and
        // leaves its position alone. These shapes never finish by themselves.
        D3DXMatrixMultiply(&Frame, &spin, &owner->LocalTransform);
        owner->setLocalTransform(&Frame);
        return false;
    }
    case 23:
    case 27:
        advance(dt);
        MatrixToMatrixSlerp(&Frame, &From, &To, Progress);
        owner->setLocalTransform(&Frame);
        return Progress >= 1.0f;
    case 29:
        tumble(dt);
        // The rates fade after they have been used for this frame: at dt 0.1 a rate of 2 drops to
        // 1.94. They only approach zero, and the shape does not end here.
        for (float& rate : SpinRates)
            rate -= rate * 0.3f * dt;
        return false;
    case 30:
    case 31: {
        // For these two shapes Current.x and Current.z hold swing angles, not a position. Only
        // each frame's change of angle is multiplied onto the owner's transform, x before z.
        float dz = 0.0f, dx = 0.0f;
        wobble(2, dt, dz);
        wobble(0, dt, dx);
        D3DXMATRIX rx, rz, turn;
        D3DXMatrixRotationX(&rx, dx);
        D3DXMatrixRotationZ(&rz, dz);
        D3DXMatrixMultiply(&turn, &rx, &rz);
        D3DXMatrixMultiply(&Frame, &turn, &owner->LocalTransform);
        owner->setLocalTransform(&Frame);
        return false;
    }
    default:
        return true;
    }
}

// Moves along the straight line from Start to End, but takes the height from the land under the
// new point when there is a map.
bool enTrajectoryEffect::updateGroundMove(float dt)
{
    enTransform* owner = pOwner;
    advance(dt);
    Current = Start + (End - Start) * Progress;
    Current.y = landLevel(Current.x, Current.z, Current.y);
    owner->setLocalPosition(&Current);
    owner->relocateInWorldTreeIfNeeded();
    // Aims one full leg beyond End, so there is still a direction to face on arrival: from x 0 to
    // x 10 the aim is x 20. If Start and End coincide, groundBasis returns false and the
    // orientation stays as it was.
    const D3DXVECTOR3 ahead = End + (End - Start);
    D3DXVECTOR3 right, up, forward;
    if (groundBasis(right, up, forward, Current.x, Current.z, ahead.x, ahead.z, owner->nPlacementType))
        owner->setLocalOrientation(forward.x, forward.y, forward.z, up.x, up.y, up.z);
    return Progress >= 1.0f;
}

bool enTrajectoryEffect::updateTurn(float dt)
{
    enTransform* owner = pOwner;
    advance(dt);
    MatrixToMatrixSlerp(&Frame, &From, &To, Progress);
    // Only the forward and up rows of the blended matrix are used; the owner's position is not set
    // from it.
    owner->setLocalOrientation(Frame._31, Frame._32, Frame._33, Frame._21, Frame._22, Frame._23);
    if (owner->getClassID() == ENCLASS_MESHINSTANCE && owner->nPlacementType == 1) {
        D3DXVECTOR3 here;
        owner->getWorldPosition(&here);
        const D3DXVECTOR3 look = here + worldForward(owner), up(0, 1, 0);
        owner->setLocalOrientationLandRelative(&look, &up);
    }
    return Progress >= 1.0f;
}

bool enTrajectoryEffect::updateObjectMove(float dt)
{
    enTransform* owner = pOwner;
    D3DXVECTOR3 before;
    // Read before the move, since the facing below is the difference between the new place and
    // this one.
    owner->getWorldPosition(&before);
    advance(dt);
    // The speed changes first and the new speed moves the offset: with speed 10, Lift -20 and dt
    // 0.1, the speed becomes 8 and the offset grows by 0.8. The offset is added to the straight
    // line, so the node ends at End plus whatever offset is left.
    VerticalSpeed += Lift * dt;
    VerticalOffset += VerticalSpeed * dt;
    Current = Start + (End - Start) * Progress;
    Current.y += VerticalOffset;
    owner->setLocalPosition(&Current);
    owner->relocateInWorldTreeIfNeeded();
    if (SpinType == 2 || SpinType == 3) {
        tumble(dt);
    } else if (SpinType == 4) {
        // Current is overwritten with a world position for the comparison. That does not build up,
        // because the next frame computes it afresh from Start and End.
        getWorldPosition(&Current);
        // Without motion there is no direction to face.
        if (Current != before) {
            const D3DXVECTOR3 look = Current + (Current - before), up(0, 1, 0);
            owner->setLocalOrientationLandRelative(&look, &up);
        }
    }
    return Progress >= 1.0f;
}

// SpinRates are radians per unit of time about x, y and z, while the D3DX call takes yaw (y)
// first, hence the order 1, 0, 2. The result goes straight into LocalTransform.
void enTrajectoryEffect::tumble(float dt)
{
    D3DXMATRIX spin, turned;
    D3DXMatrixRotationYawPitchRoll(&spin, SpinRates[1] * dt, SpinRates[0] * dt, SpinRates[2] * dt);
    D3DXMatrixMultiply(&turned, &spin, &pOwner->LocalTransform);
    pOwner->LocalTransform = turned;
}

void enTrajectoryEffect::wobble(int axis, float dt, float& delta)
{
    float* angle = axis == 0 ? &Current.x : &Current.z;
    float value = *angle;
    // The limits are tested before the step, so an angle may pass one by a single step; the next
    // call puts it back on the limit and reverses the rate.
    if (value < WobbleMin[axis] || value > WobbleMax[axis]) {
        value = value < WobbleMin[axis] ? WobbleMin[axis] : WobbleMax[axis];
        SpinRates[axis] = -SpinRates[axis];
    }
    // The swing is fastest near the middle and slows as the angle's size nears 0.055. At angle 0,
    // rate 1 and dt 0.01 the step is 0.022.
    delta = std::fabs(0.055f - std::fabs(value)) * SpinRates[axis] * 40.0f * dt;
    *angle = value + delta;
}

D3DXVECTOR3 enTrajectoryEffect::pointAt(int i) const
{
    return Points[clampIndex(i, PointCount)].Position;
}

// Progress is the fraction travelled within Segment. CurveType 0 bends through the positions
// alone, 1 goes straight between them, and other values use the tangents stored with the points.
D3DXVECTOR3 enTrajectoryEffect::pathPosition() const
{
    const int s = int(Segment);
    const float t = Progress;
    D3DXVECTOR3 out;
    if (CurveType == 0) {
        // Indices clamp at the ends: the first and last segments repeat
        // their outer points.
        const D3DXVECTOR3 p0 = pointAt(s - 1), p1 = pointAt(s), p2 = pointAt(s + 1), p3 = pointAt(s + 2);
        // With 4 points, segment 0 uses points 0, 0, 1, 2 and segment 2 uses 1, 2, 3, 3.
        D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, t);
    } else if (CurveType == 1) {
        const D3DXVECTOR3 a = pointAt(s), b = pointAt(s + 1);
        out = a + (b - a) * t;
    } else {
        const enTrajectoryPoint& a = Points[clampIndex(s, PointCount)];
        const enTrajectoryPoint& b = Points[clampIndex(s + 1, PointCount)];
        D3DXVec3Hermite(&out, &a.Position, &a.Tangent, &b.Position, &b.Tangent, t);
    }
    return out;
}

// Needs at least one interval and two points, which updatePath checks first. A segment counts as
// finished from 0.999 on, to absorb rounding.
void enTrajectoryEffect::advanceSegments(float dt)
{
    Progress += dt * Intervals[Segment].Rate;
    if (Progress < 0.999f)
        return;
    while (Segment + 1 < IntervalCount) {
        // What was travelled past the end is rescaled to the next segment's length: Progress 1.2
        // on a length of 10 followed by one of 5 becomes 0.4. The loop lets a long frame cross
        // several segments.
        const float next = Intervals[Segment + 1].Length;
        // A zero-length segment is passed at once.
        Progress = next > 0.0f ? (Progress - 1.0f) * (Intervals[Segment].Length / next) : 1.0f;
        ++Segment;
        // In this mode the surplus is dropped and each segment begins at its first point.
        if (RestartSegments == 1) {
            Progress = 0.0f;
            break;
        }
        if (Progress < 0.999f)
            break;
    }
    // Snaps to the exact end, because updatePath reports completion only for Progress 1 on the
    // segment before the last point.
    if (Segment + 1 == IntervalCount && Progress > 0.999f) {
        Progress = 1.0f;
        Segment = PointCount - 2;
    }
}

bool enTrajectoryEffect::updatePath(float dt)
{
    enTransform* owner = pOwner;
    enTransform* homingTarget = CurrentCommand.Target;
    if (Shape == 4 && SpinType == 1 && CurveType == 0 && homingTarget) {
        D3DXVECTOR3 at;
        homingTarget->getWorldPosition(&at);
        // When the homing target has moved, Initialize is run again with its present position as
        // the end. The point counts are tested only afterwards, as they may have changed.
        if (at != End)
            Initialize(nullptr, &at, Speed, Spacing, description(), owner, homingTarget, CurrentCommand.Path,
                       (unsigned long)(CurrentCommand.PathCount > 0 ? CurrentCommand.PathCount : 0), Lift,
                       nullptr);
    }
    if (PointCount < 2 || IntervalCount == 0) {
        // Nothing left to travel: the owner stands at the path's end.
        if (PointCount > 0) {
            Current = Points[PointCount - 1].Position;
            owner->setLocalPosition(&Current);
            owner->relocateInWorldTreeIfNeeded();
        }
        return true;
    }

    advanceSegments(dt);
    Current = pathPosition();
    // The old place and heading must be read before the owner is moved; the height and orientation
    // steps both compare against them.
    D3DXVECTOR3 before;
    owner->getWorldPosition(&before);
    const D3DXVECTOR3 forward = worldForward(owner);
    if (owner->nPlacementType == 1 || owner->nPlacementType == 2)
        Current.y = landLevel(Current.x, Current.z, Current.y);
    if (Shape == 21)
        keepCruiseHeight(before, forward);
    owner->setLocalPosition(&Current);
    owner->relocateInWorldTreeIfNeeded();
    orientOnPath(before, forward, dt);
    return Progress >= 1.0f && Segment + 2 == PointCount;
}

// Replaces the curve's height with one that carries on along the present heading and is drawn
// towards 100 above the ground. Within 20 of that height no correction is made.
void enTrajectoryEffect::keepCruiseHeight(const D3DXVECTOR3& from, const D3DXVECTOR3& forward)
{
    const float dx = Current.x - from.x, dz = Current.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    float y = forward.y * d + from.y;
    const float ground = landLevel(Current.x, Current.z, 0.0f);
    const float cruise = ground + 100.0f;
    if (std::fabs(cruise - y) > 20.0f) {
        // True while the old and new heights lie on the same side of the cruise height; once it
        // has been crossed, the height settles on it. Below 50 above ground the pull grows: with
        // ground 0, y 40 and d 4, k is 0.25 and y rises by 0.5. From above, the descent takes
        // twice the step.
        if ((from.y - cruise) * (cruise - y) <= 0.0f) {
            float k = 0.05f;
            if (y - ground < 50.0f)
                k += (50.0f - (y - ground)) / 50.0f;
            const float step = k * d * 0.5f;
            if (step <= std::fabs(cruise - y))
                y = y <= cruise ? y + step : y - 2.0f * step;
            else
                y = cruise;
        } else {
            y = cruise;
        }
    }
    Current.y = y;
}

void enTrajectoryEffect::orientOnPath(const D3DXVECTOR3& from, const D3DXVECTOR3& forward, float dt)
{
    enTransform* owner = pOwner;
    switch (SpinType) {
    case 0:
    case 5: {
        // The look point must be worked out before the next line overwrites Current. Type 0 looks
        // one more step ahead, type 5 at the last point of the path.
        D3DXVECTOR3 look = SpinType == 0 ? Current + (Current - from) : Points[PointCount - 1].Position;
        getWorldPosition(&Current);
        const D3DXVECTOR3 dir = Normalized(Current - from);
        // Without motion there is no direction to bank into.
        if (dir == D3DXVECTOR3(0, 0, 0) || owner->getClassID() == ENCLASS_BONE)
            return;
        // The sign leans the owner into its turn: going from +z towards +x gives -0.7, which tips
        // up towards the right. The angle is the same however sharp the turn, and a cross product
        // of zero takes +0.7.
        const float roll = Cross(dir, forward).y >= 0.0f ? 0.7f : -0.7f;
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &dir, roll);
        D3DXVECTOR3 up(0, 1, 0);
        D3DXVec3TransformNormal(&up, &up, &turn);
        if (look == Current)
            return;
        owner->setLocalOrientationLandRelative(&look, &up);
        return;
    }
    case 2:
    case 3:
        tumble(dt);
        return;
    case 6: {
        if (!Directions)
            return;
        const int s = int(Segment);
        const auto at = [&](int i) { return Directions[clampIndex(i, PointCount)]; };
        const D3DXVECTOR3 d0 = at(s - 1), d1 = at(s), d2 = at(s + 1), d3 = at(s + 2);
        D3DXVECTOR3 f;
        D3DXVec3CatmullRom(&f, &d0, &d1, &d2, &d3, Progress);
        f = Normalized(f);
        // Side is level, so the frame has no roll; f must not be vertical, or side would be zero.
        // The rows have unit length, which drops any scale, and the position row is left alone.
        const D3DXVECTOR3 side = Normalized(D3DXVECTOR3(f.z, 0, -f.x));
        const D3DXVECTOR3 up = Cross(f, side);
        SetRow(owner->LocalTransform, 0, Cross(up, f), 0.0f);
        SetRow(owner->LocalTransform, 1, up, 0.0f);
        SetRow(owner->LocalTransform, 2, f, 0.0f);
        return;
    }
    default:
        return;
    }
}

} // namespace Windows
