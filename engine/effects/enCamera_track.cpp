// The camera's frame: shake, its node update and the tracking steps that
// turn it towards a target, keep its distance from a unit or ride behind a
// shot.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "include/XSmartLog.h"

namespace Windows {

// Static, so every camera shares it. It holds the forward that the last turning step eased to,
// which can be ahead of the direction shown. It has to be set to the present heading when
// TurnToTarget is switched on, or the first turn starts from an old direction.
D3DXVECTOR3 enCamera::prevCamForward{0, 0, 0};
D3DXVECTOR3 enCamera::actorPrevPos{0, 0, 0};
float enCamera::actorDistance = 0.0f;
float enCamera::keepDistanceParallelRatio = 0.0f;
int enCamera::isFPS = 0;

namespace {

const float ONE_DEGREE = 0.017453292f;

float Uniform()
{
    return float(double(std::rand()) / 2147483648.0);
}

// A row that holds a direction takes w = 0 and the position row takes w = 1, since D3DX multiplies
// row vectors from the left and keeps the translation in the fourth row.
void Row(D3DXMATRIX* m, int row, const D3DXVECTOR3& v, float w)
{
    (*m)(row, 0) = v.x;
    (*m)(row, 1) = v.y;
    (*m)(row, 2) = v.z;
    (*m)(row, 3) = w;
}

D3DXMATRIX Placement(const D3DXVECTOR3& right, const D3DXVECTOR3& up, const D3DXVECTOR3& forward,
                     const D3DXVECTOR3& position)
{
    D3DXMATRIX m;
    Row(&m, 0, right, 0.0f);
    Row(&m, 1, up, 0.0f);
    Row(&m, 2, forward, 0.0f);
    Row(&m, 3, position, 1.0f);
    return m;
}

D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, const D3DXMATRIX& rotation)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &rotation);
    return out;
}

// The new node gains its reference before the old one loses its own, so putting the same node into
// its slot again cannot drop the count to zero in between. Either node may be null.
void Replace(enTransform** slot, enTransform* node)
{
    if (node)
        intrusive_ptr_add_ref(node);
    if (*slot)
        intrusive_ptr_release(*slot);
    *slot = node;
}

} // namespace

D3DXVECTOR3* position_rand(D3DXVECTOR3* out, const D3DXVECTOR3* min, const D3DXVECTOR3* max)
{
    out->x = min->x + Uniform() * (max->x - min->x);
    out->y = min->y + Uniform() * (max->y - min->y);
    out->z = min->z + Uniform() * (max->z - min->z);
    return out;
}

float interval_rand(float a, float b)
{
    return a + Uniform() * (b - a);
}

// Builds the quaternion without trigonometry: s is twice the cosine of half the angle, so the
// cross product divided by s has the length of the half-angle sine. For directions 90 degrees
// apart the dot product is 0, s is 1.414, and both w and the axis length come to 0.707. The max()
// guards the root against a dot product rounded to just below -1.
D3DXQUATERNION* RotationArc(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    D3DXVECTOR3 f, t, axis;
    D3DXVec3Normalize(&f, from);
    D3DXVec3Normalize(&t, to);
    const float s = std::sqrt(std::max(0.0f, 2.0f * (1.0f + D3DXVec3Dot(&f, &t))));
    // Here s is close to zero and dividing by it would blow up. The helper axis is picked away
    // from f, so that their cross product keeps a usable length.
    if (s < 1e-6f) {
        // Opposite directions: half a turn about any axis at right angles.
        const D3DXVECTOR3 other = std::fabs(f.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
        D3DXVec3Cross(&axis, &f, &other);
        D3DXVec3Normalize(&axis, &axis);
        *out = D3DXQUATERNION(axis.x, axis.y, axis.z, 0.0f);
        return out;
    }
    D3DXVec3Cross(&axis, &f, &t);
    *out = D3DXQUATERNION(axis.x / s, axis.y / s, axis.z / s, s * 0.5f);
    return out;
}

void enCamera::setActor(enTransform* node)
{
    Replace(&Actor, node);
}

void enCamera::setLookTarget(enTransform* node)
{
    Replace(&LookTarget, node);
}

void enCamera::hangOn(enTransform* node)
{
    // The node left is not kept as the parent: no reference is held on it.
    pParent = nullptr;
    Replace(&pOwner, node);
}

void enCamera::shake(float duration, float amplitude)
{
    if (enEngine::theEngine && enEngine::theEngine->Params.DisableShake)
        return;
    // A shake started during another replaces its time and strength. ShakeOffset is left alone on
    // purpose: processShake still has to subtract it from the position.
    ShakeTimeLeft = ShakeDuration = duration;
    ShakeAmplitude = amplitude;
}

// Takes the previous offset out before adding a new one, so the shaking does not make the camera
// drift.
void enCamera::processShake(float dt)
{
    if (ShakeTimeLeft <= 0.0f)
        return;
    D3DXVECTOR3 pos;
    getWorldPosition(&pos);
    pos -= ShakeOffset;
    ShakeTimeLeft -= dt;
    // When the time runs out the last offset stays; the next shake's first
    // step takes it out.
    if (ShakeTimeLeft <= 0.0f || ShakeDuration <= 0.0f)
        return;
    // The range shrinks linearly with the time left: with a duration of 2, an amplitude of 10 and
    // 0.5 left, each axis is drawn within 2.5 of the unshaken position.
    const float k = ShakeTimeLeft / ShakeDuration * ShakeAmplitude;
    const D3DXVECTOR3 lo(-k, -k, -k), hi(k, k, k);
    position_rand(&ShakeOffset, &lo, &hi);
    const D3DXVECTOR3 shaken = pos + ShakeOffset;
    setLocalPosition(&shaken);
}

// isFPS keeps its value, but apiUpdate looks at it only while TrackingOn is set and there is an
// Actor.
void enCamera::resetTrackerData()
{
    KeepDistance = 0;
    TrackingOn = 0;
    TurnToTarget = 0;
    setActor(nullptr);
    setLookTarget(nullptr);
}

// Rides on the shot while looking at the unit that fired it. Keeping distance is switched off
// because it would write the position too. TrackingOn is not set here, and until it is set the
// steps do not run.
void enCamera::bindToBullet(enEffect* shot)
{
    setActor(shot);
    setLookTarget(CurrentCommand.Executor);
    TurnToTarget = 1;
    D3DXMATRIX world;
    getWorldTransform(&world);
    prevCamForward = D3DXVECTOR3(world._31, world._32, world._33);
    isFPS = 1;
    KeepDistance = 0;
    keepDistanceParallelRatio = 1.0f;
    if (shot) {
        D3DXVECTOR3 p;
        shot->getWorldPosition(&p);
        setLocalPosition(&p);
    }
    actorDistance = 0.0f;
}

int enCamera::apiUpdate(float dt)
{
    if (pOwner && pOwner->bDeath) {
        // Off a node that died, where it was.
        D3DXMATRIX world;
        // The world placement has to be read while the owner is still attached; once detached, the
        // camera takes it as its local transform and stays where it was.
        getWorldTransform(&world);
        hangOn(nullptr);
        setLocalTransform(&world);
    }
    processShake(dt);
    enTransform::apiUpdate(dt); // a camera never dies
    refreshViewMatrix();
    // The order matters: turning rewrites the whole transform at the present position, while the
    // two later steps set just the position. When both of those are active, riding has the last
    // word.
    if (TrackingOn) {
        if (TurnToTarget && LookTarget)
            stepTurnToTarget();
        if (KeepDistance && Actor)
            stepKeepDistance();
        if (isFPS == 1 && Actor)
            stepFirstPerson();
    }
    UpdateClipPlanes();
    return 0;
}

int enCamera::Draw()
{
    // Nothing of its own to draw: only the child effects are rendered.
    ShadingGroup.PrimCount = 0;
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

// Turns in two stages: an eased forward f1 that is remembered for the next frame, and a limited
// one that is shown when f1 is too far from the last. With the target 30 degrees off, f1 moves 3
// degrees and is stored, while the view is placed 1 degree from the old forward.
void enCamera::stepTurnToTarget()
{
    D3DXVECTOR3 eye, target, f;
    getWorldPosition(&eye);
    LookTarget->getWorldPosition(&target);
    const D3DXVECTOR3 toTarget = target - eye;
    D3DXVec3Normalize(&f, &toTarget);
    const D3DXVECTOR3 p = prevCamForward, up(0, 1, 0);

    // A tenth of the way from the last forward towards the target.
    D3DXQUATERNION arc, step;
    const D3DXQUATERNION identity(0, 0, 0, 1);
    RotationArc(&arc, &p, &f);
    D3DXQuaternionSlerp(&step, &identity, &arc, 0.1f);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &step);
    const D3DXVECTOR3 f1 = Rotated(p, rotation);
    D3DXVECTOR3 s, u;
    // Up cross forward gives the right-hand side in this left-handed system: (0,1,0) and (0,0,1)
    // give (1,0,0).
    D3DXVec3Cross(&s, &up, &f1);
    D3DXVec3Normalize(&s, &s);
    D3DXVec3Cross(&u, &f1, &s);
    D3DXMATRIX m = Placement(s, u, f1, eye);
    prevCamForward = f1;

    // What is shown turns at most one degree a frame.
    if (D3DXVec3Dot(&p, &f1) < std::cos(ONE_DEGREE)) {
        D3DXVECTOR3 axis, s2, u2;
        D3DXVec3Cross(&axis, &p, &f1);
        const float axisLength = D3DXVec3Length(&axis);
        if (axisLength < 0.005f)
            XSmartLog::WriteWarning("Critical axis:%f", double(axisLength));
        D3DXVec3Normalize(&axis, &axis);
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &axis, ONE_DEGREE);
        const D3DXVECTOR3 f2 = Rotated(p, turn);
        if (std::fabs(f2.y) > 0.95f)
            XSmartLog::WriteWarning("Critical forward.y:%f", double(f2.y));
        // The side comes from the eased frame's own up vector, not from the world's, so it stays
        // nearly at right angles to f2 even when the view is steep.
        D3DXVec3Cross(&s2, &u, &f2);
        const float sideLength = D3DXVec3Length(&s2);
        if (sideLength < 0.05f)
            XSmartLog::WriteWarning("Critical side:%f", double(sideLength));
        D3DXVec3Normalize(&s2, &s2);
        D3DXVec3Cross(&u2, &f2, &s2);
        m = Placement(s2, u2, f2, eye);
    }
    setLocalTransform(&m);
}

// Shifts the camera by a share of the unit's movement, then puts it back at actorDistance on the
// line to the unit. With a ratio of 1 it moves in parallel; with 0.3 and a move of 10 it shifts by
// 3 first, so its angle to the unit changes. actorPrevPos and actorDistance must be set before the
// first step.
void enCamera::stepKeepDistance()
{
    D3DXVECTOR3 c, a, n;
    getWorldPosition(&c);
    Actor->getWorldPosition(&a);
    c += (a - actorPrevPos) * keepDistanceParallelRatio;
    actorPrevPos = a;
    const D3DXVECTOR3 toActor = a - c;
    D3DXVec3Normalize(&n, &toActor);
    const D3DXVECTOR3 placed = a - n * actorDistance;
    setLocalPosition(&placed);
}

void enCamera::stepFirstPerson()
{
    D3DXMATRIX world;
    Actor->getWorldTransform(&world);
    D3DXVECTOR3 f(world._31, world._32, world._33);
    // Without a usable forward axis the camera stays where it is.
    if (D3DXVec3Dot(&f, &f) <= 0.1f)
        return;
    // Flattening the heading keeps the camera at the unit's own height, even when the unit is
    // tilted.
    f.y = 0.0f;
    D3DXVec3Normalize(&f, &f);
    const D3DXVECTOR3 behind = D3DXVECTOR3(world._41, world._42, world._43) - f * RIDE_DISTANCE;
    setLocalPosition(&behind);
}

} // namespace Windows
