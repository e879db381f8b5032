#pragma once
// The viewpoint of the 3-D map: a scene node whose local transform is the
// camera's placement (rows right, up, forward, position). It keeps the view
// matrix (the inverse of its world transform), the projection, the view port
// and the side planes of its view; the player's controls move it within
// limits over the map, and while a scripted shot or move is shown it turns
// towards a target, keeps its distance from a unit or rides behind a shot.

#include <cstddef>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/scene/enTransform.h"

namespace Windows {

class enEffect;

class enCamera : public enTransform {
public:
    static constexpr int ENCLASS_CAMERA = 14;
    static constexpr int CAMERA_SCRIPTSET = 25;
    // Height kept above the land when a transform is set outside land following.
    static constexpr float MIN_TRANSFORM_CLEARANCE = 100.0f;
    // Bounds of the camera's position: the map's extent widened by the
    // margin, and the height range.
    static constexpr float MAP_MARGIN = 300.0f;
    static constexpr float MIN_HEIGHT = 10.0f;
    static constexpr float MAX_HEIGHT = 5000.0f;
    // How far behind a shot the first-person step rides.
    static constexpr float RIDE_DISTANCE = 80.0f;

    // Takes the device's view port (60 degrees, 10 to 10000) and script set 25.
    enCamera();
    // Drops the tracked nodes.
    ~enCamera() override;

    // Copies m, lifts the camera 100 above the land under it (unless in
    // special mode) and refreshes the view. Returns m.
    D3DXMATRIX* setLocalTransform(D3DXMATRIX* m) override;
    // Stores the placement as given and refreshes the view matrix and the
    // clip planes, with no land limit.
    D3DXMATRIX* pureSetLocalTransform(const D3DXMATRIX* m);
    // Clamps the position into the map's extent and height range, keeps it
    // MinLandClearance above the land under the old position, and stores it.
    void setLocalPosition(const D3DXVECTOR3* v) override;
    void setLocalPosition(float x, float y, float z) override;
    // Leaves land following: the follow height goes into the camera's height.
    // The mode is not read.
    void setLandFollowingMode(int mode);
    void setSpecialCameraMode(int mode) { SpecialMode = mode; }

    // Player controls. Turning by an angle (radians) with no speed factor.
    void apiRotateCameraY(float angle);
    // Yaw by YawSpeed x amount x dir / 4.
    void apiRotateCameraY(float amount, int dir);
    // Pitch by PitchSpeed x amount x dir / 4, within MinPitch..MaxPitch.
    void apiRotateCameraX(float amount, int dir);
    // Along the level forward direction.
    void apiMoveCamera(float distance, int dir);
    // Along the level right direction.
    void apiStrafeCamera(float distance, int dir);
    // Zoom: height by FlySpeed x amount x dir, at most MaxHeight.
    void apiFlyCamera(float amount, int dir);
    // The player's view limits, which each control above (but turning by
    // an angle, and a move or strafe of nothing) ends with: the position over the map's extent widened by
    // the margin, the height between MinLandClearance above the land or
    // water under the camera and MaxHeight (the land first), the pitch
    // within MinPitch..MaxPitch, no roll. Values that are not numbers give
    // the limit. Nothing for a camera hung on a node.
    void keepWithinLimits();

    // Shake, node update, tracking steps, clip planes; always 0.
    int apiUpdate(float dt) override;
    // Hands the camera's group to the renderer so that its child effects draw.
    int Draw() override;
    // The camera instructions 435 to 452 (not 437, 450) of its command
    // scripts; every other type goes on to the node.
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override;

    // Takes the viewport and a left-handed perspective projection with the
    // vertical field of view (radians) and clip distances, the aspect from
    // the viewport; the device gets the projection too.
    void apiSetViewPort(const D3DVIEWPORT8* viewport, float fov, float nearZ, float farZ);
    // The same with the horizontal field of view given first: the frame is
    // a narrow column of the panorama.
    void apiSetViewPort(const D3DVIEWPORT8* viewport, float columnFov, float fov, float nearZ, float farZ);
    // Unit world direction of the pick ray through screen point (x, y).
    D3DXVECTOR3* apiGetClickDirection(D3DXVECTOR3* out, int x, int y) const;
    // Recomputes the corner rays and side planes from the placement and the
    // view port. Placing the camera and setting its view port call it too.
    void UpdateClipPlanes();
    // Straight down over the land patches x0..x1, z0..z1 (inclusive), the
    // projection fitted to them.
    void setLandRegionAsFrustum(unsigned long x0, unsigned long z0, unsigned long x1, unsigned long z1);
    // Looks down on the quadrilateral p (on a plane), +z up on the screen.
    void setFrustum(const D3DXVECTOR3 p[4]);

    // The position at the camera's height and angles from which the node
    // (or the point) lies on the centre pick ray.
    D3DXVECTOR3* getPointForCenteringOnTransform(D3DXVECTOR3* out, const enTransform* node) const;
    D3DXVECTOR3* getPointForCenteringOnPosition(D3DXVECTOR3* out, const D3DXVECTOR3* point) const;
    // Turns the camera towards the point without moving it; the view matrix
    // is not refreshed.
    void setLookAtPoint(const D3DXVECTOR3* point);
    // Fly over the unit (or point) at the present height: a straight flight
    // (instruction 39) to the place that centres it. apiCenterCamera also
    // writes that place into the point.
    void apiCenterCameraOnUnit(enTransform* unit);
    void apiCenterCamera(D3DXVECTOR3* point);

    // Starts (or restarts) a shake; nothing while shakes are disabled.
    void shake(float duration, float amplitude);
    void processShake(float dt);

    // Tracking off; the tracked nodes are dropped.
    void resetTrackerData();
    // Rides behind the shot, turning towards the current command's
    // executor (the unit shot at).
    void bindToBullet(enEffect* shot) override;
    // Replace a tracked node, moving the reference.
    void setActor(enTransform* node);
    void setLookTarget(enTransform* node);
    // Hangs the camera on a node (its transform owner), or takes it off
    // (null). The camera holds a reference on the node while it hangs on
    // it, and lets go of it at its first update after the node died.
    void hangOn(enTransform* node);
    enTransform* getActor() const { return Actor; }
    enTransform* getLookTarget() const { return LookTarget; }

    int TrackingOn = 0;
    int LandFollowing = 0;
    // While set the camera is not lifted above the land.
    int SpecialMode = 0;
    // Frustum sides in world space, normals out of the view: top, left,
    // bottom, right; valid only while bClipPlanes is set (a view port and a
    // projection were there to build them from).
    D3DXPLANE SidePlanes[4]{};
    D3DXMATRIX ViewMatrix;
    D3DXMATRIX ProjectionMatrix;
    D3DVIEWPORT8 ViewPort{};
    float FlySpeed = 500.0f;
    float YawSpeed = 6.2831855f;
    float PitchSpeed = 3.1415927f;
    float MaxPitch = 1.3f;
    float MinPitch = 0.0f;
    float MinLandClearance = 70.0f;
    float MaxHeight = 500.0f;
    float LandFollowHeight = 0.0f;
    D3DXVECTOR3 ShakeOffset{0, 0, 0};
    float ShakeDuration = 0.0f;
    float ShakeTimeLeft = 0.0f;
    float ShakeAmplitude = 0.0f;
    int KeepDistance = 0;
    int TurnToTarget = 0;
    // Unit pick rays through the view port's top-right, top-left,
    // bottom-left and bottom-right corners.
    D3DXVECTOR3 CornerRays[4]{};
    bool bClipPlanes = false;

    // The tracking state shared by all cameras (one camera tracks at a time).
    static D3DXVECTOR3 prevCamForward;
    static D3DXVECTOR3 actorPrevPos;
    static float actorDistance;
    static float keepDistanceParallelRatio;
    static int isFPS;

private:
    // What a frustum's set-up reads, and what it leaves: the shadows set
    // the second camera over the same few regions many times a frame.
    struct FrustumKey {
        const void* terrain;
        D3DXVECTOR3 corners[4];
        D3DXVECTOR3 eye;
        float land, followHeight, p11, p22;
        int landFollowing, specialMode;
        D3DVIEWPORT8 viewPort;
        int spare; // no padding: keys compare as bytes
    };
    static_assert(sizeof(FrustumKey) == sizeof(void*) + 22 * 4 + sizeof(D3DVIEWPORT8), "a key without padding");
    struct KeptFrustum {
        FrustumKey key;
        D3DXMATRIX local, view, projection;
        D3DXVECTOR3 cornerRays[4];
        D3DXPLANE sidePlanes[4];
        bool clipPlanes;
    };
    static constexpr size_t MOST_KEPT_FRUSTA = 32;
    // False for a camera hung on a node (its world place is not its own).
    bool frustumKey(const D3DXVECTOR3 p[4], FrustumKey* key) const;
    void projectOnDevice() const;

    void refreshViewMatrix();
    // Rebuilds the rotation from yaw and pitch at the present position.
    void setYawPitch(float yaw, float pitch);
    // The level direction of a row of the world transform (0 right, 2 forward).
    D3DXVECTOR3 levelRow(int row) const;
    void stepTurnToTarget();
    void stepKeepDistance();
    void stepFirstPerson();
    // The camera instructions' longer steps (enCamera_instructions.cpp).
    enWait flyAroundUnit(EN_EFFECT_TYPE type);
    enWait flyAside();
    enWait startKeepDistance();
    enWait startFirstPerson();
    enWait flyToOverview();

    std::vector<KeptFrustum> keptFrusta;
    size_t nextKeptFrustum = 0;
    enTransform* Actor = nullptr;       // one reference while set
    enTransform* LookTarget = nullptr;  // one reference while set
};

// Each component min + r (max - min), r = rand() / 2^31 drawn per component
// in the order x, y, z.
D3DXVECTOR3* position_rand(D3DXVECTOR3* out, const D3DXVECTOR3* min, const D3DXVECTOR3* max);
float interval_rand(float a, float b);
// The shortest rotation turning `from` onto `to` (both made unit); opposite
// directions turn half way round about an axis at right angles.
D3DXQUATERNION* RotationArc(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to);

} // namespace Windows
