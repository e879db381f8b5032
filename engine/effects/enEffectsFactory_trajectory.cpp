// The factory's trajectories: the types of class 5 from their record, and
// the ones built in code: gun bones aiming and recoiling, turning a node to
// face its target and the camera's flights.
#include <cmath>

#include "Shared/Elements/QVAssert.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The mover drives a unit along its path: a class of its own, not a
// trajectory.
const EN_EFFECT_TYPE MOVER_TYPE = 7;
// These numbers must agree with the constants that createInlineEffect switches on, or a type would
// reach its routine and take the wrong branch there.
const EN_EFFECT_TYPE CAMERA_FLIGHT_TYPE = 64;
const EN_EFFECT_TYPE GUN_AIM_TILTED_TYPE = 56;
const EN_EFFECT_TYPE GUN_TRAJECTORY_TYPE = 41;
// The bone type that gunOf searches first, using the block's bone number.
const int GUN_BONE = 8;
// Radians per second of the turn towards the target.
const float FACING_RATE = 1.0471976f;

// Runs the creation with the owner's command target cleared, as the
// camera's flights go to a point, never to a node.
class TargetCleared {
public:
    // The owner must not be null, as it is dereferenced at once. The change is made in the owner's
    // live command, not in a copy, so the owner has to outlive this object.
    explicit TargetCleared(enTransform* owner) : command(owner->CurrentCommand), saved(command.Target)
    {
        command.Target = nullptr;
    }
    // Puts the target back on every way out of the scope. In a return statement the creation call
    // is finished before this runs, so it still sees the cleared target.
    ~TargetCleared() { command.Target = saved; }
    // A copy would write the saved target back a second time, possibly over a newer one.
    TargetCleared(const TargetCleared&) = delete;
    TargetCleared& operator=(const TargetCleared&) = delete;

private:
    // Must stay declared before saved: members are initialized in declaration order, and saved is
    // read through this reference.
    enCommandData& command;
    enTransform* saved;
};

// The gun under a bone: its gun bone of the block's number, else the first
// of the other gun type; null when it has none.
enBoneTransform* gunOf(enTransform* owner, const enEffectParameters& cells, int otherType)
{
    // The cast also gives null for a null owner, which createGunTrajectory relies on as its owner
    // check.
    auto* bone = dynamic_cast<enBoneTransform*>(owner);
    if (!bone)
        return nullptr;
    // A negative BoneNumber means none was given and goes straight to the fallback. With
    // BoneNumber 2, bone type 8 is searched for number 2 first, then otherType for number 0.
    enBoneTransform* gun =
        cells.BoneNumber >= 0 ? bone->FindChildren(GUN_BONE, (unsigned long)cells.BoneNumber) : nullptr;
    return gun ? gun : bone->FindChildren(otherType, 0);
}

// Transforms as a direction, so the length is kept. A positive angle turns +z towards -y.
D3DXVECTOR3 turnedAboutX(const D3DXVECTOR3& v, float angle)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationX(&turn, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &turn);
    return out;
}

} // namespace

// Creates a trajectory from the record and the owner's command. The owner is checked before the
// mover is split off, since both draw on that command. The effect is not attached here; the owner
// is passed to Initialize instead.
enEffect* enEffectsFactory::CreateTrajectoryEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params,
                                                   const D3DXMATRIX* start)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    if (!owner) {
        XSmartLog::WriteError("Trajectory of effect type %d needs an owner: nothing is created", type);
        return nullptr;
    }
    if (type == MOVER_TYPE)
        return CreateMover(owner, params);
    const enEffectParameters zero;
    const enEffectParameters& cells = params ? *params : zero;
    const enCommandData& command = owner->CurrentCommand;
    auto* effect = new enTrajectoryEffect();
    effect->nEffectType = type;
    // A negative PathCount becomes 0 before the cast, as -1 would otherwise turn into a huge
    // unsigned number.
    effect->Initialize(start, &command.Point, cells.Value1, cells.Value2, record->Trajectory, owner, command.Target,
                       command.Path, (unsigned long)(command.PathCount > 0 ? command.PathCount : 0), cells.Value3,
                       command.Path2);
    AddInterpolantsToEffect(effect, 0.0f);
    AddAdditionalEffectsToEffect(effect);
    return effect;
}

// Turns a gun bone about its x axis until it points at the target's height. The goal is computed
// in the gun's parent frame, because the trajectory starts from the gun's local transform.
enEffect* enEffectsFactory::createGunAim(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    if (!owner) {
        XSmartLog::WriteError("Effect type %d needs an owner: nothing is created", type);
        return nullptr;
    }
    const enEffectParameters zero;
    const enEffectParameters& cells = params ? *params : zero;
    D3DXMATRIX start, goal;
    owner->getMemberLocalTransform(&start);
    // Start and goal are equal by default, so without a gun the trajectory has nothing to turn and
    // hangs on the owner.
    goal = start;
    enTransform* turned = owner;
    enBoneTransform* gun = gunOf(owner, cells, ENBT_GUN_SECOND);
    enTransform* target = owner->CurrentCommand.Target;
    if (!gun) {
        QV_assert_failed("0 && \"No gun in BoneTransform!!!\"", "enEffectsFactory", __LINE__);
    } else if (!target) {
        XSmartLog::WriteWarning("Gun aim of effect type %d without a target: the gun stays", type);
        gun->getMemberLocalTransform(&start);
        goal = start;
        turned = gun;
    } else {
        // The frame the gun's local transform lives in, and the target in it.
        D3DXMATRIX aim, world, local, inverse, frame;
        target->getWorldTargettingTransform(&aim);
        gun->getWorldTransform(&world);
        gun->getMemberLocalTransform(&local);
        D3DXMatrixInverse(&inverse, nullptr, &local);
        // With row vectors world = local * frame, so frame = inverse(local) * world. If the gun is
        // 2 along x locally and 10 in the world, with no rotation, the frame is at 8.
        D3DXMatrixMultiply(&frame, &inverse, &world);
        D3DXMatrixInverse(&inverse, nullptr, &frame);
        const D3DXVECTOR3 at(aim._41, aim._42, aim._43);
        D3DXVECTOR3 p, d;
        D3DXVec3TransformCoord(&p, &at, &inverse);
        // Dropping x leaves pure elevation, and the absolute z keeps the gun from tipping over
        // backwards. A target at (3, 2, -4) gives (0, 2, 4), normalized to about (0, 0.447,
        // 0.894).
        const D3DXVECTOR3 flat(0.0f, p.y, std::fabs(p.z));
        D3DXVec3Normalize(&d, &flat);
        if (type == GUN_AIM_TILTED_TYPE && cells.Value2 > 0.0f) {
            // Of the two tilts the one that points higher in the world.
            const float a = 3.14f / (cells.Value2 * 0.5f);
            const D3DXVECTOR3 up = turnedAboutX(d, a), down = turnedAboutX(d, -a);
            D3DXVECTOR3 upWorld, downWorld;
            D3DXVec3TransformNormal(&upWorld, &up, &frame);
            D3DXVec3TransformNormal(&downWorld, &down, &frame);
            // The comparison is strict, so equal heights choose the downward candidate.
            d = upWorld.y > downWorld.y ? up : down;
        }
        const D3DXVECTOR3 x(1, 0, 0);
        D3DXVECTOR3 u;
        // As d has no x part, the result is perpendicular to both: d = (0, 0, 1) gives u = (0, 1,
        // 0), and the goal is then the identity.
        D3DXVec3Cross(&u, &d, &x);
        D3DXVec3Normalize(&u, &u);
        start = local;
        // The rows are the gun's x, up and forward axes. The last row is zero, so the goal
        // describes a rotation without an offset.
        goal = D3DXMATRIX(1, 0, 0, 0, u.x, u.y, u.z, 0, d.x, d.y, d.z, 0, 0, 0, 0, 1);
        turned = gun;
    }
    auto* effect = new enTrajectoryEffect();
    effect->Initialize(&start, &goal, cells.Value1);
    effect->nEffectType = type;
    // The effect hangs on the node it turns: the gun if one was found, otherwise the owner.
    factory_detail::attach(effect, turned);
    return effect;
}

// Finds the gun under the owner and runs the record's trajectory on it. The two types differ in
// the fallback bone type: 41 takes ENBT_GUN_THIRD, 57 takes ENBT_GUN_SECOND.
enEffect* enEffectsFactory::createGunTrajectory(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    const enEffectParameters zero;
    enBoneTransform* gun = gunOf(owner, params ? *params : zero,
                                 type == GUN_TRAJECTORY_TYPE ? ENBT_GUN_THIRD : ENBT_GUN_SECOND);
    if (!gun)
        return nullptr;
    enTransform* host = gun->CurrentCommand.Host;
    // CreateTrajectoryEffect reads the command of the node it is given, here the gun, so the
    // owner's point, target and path must be copied over first. The gun keeps its own host, and
    // its command is set to none.
    gun->CurrentCommand = owner->CurrentCommand;
    gun->CurrentCommand.Host = host;
    gun->CurrentCommand.Command = ENCT_NONE;
    return CreateTrajectoryEffect(type, gun, params, nullptr);
}

// Turns the owner from its current world orientation to face its target's position at the moment
// of creation; a target that moves later does not change the goal.
enEffect* enEffectsFactory::createFacingTrajectory(EN_EFFECT_TYPE type, enTransform* owner)
{
    if (!owner || !owner->CurrentCommand.Target) {
        XSmartLog::WriteError("Effect type %d needs an owner with a target: nothing is created", type);
        return nullptr;
    }
    D3DXMATRIX world, facing;
    owner->getWorldTransform(&world);
    D3DXVECTOR3 here, there;
    owner->getWorldPosition(&here);
    owner->CurrentCommand.Target->getWorldPosition(&there);
    D3DXVECTOR3 f = there - here, s, u;
    D3DXVec3Normalize(&f, &f);
    const D3DXVECTOR3 up(0, 1, 0);
    // Builds the side and up axes around the forward direction. A target along +x gives f = (1, 0,
    // 0), s = (0, 0, -1) and u = (0, 1, 0). The cross product needs a forward direction that is
    // not vertical.
    D3DXVec3Cross(&s, &up, &f);
    D3DXVec3Normalize(&s, &s);
    D3DXVec3Cross(&u, &f, &s);
    facing = D3DXMATRIX(s.x, s.y, s.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, 0, 0, 0, 1);
    auto* effect = new enTrajectoryEffect();
    effect->Initialize(&world, &facing, FACING_RATE);
    effect->nEffectType = type;
    factory_detail::attach(effect, owner);
    return effect;
}

// Type 64 flies from a start matrix built out of the command; the other type starts without one
// and adapts its Value1 to the distance. Both adjust a copy of the block, so the caller's values
// stay unchanged.
enEffect* enEffectsFactory::createCameraFlight(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    if (!owner) {
        XSmartLog::WriteError("Effect type %d needs an owner: nothing is created", type);
        return nullptr;
    }
    enEffectParameters copy = params ? *params : enEffectParameters();
    enCommandData& command = owner->CurrentCommand;
    if (type == CAMERA_FLIGHT_TYPE) {
        if (copy.Value1 == 0.0f)
            copy.Value1 = 600.0f;
        D3DXMATRIX start;
        D3DXMatrixRotationYawPitchRoll(&start, command.Point2.y, command.Point2.x, 0.0f);
        // The translation is written after the rotation call, which fills the whole matrix and
        // would otherwise erase it.
        start._41 = command.Point.x;
        start._42 = command.Point.y;
        start._43 = command.Point.z;
        TargetCleared cleared(owner);
        return CreateTrajectoryEffect(type, owner, &copy, &start);
    }
    if (const auto* camera = dynamic_cast<const enCamera*>(owner)) {
        // The point is copied first because the call writes its result into command.Point. The
        // changed point stays in the owner's command after this method returns.
        const D3DXVECTOR3 point = command.Point;
        camera->getPointForCenteringOnPosition(&command.Point, &point);
    }
    D3DXVECTOR3 here;
    owner->getWorldPosition(&here);
    const D3DXVECTOR3 way = command.Point - here;
    // Value1 grows with the distance to the point, after any camera correction: a Value1 of 100
    // over 800 units becomes 100 * (1 + 2) = 300, and at distance 0 it is unchanged.
    copy.Value1 *= 1.0f + D3DXVec3Length(&way) / 400.0f;
    TargetCleared cleared(owner);
    return CreateTrajectoryEffect(type, owner, &copy, nullptr);
}

} // namespace Windows
