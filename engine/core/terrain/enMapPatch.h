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
    const std::vector<uint16_t>& GetShownIndices() const { return shownIndices; }
    // The largest height missed by a block drawn from every second sample.
    float GetCoarseError() const { return fCoarseError; }
    // The blocks the patch is drawn by, row by row; none where its grid
    // cannot be halved.
    size_t GetBlockCount() const { return blocks.size(); }
    // The triangle list with the blocks whose flag is set drawn from every
    // second sample and the rest whole (less the faded sea floor), the
    // sides between them closed; every block whole when the flags are short.
    void ListBlocks(const std::vector<uint8_t>& coarse, std::vector<uint16_t>& out) const;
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
    // Cells a side of a block (even).
    static constexpr unsigned BLOCK_CELLS = 4;
    // A block is drawn from every second sample where the height it misses
    // is under about a pixel at its nearest point's distance from the eye,
    // its normals turn by less than MAX_COARSE_TURN, and it lies wholly
    // over the sea.
    static constexpr float COARSE_ERROR_PER_UNIT = 0.0015f;
    static constexpr float MAX_COARSE_TURN = 0.03f;

private:
    HRESULT CreateDeviceBuffers(IDirect3DDevice8* device);
    // The engine's buffers for the group; false when they cannot be made.
    bool CreateGroupBuffers();
    void FillGroup();

    struct Block {
        // Sample rows and columns, the last ones included.
        unsigned r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        D3DXVECTOR3 lo, hi;
        // The largest height, and turn of the normal, missed at a left-out sample.
        float error = 0.0f;
        float turn = 0.0f;
        // The strip's triangles in the block as a list, the faded floor left out.
        std::vector<uint16_t> whole;
    };
    // Cuts a regular grid that can be halved into blocks; none otherwise.
    void BuildBlocks();
    void MeasureBlock(Block& b) const;
    void ListCoarseBlock(size_t index, const std::vector<uint8_t>& coarse, std::vector<uint16_t>& out) const;
    // Flags the blocks to draw coarse from the eye; false when none is.
    bool ChooseBlocks(const D3DXVECTOR3& eye, std::vector<uint8_t>& coarse) const;
    // Points the group at the block list for the flags, filled again when they changed.
    void UseBlocks(const std::vector<uint8_t>& coarse);
    // The strip's triangles as a list without those wholly on the faded
    // sea floor, which show nothing; empty where the strip has none.
    void BuildShownIndices();

    enShadingGroup Group;
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;
    // The grid's samples across and down, and the facing its strip draws.
    unsigned gridAcross = 0, gridRows = 0, blocksAcross = 0;
    bool gridFacing = false;
    std::vector<Block> blocks;
    // The flags the block buffer holds the list of, and the buffer.
    std::vector<uint8_t> listedCoarse;
    std::vector<uint8_t> chosenCoarse;
    unsigned listedCount = 0;
    enIndexBuffer* pBlockIB = nullptr;
    // The list drawn near the camera in place of the strip, and its buffer.
    std::vector<uint16_t> shownIndices;
    enIndexBuffer* pShownIB = nullptr;
    // The largest height a coarse block misses.
    float fCoarseError = 0.0f;

    enMapPatchGeometry geometry;
    myVector<enTexture*> textures;
    enMap* pMap;
    enTexture* pStage[3] = {nullptr, nullptr, nullptr};
    IDirect3DVertexBuffer8* pDeviceVB = nullptr;
    IDirect3DIndexBuffer8* pDeviceIB = nullptr;
};

} // namespace Windows
