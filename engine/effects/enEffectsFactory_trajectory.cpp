// The factory's trajectories: the types of class 5 from their record, and
// the ones built in code, turning a node to face its target and the
// camera's flights.
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The mover drives a unit along its path: a class of its own, not a
// trajectory, built by the unit models' routines.
const EN_EFFECT_TYPE MOVER_TYPE = 7;
const EN_EFFECT_TYPE CAMERA_FLIGHT_TYPE = 64;
// Radians per second of the turn towards the target.
const float FACING_RATE = 1.0471976f;

// Runs the creation with the owner's command target cleared, as the
// camera's flights go to a point, never to a node.
class TargetCleared {
public:
    explicit TargetCleared(enTransform* owner) : command(owner->CurrentCommand), saved(command.Target)
    {
        command.Target = nullptr;
    }
    ~TargetCleared() { command.Target = saved; }
    TargetCleared(const TargetCleared&) = delete;
    TargetCleared& operator=(const TargetCleared&) = delete;

private:
    enCommandData& command;
    enTransform* saved;
};

} // namespace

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
        return nullptr;
    const enEffectParameters zero;
    const enEffectParameters& cells = params ? *params : zero;
    const enCommandData& command = owner->CurrentCommand;
    auto* effect = new enTrajectoryEffect();
    effect->nEffectType = type;
    effect->Initialize(start, &command.Point, cells.Value1, cells.Value2, record->Trajectory, owner, command.Target,
                       command.Path, (unsigned long)(command.PathCount > 0 ? command.PathCount : 0), cells.Value3,
                       command.Path2);
    AddInterpolantsToEffect(effect, 0.0f);
    AddAdditionalEffectsToEffect(effect);
    return effect;
}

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
        start._41 = command.Point.x;
        start._42 = command.Point.y;
        start._43 = command.Point.z;
        TargetCleared cleared(owner);
        return CreateTrajectoryEffect(type, owner, &copy, &start);
    }
    if (const auto* camera = dynamic_cast<const enCamera*>(owner)) {
        const D3DXVECTOR3 point = command.Point;
        camera->getPointForCenteringOnPosition(&command.Point, &point);
    }
    D3DXVECTOR3 here;
    owner->getWorldPosition(&here);
    const D3DXVECTOR3 way = command.Point - here;
    copy.Value1 *= 1.0f + D3DXVec3Length(&way) / 400.0f;
    TargetCleared cleared(owner);
    return CreateTrajectoryEffect(type, owner, &copy, nullptr);
}

} // namespace Windows
