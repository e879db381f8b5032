// The geometry effect's builders: meshes made in code and filed in the
// resource cache.
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enInterpolator.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Where things dropped on the map come to rest; none without a map.
enGroundLevel fallLevel(enTransform* self)
{
    // The scene's own map comes first and the engine's map is only the fallback, so both lookups
    // must fail before the empty function is returned.
    enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    if (!map)
        return nullptr;
    enWorld* world = enSceneClient::currentWorld();
    // The closure holds plain pointers to the map, the world and the node and owns none of them.
    // The builders below use it within a single call; storing it longer would need all three to
    // stay alive.
    return [map, world, self](float x, float z) { return map->getFallLevel(x, z, self, world); };
}

// The texture skin of a name, one reference for the caller; null when the
// cache has none.
enTextureSkin2* loadSkin(const char* name)
{
    enResourceManager* cache = enEngine::currentResourceManager();
    enResource* found = nullptr;
    if (!cache || !name || !*name || cache->GetResource(name, &found, 0, true) < 0 || !found)
        return nullptr;
    auto* skin = dynamic_cast<enTextureSkin2*>(found);
    // GetResource has already handed over a reference, so a resource of another kind must be
    // released here before null is returned, or that reference would leak.
    if (!skin)
        SAFE_RELEASE(found);
    return skin;
}

// A material with colour in the emissive part only; the first two colour groups are black with
// alpha 1.
D3DMATERIAL8 emissiveMaterial(float r, float g, float b)
{
    D3DMATERIAL8 m{};
    InitializeMaterial(&m, 0, 0, 0, 1, 0, 0, 0, 1, r, g, b, 1);
    return m;
}

} // namespace

// Common last step of the builders: makes the mesh resource, gives it program and skin, then hands
// it to the effect. It returns false before touching the effect's mesh, so callers set materials
// only after true. The template's body is visible in this file alone, so builders that call it
// belong here.
template <class Vertex>
bool enGeometryEffect::build(const enBuiltMesh<Vertex>& built, uint32_t vertexType, const char* textureName,
                             int shader)
{
    enResourceManager* cache = enEngine::currentResourceManager();
    enStaticMesh* mesh = nullptr;
    // This check must come before the indices are narrowed to 16 bits: index 65536 would become 0
    // and join triangles to the wrong vertex.
    if (built.TooLarge) {
        XSmartLog::WriteError("geometry: a mesh of type %d past 65536 vertices refused", nEffectType);
        return false;
    }
    std::vector<uint16_t> indices(built.Indices.begin(), built.Indices.end());
    if (!cache || cache->CreateResourceStaticMesh(&mesh, vertexType, (unsigned long)built.Vertices.size(),
                                                  built.Vertices.data(), (unsigned long)indices.size(),
                                                  indices.data()) < 0 || !mesh) {
        XSmartLog::WriteError("geometry: the mesh of %u vertices could not be made",
                                (unsigned)built.Vertices.size());
        return false;
    }
    // Program and skin go in before apiSetMesh, because that call copies both from the mesh into
    // the shading group.
    mesh->nVertexShader = shader;
    enTextureSkin2* skin = loadSkin(textureName);
    mesh->SetSkin(skin);
    SAFE_RELEASE(skin);
    apiSetMesh(mesh);
    // apiSetMesh keeps a reference of its own, so the one from creation is given back and the
    // effect is left as the holder.
    intrusive_ptr_release(mesh);
    return true;
}

// The region copies made while drawing take geometry, textures and the world matrix from the main
// group but not MaterialColors, so the colours have to be written to all three extra groups here.
void enGeometryEffect::setMaterial(const D3DMATERIAL8& material)
{
    ShadingGroup.MaterialColors = material;
    if (ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            ExtraShadingGroups[i].MaterialColors = material;
}

// The group's Material field holds the render type, not colours. Call this after build, since
// filling the shading group copies the mesh's render type over it.
void enGeometryEffect::setRenderTypeOfGroups(int renderType)
{
    ShadingGroup.Material = renderType;
    if (ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            ExtraShadingGroups[i].Material = renderType;
}

// Targets 100, 101 and 102 give DisplacementScales[0] to [2]. An interpolator keeps the returned
// address, so it must not outlive this effect.
float* enGeometryEffect::getInterpolatorTarget(unsigned long target)
{
    if (target >= DISPLACEMENT_TARGET && target < DISPLACEMENT_TARGET + 3)
        return &ShadingGroup.DisplacementScales[target - DISPLACEMENT_TARGET];
    return enEffect::getInterpolatorTarget(target);
}

// All four curves end at 11, which is the period of each, so they stay in step as they loop. At
// clock time 3 the first lies between keys (2, -24) and (4, -20) and gives -22, while the alpha is
// three quarters of the way to 0.2, so 0.15.
void enGeometryEffect::addSurfInterpolators(float phase)
{
    struct Curve {
        unsigned long target;
        std::vector<std::pair<float, float>> keys;
    };
    const Curve curves[4] = {
        {DISPLACEMENT_TARGET, {{0, -36}, {2, -24}, {4, -20}, {5, -18}, {6.5f, -16}, {11, -16}}},
        {DISPLACEMENT_TARGET + 1, {{0, 5}, {2, 5}, {5, 18}, {5.2f, 18}, {6.5f, 10}, {11, 10}}},
        {DISPLACEMENT_TARGET + 2, {{0, 10}, {1.5f, 11}, {6.5f, 11}, {11, 11}}},
        {ENIT_EMISSIVE_ALPHA, {{0, 0}, {4, 0.2f}, {5.5f, 0.2f}, {6.5f, 0}, {11, 0}}},
    };
    for (const Curve& c : curves) {
        enInterpolator curve;
        curve.Mode = 1; // absolute values
        curve.Relaunch = 0;
        curve.KeyCount = unsigned(c.keys.size());
        // The longest curve here has six keys. Keys has room for ten, and this loop does not check
        // that limit.
        for (size_t k = 0; k < c.keys.size(); ++k) {
            curve.Keys[k][0] = c.keys[k].first;
            curve.Keys[k][1] = c.keys[k].second;
        }
        AddInterpolatorInstance(&curve, c.target, phase);
    }
}

void enGeometryEffect::InitializeAsSurf(const enOutlines& outlines, float innerOffset, float width,
                                        const char* textureName, int followLand, float heightOffset, float phase)
{
    const enSurfLevels built =
        enBuildSurfLevels(outlines, innerOffset, width, followLand != 0, heightOffset, fallLevel(this));
    nEffectType = SURF_TYPE;
    // Drawing takes a filled SurfLevels as the sign of a surf mesh and picks index ranges from it,
    // so it is emptied first and refilled only once the new mesh exists.
    SurfLevels.clear();
    if (!build(built.Mesh, EN_VB_SURF, textureName, SURF_SHADER))
        return;
    SurfLevels.assign(std::begin(built.Levels), std::end(built.Levels));
    D3DMATERIAL8 m{};
    // The material is set before the curves are attached, because an interpolator records the
    // value it finds and puts it back when destroyed. The alpha of 0.3 is such a starting value;
    // the absolute curve replaces it while running.
    InitializeMaterial(&m, 0, 0, 0, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.3f);
    setMaterial(m);
    addSurfInterpolators(phase);
    // The word only: the node is not refiled.
    nActivityType = 2;
}

void enGeometryEffect::InitializeAsBorder(const enOutlines& outlines, float innerOffset, float width,
                                          const char* textureName, int followLand, float heightOffset)
{
    const auto built =
        enBuildBorderStrips(outlines, innerOffset, width, followLand != 0, heightOffset, fallLevel(this));
    nEffectType = BORDER_TYPE;
    if (build(built, EN_VB_BORDERMESH, textureName, BORDER_SHADER))
        setMaterial(emissiveMaterial(1, 1, 1));
}

void enGeometryEffect::InitializeAsTerritoryMarker(const std::list<enSimpleEffectsContainerData>* entries,
                                                   float size, const char* textureName, int followLand,
                                                   float heightOffset)
{
    static const std::list<enSimpleEffectsContainerData> none;
    // The report does not end the call: a null list is replaced by the static empty one, so the
    // builder below always gets a valid list.
    if (!entries || entries->empty())
        QV_assert_failed("PointsNumber != 0", "enGeometryEffect", __LINE__);
    apiSetMesh(nullptr);
    const auto built = enBuildTerritoryMarkers(entries ? *entries : none, size, followLand != 0, heightOffset,
                                               fallLevel(this));
    nEffectType = TERRITORY_MARKER_TYPE;
    if (build(built, EN_VB_BORDERMESH, textureName, BORDER_SHADER))
        setMaterial(emissiveMaterial(1, 1, 1));
}

// A null colour means opaque white. Unlike the other builders, this one sets neither nEffectType
// nor a material.
void enGeometryEffect::InitializeAsRing(float radius, float width, float segmentLength, const char* textureName,
                                        const float* colour)
{
    static const float white[4] = {1, 1, 1, 1};
    apiSetMesh(nullptr);
    // Emptied along with the old mesh, so a failed build leaves no positions that belong to
    // another ring.
    SourcePositions.clear();
    const auto built = enBuildRing(radius, width, segmentLength, colour ? colour : white);
    if (!build(built, EN_VB_BORDERMESH, textureName, BORDER_SHADER))
        return;
    // Ground fitting starts from the flat ring.
    for (const enBorderMeshVertex& v : built.Vertices)
        SourcePositions.push_back(v.Position);
}

void enGeometryEffect::InitializeAsBox(const D3DXVECTOR3* lo, const D3DXVECTOR3* hi)
{
    // The old mesh goes before the corners are checked, so a null corner leaves the effect with no
    // mesh.
    apiSetMesh(nullptr);
    if (!lo || !hi)
        return;
    nEffectType = DEBUG_BOX_TYPE;
    if (!build(enBuildBox(*lo, *hi), EN_VB_BORDERMESH, "BBox.txs", BORDER_SHADER))
        return;
    setMaterial(emissiveMaterial(0, 1, 0));
    setRenderTypeOfGroups(OVERLAY_RENDER_TYPE);
}

void enGeometryEffect::changeBox(const D3DXVECTOR3* lo, const D3DXVECTOR3* hi)
{
    // The copy below writes eight whole border vertices over the mesh's raw bytes, so both the
    // count and the vertex layout must match. Indices, skin and material stay as InitializeAsBox
    // left them.
    if (!Mesh || !lo || !hi || Mesh->GetVertices().nCount < 8 || Mesh->GetVertices().nType != EN_VB_BORDERMESH)
        return;
    const auto built = enBuildBox(*lo, *hi);
    enMeshVertices& v = Mesh->EditVertices();
    std::memcpy(v.bytes.data(), built.Vertices.data(), 8 * sizeof(enBorderMeshVertex));
    Mesh->PublishVertices();
}

void enGeometryEffect::InitializeAsRiver(const std::vector<D3DXVECTOR3>* leftBank,
                                         const std::vector<D3DXVECTOR3>* rightBank, const char* textureName)
{
    if (!leftBank || !rightBank)
        return;
    const auto built = enBuildRiver(*leftBank, *rightBank, fallLevel(this));
    // Banks that give no vertices end here, before the type changes.
    if (built.Vertices.empty())
        return;
    // This type also makes apiRenderEffect scroll ShaderParams[1], by 0.1 per second of scaled
    // frame time.
    nEffectType = RIVER_TYPE;
    if (!build(built, EN_VB_BORDERMESH, textureName, BORDER_SHADER))
        return;
    setMaterial(emissiveMaterial(1, 1, 1));
    setRenderTypeOfGroups(OVERLAY_RENDER_TYPE);
}

} // namespace Windows
