#pragma once
// The sea: flat water surfaces (one grid mesh per terrain patch, cells under
// land left out) and a heightfield water simulation by virtual pipes.

#include <cstdint>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enResource;
class enTexture;

class enWaterSolver {
public:
    // A grid of W × H cells (each at least 1), at rest.
    enWaterSolver(int W, int H);

    void Simulate();
    // Pushes water out of cell (i, j), pulls it in for negative f. A cell
    // outside the grid is refused and changes nothing (false).
    bool ApplyForce(int i, int j, float f);
    void p_ComputePipeFlows();
    void p_UpdateVolumes();
    void p_ComputeHeightfieldNormals();

    int nWidth, nHeight, nCells;
    float fCellArea, fHeightScale, fFlowRate, fForceScale;
    std::vector<D3DXVECTOR3> pNormals;
    std::vector<float> pHeights, pVolumes, pFlowY, pFlowX, pFlowDiag, pFlowAntiDiag;
};

// The ground under the water surfaces: sea level, land height and the
// terrain's patch grid. The map set-up installs one; with none nothing is
// culled and a surface is its own patch.
class enWaterGround {
public:
    virtual ~enWaterGround() = default;
    virtual float seaLevel() const = 0;
    virtual float landGeometryLevel(float x, float z) const = 0;
    virtual int patchesX() const = 0;
    virtual int patchesZ() const = 0;
    virtual float patchWidth() const = 0;
    virtual float patchDepth() const = 0;
};

// Fills (rows + 1) × (columns + 1) vertices of the layout between the four
// corner vertices in quad and the triangle-list indices of the cells not
// wholly above the sea; *dropped counts the indices left out.
void generateGridFromQuad2(const void* quad, void* vertices, unsigned layout, uint16_t* indices,
                           unsigned indexLayout, int baseIndex, unsigned long rows, unsigned long columns,
                           int* dropped);

// The 48-byte water vertex (layout 8).
struct enWaterVertex {
    float x, y, z, nx, ny, nz, u0, v0, u1, v1, u2, v2;
};

class enWaterSurface : public enEffect {
public:
    static constexpr int TYPE_CODE = 17;
    static constexpr int NO_PATCH = 65535;
    static constexpr int CELLS_PER_PATCH = 8;
    // The grid of the outer surfaces beyond the first patches off the
    // map (no coast to follow, seen far off).
    static constexpr int OUTER_CELLS_PER_PATCH = 2;

    enWaterSurface();
    ~enWaterSurface() override;

    // A patch surface at sea level; 0, or 0x80070057 without a stage-1
    // texture.
    int Initialize(float height, float patchWidth, float patchDepth, int column, int row, enTexture* stage1);
    int Initialize(float height, float patchWidth, float patchDepth, int column, int row, const char* name);
    // A surface between two corners, with no patch, of `cells` grid cells
    // per patch side.
    int Initialize(const D3DXVECTOR3* first, const D3DXVECTOR3* second, enTexture* stage1,
                   int cells = CELLS_PER_PATCH);
    void Init(const D3DXVECTOR3* first, const D3DXVECTOR3* second);
    // Plain (0) or bumped water: the animations and the pixel shader.
    void applyWaterType(int bumped);
    int apiUpdate(float dt) override;
    // Advances the waves and hands the group to the renderer; nothing when
    // no cell is left.
    int Draw() override;
    int apiApplyEffect() { return 0; }
    int apiRenderEffect() override { return Draw(); }
    // Writes the group's textures, buffers, material, shaders and counts.
    void apiFillShadingGroup();
    // Copies the solver's heights and normals into the grid; false when the
    // solver is too small for this patch.
    bool updateGeometry(const enWaterSolver& solver, float seaLevel);

    const std::vector<enWaterVertex>& GetVertices() const { return vertices; }
    const std::vector<uint16_t>& GetIndices() const { return indices; }
    unsigned GetPrimitiveCount() const { return nPrimitives; }
    int GetColumn() const { return nColumn; }
    int GetRow() const { return nRow; }
    int GetPixelShader() const { return nPixelShader; }
    enResource* GetStage0Animation() const { return pStage0Animation; }
    enResource* GetStage3Animation() const { return pStage3Animation; }
    enTexture* GetStage1Texture() const { return pStage1Texture; }
    const D3DXVECTOR3& GetBoxMin() const { return boxMin; }
    const D3DXVECTOR3& GetBoxMax() const { return boxMax; }
    // The least height of the grid's unit normals, and how far its points lie
    // above or below the box it was made with (the waves' heights).
    float GetLeastNormalY() const { return fLeastNormalY; }
    float GetHeightSpread() const { return fHeightSpread; }
    // The grid's cells by blocks of BLOCK_CELLS x BLOCK_CELLS: each block's
    // least x, least z, greatest x and greatest z (none where no cell is
    // kept), so a part of the surface can be drawn by another program.
    static constexpr int BLOCK_CELLS = 2;
    const std::vector<D3DXVECTOR4>& GetBlockBounds() const { return blockBounds; }
    // An index buffer of the kept cells of the blocks marked 0 (one mark a
    // block), then of those marked 1, then of those marked 2 or more (left
    // out of the draw), each in the grid's order; *unmarked counts the first
    // indices, *kept those of the first two parts. Written again only when
    // the marks change; null without a device buffer or with marks of
    // another count.
    enIndexBuffer* PartedIndices(const std::vector<uint8_t>& marks, uint32_t* unmarked, uint32_t* kept = nullptr);

    int nMaterial = 10;
    D3DMATERIAL8 material{};
    // Wave parameters: step, next step, phase, phase increment.
    float fWaveStep = 0.0f, fNextWaveStep = 0.0f, fWavePhase = 0.0f, fPhaseIncrement = 0.0f;
    unsigned nSubmitted = 0;
    enShadingGroup ShadingGroup;

    // Not owned; null while no map is set up.
    static enWaterGround* Ground;

private:
    void releaseAnimations();
    // Copies the grid into the device buffers (made on first use).
    void publish();
    void fillStages(float time);
    void findBlocks(unsigned long rows, unsigned long columns);

    std::vector<enWaterVertex> vertices;
    std::vector<uint16_t> indices;
    unsigned nPrimitives = 0;
    int nColumn = 0, nRow = 0;
    int nCellsPerPatch = CELLS_PER_PATCH;
    float fPatchWidth = 0.0f, fPatchDepth = 0.0f;
    int nPixelShader = EN_PS_PLAIN_WATER;
    enResource* pStage0Animation = nullptr;
    enResource* pStage3Animation = nullptr;
    enTexture* pStage1Texture = nullptr;
    D3DXVECTOR3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    float fLeastNormalY = 1.0f, fHeightSpread = 0.0f;
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;
    std::vector<uint32_t> cellBlocks; // each kept cell's block
    std::vector<D3DXVECTOR4> blockBounds;
    std::vector<uint8_t> partedMarks;
    uint32_t nPartedUnmarked = 0, nPartedKept = 0;
    enIndexBuffer* pPartedIB = nullptr;
};

} // namespace Windows
