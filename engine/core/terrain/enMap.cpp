/*
 * Holds one map's terrain state, empties it, and answers position queries against it. World points
 * pass through U and V into the height map's coordinates, while hex conversion works from the hex
 * sizes directly. Without a height map the ground is the water level and normals point straight
 * up. Clear leaves a state the queries still accept.
 */
#include "engine/core/terrain/enMap.h"

#include "engine/core/framework/enEngine.h"

#include <cmath>

#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/world/enWorld.h"
#include "engine/scene/enTransform.h"

namespace Windows {

namespace {

// Things stand a little above the surface so they never sink into it.
const float STAND_OFFSET = 0.2f;

// Takes the pointer by reference so the field itself becomes null and a repeated Clear releases
// nothing twice.
void Drop(enTexture*& t)
{
    if (t)
        intrusive_ptr_release(t);
    t = nullptr;
}

} // namespace

std::list<std::pair<D3DXVECTOR3, D3DXVECTOR3>> enMap::lstOffsets;

enMap::enMap() = default;

enMap::~enMap()
{
    Clear();
}

void enMap::ReleaseTextures()
{
    Drop(pSkyTexture);
    Drop(pDetailTexture);
    Drop(pWaterTexture);
    Drop(pOuterWaterTexture);
}

void enMap::Clear()
{
    ReleaseTextures();
    delete pHMap;
    pHMap = nullptr;
    lstLightMaps.clear();
    Forest.clear();
    lstRivers.clear();
    lstSeaCoast.clear();
    tblPatches.clean();
    tblPatches.resize(0, 0);
    // With zero sizes U and V return 0 and WorldToLogic gives NO_XPOS, so a cleared map causes no
    // division by zero.
    nWidth = nHeight = 0;
    fHexWidth = fHexHeight = fWaterLevel = 0.0f;
    Params = enMapParams{};
    groundSources.clear();
    detailPicture.clear();
}

enMapPatch* enMap::GetPatch(int x, int y) const
{
    if (x < 0 || y < 0 || x >= tblPatches.width() || y >= tblPatches.height())
        return nullptr;
    return tblPatches(x, y);
}

float enMap::U(float x) const
{
    const float w = GetWorldWidth();
    return w > 0.0f ? x / w : 0.0f;
}

// z runs from 0 down to -depth, hence the sign: depth 1000 and z = -250 give 0.25. Points off the
// map are not clamped here.
float enMap::V(float z) const
{
    const float d = GetWorldDepth();
    return d > 0.0f ? -z / d : 0.0f;
}

void enMap::WorldToLogic(XPOS& hex, const D3DXVECTOR3& p) const
{
    const float w = fHexWidth, h = fHexHeight;
    if (!(w > 0.0f && h > 0.0f)) {
        hex = NO_XPOS;
        return;
    }
    const float fx = p.x - 2.0f * w / 3.0f;
    const float fz = -p.z - h;
    // Far outside any map the conversion to int would overflow.
    const float limit = 1e8f;
    // The negated test also turns away NaN.
    if (!(std::fabs(fx / w) < limit && std::fabs(fz / h) < limit)) {
        hex = NO_XPOS;
        return;
    }
    // The nearest hex with both indices even competes with the nearest with both odd. With w = 30
    // and h = 20, the point (59, -46) gives 1.3 on both axes: the candidates (2, 2) and (1, 1) lie
    // at squared distances 637 and 117, so (1, 1) wins.
    const int xa = (int)(fx / w + 1) & ~1, ya = (int)(fz / h + 1) & ~1;
    const int xb = (int)(fx / w) | 1, yb = (int)(fz / h) | 1;
    const float dxa = fx - w * xa, dza = fz - h * ya;
    const float dxb = fx - w * xb, dzb = fz - h * yb;
    if (dxa * dxa + dza * dza < dxb * dxb + dzb * dzb)
        hex = XPOS(xa, ya);
    else
        hex = XPOS(xb, yb);
}

float enMap::LogicToWorld(D3DXVECTOR3& p, const XPOS& hex, int*) const
{
    p.x = (float)hex.x * fHexWidth + 2.0f * fHexWidth / 3.0f;
    p.z = -((float)hex.y * fHexHeight + fHexHeight);
    p.y = getLandLevel(p.x, p.z);
    return p.y;
}

float enMap::getLandGeometryLevel(float x, float z) const
{
    const float ground = pHMap ? (*pHMap)(U(x), V(z)) : fWaterLevel;
    return ground + STAND_OFFSET;
}

float enMap::getLandLevel(float x, float z) const
{
    const float ground = pHMap ? (*pHMap)(U(x), V(z)) : fWaterLevel;
    // Ground 1 under water 3 gives 3.2 here, but 1.2 from getLandGeometryLevel.
    return std::max(ground, fWaterLevel) + STAND_OFFSET;
}

float enMap::getFallLevel(float x, float z, enTransform* self, enWorld* world) const
{
    // Starts as the ground point, which is the answer when there is no world to test.
    D3DXVECTOR3 p(x, getLandLevel(x, z), z);
    D3DXVECTOR3 start(x, 1000.0f, z), end(x, -1000.0f, z);
    enTransform* hit = nullptr;
    if (world)
        world->detectCollision(self, &hit, &start, &end, &p);
    return p.y;
}

void enMap::GetNormal(D3DXVECTOR3* n, float x, float z) const
{
    if (!pHMap) {
        *n = D3DXVECTOR3(0, 1, 0);
        return;
    }
    pHMap->getNormal(n, U(x), V(z));
}

void enMap::GetBasis(D3DXVECTOR3* right, D3DXVECTOR3* up, D3DXVECTOR3* forward, float x1, float z1,
                     float x2, float z2, EN_MOVE_TYPE type) const
{
    // An empty field stands in for a missing height map and gives straight up as its ground
    // normal.
    enHMap flat;
    const enHMap& field = pHMap ? *pHMap : flat;
    field.GetBasis(right, up, forward, U(x1), V(z1), U(x2), V(z2), type);
}

// The hit is not refined: from height 50 straight down with a unit dir over land level 0.2, y goes
// 50, 30, 10, -10, and -10 is returned. An origin at or below the ground comes back unchanged.
void enMap::apiGetIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* dir,
                                    const D3DXVECTOR3* origin) const
{
    *hit = *origin;
    // Bounded also in steps: a ray with no sideways motion (straight up or
    // down, or a zero direction) never leaves the x, z bounds.
    for (int step = 0; step < MAX_RAY_STEPS && getLandLevel(hit->x, hit->z) < hit->y; ++step) {
        if (hit->x < RAY_MIN_X || hit->x > RAY_MAX_X || hit->z > RAY_MAX_Z || hit->z < RAY_MIN_Z)
            return;
        if (!(hit->y < 1e7f) || (dir->y >= 0.0f && dir->x == 0.0f && dir->z == 0.0f))
            return;
        *hit += *dir * RAY_STEP;
    }
}

void enMap::Draw()
{
    for (int y = 0; y < tblPatches.height(); ++y)
        for (int x = 0; x < tblPatches.width(); ++x)
            if (tblPatches(x, y))
                tblPatches(x, y)->Draw();
}

bool enMap::GetSun(enSceneDescription* sun) const
{
    D3DXVECTOR3 toSun = -Params.SunDirection;
    // A cleared map has a zero direction, which cannot be normalised, so it reports no sun.
    if (!sun || D3DXVec3Length(&toSun) <= 0.0f)
        return false;
    D3DXVec3Normalize(&toSun, &toSun);
    sun->Direction[0] = toSun.x;
    sun->Direction[1] = toSun.y;
    sun->Direction[2] = toSun.z;
    sun->Material = Params.SunMaterial;
    return true;
}

} // namespace Windows
