/*
 * Places the map camera and keeps its view matrix and projection in step with that placement.
 * Changes end up in LocalTransform: a turn is rebuilt from yaw and pitch and goes through
 * setLocalTransform, a move or zoom goes through setLocalPosition, and the view matrix is then
 * taken from the world transform. Most player controls finish in keepWithinLimits, which corrects
 * what the setters let through. Land heights and the map's extent come from the engine's current
 * map; with no map the extent counts as zero.
 */
#include "engine/effects/enCamera.h"

#include <cmath>
#include <cstring>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"

namespace Windows {

namespace {

const float FOV = 1.0471976f; // 60 degrees
const float NEAR_Z = 10.0f;
const float FAR_Z = 10000.0f;

// The terrain of the map on show, if any.
const enMap* ShownTerrain()
{
    enEngine* engine = enEngine::theEngine;
    return engine ? engine->pMap : nullptr;
}

// Yaw and pitch of a placement (its roll is taken as 0).
void YawPitch(const D3DXMATRIX& m, float* yaw, float* pitch)
{
    // Callers rebuild the rotation from these two angles alone, so any roll the matrix had is lost
    // on the way.
    D3DXVECTOR3 euler;
    eulerFromMatrix(&m, &euler);
    *pitch = euler.x;
    *yaw = euler.y;
}

// v within lo..hi; lo for a value that is not a number.
float Limit(float v, float lo, float hi)
{
    // Written as a negated test because comparisons with NaN are false: v < lo would let NaN
    // through, while this form sends it to lo.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

// Hands the projection to the device, when there is one to draw with.
void ProjectOnDevice(const D3DXMATRIX& projection)
{
    enDevice* device = enEngine::currentDevice();
    if (device && device->GetDevice())
        device->apiSetTransform(D3DTS_PROJECTION, &projection);
}

} // namespace

enCamera::enCamera()
{
    nClassID = ENCLASS_CAMERA;
    nPlacementType = 4;
    D3DXMatrixIdentity(&ViewMatrix);
    D3DXMatrixIdentity(&ProjectionMatrix);
    // With no device the view port keeps its zero size, so bClipPlanes stays false and IsVisible
    // answers 1 for boxes tested against this camera.
    if (const enDevice* device = enEngine::currentDevice()) {
        const D3DVIEWPORT8 viewport = device->GetViewport();
        apiSetViewPort(&viewport, FOV, NEAR_Z, FAR_Z);
    }
    nScriptSet = CAMERA_SCRIPTSET;
}

enCamera::~enCamera()
{
    setActor(nullptr);
    setLookTarget(nullptr);
    hangOn(nullptr);
}

D3DXMATRIX* enCamera::setLocalTransform(D3DXMATRIX* m)
{
    LocalTransform = *m;
    // The height is settled before the refreshes below, which read LocalTransform. Over land at
    // 40, a matrix at height 90 is stored at 140 and one at 200 stays as it is; while land
    // following, the height given in m is ignored.
    if (const enMap* terrain = ShownTerrain()) {
        const float land = terrain->getLandLevel(LocalTransform._41, LocalTransform._43);
        if (LandFollowing)
            LocalTransform._42 = land + LandFollowHeight;
        else if (!SpecialMode && LocalTransform._42 < land + MIN_TRANSFORM_CLEARANCE)
            LocalTransform._42 = land + MIN_TRANSFORM_CLEARANCE;
    }
    refreshViewMatrix();
    UpdateClipPlanes();
    return m;
}

D3DXMATRIX* enCamera::pureSetLocalTransform(const D3DXMATRIX* m)
{
    LocalTransform = *m;
    refreshViewMatrix();
    UpdateClipPlanes();
    return const_cast<D3DXMATRIX*>(m);
}

void enCamera::setLocalPosition(const D3DXVECTOR3* v)
{
    D3DXVECTOR3 p = *v;
    const enMap* terrain = ShownTerrain();
    // The map runs from x = 0 to its width and from z = 0 down to minus its depth, so a depth of
    // 2000 allows z from -2300 to 300. Without a map both sizes are 0, which leaves 300 each way
    // around the origin.
    const float width = terrain ? terrain->GetWorldWidth() : 0.0f;
    const float depth = terrain ? terrain->GetWorldDepth() : 0.0f;
    if (p.x < -MAP_MARGIN)
        p.x = -MAP_MARGIN;
    else if (p.x > width + MAP_MARGIN)
        p.x = width + MAP_MARGIN;
    if (p.z > MAP_MARGIN)
        p.z = MAP_MARGIN;
    else if (p.z < -MAP_MARGIN - depth)
        p.z = -MAP_MARGIN - depth;
    if (p.y < MIN_HEIGHT)
        p.y = MIN_HEIGHT;
    else if (p.y > MAX_HEIGHT)
        p.y = MAX_HEIGHT;
    // Comes after the height clamp, so the land wins: high ground can put the camera above
    // MAX_HEIGHT.
    if (terrain) {
        if (LandFollowing) {
            p.y = terrain->getLandLevel(p.x, p.z) + LandFollowHeight;
        } else {
            // The land under the camera before the move.
            const float floor = terrain->getLandLevel(LocalTransform._41, LocalTransform._43) + MinLandClearance;
            if (p.y < floor)
                p.y = floor;
        }
    }
    // Stored last, because the clearance above is measured at the old _41 and _43.
    LocalTransform._41 = p.x;
    LocalTransform._42 = p.y;
    LocalTransform._43 = p.z;
    refreshViewMatrix();
}

void enCamera::setLocalPosition(float x, float y, float z)
{
    const D3DXVECTOR3 v(x, y, z);
    setLocalPosition(&v);
}

void enCamera::setLandFollowingMode(int)
{
    if (!LandFollowing)
        return;
    LocalTransform._42 += LandFollowHeight;
    LandFollowHeight = 0.0f;
    LandFollowing = 0;
}

void enCamera::setYawPitch(float yaw, float pitch)
{
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, 0.0f);
    // The rotation matrix comes without a translation, so the position has to be copied back.
    // Going through setLocalTransform means that a mere turn can also lift the camera to its
    // clearance over the land.
    m._41 = LocalTransform._41;
    m._42 = LocalTransform._42;
    m._43 = LocalTransform._43;
    setLocalTransform(&m);
}

void enCamera::apiRotateCameraY(float angle)
{
    float yaw, pitch;
    YawPitch(LocalTransform, &yaw, &pitch);
    setYawPitch(yaw + angle, pitch);
}

void enCamera::apiRotateCameraY(float amount, int dir)
{
    // With the default YawSpeed of 2 pi, an amount of 0.5 and dir 1 turn by 0.785 radians, an
    // eighth of a circle.
    apiRotateCameraY(YawSpeed * amount * float(dir) * 0.25f);
    keepWithinLimits();
}

void enCamera::apiRotateCameraX(float amount, int dir)
{
    float yaw, pitch;
    YawPitch(LocalTransform, &yaw, &pitch);
    pitch += PitchSpeed * amount * float(dir) * 0.25f;
    if (pitch < MinPitch)
        pitch = MinPitch;
    if (pitch > MaxPitch)
        pitch = MaxPitch;
    setYawPitch(yaw, pitch);
    keepWithinLimits();
}

D3DXVECTOR3 enCamera::levelRow(int row) const
{
    D3DXMATRIX world;
    getWorldTransform(&world);
    // Dropping y and making the row unit again lets a step cover the same ground at any allowed
    // pitch; at 1.3 the forward row keeps only about 0.27 of its length on the level.
    D3DXVECTOR3 d(world(row, 0), 0.0f, world(row, 2));
    D3DXVec3Normalize(&d, &d);
    return d;
}

void enCamera::apiMoveCamera(float distance, int dir)
{
    D3DXVECTOR3 p;
    getLocalPosition(&p);
    p += levelRow(2) * (distance * float(dir));
    setLocalPosition(&p);
    // Called every frame, most often without a move: no limit then, so a
    // scripted flight is left alone.
    if (dir != 0 && distance != 0.0f)
        keepWithinLimits();
}

void enCamera::apiStrafeCamera(float distance, int dir)
{
    D3DXVECTOR3 p;
    getLocalPosition(&p);
    p += levelRow(0) * (distance * float(dir));
    setLocalPosition(&p);
    // Called every frame, most often without a move: no limit then, so a
    // scripted flight is left alone.
    if (dir != 0 && distance != 0.0f)
        keepWithinLimits();
}

void enCamera::apiFlyCamera(float amount, int dir)
{
    // While following the land, zooming changes the clearance, and setLocalPosition works out the
    // height from it. MaxHeight therefore caps the clearance here but the absolute height in the
    // branch below.
    if (LandFollowing) {
        LandFollowHeight += FlySpeed * amount * float(dir);
        if (LandFollowHeight < MinLandClearance)
            LandFollowHeight = MinLandClearance;
        if (LandFollowHeight > MaxHeight)
            LandFollowHeight = MaxHeight;
    }
    D3DXVECTOR3 p;
    getLocalPosition(&p);
    if (!LandFollowing) {
        p.y += FlySpeed * amount * float(dir);
        if (p.y > MaxHeight)
            p.y = MaxHeight;
    }
    setLocalPosition(&p);
    keepWithinLimits();
}

void enCamera::keepWithinLimits()
{
    // The local transform of a hung camera is relative to its node, so limits in map coordinates
    // do not apply to it.
    if (pOwner)
        return;
    float yaw, pitch;
    YawPitch(LocalTransform, &yaw, &pitch);
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, Limit(yaw, -10.0f, 10.0f), Limit(pitch, MinPitch, MaxPitch), 0.0f);
    const enMap* terrain = ShownTerrain();
    const float width = terrain ? terrain->GetWorldWidth() : 0.0f;
    const float depth = terrain ? terrain->GetWorldDepth() : 0.0f;
    // The position is limited first so that the land is sampled where the camera will really
    // stand.
    const float x = Limit(LocalTransform._41, -MAP_MARGIN, width + MAP_MARGIN);
    const float z = Limit(LocalTransform._43, -MAP_MARGIN - depth, MAP_MARGIN);
    float y = LocalTransform._42;
    if (!LandFollowing) {
        const float floor = terrain ? terrain->getLandLevel(x, z) + MinLandClearance : MIN_HEIGHT;
        // The floor wins over the ceiling: land at 600 gives a floor of 670, above the default
        // MaxHeight of 500, so both limits become 670.
        y = Limit(y, floor, floor > MaxHeight ? floor : MaxHeight);
    }
    m._41 = x;
    m._42 = y;
    m._43 = z;
    // An unchanged placement skips the refreshes. The pure setter is needed because
    // setLocalTransform would lift the camera to 100 above the land, while the clearance kept here
    // is 70 by default.
    if (std::memcmp(&m, &LocalTransform, sizeof m) != 0)
        pureSetLocalTransform(&m);
}

void enCamera::apiSetViewPort(const D3DVIEWPORT8* viewport, float fov, float nearZ, float farZ)
{
    ViewPort = *viewport;
    // A height of 0 gives a square aspect instead of a division by zero; 800 by 600 gives 1.33.
    const float aspect = viewport->Height ? float(viewport->Width) / float(viewport->Height) : 1.0f;
    D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, fov, aspect, nearZ, farZ);
    ProjectOnDevice(ProjectionMatrix);
    // Has to follow the two assignments above, since the corner rays are computed from the view
    // port and the projection.
    UpdateClipPlanes();
}

void enCamera::apiSetViewPort(const D3DVIEWPORT8* viewport, float columnFov, float fov, float nearZ, float farZ)
{
    ViewPort = *viewport;
    // The aspect is the ratio of the half-angle tangents, not of the angles or the pixels: a 20
    // degree column with a 60 degree vertical field gives 0.176 / 0.577, about 0.31.
    const float aspect = std::tan(columnFov * 0.5f) / std::tan(fov * 0.5f);
    D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, fov, aspect, nearZ, farZ);
    ProjectOnDevice(ProjectionMatrix);
    UpdateClipPlanes();
}

void enCamera::refreshViewMatrix()
{
    D3DXMATRIX world;
    D3DXMatrixInverse(&ViewMatrix, nullptr, getWorldTransform(&world));
}

} // namespace Windows
