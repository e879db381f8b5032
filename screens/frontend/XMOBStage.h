#pragma once
// What a briefing does to the game behind it: the main camera, the 3-D
// view's selections, borders and arrows, the human side's units and the
// cities. The engine's stage is the game's; tests put a recording one in.

#include "Shared/DirectXCompat/D3DXMath.h"

namespace Windows {

class XMOBStage {
public:
    virtual ~XMOBStage() = default;

    // Before the first command: the camera's effects and scripts reset
    // (and the islands' camera effect on that map).
    virtual void ResetCamera() = 0;
    // Input buffers flushed, land following and the view's centring off.
    virtual void BeginPlay() = 0;
    virtual void SetLandFollowing(int on) = 0;

    virtual void SetCamera(const float transform[16]) = 0;
    virtual void MoveCameraToHex(int x, int y) = 0;
    virtual void FlyCamera(const float transform[16]) = 0;
    virtual void FlyCameraPoints(const D3DXVECTOR3* points, int count) = 0;
    virtual bool IsCameraIdle() = 0;

    // False when the unit is not in the human side's list.
    virtual bool HasHumanUnit(int id) = 0;
    // The 3-D view's selection command (128 select, 129 unselect).
    virtual void UnitCommand(int command, int id, int param) = 0;
    virtual void AnimateBorder(int on, int country) = 0;
    virtual void RefreshCountry(int country) = 0;
    virtual bool CityExists(int id) = 0;
    virtual void AddArrow(int x1, int y1, int x2, int y2, float height, float value,
                          unsigned colour, unsigned long uid) = 0;
    virtual void RemoveEffect(unsigned long uid) = 0;
    // The hex's screen point through the main camera; false without one.
    virtual bool ProjectHex(int x, int y, int* sx, int* sy) = 0;
};

// The stage of the running game (engine, 3-D view, game controller).
XMOBStage* CreateEngineStage();

} // namespace Windows
