#pragma once
// One square of terrain: a scene node holding the patch's vertices
// (position and normal, 24 bytes each), its triangle-strip indices and its
// textures, read from the map file. The world tree draws it when in view.

#include <cstdint>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/render/enRenderer.h"
#include "engine/scene/enTransform.h"
#include "include/helpers.h"

namespace Windows {

class enMap;
class enTexture;
class enVertexBuffer;
class enIndexBuffer;

// Geometry of a patch as its "VB00" and "IB00" chunks hold it.
struct enMapPatchGeometry {
    static const unsigned VERTEX_TYPE = 5;      // position, normal
    static const unsigned VERTEX_BYTES = 24;
    static const unsigned VERTEX_FLOATS = 6;

    std::vector<float> vertices;                // VERTEX_FLOATS per vertex
    std::vector<uint16_t> indices;

    unsigned VertexCount() const { return (unsigned)(vertices.size() / VERTEX_FLOATS); }
    // Reads one chunk from the size bytes at data; false with the fault in
    // error when the tag, the type or a count does not fit the bytes.
    bool ReadVertexChunk(const unsigned char* data, unsigned long size, std::string& error);
    bool ReadIndexChunk(const unsigned char* data, unsigned long size, std::string& error);
    // Every index names a vertex and a strip has at least one triangle.
    bool Check(std::string& error) const;
    // Axis-aligned bounds of the positions; (1e10..-1e10) when empty.
    void GetBoundingBox(D3DXVECTOR3* min, D3DXVECTOR3* max) const;
};

class enMapPatch : public enTransform {
public:
    // Material types: with a third texture stage, and without.
    static const int MATERIAL_THREE_STAGES = 38;
    static const int MATERIAL_TWO_STAGES = 25;

    // Takes the geometry; copies the texture list, whose non-empty entries
    // each bring one reference that the patch keeps.
    enMapPatch(enMapPatchGeometry&& geometry, const myVector<enTexture*>& textures, unsigned long x,
               unsigned long y, enMap* map);
    ~enMapPatch() override;

    // Fills the drawing record from the patch's resources.
    void apiFillShadingGroup();
    // Submits the patch's shading group to the engine's renderer (its
    // buffers made at the first draw); 0.
    int Draw() override;
    // The group the patch submits, filled for the main camera.
    const enShadingGroup& GetShadingGroup() const { return Group; }
    // The detail texture of stage 2; the patch keeps a reference.
    void setDetailTexture(enTexture* t);
    // The ground picture (colour and grain in one, enGroundPicture) the
    // land's program reads in stage 3; the patch keeps a reference.
    void setGroundTexture(enTexture* t);
    enTexture* GetGroundTexture() const { return pGround; }

    // Draws the patch on the device with the caller's vertex shader (the
    // position-and-normal layout) and the current textures. Device buffers
    // are made at the first draw and kept until released.
    HRESULT DrawWithDevice(IDirect3DDevice8* device, DWORD vertexShader);
    // Lets go of the device buffers; 0.
    int grReleaseDeviceObjects() override;

    // Every sample where the land is opaque: drawn without blending.
    bool IsOpaque() const;
    // Every sample where the land has faded out (the open sea's floor): it
    // shows nothing and is not drawn.
    bool IsClear() const;

    const enMapPatchGeometry& GetGeometry() const { return geometry; }
    const myVector<enTexture*>& GetTextures() const { return textures; }
    enTexture* GetStageTexture(int stage) const { return stage >= 0 && stage < 3 ? pStage[stage] : nullptr; }
    const std::vector<uint16_t>& GetCoarseIndices() const { return coarseIndices; }
    const std::vector<uint16_t>& GetShownIndices() const { return shownIndices; }
    float GetCoarseError() const { return fCoarseError; }
    enMap* GetMap() const { return pMap; }

    // The drawing record.
    unsigned long nPatchX = 0;
    unsigned long nPatchY = 0;
    int nMaterialType = MATERIAL_TWO_STAGES;
    int nVertexShaderType = 1;
    D3DPRIMITIVETYPE nPrimitiveType = D3DPT_TRIANGLESTRIP;
    unsigned nVertexCount = 0;
    unsigned nPrimitiveCount = 0;
    D3DMATERIAL8 Material{};
    // Times the world tree drew the patch since it was made.
    unsigned nDrawCount = 0;
    // The level triangles (no vertex steep enough for the land's program to
    // texture it from the side), drawn by the level program: those leading
    // the shown list (of the strip: all or none where there is no list)
    // and the coarse list, each list holding its level triangles first.
    unsigned nLevelShown = 0;
    unsigned nLevelCoarse = 0;
    // The level triangles leading the list the group draws.
    unsigned LevelTriangles(const enShadingGroup& g) const;
    // Leaves out of the group's list (the patch's own group, filled for its
    // view) the triangles whose block of cells lies wholly outside the view
    // of its clip rows (Matrices[1]), keeping the others in their order;
    // false when no triangle is left. The list is rewritten only when the
    // blocks in view change.
    bool KeepInView(enShadingGroup& g);
    // Orders the group's list (as KeepInView left it) in four runs, *runs
    // their sizes: the level and then the steep triangles of the blocks of
    // cells within one of the marks (x0, z0, x1, z1 in world units, four
    // floats each), then those of the other blocks; false (the group as it
    // was) for a list the patch does not know or a buffer it cannot have.
    // The list is rewritten only when its blocks' share changes.
    bool OrderByMarks(enShadingGroup& g, const std::vector<float>& marks, unsigned runs[4]);
    // Blocks across and down a patch for KeepInView.
    static constexpr unsigned VIEW_BLOCKS = 8;
    static_assert(VIEW_BLOCKS * VIEW_BLOCKS <= 64, "a block mask is 64 bits");
    // Patches whose nearest point lies farther from the camera are drawn
    // from the coarse list.
    static constexpr float COARSE_DISTANCE = 600.0f;
    // ... and the height it misses is under about a pixel there.
    static constexpr float COARSE_ERROR_PER_UNIT = 0.0015f;

private:
    HRESULT CreateDeviceBuffers(IDirect3DDevice8* device);
    // The engine's buffers for the group; false when they cannot be made.
    bool CreateGroupBuffers();
    void FillGroup();

    // A triangle list over every second row and column of a regular grid,
    // its edges kept whole so it meets any neighbour without gaps; empty
    // for a grid it cannot halve.
    void BuildCoarseIndices();
    // The strip's triangles as a list without those wholly on the faded
    // sea floor, which show nothing; empty where the strip has none and
    // its triangles are all level or all steep.
    void BuildShownIndices();
    bool IsLevelVertex(uint16_t i) const;
    // Moves the list's level triangles to its front, in order; their count.
    unsigned LevelFirst(std::vector<uint16_t>& list) const;

    // The triangles of a list by block of cells (row-major, VIEW_BLOCKS
    // across), and each block's bounds.
    struct ViewBlocks {
        std::vector<uint8_t> of;
        D3DXVECTOR3 lo[VIEW_BLOCKS * VIEW_BLOCKS];
        D3DXVECTOR3 hi[VIEW_BLOCKS * VIEW_BLOCKS];
        uint64_t present = 0;
    };
    void BuildViewBlocks(const std::vector<uint16_t>& list, ViewBlocks& out) const;
    // The list the group draws with its blocks and level triangles; false
    // for none the patch knows.
    bool ListOf(const enShadingGroup& g, const std::vector<uint16_t>** list, const ViewBlocks** blocks,
                unsigned* level) const;
    // As ListOf, also for the list of the blocks in view, with the blocks
    // it holds (all present ones for a whole list).
    bool ListInView(const enShadingGroup& g, const std::vector<uint16_t>** list, const ViewBlocks** blocks,
                    unsigned* level, uint64_t* shown) const;

    enShadingGroup Group;
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;
    // The coarse list drawn far from the camera, and its buffer.
    std::vector<uint16_t> coarseIndices;
    enIndexBuffer* pCoarseIB = nullptr;
    // The list drawn near the camera in place of the strip, and its buffer.
    std::vector<uint16_t> shownIndices;
    enIndexBuffer* pShownIB = nullptr;
    // The largest height the coarse list misses at a left-out sample.
    float fCoarseError = 0.0f;
    // The strip as a list, where the strip is drawn as it is.
    std::vector<uint16_t> stripIndices;
    ViewBlocks stripBlocks, shownBlocks, coarseBlocks;
    // The triangles of the blocks last in view, the list they came from and
    // the blocks; their buffer and level triangles.
    std::vector<uint16_t> viewIndices;
    const std::vector<uint16_t>* pViewFrom = nullptr;
    uint64_t nViewMask = 0;
    // The blocks of the list last tested and the clip rows they were tested
    // under, and which lay in view.
    const ViewBlocks* pMaskBlocks = nullptr;
    D3DXMATRIX maskRows{};
    uint64_t nBlocksMask = 0;
    enIndexBuffer* pViewIB = nullptr;
    unsigned nLevelView = 0;
    // The list OrderByMarks last wrote, from which list, blocks shown and
    // blocks marked; its buffer and runs.
    std::vector<uint16_t> orderIndices;
    const std::vector<uint16_t>* pOrderFrom = nullptr;
    uint64_t nOrderShown = 0;
    uint64_t nOrderMarked = 0;
    enIndexBuffer* pOrderIB = nullptr;
    unsigned orderRuns[4] = {0, 0, 0, 0};

    enMapPatchGeometry geometry;
    enTexture* pGround = nullptr;
    myVector<enTexture*> textures;
    enMap* pMap;
    enTexture* pStage[3] = {nullptr, nullptr, nullptr};
    IDirect3DVertexBuffer8* pDeviceVB = nullptr;
    IDirect3DIndexBuffer8* pDeviceIB = nullptr;
};

} // namespace Windows
