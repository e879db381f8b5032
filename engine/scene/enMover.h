#pragma once
// Drives a land unit (its transform owner) along its move path: at its
// speed, slowed on slopes, round the corners of the path on circular arcs,
// standing on the land and facing the way it goes. It dies when the last
// point is reached, so a script step that waits on it ends with the move.

#include <list>

#include "engine/effects/enEffect.h"

namespace Windows {

class enMover : public enEffect {
public:
    // How far before a corner a turn starts, and after it that it ends.
    static constexpr float turnDistance = 30.0f;
    // Path points nearer than this to the one before are the same point.
    static constexpr float SAME_POINT = 1e-3f;

    enMover() = default;
    ~enMover() override { delete PathPoints; }

    // Takes the points (heights 0) and the speed on level ground; points on
    // the unit's own place or repeating the one before are dropped.
    void Initialize(std::list<D3DXVECTOR3>* points, float speed);
    // 1 when the path bends at the front point seen from `from`.
    int checkIsNextTurnSmooth(const D3DXVECTOR3* from) const;
    // Moves the owner; the dead code once the path is done. A path without
    // points, or no speed to move at, ends at once (the owner put on the
    // last point).
    int apiUpdate(float dt) override;
    int apiApplyEffect() override { return 0; }
    int apiRenderEffect() override { return 0; }

    std::list<D3DXVECTOR3>* PathPoints = nullptr;   // owned; front = next point
    D3DXVECTOR3 Direction{0, 0, 1};
    float Speed = 0.0f;
    float EffectiveSpeed = 0.0f;
    D3DXVECTOR3 ArcEnd{0, 0, 0};
    D3DXVECTOR3 ArcCentre{0, 0, 0};
    float ArcRemaining = 0.0f;                      // 0: straight
    float ArcRadius = 0.0f;
    float TurnSign = 1.0f;
    int NextTurnBends = 0;

private:
    // Starts the turn round the front point from P; false when the corner
    // is too sharp to turn (a reversal), which is then driven straight.
    bool beginTurn(D3DXVECTOR3& p);
    void placeOwner(const D3DXVECTOR3& p);
};

} // namespace Windows
