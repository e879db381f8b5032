// The trajectory effect's set-up: the description and rotation forms and
// the builders of each motion shape.
#include "engine/effects/enTrajectoryEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enTrajectoryEffect_local.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"

namespace Windows {

using namespace trajectory_detail;

namespace {

// The ground height to stand on at (x, z); without a map the fallback.
float landLevel(float x, float z, float fallback)
{
    const enMap* map = enSceneClient::currentMap();
    return map ? map->getLandLevel(x, z) : fallback;
}

float landGeometryLevel(float x, float z, float fallback)
{
    const enMap* map = enSceneClient::currentMap();
    return map ? map->getLandGeometryLevel(x, z) : fallback;
}

// At or below the water surface (with the standing offset); never without
// a map.
bool inWater(const D3DXVECTOR3& p)
{
    const enMap* map = enSceneClient::currentMap();
    return map && p.y <= map->fWaterLevel + 0.2f;
}

// The upright frame at (x1, z1) facing (x2, z2); facing +z when the two
// points meet in x and z.
void uprightBasis(D3DXMATRIX& m, float x1, float z1, float x2, float z2)
{
    const D3DXVECTOR3 up(0, 1, 0);
    // Height is dropped, so the frame only ever yaws. From (0, 0) to (3, 4) the forward is (0.6,
    // 0, 0.8) and row 0 becomes (0.8, 0, -0.6).
    D3DXVECTOR3 forward = Normalized(D3DXVECTOR3(x2 - x1, 0, z2 - z1));
    if (forward.x == 0.0f && forward.z == 0.0f)
        forward = D3DXVECTOR3(0, 0, 1);
    D3DXMatrixIdentity(&m);
    SetRow(m, 0, Cross(up, forward), 0.0f);
    SetRow(m, 1, up, 0.0f);
    SetRow(m, 2, forward, 0.0f);
}

// A rate that covers the distance at speed; instant for a zero distance.
float rateFor(float speed, float distance)
{
    // The rate is in whole motions per second: speed 50 over 200 units gives 0.25, a flight of
    // four seconds. The test also keeps a zero distance out of the division.
    return distance > 0.0f ? speed / distance : enTrajectoryEffect::INSTANT_RATE;
}

} // namespace

enTrajectoryEffect::enTrajectoryEffect()
{
    D3DXMatrixIdentity(&From);
    D3DXMatrixIdentity(&To);
    D3DXMatrixIdentity(&Frame);
}

enTrajectoryEffect::~enTrajectoryEffect()
{
    freePath();
}

float* enTrajectoryEffect::getInterpolatorTarget(unsigned long target)
{
    // Writing Speed through this pointer does not by itself change ProgressRate, which the
    // builders derive from Speed once.
    return target == ENIT_SPEED ? &Speed : enEffect::getInterpolatorTarget(target);
}

enTrajectoryDescription enTrajectoryEffect::description() const
{
    enTrajectoryDescription d;
    d.TargetPointType = TargetPointType;
    d.CutType = CutType;
    d.Shape = Shape;
    d.CurveType = CurveType;
    d.SpinType = SpinType;
    d.RestartSegments = RestartSegments;
    return d;
}

void enTrajectoryEffect::freePath()
{
    // Pointers and counts are cleared along with the arrays, so a second call, from allocatePoints
    // or the destructor, deletes nothing twice.
    delete[] Points;
    delete[] Directions;
    delete[] Intervals;
    Points = nullptr;
    Directions = nullptr;
    Intervals = nullptr;
    PointCount = 0;
    IntervalCount = 0;
}

void enTrajectoryEffect::allocatePoints(uint32_t count)
{
    // This drops Directions as well as the points, so a builder that wants directions must create
    // them after this call, as InitializeFromPoints does.
    freePath();
    Points = new enTrajectoryPoint[count];
    PointCount = count;
}

float enTrajectoryEffect::rateOver(float distance) const
{
    return rateFor(Speed, distance);
}

// The owner's command becomes this effect's (once); a new owner makes the
// one before the parent.
void enTrajectoryEffect::adoptOwner(enTransform* owner)
{
    // Only the first owner's command is copied. The effect keeps its own Host across the copy, and
    // Command is reset so that the owner's pending command is not taken over with the rest.
    if (!pOwner && owner) {
        enTransform* host = CurrentCommand.Host;
        CurrentCommand = owner->CurrentCommand;
        CurrentCommand.Host = host;
        CurrentCommand.Command = ENCT_NONE;
    }
    if (pOwner)
        pParent = pOwner;
    pOwner = owner;
    if (owner)
        setCameraSpaceFlag(owner->bCameraSpace);
}

// Where the flight starts; spin types 2 and 3 start from the local place
// and draw their spin rates.
void enTrajectoryEffect::startFrom(enTransform* owner)
{
    owner->getWorldPosition(&Start);
    owner->getWorldTransform(&From);
    if (SpinType == 2 || SpinType == 3) {
        owner->getLocalPosition(&Start);
        owner->getLocalTransform(&From);
        if (SpinType == 2) {
            // A draw of 0 becomes -1 and a draw of 1 becomes 1 radian per second, so each axis can
            // spin either way.
            for (float& rate : SpinRates)
                rate = 2.0f * random01() - 1.0f;
        } else {
            // For draws from 0 to 1, pitch lies between -0.25 and 0.25 and roll between -0.5 and
            // 0.5, with no yaw.
            SpinRates[0] = 0.5f * random01() - 0.25f;
            random01();   // y's draw is spent
            SpinRates[1] = 0.0f;
            SpinRates[2] = random01() - 0.5f;
        }
    }
}

// Shape 24: turns the owner level, keeping its heading.
void enTrajectoryEffect::initializeLevelling(enTransform* owner, const D3DXVECTOR3* point)
{
    D3DXMATRIX w;
    owner->getWorldTransform(&w);
    const D3DXVECTOR3 f = Row(w, 2), u = Row(w, 1);
    D3DXMatrixIdentity(&To);
    SetRow(To, 0, D3DXVECTOR3(f.z, 0, -f.x), 0.0f);
    SetRow(To, 1, D3DXVECTOR3(0, 1, 0), 0.0f);
    SetRow(To, 2, f, 0.0f);
    const D3DXMATRIX level = To;
    // With a null target this clears Target, takes End from the point if there is one, and writes
    // the same matrix back to To.
    PreInitializeTargetAbleTrajectory(&level, point, nullptr);
    Progress = 0.0f;
    // A node already level has nothing to turn.
    const float tilt = std::asin(std::min(1.0f, Length(Cross(u, D3DXVECTOR3(0, 1, 0)))));
    // The tilt is the angle in radians between the owner's up and world up, with its sine capped
    // at 1 to stay within asin's domain. A 30 degree tilt (0.524) at speed 0.5 gives a rate of
    // about 0.95.
    ProgressRate = tilt > 0.0f ? Speed / tilt : INSTANT_RATE;
}

// Shape 27: flies to the owner's own owner.
void enTrajectoryEffect::initializeToGrandparent(enTransform* owner)
{
    enTransform* grand = owner->pOwner;
    Target = nullptr;
    Progress = 0.0f;
    if (!grand) {
        // Nothing to fly to: the flight ends on its first update.
        To = From;
        ProgressRate = INSTANT_RATE;
        return;
    }
    D3DXMATRIX g;
    D3DXVECTOR3 there, here;
    grand->getWorldTransform(&g);
    grand->getWorldPosition(&there);
    owner->getWorldPosition(&here);
    // The goal is where the grandparent stands now: its transform and position are copied into To
    // and End, and Target stays null.
    PreInitializeTargetAbleTrajectory(&g, &there, nullptr);
    ProgressRate = rateOver(Length(there - here));
}

// Shapes 29 (a random spin from the local place), 30 and 31 (a tumble
// with a small wobble).
void enTrajectoryEffect::initializeTumble(enTransform* owner)
{
    if (Shape == 29) {
        owner->getLocalPosition(&Start);
        owner->getLocalTransform(&From);
        const bool even = std::rand() % 2 == 0;
        const float rx = random01(), ry = random01(), rz = random01();
        (void)ry;
        // For draws from 0 to 1, the even case gives pitch -0.4 to 0 and roll -0.1 to 0.1; the odd
        // case gives pitch -0.25 to 0.25 and roll -0.5 to 0.5.
        SpinRates[0] = even ? 0.4f * rx - 0.4f : 0.5f * rx - 0.25f;
        SpinRates[1] = 0.0f;
        SpinRates[2] = even ? 0.2f * rz - 0.1f : rz - 0.5f;
        return;
    }
    const float rx = random01(), ry = random01(), rz = random01();
    (void)ry;
    // Shape 30 turns either way at up to 0.03 radians per second; shape 31 turns only the positive
    // way, at 0.015 to 0.03.
    SpinRates[0] = Shape == 30 ? 0.06f * rx - 0.03f : 0.015f * rx + 0.015f;
    SpinRates[1] = 0.0f;
    SpinRates[2] = Shape == 30 ? 0.06f * rz - 0.03f : 0.015f * rz + 0.015f;
    for (int i = 0; i < 3; ++i) {
        WobbleMin[i] = -0.05f;
        WobbleMax[i] = 0.05f;
    }
    Current = D3DXVECTOR3(0, 0, 0);
    Frame = owner->LocalTransform;
}

// The shapes that follow a path of points; false for any other shape.
bool enTrajectoryEffect::initializePathShape(const D3DXMATRIX* goal, const D3DXVECTOR3* point,
                                             enTransform* target, const D3DXVECTOR3* path,
                                             unsigned long pathCount, const D3DXVECTOR3* path2)
{
    switch (Shape) {
    case 0:
        PreInitializeTargetAbleTrajectory(goal, point, target);
        // Freeing the path sets PointCount to 0, which makes CutTrajectory treat the flight as one
        // line from Start to End. The move is set up last because its rate depends on the End that
        // the cut may have shortened.
        freePath();
        CutTrajectory();
        InitializeObjectMove();
        return true;
    case 2:
    case 19:
    case 20:
    case 22:
    case 26:
    case 28:
    case 32:
        // These are single straight moves without points. Shapes 26, 28 and 32 make their cut
        // inside InitializeObjectMove, once their End is known.
        freePath();
        PreInitializeTargetAbleTrajectory(goal, point, target);
        InitializeObjectMove();
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 21:
    case 25:
        PreInitializeTargetAbleTrajectory(goal, point, target);
        if (Shape == 4)
            InitializePointedLine();
        else if (Shape == 5 || Shape == 6)
            InitializeGravityParabola();
        else if (Shape == 7)
            InitializeFromPoints(path, pathCount, path2);
        else if (Shape == 21)
            InitializeSmoothFlyPath();
        else
            Initialize4PointsCurve();
        // The cut may lower PointCount and move the last point, so segment lengths, rates and
        // tangents are worked out only afterwards.
        CutTrajectory();
        CalculateIntervalsData();
        return true;
    default:
        return false;
    }
}

// The shapes that turn or move the owner in place.
void enTrajectoryEffect::initializeTurnShape(const D3DXMATRIX* goal, const D3DXVECTOR3* point,
                                             enTransform* owner, enTransform* target)
{
    switch (Shape) {
    case 8:
    case 9:
    case 10:
        Frame = owner->LocalTransform;
        break;
    case 11:
    case 12:
    case 13:
        // The order matters: the aim fixes End, the rotation builder turns it into To, and the
        // rate is then measured from the angle between From and To.
        PreInitializeTargetAbleTrajectory(goal, point, target);
        InitializeObjectRotation();
        CalculateRotationLerpSpeed();
        break;
    case 14:
    case 15:
    case 16:
    case 17:
        // Shape 17 passes no target because InitializeBoneRotation replaces its To with the
        // identity, whatever was aimed at.
        PreInitializeTargetAbleTrajectory(goal, point, Shape == 17 ? nullptr : target);
        // Bone turns are built in the owner's local space, so the world transform stored by
        // startFrom is replaced before the rate compares From with To.
        From = owner->LocalTransform;
        InitializeBoneRotation();
        CalculateRotationLerpSpeed();
        break;
    case 18:
        PreInitializeTargetAbleTrajectory(goal, point, nullptr);
        // InitializeBoneMove derives To from From, so the local transform has to be in place
        // first.
        From = owner->LocalTransform;
        InitializeBoneMove();
        break;
    case 23: {
        PreInitializeTargetAbleTrajectory(goal, point, nullptr);
        D3DXVECTOR3 here;
        owner->getWorldPosition(&here);
        Progress = 0.0f;
        ProgressRate = rateOver(Length((point ? *point : End) - here));
        break;
    }
    case 24:
        initializeLevelling(owner, point);
        break;
    case 27:
        initializeToGrandparent(owner);
        break;
    case 29:
    case 30:
    case 31:
        initializeTumble(owner);
        break;
    default:
        break;
    }
}

void enTrajectoryEffect::Initialize(const D3DXMATRIX* goal, const D3DXVECTOR3* point, float speed, float spacing,
                                    const enTrajectoryDescription& d, enTransform* owner, enTransform* target,
                                    const D3DXVECTOR3* path, unsigned long pathCount, float lift,
                                    const D3DXVECTOR3* path2)
{
    // The owner is adopted first because the builders read pOwner, and the six words are stored
    // before startFrom, which depends on SpinType.
    adoptOwner(owner);
    TargetPointType = d.TargetPointType;
    CutType = d.CutType;
    Shape = d.Shape;
    CurveType = d.CurveType;
    SpinType = d.SpinType;
    RestartSegments = d.RestartSegments;
    Speed = speed;
    Spacing = spacing;
    Lift = lift;
    if (!owner) {
        XSmartLog::WriteError("Trajectory of effect type %d without an owner: it ends at once", nEffectType);
        return;
    }
    startFrom(owner);
    // A shape that the path switch does not know is offered to the turn switch; one unknown to
    // both leaves Progress and ProgressRate as they were.
    if (!initializePathShape(goal, point, target, path, pathCount, path2))
        initializeTurnShape(goal, point, owner, target);
}

void enTrajectoryEffect::Initialize(const D3DXMATRIX* from, const D3DXMATRIX* to, float speed)
{
    Shape = 1;
    Speed = speed;
    // A null matrix keeps the orientation already stored, which is the identity on a new effect.
    if (from)
        From = *from;
    if (to)
        To = *to;
    // Translations are cleared so that both ends describe orientation only.
    for (D3DXMATRIX* m : {&From, &To})
        SetRow(*m, 3, D3DXVECTOR3(0, 0, 0), 1.0f);
    Progress = 0.0f;
    // Rounding can push the dot product of two unit vectors just past 1, outside acos's domain,
    // hence the clamp. Forwards at right angles with speed 3.1416 give a rate of 2, so the turn
    // takes half a second.
    const float c = Clamp(Dot(Row(From, 2), Row(To, 2)), -1.0f, 1.0f);
    const float angle = std::acos(c);
    // Forwards that already agree finish on the first update.
    ProgressRate = angle > 0.0f ? speed / angle : INSTANT_RATE;
}

void enTrajectoryEffect::PreInitializeTargetAbleTrajectory(const D3DXMATRIX* goal, const D3DXVECTOR3* point,
                                                           enTransform* target)
{
    Target = target;
    // The caller's point and goal count only without a target, and a null one leaves End or To
    // unchanged. With a target both are ignored.
    if (!target) {
        if (point)
            End = *point;
        if (goal)
            To = *goal;
        return;
    }
    target->getLocalTransform(&To);
    if (TargetPointType != 1 && TargetPointType != 2) {
        target->getWorldTargettingPosition(&End);
        return;
    }
    // Without a bounding box the corners stay at zero, so the random offsets vanish and the aim is
    // based on the target's world position itself.
    D3DXVECTOR3 min(0, 0, 0), max(0, 0, 0);
    if (const enBoundingBox* box = target->getBoundingBox()) {
        min = box->MinCorner;
        max = box->MaxCorner;
    }
    target->getWorldPosition(&End);
    // The box offset is added along the world axes without turning it: corners of -2 and 4 with a
    // draw of 0.5 add 1 to x.
    End.x += min.x + random01() * (max.x - min.x);
    End.z += min.z + random01() * (max.z - min.z);
    // Type 1 also picks a random height within the box. Type 2 puts the aim on the ground at the
    // chosen spot, or at the target's own height when there is no map.
    if (TargetPointType == 1)
        End.y += min.y + random01() * (max.y - min.y);
    else
        End.y = landLevel(End.x, End.z, End.y);
}

void enTrajectoryEffect::PreInitializeNonTargetAbleTrajectory(const D3DXMATRIX* goal, const D3DXVECTOR3* point)
{
    PreInitializeTargetAbleTrajectory(goal, point, nullptr);
}

void enTrajectoryEffect::InitializeObjectMove()
{
    const D3DXMATRIX local = pOwner ? pOwner->LocalTransform : From;
    switch (Shape) {
    case 0:
    case 2:
        Lift = 0.0f;
        break;
    case 19:
        // Shape 19 travels Spacing units along the owner's local forward and shape 20 along its
        // local up; a negative Spacing reverses the direction.
        End = Start + Row(local, 2) * Spacing;
        break;
    case 20:
        End = Start + Row(local, 1) * Spacing;
        break;
    case 22:
        // Spacing is an absolute height here, not a distance: a start at (5, 2, 7) with Spacing 30
        // ends at (5, 30, 7).
        End = D3DXVECTOR3(Start.x, Spacing, Start.z);
        break;
    case 26:
        End = Start;
        End.y = landLevel(Start.x, Start.z, Start.y);
        CutTrajectory();
        break;
    case 28:
        End = Start;
        // Lift is added to the end height and then cleared, so that it is counted once.
        End.y = landGeometryLevel(Start.x, Start.z, Start.y) + Lift;
        Lift = 0.0f;
        CutTrajectory();
        break;
    case 32:
        End.y = landLevel(End.x, End.z, End.y);
        CutTrajectory();
        break;
    default:
        break;
    }
    Progress = 0.0f;
    // Measured last, since both the switch and the cut can move End. If End equals Start, the rate
    // is the instant one.
    ProgressRate = rateOver(Length(End - Start));
}

namespace {

// Points along a length at the spacing: at least 3, spacing shrunk to fit;
// a spacing that is zero or too fine for the point bound gives 3.
uint32_t pointsAlong(float length, float& spacing)
{
    const float steps = spacing > 0.0f ? length / spacing : INFINITY;
    // The bound is tested before the cast, so an infinite or huge step count never reaches the
    // integer conversion. Length 100 at spacing 30 gives 4 points; length 50 gives 2, which is
    // raised to 3 with the spacing reduced to about 16.7.
    uint32_t n = steps < float(enTrajectoryEffect::MAX_POINTS - 1) ? uint32_t(steps) + 1 : 0;
    if (n < 3) {
        n = 3;
        spacing = length / 3.0f;
    }
    return n;
}

} // namespace

void enTrajectoryEffect::InitializePointedLine()
{
    const D3DXVECTOR3 span = End - Start;
    // Spacing is passed by reference and may be rewritten. At least 3 points come back, so
    // dividing by n - 1 below is sound, and 4 points fall at 0, 1/3, 2/3 and 1 of the span.
    const uint32_t n = pointsAlong(Length(span), Spacing);
    allocatePoints(n);
    for (uint32_t i = 0; i < n; ++i)
        Points[i].Position = Start + span * (float(i) / float(n - 1));
}

void enTrajectoryEffect::InitializeGravityParabola()
{
    if (Shape == 5)
        End.y = Start.y;
    const D3DXVECTOR3 span = End - Start;
    const uint32_t n = pointsAlong(Length(span), Spacing);
    // Shape 6 bows upwards. Shape 5, whose End was brought to the start height, bows sideways, at
    // right angles to the flight in the ground plane.
    const D3DXVECTOR3 raise = Shape == 6 ? D3DXVECTOR3(0, 1, 0) : Normalized(D3DXVECTOR3(span.z, 0, -span.x));
    allocatePoints(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float h = 10.0f * float(i) * float(n - i) / float(n - 1);
        Points[i].Position = Start + span * (float(i) / float(n - 1)) + raise * h;
    }
    // The bow does not return to zero by itself: with 5 points the offsets are 0, 10, 15, 15 and
    // 10, so the last point is put back on End.
    Points[n - 1].Position = End;
}

void enTrajectoryEffect::InitializeSmoothFlyPath()
{
    End.y = Start.y;
    const float length = Length(End - Start);
    const D3DXVECTOR3 d = Normalized(End - Start);
    D3DXVECTOR3 side(d.z, 0, -d.x);
    const D3DXVECTOR3 f = pOwner ? Row(pOwner->LocalTransform, 2) : Row(From, 2);
    // Side is flipped when it points away from the owner's forward. Flying along +z while facing
    // -x, it changes from +x to -x, the side the owner already faces.
    if (f.z * d.x - f.x * d.z > 0.0f)
        side = -side;
    // One segment is enough because the tangents shape it: it leaves along the owner's forward and
    // arrives 20 units to the side of End, heading back across the line. CalculateIntervalsData
    // keeps these tangents for shape 21.
    allocatePoints(2);
    Points[0].Position = Start;
    Points[0].Tangent = f * length;
    Points[1].Position = End + side * 20.0f;
    Points[1].Tangent = -side * length;
}

void enTrajectoryEffect::Initialize4PointsCurve()
{
    const D3DXVECTOR3 d = Normalized(End - Start);
    const D3DXVECTOR3 side = Normalized(D3DXVECTOR3(d.z, 0, -d.x));
    const uint32_t n = 5 + uint32_t(std::rand() % 4);
    const float length = Length(End - Start);
    // The sideways swing is an eighth of the length in whole units, wrapped below 100: length 400
    // gives 50, and length 1000 gives 125, which wraps to 25. The length limit keeps the integer
    // cast in range.
    const float swing = length < 1e9f ? float(int64_t(length * 0.125f) % 100) : 0.0f;
    allocatePoints(n);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const float sign = std::rand() % 2 ? 1.0f : -1.0f;
        Points[i].Position = Start + d * (length * float(i) / float(n - 1)) + side * (swing * sign);
    }
    Points[n - 1].Position = End;
}

void enTrajectoryEffect::InitializeFromPoints(const D3DXVECTOR3* points, unsigned long count,
                                              const D3DXVECTOR3* directions)
{
    if (!points || count >= MAX_POINTS)
        count = 0;
    // Start takes the first slot, so one supplied point makes 2 in all and is padded to 3. A null
    // list or a count at the limit leaves Start alone, repeated three times.
    const uint32_t given = uint32_t(count) + 1;
    const uint32_t n = given <= 2 ? 3 : given;
    allocatePoints(n);
    Points[0].Position = Start;
    for (uint32_t i = 1; i < given; ++i)
        Points[i].Position = points[i - 1];
    // Padding repeats the last point given (the start when none was).
    for (uint32_t i = given; i < n; ++i)
        Points[i].Position = Points[given - 1].Position;
    if (!directions)
        return;
    // Created after allocatePoints, which would have freed it. The first entry is the owner's
    // forward, the next ones come from the caller, who must supply one per point, and the spare
    // entries repeat the last.
    Directions = new D3DXVECTOR3[n + 1];
    D3DXMATRIX world;
    Directions[0] = pOwner ? Row(*pOwner->getWorldTransform(&world), 2) : Row(From, 2);
    for (uint32_t i = 1; i < given; ++i)
        Directions[i] = directions[i - 1];
    for (uint32_t i = given; i <= n; ++i)
        Directions[i] = Directions[given - 1];
}

void enTrajectoryEffect::CutTrajectory()
{
    if (!pOwner)
        return;
    // A reference into the owner's command, so the result is written there and not into this
    // effect's own copy.
    int& kind = pOwner->CurrentCommand.TerrainKind;
    const enBoundingBox* box = Target ? Target->getBoundingBox() : nullptr;
    const bool cut = box && (CutType == 2 || CutType == 3);
    auto hits = [&](D3DXVECTOR3* out, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        return CutType == 2 ? box->getBBoxIntersectionPointWorld(out, &a, &b) != 0
                            : box->getPolygonIntersectionPointWorld(out, &a, &b) != 0;
    };
    if (PointCount == 0) {
        kind = inWater(End) ? 2 : 1;
        D3DXVECTOR3 hit;
        if (cut && hits(&hit, Start, End)) {
            End = hit;
            kind = 0;
        }
        return;
    }
    const D3DXVECTOR3 last = Points[PointCount - 1].Position;
    kind = inWater(last) ? 2 : 1;
    if (!cut)
        return;
    // Walks back from the end while points lie within 100 units of the original last point. The
    // loop goes on after a hit, so a hit in an earlier segment replaces it and shortens the path
    // further. Only PointCount drops; the array keeps its size.
    for (uint32_t i = PointCount - 1; i >= 1; --i) {
        if (Length(Points[i].Position - last) > 100.0f)
            break;
        D3DXVECTOR3 hit;
        if (hits(&hit, Points[i - 1].Position, Points[i].Position)) {
            PointCount = i + 1;
            Points[i].Position = hit;
            kind = 0;
        }
    }
}

void enTrajectoryEffect::CalculateIntervalsData()
{
    delete[] Intervals;
    Intervals = nullptr;
    IntervalCount = 0;
    Segment = 0;
    Progress = 0.0f;
    const uint32_t n = PointCount;
    if (n < 2)
        return;
    Intervals = new enTrajectoryIntervalData[n - 1];
    for (uint32_t i = 0; i + 1 < n; ++i) {
        Intervals[i].Length = Length(Points[i + 1].Position - Points[i].Position);
        Intervals[i].Rate = rateOver(Intervals[i].Length);
    }
    if (Shape != 21) {
        // An inner tangent is half the step between its two neighbours: points at 0, 10 and 30
        // along a line give the middle one 15. The ends have one neighbour each, so the last uses
        // half its step and the first follows the owner's forward.
        for (uint32_t i = 1; i + 1 < n; ++i)
            Points[i].Tangent = ((Points[i].Position - Points[i - 1].Position) +
                                 (Points[i + 1].Position - Points[i].Position)) * 0.5f;
        Points[n - 1].Tangent = (Points[n - 1].Position - Points[n - 2].Position) * 0.5f;
        D3DXMATRIX world;
        const D3DXVECTOR3 f = pOwner ? Row(*pOwner->getWorldTransform(&world), 2) : Row(From, 2);
        Points[0].Tangent = f * (Intervals[0].Length * 0.5f);
    }
    // A last segment of zero length, such as the padding from InitializeFromPoints leaves, is not
    // counted, though its entry stays in the array.
    IntervalCount = Intervals[n - 2].Length > 0.0f ? n - 1 : n - 2;
}

void enTrajectoryEffect::InitializeObjectRotation()
{
    if (Target)
        Target->getWorldTargettingPosition(&End);
    // Cut type 4 presents the owner's side: the direction to End is turned a quarter circle, to
    // whichever side lies closer to the owner's present forward, and End is moved there.
    if (CutType == 4 && pOwner) {
        D3DXMATRIX turn, world;
        D3DXVECTOR3 v = End - Start, side;
        D3DXMatrixRotationY(&turn, 1.5707964f);
        D3DXVec3TransformNormal(&side, &v, &turn);
        if (Dot(side, Row(*pOwner->getWorldTransform(&world), 2)) < 0.0f) {
            D3DXMatrixRotationY(&turn, -1.5707964f);
            D3DXVec3TransformNormal(&side, &v, &turn);
        }
        End = Start + side;
    }
    if (End.x == Start.x && End.z == Start.z) {
        // No way to face: the turn keeps the present orientation.
        To = From;
        SetRow(To, 3, D3DXVECTOR3(0, 0, 0), 1.0f);
        return;
    }
    uprightBasis(To, Start.x, Start.z, End.x, End.z);
}

void enTrajectoryEffect::InitializeBoneRotation()
{
    if (Target)
        Target->getWorldTargettingPosition(&End);
    if (pOwner) {
        D3DXMATRIX world, inverse;
        pOwner->getWorldTransform(&world);
        D3DXMatrixInverse(&inverse, nullptr, &world);
        // End is now in the owner's own space, which is why Start becomes the origin: End itself
        // is the direction to turn to.
        D3DXVec3TransformCoord(&End, &End, &inverse);
    }
    Start = D3DXVECTOR3(0, 0, 0);
    switch (Shape) {
    case 15: {
        uprightBasis(To, 0.0f, 0.0f, End.x, End.z);
        // A forward z above 0.99, within about 8 degrees of straight ahead, snaps to no turn at
        // all.
        if (To._33 > 0.99f) {
            SetRow(To, 0, D3DXVECTOR3(1, 0, 0), 0.0f);
            SetRow(To, 2, D3DXVECTOR3(0, 0, 1), 0.0f);
        }
        D3DXMATRIX local = pOwner ? pOwner->LocalTransform : From;
        SetRow(local, 3, D3DXVECTOR3(0, 0, 0), 1.0f);
        D3DXMATRIX turned;
        // The turn is applied in the bone's own space and then carried through its local rotation,
        // so To ends up in the same space as From.
        D3DXMatrixMultiply(&turned, &To, &local);
        To = turned;
        break;
    }
    case 14: {
        // Dropping x leaves pitch alone. A forward of (0, 0.6, 0.8) pairs with an up of (0, 0.8,
        // -0.6), keeping the two at right angles.
        const D3DXVECTOR3 f = Normalized(D3DXVECTOR3(0, End.y, End.z));
        D3DXMatrixIdentity(&To);
        SetRow(To, 1, D3DXVECTOR3(0, f.z, -f.y), 0.0f);
        SetRow(To, 2, f, 0.0f);
        break;
    }
    case 17:
        D3DXMatrixIdentity(&To);
        break;
    default:
        break;
    }
}

void enTrajectoryEffect::InitializeBoneMove()
{
    D3DXMATRIX back;
    // The offset is multiplied in before From, so the bone backs away by Spacing along its own z
    // axis and not its parent's.
    D3DXMatrixTranslation(&back, 0.0f, 0.0f, -Spacing);
    D3DXMatrixMultiply(&To, &back, &From);
    Progress = 0.0f;
    // Speed acts as a duration here: a value of 0.5 gives a rate of 4, so Progress would cover 2
    // in that half second.
    ProgressRate = Speed > 0.0f ? 2.0f / Speed : INSTANT_RATE;
}

void enTrajectoryEffect::CalculateRotationLerpSpeed()
{
    const float c = Clamp(Dot(Row(From, 2), Row(To, 2)), -1.0f, 1.0f);
    // Forwards within about 2.6 degrees count as already aligned, and Progress starts complete.
    // Returning here also keeps the division below away from an angle of zero.
    if (c >= 0.999f) {
        Progress = 1.0f;
        ProgressRate = INSTANT_RATE;
        return;
    }
    Progress = 0.0f;
    ProgressRate = Speed / std::acos(c);
}

} // namespace Windows
