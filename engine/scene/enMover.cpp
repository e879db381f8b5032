/*
 * Advances a transform along a list of points by spending each frame's time on straight legs and
 * corner arcs. Initialize has to run first: it takes over the list and sets the direction and
 * speed. apiUpdate then loops, and a pass either uses up the remaining time or consumes part of it
 * and goes on to the next leg. Position, Direction, the arc fields and NextTurnBends carry the
 * state between passes, and placeOwner writes the result to the owner once per frame.
 */
#include "engine/scene/enMover.h"

#include <cmath>

#include "engine/core/terrain/enMap.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

namespace {

D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

float length(const D3DXVECTOR3& v)
{
    return D3DXVec3Length(&v);
}

} // namespace

void enMover::Initialize(std::list<D3DXVECTOR3>* points, float speed)
{
    // The mover owns the list and deletes it, so it must come from new. Passing the list it
    // already holds is allowed and must not free it.
    if (PathPoints != points)
        delete PathPoints;
    PathPoints = points;
    D3DXVECTOR3 p(0, 0, 0);
    if (pOwner)
        pOwner->getLocalPosition(&p);
    // The path lies at height 0, so distances are measured on the ground plane.
    p.y = 0.0f;
    // A point the unit stands on, or one that repeats the point before it,
    // gives no way to face: driven at, it would leave the unit standing
    // with no direction until one frame's step passed the whole next leg.
    if (PathPoints) {
        D3DXVECTOR3 last = p;
        for (auto it = PathPoints->begin(); it != PathPoints->end();) {
            if (length(*it - last) < SAME_POINT) {
                it = PathPoints->erase(it);
            } else {
                last = *it;
                ++it;
            }
        }
    }
    if (PathPoints && !PathPoints->empty())
        Direction = normalized(PathPoints->front() - p);
    Speed = EffectiveSpeed = speed;
    ArcRemaining = 0.0f;
    NextTurnBends = checkIsNextTurnSmooth(&p);
}

int enMover::checkIsNextTurnSmooth(const D3DXVECTOR3* from) const
{
    if (!PathPoints || PathPoints->size() < 2)
        return 0;
    auto it = PathPoints->begin();
    const D3DXVECTOR3 p0 = *it++;
    const D3DXVECTOR3 p1 = *it;
    const D3DXVECTOR3 a = normalized(p0 - *from), b = normalized(p1 - p0);
    // A cosine of 0.999 is about 2.6 degrees; a smaller bend is driven as straight.
    return D3DXVec3Dot(&a, &b) < 0.999f ? 1 : 0;
}

bool enMover::beginTurn(D3DXVECTOR3& p)
{
    auto it = PathPoints->begin();
    const D3DXVECTOR3 a = *it++;
    const D3DXVECTOR3 b = *it;
    // Worked case: going along x to a corner at (100, 0) and then along z, the arc runs from (70,
    // 0) to (100, 30). Its radius is 30, its centre (70, 30) and its length 30 times pi/2, about
    // 47.1.
    const D3DXVECTOR3 s = a - normalized(a - p) * turnDistance;
    const D3DXVECTOR3 e = a + normalized(b - a) * turnDistance;
    const D3DXVECTOR3 m = (s + e) * 0.5f;
    const float am = length(a - m);
    // A reversal has no circle touching both segments.
    if (am < 1e-3f)
        return false;
    p = s;
    // With the corner gone, the front is the point beyond it, which apiUpdate heads for when the
    // arc ends.
    PathPoints->pop_front();
    ArcEnd = e;
    ArcRadius = length(a - s) * length(s - m) / am;
    const D3DXVECTOR3 in = normalized(a - s), out = normalized(e - a);
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&in, &out)));
    ArcRemaining = ArcRadius * std::acos(cosine);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 towards;
    if (cross(a - s, e - a).y > 0.0f) {
        TurnSign = 1.0f;
        towards = cross(up, a - s);
    } else {
        TurnSign = -1.0f;
        towards = cross(a - s, up);
    }
    ArcCentre = s + normalized(towards) * ArcRadius;
    return true;
}

void enMover::placeOwner(const D3DXVECTOR3& p)
{
    if (!pOwner)
        return;
    pOwner->setLocalPosition(&p);
    pOwner->relocateInWorldTreeIfNeeded();
    const D3DXVECTOR3 ahead = p + Direction;
    pOwner->setLocalOrientationLandRelative(&ahead, nullptr);
}

int enMover::apiUpdate(float dt)
{
    D3DXVECTOR3 p(0, 0, 0);
    if (pOwner)
        pOwner->getLocalPosition(&p);
    p.y = 0.0f;
    if (!PathPoints || PathPoints->empty()) {
        setDeathFlag(1);
        return EN_NODE_DIED;
    }
    D3DXVECTOR3 n(0, 1, 0);
    if (const enMap* map = enSceneClient::currentMap())
        map->GetNormal(&n, p.x, p.z);
    // The fourth power slows steeply: a normal with y 0.9 leaves about 66% of Speed, and level
    // ground leaves all of it.
    EffectiveSpeed = Speed * n.y * n.y * n.y * n.y;
    // Written as a negation so that NaN ends the move as well; the divisions below need a positive
    // speed.
    if (!(EffectiveSpeed > 0.0f)) {
        // Nothing to move at: the unit is put where the move ends.
        const D3DXVECTOR3 last = PathPoints->back();
        if (length(last - p) > 0.0f)
            Direction = normalized(last - p);
        PathPoints->clear();
        placeOwner(last);
        setDeathFlag(1);
        return EN_NODE_DIED;
    }

    bool done = false;
    float t = dt;
    // t is the frame time still to spend, so one long frame can cross several legs.
    for (;;) {
        const D3DXVECTOR3 a = PathPoints->front();
        const float d = length(a - p);
        const float step = EffectiveSpeed * t;
        if (ArcRemaining != 0.0f) {
            if (step < ArcRemaining) {
                ArcRemaining -= step;
                D3DXMATRIX turn;
                D3DXMatrixRotationY(&turn, step / ArcRadius * TurnSign);
                const D3DXVECTOR3 from = p - ArcCentre;
                D3DXVECTOR3 to;
                D3DXVec3TransformCoord(&to, &from, &turn);
                const D3DXVECTOR3 old = p;
                p = ArcCentre + to;
                p.y = 0.0f;
                Direction = normalized(p - old);
                break;
            }
            p = ArcEnd;
            t -= ArcRemaining / EffectiveSpeed;
            ArcRemaining = 0.0f;
            Direction = normalized(a - p);
            NextTurnBends = checkIsNextTurnSmooth(&p);
            continue;
        }
        if (d - step < turnDistance && PathPoints->size() > 1 && NextTurnBends) {
            const float before = t;
            // Charges only the drive up to the start of the turn: at distance 50 and speed 100, 20
            // units cost 0.2 seconds.
            t -= (d - turnDistance) / EffectiveSpeed;
            if (beginTurn(p))
                continue;
            // The time is given back and the flag cleared, so the next pass goes straight on; with
            // the flag still set this branch would repeat forever.
            t = before;
            NextTurnBends = 0;
            continue;
        }
        if (d >= step) {
            p += Direction * step;
            break;
        }
        p = a;
        PathPoints->pop_front();
        NextTurnBends = checkIsNextTurnSmooth(&p);
        if (PathPoints->empty()) {
            setDeathFlag(1);
            done = true;
            break;
        }
        Direction = normalized(PathPoints->front() - p);
        // d was measured before the point was popped, so it is still the length just driven.
        t -= d / EffectiveSpeed;
    }
    placeOwner(p);
    return done ? EN_NODE_DIED : 0;
}

} // namespace Windows
