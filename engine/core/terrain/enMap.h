#pragma once
// The 3-D terrain of one game map: the patch grid, the height map, the
// map-wide textures, the lighting parameters, forest placements and the sea
// coast, read from the terrain stream of a map file. It converts hexes to
// world points and back, answers ground heights, normals and where a ray
// meets the ground, and builds the polylines drawn along country borders.
// The terrain lies in x >= 0, z <= 0 with its top-left corner at the origin.

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/terrain/enHMap.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XLogicMap;
class XStream;
class enMapPatch;
class enTransform;
class enTexture;
class enLigtMapEffect;
class enWorld;

// One forest placement: an effect type, a position and words kept as read.
struct enEffectPersistentInstance {
    static const int WORDS = 37;
    int EffectType = 0;
    D3DXVECTOR3 Position{0, 0, 0};
    uint32_t Rest[33] = {};
};

// The lighting and colour block of a terrain.
struct enMapParams {
    static const int BYTES = 248;
    float Colour[4] = {};
    D3DXVECTOR3 SunDirection{0, 0, 0};
    D3DMATERIAL8 SunMaterial{};
    D3DMATERIAL8 LandMaterial{};
    D3DMATERIAL8 WaterMaterial{};
    float ClearColour[4] = {};
};

typedef std::list<D3DXVECTOR3> enPolyline;

class enMap {
public:
    // Largest sized block of the stream.
    static const unsigned long WORK_BUFFER_BYTES = 4202500;
    // Limits on counts read from a stream.
    static const int MAX_PATCHES_A_SIDE = 64;
    static const int MAX_PATCH_TEXTURES = 64;
    static const int MAX_FOREST = 65536;
    static const int MAX_POLYLINES = 65536;
    static const int MAX_POLYLINE_POINTS = 65536;
    static const unsigned MAX_HEXES_A_SIDE = 4096;
    // Bounds of the ground search along a ray.
    static constexpr float RAY_STEP = 20.0f;
    static constexpr float RAY_MIN_X = -2000.0f, RAY_MAX_X = 6000.0f;
    static constexpr float RAY_MIN_Z = -6000.0f, RAY_MAX_Z = 2000.0f;
    static const int MAX_RAY_STEPS = 100000;

    enMap();
    enMap(const enMap&) = delete;
    enMap& operator=(const enMap&) = delete;
    ~enMap();

    // Reads the whole terrain stream from the stream's position. EN_S_OK, or
    // EN_E_FAIL with the fault logged and the map left empty.
    int Load(XStream* stream);
    // Reads the stream again and refills the patch, water, outer water and
    // sky textures in place; the rest stays. EN_E_FAIL, logged, on a stream
    // that does not match the loaded map.
    int reLoad(XStream* stream);
    // Reads a river block into the river list (points in reverse order).
    int LoadRivers(XStream& stream);
    // Everything the map holds is dropped.
    void Clear();
    // The last fault Load or reLoad met; empty after a success.
    const std::string& GetLastError() const { return szError; }

    // The hex under a world point (x and z only).
    void WorldToLogic(XPOS& hex, const D3DXVECTOR3& p) const;
    // The hex centre at ground height; returns that height.
    float LogicToWorld(D3DXVECTOR3& p, const XPOS& hex, int* = nullptr) const;

    // Ground height for standing on; the ground never lies below the water.
    float getLandLevel(float x, float z) const;
    // The height map's ground, below the water too.
    float getLandGeometryLevel(float x, float z) const;
    // Where something dropped at (x, z) comes to rest on the world's
    // collidable nodes other than self, else the ground.
    float getFallLevel(float x, float z, enTransform* self, enWorld* world) const;
    void GetNormal(D3DXVECTOR3* n, float x, float z) const;
    void GetBasis(D3DXVECTOR3* right, D3DXVECTOR3* up, D3DXVECTOR3* forward, float x1, float z1,
                  float x2, float z2, EN_MOVE_TYPE type) const;
    // Steps 20 units along dir from origin until at or below the ground, or
    // until the search leaves the bounds; hit holds the last point.
    void apiGetIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* dir,
                                 const D3DXVECTOR3* origin) const;

    // Smoothed polylines along the borders of the country.
    void GetCountriesBorderPoints(std::list<enPolyline>& lines, XCountry* country,
                                  XLogicMap* map) const;
    // Centres of the country's land hexes (but no man's land) and coastal sea.
    void GetCountriesTerritoryPoints(enPolyline& land, enPolyline& sea, XCountry* country,
                                     XLogicMap* map) const;
    void SmoothPoints(enPolyline& points) const;

    // The sun of the map's lighting block: the direction towards it and its
    // colours; false (sun unchanged) when the block has no direction.
    bool GetSun(struct enSceneDescription* sun) const;

    // Asks every patch to draw itself.
    void Draw();
    // Makes each patch's ground picture (enGroundPicture) again from the
    // pictures it was read with and a detail picture file (the map's own
    // when null): one texture for the whole map where it fits one and
    // oneTexture is set, else a texture a patch; false, the pictures kept
    // as they were, when one cannot be made.
    bool MakeGroundPictures(const std::vector<unsigned char>* detail = nullptr, bool oneTexture = true);

    float GetWorldWidth() const { return static_cast<float>(nWidth) * fHexWidth; }
    float GetWorldDepth() const { return static_cast<float>(nHeight) * fHexHeight; }
    int GetPatchesAcross() const { return tblPatches.width(); }
    int GetPatchesDown() const { return tblPatches.height(); }
    enMapPatch* GetPatch(int x, int y) const;
    const enHMap* GetHeightMap() const { return pHMap; }

    unsigned nWidth = 0;        // hex columns
    unsigned nHeight = 0;       // hex half-rows
    myPtrTable<enMapPatch> tblPatches;
    enHMap* pHMap = nullptr;
    float fHexWidth = 0.0f;     // world units per column
    float fHexHeight = 0.0f;    // world units per half-row
    float fWaterLevel = 0.0f;
    std::list<enPolyline> lstSeaCoast;
    std::list<enPolyline> lstRivers;
    std::vector<enEffectPersistentInstance> Forest;
    enMapParams Params;
    enTexture* pSkyTexture = nullptr;
    enTexture* pDetailTexture = nullptr;
    enTexture* pWaterTexture = nullptr;
    enTexture* pOuterWaterTexture = nullptr;
    // Whether every texel of the water's and of the outer water's picture is
    // opaque: the water's program then leaves out the read of its alpha.
    bool bWaterOpaque = false;
    bool bOuterWaterOpaque = false;
    // The share of the patches' one ground texture (across, down) that the
    // map covers, from its top-left corner; 0 while each patch has its own.
    float fGroundShare[2] = {};
    // Light-map effects of the map; not owned.
    std::list<enLigtMapEffect*> lstLightMaps;

    // Smoothing offsets of border points, shared by every border of a map.
    static std::list<std::pair<D3DXVECTOR3, D3DXVECTOR3>> lstOffsets;

    // The stream reader of Load and reLoad.
    class Reader;
    // A patch's colour and grain shares' pictures as the stream holds them.
    struct GroundSources {
        std::vector<unsigned char> colour, shares;
    };

private:
    float U(float x) const;
    float V(float z) const;
    void ReleaseTextures();
    int Fail(const std::string& error);
    bool ReadHeightMap(Reader& in);
    bool ReadMapTextures(Reader& in);
    bool LoadParams(Reader& in);
    bool LoadForest(Reader& in);
    bool LoadSeaCoast(Reader& in);
    bool ReadPolylines(Reader& in, std::list<enPolyline>& out, bool reversed);
    void ApplyParamsToPatches();

    std::string szError;
    // The pictures the ground pictures are made from, as read: each patch's
    // (patch x, y at x * down + y) and the detail texture's picture file.
    std::vector<GroundSources> groundSources;
    std::vector<unsigned char> detailPicture;
};

// The memoised offset of a border point (0.6 of delta for a new one).
D3DXVECTOR3 GetOffset(const D3DXVECTOR3& point, const D3DXVECTOR3& delta);

} // namespace Windows
