// The camera's own instructions (435 to 452): the steps of its command
// scripts that pick one unit of the shown command, fly to a viewpoint near
// it, look at it, follow it and let it go. Several choose by rand(), so a
// command is shown differently each time.
#include <cmath>
#include <cstdlib>

#include "engine/effects/enCamera.h"
#include "engine/scene/enEffectParameters.h"

namespace Windows {

namespace {

const EN_EFFECT_TYPE CAMERA_FLIGHT = 64;   // a flight to the command's Point, ending at Point2's angles
const EN_EFFECT_TYPE STRAIGHT_FLIGHT = 39; // a straight trajectory to the command's Point

D3DXVECTOR3 worldPosition(const enTransform* node)
{
    D3DXVECTOR3 p;
    node->getWorldPosition(&p);
    return p;
}

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

D3DXVECTOR3 row(const D3DXMATRIX& m, int r)
{
    return D3DXVECTOR3(m(r, 0), m(r, 1), m(r, 2));
}

// A sign drawn from rand(): an even value is negative.
float drawnSign()
{
    return std::rand() % 2 == 0 ? -1.0f : 1.0f;
}

} // namespace

// Flies to a viewpoint around one unit of the command, looking at it.
enWait enCamera::flyAroundUnit(EN_EFFECT_TYPE type)
{
    enCommandData& command = CurrentCommand;
    setActor(type == 435 ? command.Target : command.Executor);
    if (!Actor)
        return enWait();
    static const D3DXVECTOR3 offsets[3] = {{50, 100, -150}, {150, 100, -50}, {-150, 100, 150}};
    const D3DXVECTOR3 eye = offsets[std::rand() % 3];
    const D3DXVECTOR3 origin(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX look, actorWorld, m;
    D3DXMatrixLookAtLH(&look, &eye, &origin, &up);
    D3DXMatrixInverse(&look, nullptr, &look);
    Actor->getWorldTransform(&actorWorld);
    D3DXMatrixMultiply(&m, &look, &actorWorld);
    command.Point = row(m, 3);
    eulerFromMatrix(&m, &command.Point2);
    enEffectParameters flight;
    flight.Value1 = distance(worldPosition(this), worldPosition(Actor));
    return apiAddEffect(CAMERA_FLIGHT, &flight);
}

// A short straight flight; the command itself is left as it was.
enWait enCamera::flyAside()
{
    if (std::rand() % 3 == 0)
        return enWait();
    const enCommandData saved = CurrentCommand;
    enEffectParameters flight;
    flight.Value1 = 50.0f;
    flight.Value2 = 1000.0f;
    flight.Value3 = 0.0f;
    D3DXVECTOR3 p = worldPosition(this);
    switch (std::rand() % 3) {
    case 0:
        p.x += 10.0f;
        p.y += float(50 + std::rand() % 100);
        break;
    case 1: {
        const float dx = float(50 + std::rand() % 140);
        p.x += drawnSign() * dx;
        const float dz = float(50 + std::rand() % 140);
        p.z += drawnSign() * dz;
        p.y += 10.0f;
        break;
    }
    default: {
        if (!Actor)
            return enWait();
        const D3DXVECTOR3 actor = worldPosition(Actor);
        D3DXVECTOR3 away = actor - p;
        D3DXVec3Normalize(&away, &away);
        p = actor - away * 80.0f;
        break;
    }
    }
    CurrentCommand.Point = p;
    CurrentCommand.Target = nullptr;
    const enWait result = apiAddEffect(STRAIGHT_FLIGHT, &flight);
    CurrentCommand = saved;
    return result;
}

enWait enCamera::startKeepDistance()
{
    if (std::rand() % 2 != 0 || !Actor)
        return enWait();
    KeepDistance = 1;
    actorPrevPos = worldPosition(Actor);
    actorDistance = distance(worldPosition(this), actorPrevPos);
    static const float ratios[4] = {1.0f, 0.3f, 1.5f, 0.7f};
    keepDistanceParallelRatio = ratios[std::rand() % 4];
    return enWait();
}

enWait enCamera::startFirstPerson()
{
    if (std::rand() % 3 != 0 || !Actor)
        return enWait();
    isFPS = 1;
    TurnToTarget = 0;
    KeepDistance = 0;
    keepDistanceParallelRatio = 1.0f;
    D3DXVECTOR3 p = worldPosition(Actor);
    p.y += 65.0f;
    setLocalPosition(&p);
    return enWait();
}

// Up to 400, looking down at 45 degrees along the present heading, so that
// the look target is in the middle of the view.
enWait enCamera::flyToOverview()
{
    if (std::rand() % 3 != 0 || !LookTarget)
        return enWait();
    D3DXMATRIX world;
    getWorldTransform(&world);
    D3DXVECTOR3 c = row(world, 3);
    c.y = 400.0f;
    D3DXVECTOR3 s = row(world, 0);
    s.y = 0.0f;
    D3DXVec3Normalize(&s, &s);
    D3DXMATRIX turn;
    D3DXMatrixRotationAxis(&turn, &s, 0.7853982f);
    const D3DXVECTOR3 straightUp(0, 1, 0);
    D3DXVECTOR3 u, f;
    D3DXVec3TransformNormal(&u, &straightUp, &turn);
    D3DXVec3Cross(&f, &s, &u);
    D3DXMATRIX m;
    InitializeMatrix2(&m, &s, &u, &f);
    m._41 = c.x;
    m._42 = c.y;
    m._43 = c.z;
    D3DXMATRIX saved = LocalTransform;
    setLocalTransform(&m);
    D3DXVECTOR3 p;
    getPointForCenteringOnTransform(&p, LookTarget);
    setLocalTransform(&saved);
    setActor(nullptr);
    setLookTarget(nullptr);
    isFPS = 0;
    CurrentCommand.Point = p;
    eulerFromMatrix(&m, &CurrentCommand.Point2);
    enEffectParameters flight;
    flight.Value1 = distance(worldPosition(this), p);
    return apiAddEffect(CAMERA_FLIGHT, &flight);
}

enWait enCamera::apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params)
{
    enCommandData& command = CurrentCommand;
    switch (type) {
    case 435:
    case 446:
        return flyAroundUnit(type);
    case 436:
    case 443: {
        setLookTarget(type == 436 ? command.Target : command.Executor);
        if (!LookTarget)
            return enWait();
        TurnToTarget = 1;
        D3DXMATRIX world;
        getWorldTransform(&world);
        prevCamForward = row(world, 2);
        return enWait();
    }
    case 438:
        TrackingOn = 1;
        return enWait();
    case 439:
        TrackingOn = 0;
        isFPS = 0;
        setActor(nullptr);
        setLookTarget(nullptr);
        return enWait();
    case 440:
        return flyAside();
    case 441:
        return startKeepDistance();
    case 442:
        KeepDistance = 0;
        return enWait();
    case 444:
        return enWait(ENWAIT_TARGET);
    case 445:
        return enWait(ENWAIT_SHOT);
    case 447:
        return startFirstPerson();
    case 448:
        if (std::rand() % 2 != 0)
            return enWait();
        return apiAddEffect(443, nullptr);
    case 449:
        return flyToOverview();
    case 451:
        return apiAddEffect(std::rand() % 2 == 0 ? 435 : 446, nullptr);
    case 452:
        if (Actor && Actor == command.Target)
            apiAddEffect(436, nullptr);
        else if (Actor && Actor == command.Executor)
            apiAddEffect(443, nullptr);
        return enWait();
    default:
        return enTransform::apiAddEffect(type, params);
    }
}

} // namespace Windows
