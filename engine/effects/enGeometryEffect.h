#pragma once
// An effect that draws one static triangle mesh through its shading group:
// a mesh loaded from an ".smd" file (the sky, meshes of definitions), or one
// built in code: a ring under a unit, coast surf, country borders,
// territory markers, a box's debug geometry or a river ribbon. Meshes built
// here are filed in the resource cache under generated names like loaded
// ones. A ring set to follow the ground (bGroundProjected) is fitted to the
// land under it whenever it has moved more than 2 units.

#include <list>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enGeometryBuilders.h"

namespace Windows {

class enStaticMesh;

class enGeometryEffect : public enEffect {
public:
    // Effect types the builders give their effects.
    static const int BORDER_TYPE = 125;
    static const int TERRITORY_MARKER_TYPE = 226;
    static const int SURF_TYPE = 303;
    static const int DEBUG_BOX_TYPE = 384;
    static const int RIVER_TYPE = 820;
    // Vertex programs of built meshes.
    static const int SURF_SHADER = 11;
    static const int BORDER_SHADER = 9;
    // The render type of debug boxes and rivers.
    static const int OVERLAY_RENDER_TYPE = 16;
    // Interpolator targets of the first three shader parameters (the surf
    // program's displacement scales).
    static const unsigned long DISPLACEMENT_TARGET = 100;
    // How far a ground-following node moves before it is fitted again.
    static constexpr float REFIT_DISTANCE = 2.0f;
    // A surf band's corners are cut twice within the first distance of the
    // eye, once within the second, not at all beyond it (the distance to
    // the nearest point of the band's box).
    static constexpr float SURF_ROUNDED_REACH = 350.0f;
    static constexpr float SURF_CUT_ONCE_REACH = 500.0f;

    enGeometryEffect();
    // Drops the mesh.
    ~enGeometryEffect() override;

    // The builders. Each leaves the effect without a mesh (logged) when the
    // mesh cannot be made; the ring, marker and box builders first let go
    // of a mesh made before. Textures are texture skins (".txs") by name.
    // One foam strip per coast outline, animated by the surf program.
    void InitializeAsSurf(const enOutlines& outlines, float innerOffset, float width, const char* textureName,
                          int followLand, float heightOffset, float phase);
    // One strip per border outline.
    void InitializeAsBorder(const enOutlines& outlines, float innerOffset, float width, const char* textureName,
                            int followLand, float heightOffset);
    // One square per entry, in its colour; an empty list is reported and
    // gives an empty mesh.
    void InitializeAsTerritoryMarker(const std::list<enSimpleEffectsContainerData>* entries, float size,
                                     const char* textureName, int followLand, float heightOffset);
    // A flat ring in the node's horizontal plane; a segment length of 0
    // lays no segments.
    void InitializeAsRing(float radius, float width, float segmentLength, const char* textureName,
                          const float* colour);
    // The translucent debug geometry of an axis box; changeBox moves the
    // corners of the mesh built before.
    void InitializeAsBox(const D3DXVECTOR3* lo, const D3DXVECTOR3* hi);
    void changeBox(const D3DXVECTOR3* lo, const D3DXVECTOR3* hi);
    // A ribbon between two banks of equal length (at least three points).
    void InitializeAsRiver(const std::vector<D3DXVECTOR3>* leftBank, const std::vector<D3DXVECTOR3>* rightBank,
                           const char* textureName);

    // Draws `mesh` (one reference kept); the local box becomes the mesh's
    // bounds and the shading group is filled. A null mesh draws nothing.
    void apiSetMesh(enStaticMesh* mesh);
    // Recolours a border or marker mesh by sides (0 none, 1 red, 2 green):
    // groups of four vertices alternate first and second, second 0 taking
    // the first's colour.
    void changeVertexMaterialColor(int first, int second);
    // Copies the mesh's texture, buffers, render type and program into the
    // shading group.
    void apiFillShadingGroup();
    // Fits the vertices to the land under the node, from the positions the
    // mesh was built with.
    void ProjectOnGround();

    // The node's update, then the ground fit of a ground-following node
    // that has moved more than REFIT_DISTANCE.
    int apiUpdate(float dt) override;
    // Queues the group (and, for render type 1, its copies in the
    // neighbouring land regions); children are drawn through it.
    int apiRenderEffect() override;
    // The node's floats, and the displacement scales from DISPLACEMENT_TARGET.
    float* getInterpolatorTarget(unsigned long target) override;

    enStaticMesh* GetMesh() const { return Mesh; }
    // The land region the node was last drawn in (render type 1).
    unsigned long getRegionColumn() const { return nRegionColumn; }
    unsigned long getRegionRow() const { return nRegionRow; }

    int SkinNationality = 1;
    D3DXVECTOR3 LastProjectedPosition{1000000.0f, 1000000.0f, 1000000.0f};

private:
    template <class Vertex>
    bool build(const enBuiltMesh<Vertex>& built, uint32_t vertexType, const char* textureName, int shader);
    // The material of built meshes, in the group and its extra groups.
    void setMaterial(const D3DMATERIAL8& material);
    void setRenderTypeOfGroups(int renderType);
    // The surf's cycle of 11 s from `phase`: the band's offset, spread and
    // stretch and its emissive alpha.
    void addSurfInterpolators(float phase);
    // Draws the group in land region (column, row) through `group`.
    void drawInRegion(enShadingGroup& group, unsigned long column, unsigned long row, int queueIt);
    // The surf's level of detail by the eye's distance, into the group's
    // range; false in the reflection pass, which draws no surf (the foam
    // lies on the water, over its own mirror image).
    bool chooseSurfLevel(enShadingGroup& group) const;

    enStaticMesh* Mesh = nullptr;
    // The flat positions of a ring as built, which ground fitting starts from.
    std::vector<D3DXVECTOR3> SourcePositions;
    // A surf mesh's ranges by level of detail (enBuildSurfLevels); empty
    // for any other mesh.
    std::vector<enSurfLevels::Range> SurfLevels;
    unsigned long nRegionColumn = 0;
    unsigned long nRegionRow = 0;
};

} // namespace Windows
