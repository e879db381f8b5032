/*
 * Builds a level grid for a rectangle of sea, leaves out cells that lie under land, and submits
 * the rest to the renderer. The Initialize overloads settle texture, patch and rectangle, and Init
 * makes the grid, blocks, shaders, box, buffers and shading group from them. The vertices and
 * indices vectors are the master copy, which publish carries into the device buffers. Later
 * apiUpdate sets the wave steps, Draw spends them and submits the group, and updateGeometry bends
 * the grid to a solver's heights.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enCamera.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enMeshChunk.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/water/enWater.h"
#include "engine/effects/enBoundingBox.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

enWaterGround* enWaterSurface::Ground = nullptr;

namespace {

// The grid is written into the vertices vector with this layout's stride and then copied whole
// into a device buffer of the same layout, so the stride must equal sizeof(enWaterVertex).
const unsigned WATER_LAYOUT = 8;

// Byte offset of the first texture coordinates of a layout.
unsigned texCoordOffset(unsigned layout)
{
    return layout < EN_VB_TYPE_COUNT ? enVertexBuffer::UsageSpecifiers[layout].texCoordOffset : 0;
}

float* floats(void* vertices, unsigned index, unsigned stride, unsigned offset)
{
    return reinterpret_cast<float*>(static_cast<char*>(vertices) + size_t(index) * stride + offset);
}

// Land exactly at sea level counts as water, so its cell stays. Ground must be set before the
// call.
bool aboveSea(const void* vertices, unsigned index, unsigned stride, float sea)
{
    const float* p = reinterpret_cast<const float*>(static_cast<const char*>(vertices) + size_t(index) * stride);
    return sea < enWaterSurface::Ground->landGeometryLevel(p[0], p[2]);
}

float frameTime()
{
    return enTimer::m_lastFrameTime;
}

enResource* animation(const char* name)
{
    enResourceManager* cache = enEngine::currentResourceManager();
    enResource* r = nullptr;
    if (!cache || cache->GetResource(name, &r, 0, true) < 0)
        return nullptr;
    return r;
}

} // namespace

// Blends four corners: rows run from corner 0 to corner 2, columns from corner 0 to corner 1, all
// at corner 0's height. The caller provides (rows + 1) * (columns + 1) vertices and 6 * rows *
// columns indices. Kept cells are packed at the front of the indices, and *dropped receives the
// number of entries at the end that must not be drawn.
void generateGridFromQuad2(const void* quad, void* vertices, unsigned layout, uint16_t* indices, unsigned,
                           int baseIndex, unsigned long rows, unsigned long columns, int* dropped)
{
    const unsigned stride = enVertexStride(layout), tex = texCoordOffset(layout);
    int skipped = 0;
    if (!stride || rows == 0 || columns == 0) {
        if (dropped)
            *dropped = 0;
        return;
    }
    const float* P[4];
    for (int k = 0; k < 4; ++k)
        P[k] = reinterpret_cast<const float*>(static_cast<const char*>(quad) + size_t(k) * stride);
    for (unsigned long r = 0; r <= rows; ++r)
        for (unsigned long c = 0; c <= columns; ++c) {
            const float t = float(r) / float(rows), s = float(c) / float(columns);
            const unsigned index = unsigned(r * (columns + 1) + c);
            float* pos = floats(vertices, index, stride, 0);
            for (int a = 0; a < 3; ++a) {
                const float A = P[0][a] + (P[2][a] - P[0][a]) * t, B = P[1][a] + (P[3][a] - P[1][a]) * t;
                pos[a] = A + (B - A) * s;
            }
            pos[1] = P[0][1];
            float* uv = floats(vertices, index, stride, tex);
            for (int a = 0; a < 6 && tex; ++a) {
                const unsigned o = tex / 4 + a;
                const float A = P[0][o] + (P[2][o] - P[0][o]) * t, B = P[1][o] + (P[3][o] - P[1][o]) * t;
                uv[a] = A + (B - A) * s;
            }
            float* normal = floats(vertices, index, stride, 12);
            normal[0] = 0.0f;
            normal[1] = 1.0f;
            normal[2] = 0.0f;
        }
    const unsigned long cells = rows * columns;
    for (unsigned long n = 0; n < cells; ++n) {
        // The term n / columns skips the extra vertex that ends each row. With 8 columns, cell 8
        // starts row 1 at vertex 8 + 1 = 9, and its square is 9, 18, 19, 10.
        const unsigned b = unsigned(n + n / columns + baseIndex);
        const unsigned cw = unsigned(columns);
        // A dropped cell is written all the same, and the next one overwrites it because skipped
        // moves the target back by 6. With one cell dropped before it, cell 5 goes to entry 30 - 6
        // = 24.
        uint16_t* out = indices + (6 * n - skipped);
        const unsigned six[6] = {b, b + cw + 1, b + cw + 2, b, b + cw + 2, b + 1};
        for (int k = 0; k < 6; ++k)
            out[k] = uint16_t(six[k]);
        if (enWaterSurface::Ground && baseIndex == 0) {
            const float sea = enWaterSurface::Ground->seaLevel();
            if (aboveSea(vertices, b, stride, sea) && aboveSea(vertices, b + cw + 1, stride, sea) &&
                aboveSea(vertices, b + cw + 2, stride, sea) && aboveSea(vertices, b + 1, stride, sea))
                skipped += 6;
        }
    }
    if (dropped)
        *dropped = skipped;
}

enWaterSurface::enWaterSurface()
{
    nType = TYPE_CODE;
    // The world tree and the engine find the sea by its class.
    nClassID = ENCLASS_WATERSURFACE;
    InitializeMaterial(&material, 0, 0, 0, 1, 1, 1, 0, 0, 0);
}

enWaterSurface::~enWaterSurface()
{
    releaseAnimations();
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
    SAFE_RELEASE(pPartedIB);
}

// Buffers are made anew only when their count changes, so the pointers in the shading group
// outlast an updateGeometry that keeps the grid's size. Without a resource manager the measures
// are still taken, but nothing is uploaded.
void enWaterSurface::publish()
{
    fLeastNormalY = 1.0f;
    fHeightSpread = 0.0f;
    for (const enWaterVertex& v : vertices) {
        const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
        fLeastNormalY = std::min(fLeastNormalY, length > 0.0f ? v.ny / length : -1.0f);
        // Tells how far a vertex stands outside the box made in Init, which updateGeometry leaves
        // as it was. With a box flat at y = 10, a crest at 10.5 gives 0.5.
        fHeightSpread = std::max({fHeightSpread, boxMin.y - v.y, v.y - boxMax.y});
    }
    enResourceManager* rm = enEngine::drawingCache();
    if (!rm)
        return;
    if (!pVB || pVB->GetCount() != vertices.size()) {
        SAFE_RELEASE(pVB);
        if (rm->CreateResourceVB(&pVB, WATER_LAYOUT, (unsigned long)vertices.size(), false) < 0)
            return;
    }
    if (!pIB || pIB->GetSize() != indices.size()) {
        SAFE_RELEASE(pIB);
        if (rm->CreateResourceIB(&pIB, 0, (unsigned long)indices.size(), false) < 0)
            return;
    }
    void* data = nullptr;
    if (pVB->apiLock(&data) == 0 && data) {
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(enWaterVertex));
        pVB->apiUnlock(1);
    }
    if (pIB->apiLock(&data) == 0 && data) {
        std::memcpy(data, indices.data(), indices.size() * sizeof(uint16_t));
        pIB->apiUnlock(1);
    }
}

void enWaterSurface::fillStages(float time)
{
    if (auto* t = dynamic_cast<enTexture*>(pStage0Animation))
        t->FillAnimationInfo(&ShadingGroup, 0, time);
    if (auto* t = dynamic_cast<enTexture*>(pStage3Animation))
        t->FillAnimationInfo(&ShadingGroup, 3, time);
}

// Copies the buffer pointers and counts into the group, so it must run after publish has made the
// buffers. Draw refreshes only stages 0 and 3, the matrices and the shader parameters.
void enWaterSurface::apiFillShadingGroup()
{
    enShadingGroup& g = ShadingGroup;
    fillStages(frameTime());
    if (pStage1Texture)
        pStage1Texture->FillAnimationInfo(&g, 1, frameTime());
    g.pOwner = this;
    g.pVB = pVB;
    g.pIB = pIB;
    g.Material = nMaterial;
    g.MaterialColors = material;
    g.VertexShader = EN_VS_WATERSURFACE;
    g.PixelShader = nPixelShader;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.MinIndex = 0;
    g.NumVertices = unsigned(vertices.size());
    g.StartIndex = 0;
    g.PrimCount = nPrimitives;
    g.PatchColumn = uint32_t(nColumn);
    g.PatchRow = uint32_t(nRow);
}

void enWaterSurface::releaseAnimations()
{
    SAFE_RELEASE(pStage0Animation);
    SAFE_RELEASE(pStage3Animation);
}

int enWaterSurface::Initialize(float height, float patchWidth, float patchDepth, int column, int row,
                               enTexture* stage1)
{
    if (!stage1) {
        XSmartLog::WriteError("water surface: no stage-1 texture");
        return EN_E_INVALIDARG;
    }
    // Stored without taking a reference, so the texture must be kept alive elsewhere for as long
    // as the surface uses it.
    pStage1Texture = stage1;
    nColumn = column;
    nRow = row;
    fPatchWidth = patchWidth;
    fPatchDepth = patchDepth;
    // Rows run toward negative z. With patches of 100 by 100, column 2 and row 1 give the corners
    // (200, -100) and (300, -200) in x and z.
    const D3DXVECTOR3 first(patchWidth * float(column), height, -patchDepth * float(row));
    const D3DXVECTOR3 second(patchWidth * float(column + 1), height, -patchDepth * float(row + 1));
    Init(&first, &second);
    return EN_S_OK;
}

int enWaterSurface::Initialize(float height, float patchWidth, float patchDepth, int column, int row,
                               const char* name)
{
    enResource* r = name ? animation(name) : nullptr;
    enTexture* t = dynamic_cast<enTexture*>(r);
    if (!t) {
        SAFE_RELEASE(r);
        XSmartLog::WriteError("water surface: no stage-1 texture [%s]", name ? name : "");
        return EN_E_INVALIDARG;
    }
    // The cache keeps the texture for the surface.
    const int hr = Initialize(height, patchWidth, patchDepth, column, row, t);
    SAFE_RELEASE(r);
    return hr;
}

// Makes a free rectangle tied to no patch: NO_PATCH lets Init use cells as the resolution and
// makes updateGeometry refuse the surface. The first corner needs the lesser x and the greater z,
// or the grid comes out empty.
int enWaterSurface::Initialize(const D3DXVECTOR3* first, const D3DXVECTOR3* second, enTexture* stage1, int cells)
{
    nCellsPerPatch = std::max(cells, 1);
    if (!stage1 || !first || !second) {
        XSmartLog::WriteError("water surface: no stage-1 texture");
        return EN_E_INVALIDARG;
    }
    pStage1Texture = stage1;
    nColumn = nRow = NO_PATCH;
    Init(first, second);
    return EN_S_OK;
}

// The order of steps matters: findBlocks reads the grid and nPrimitives, publish measures the
// vertices against the box, and the shading group takes the buffers that publish makes.
void enWaterSurface::Init(const D3DXVECTOR3* first, const D3DXVECTOR3* second)
{
    int pX = 1, pZ = 1;
    float pw = fPatchWidth > 0.0f ? fPatchWidth : second->x - first->x;
    float pd = fPatchDepth > 0.0f ? fPatchDepth : first->z - second->z;
    if (Ground) {
        pX = std::max(Ground->patchesX(), 1);
        pZ = std::max(Ground->patchesZ(), 1);
        pw = Ground->patchWidth();
        pd = Ground->patchDepth();
    }
    const float i = float(nColumn), j = float(nRow);
    // Corners 0 and 1 lie at second->z, so grid row 0 is the edge with the least z. The second
    // texture pair spans the whole land, where column 2 of 4 takes 0.5 to 0.75, and the third runs
    // from 0 to 1 over the surface. The first pair is set below from the world position.
    enWaterVertex q[4] = {
        {first->x, second->y, second->z, 0, 1, 0, 0, 0, i / pX, (j + 1) / pZ, 0, 1},
        {second->x, second->y, second->z, 0, 1, 0, 0, 0, (i + 1) / pX, (j + 1) / pZ, 1, 1},
        {first->x, first->y, first->z, 0, 1, 0, 0, 0, i / pX, j / pZ, 0, 0},
        {second->x, first->y, first->z, 0, 1, 0, 0, 0, (i + 1) / pX, j / pZ, 1, 0},
    };
    for (enWaterVertex& v : q) {
        v.u0 = v.x / 100.0f;
        v.v0 = -v.z / 100.0f;
    }
    const float cells = float(nColumn == NO_PATCH ? nCellsPerPatch : CELLS_PER_PATCH);
    const float fc = pw > 0.0f ? (second->x - first->x) / pw * cells : 0.0f;
    const float fr = pd > 0.0f ? (first->z - second->z) / pd * cells : 0.0f;
    // The grid must stay within 16-bit indices.
    const unsigned long columns = fc > 0.0f && fc < 255.0f ? (unsigned long)fc : (fc >= 255.0f ? 255 : 0);
    // 255 cells need 256 vertices a side, and 256 * 256 = 65536 vertices end at index 65535, the
    // last that uint16_t can hold.
    const unsigned long rows = fr > 0.0f && fr < 255.0f ? (unsigned long)fr : (fr >= 255.0f ? 255 : 0);
    vertices.assign(rows * (columns + 1) + columns + 1, enWaterVertex{});
    indices.assign(rows * columns * 6, 0);
    int dropped = 0;
    generateGridFromQuad2(q, vertices.data(), WATER_LAYOUT, indices.data(), 0, 0, rows, columns, &dropped);
    // An 8 by 8 grid has 384 indices; with two cells dropped, (384 - 12) / 3 = 124 triangles
    // remain. findBlocks needs this count to stop before the dropped tail.
    nPrimitives = unsigned(indices.size() - size_t(dropped)) / 3;
    findBlocks(rows, columns);
    applyWaterType(enEngine::theEngine ? enEngine::theEngine->Params.WaterShading : 0);
    boxMin = D3DXVECTOR3(1e10f, 1e10f, 1e10f);
    boxMax = D3DXVECTOR3(-1e10f, -1e10f, -1e10f);
    for (const enWaterVertex& v : vertices) {
        boxMin = D3DXVECTOR3(std::min(boxMin.x, v.x), std::min(boxMin.y, v.y), std::min(boxMin.z, v.z));
        boxMax = D3DXVECTOR3(std::max(boxMax.x, v.x), std::max(boxMax.y, v.y), std::max(boxMax.z, v.z));
    }
    // The world tree files and culls the surface by this box.
    delete pBBox;
    pBBox = new enBoundingBox(this, boxMin, boxMax);
    pBBox->bCameraSpace = bCameraSpace;
    nPrimitives = unsigned(indices.size() - size_t(dropped)) / 3;
    publish();
    apiFillShadingGroup();
}

// Assigns each kept cell to a square block of BLOCK_CELLS a side and finds the blocks' extents.
// Entry k of cellBlocks belongs to the six indices from 6 * k on, a pairing PartedIndices relies
// on.
void enWaterSurface::findBlocks(unsigned long rows, unsigned long columns)
{
    cellBlocks.clear();
    blockBounds.clear();
    // With the marks gone, PartedIndices writes its buffer again at the next non-empty marks
    // instead of answering with the former grid's order.
    partedMarks.clear();
    if (rows == 0 || columns == 0)
        return;
    const unsigned long across = (columns + BLOCK_CELLS - 1) / BLOCK_CELLS;
    const unsigned long down = (rows + BLOCK_CELLS - 1) / BLOCK_CELLS;
    // In each entry x and y hold the least x and z, while z and w hold the greatest. A block whose
    // cells are all dropped keeps these inverted bounds.
    blockBounds.assign(across * down, D3DXVECTOR4(INFINITY, INFINITY, -INFINITY, -INFINITY));
    // A cell's first index is its corner of least row and column; the
    // opposite corner is one row and one column on.
    for (size_t k = 0; k < size_t(nPrimitives) / 2; ++k) {
        const unsigned first = indices[6 * k], last = first + unsigned(columns) + 2;
        const unsigned long row = first / (columns + 1), column = first % (columns + 1);
        const uint32_t block = uint32_t(row / BLOCK_CELLS * across + column / BLOCK_CELLS);
        cellBlocks.push_back(block);
        D3DXVECTOR4& b = blockBounds[block];
        for (const unsigned v : {first, last}) {
            if (v >= vertices.size())
                continue;
            b.x = std::min(b.x, vertices[v].x), b.y = std::min(b.y, vertices[v].z);
            b.z = std::max(b.z, vertices[v].x), b.w = std::max(b.w, vertices[v].z);
        }
    }
}

// Sorts the kept cells by their block's mark: 0 first, then 1, then 2 and above. *unmarked
// receives the number of indices with mark 0 and *kept those with mark 0 or 1, so cells marked 0,
// 2, 1, 0 come out as cells 0, 3, 2, 1 with counts 12 and 18. The surface owns the buffer and
// rewrites it when the marks change. On a null result the outputs are not set; kept may be null,
// unmarked may not.
enIndexBuffer* enWaterSurface::PartedIndices(const std::vector<uint8_t>& marks, uint32_t* unmarked, uint32_t* kept)
{
    if (marks.size() != blockBounds.size() || cellBlocks.size() * 6 > indices.size())
        return nullptr;
    if (pPartedIB && marks == partedMarks) {
        *unmarked = nPartedUnmarked;
        if (kept)
            *kept = nPartedKept;
        return pPartedIB;
    }
    enResourceManager* rm = enEngine::drawingCache();
    if (!rm)
        return nullptr;
    if (!pPartedIB || pPartedIB->GetSize() != indices.size()) {
        SAFE_RELEASE(pPartedIB);
        if (rm->CreateResourceIB(&pPartedIB, 0, (unsigned long)indices.size(), false) < 0)
            return nullptr;
    }
    void* data = nullptr;
    if (pPartedIB->apiLock(&data) != 0 || !data)
        return nullptr;
    auto* out = static_cast<uint16_t*>(data);
    uint32_t written = 0;
    for (const uint8_t pass : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        if (pass == 1)
            nPartedUnmarked = written;
        if (pass == 2)
            nPartedKept = written;
        for (size_t k = 0; k < cellBlocks.size(); ++k)
            if (std::min<uint8_t>(marks[cellBlocks[k]], 2) == pass) {
                std::memcpy(out + written, indices.data() + 6 * k, 6 * sizeof(uint16_t));
                written += 6;
            }
    }
    // The dropped cells' tail as it was.
    std::memcpy(out + written, indices.data() + written, (indices.size() - written) * sizeof(uint16_t));
    pPartedIB->apiUnlock(1);
    partedMarks = marks;
    *unmarked = nPartedUnmarked;
    if (kept)
        *kept = nPartedKept;
    return pPartedIB;
}

void enWaterSurface::applyWaterType(int bumped)
{
    // The old animations go first because the pointers are replaced below; in plain water stage 3
    // then stays null.
    releaseAnimations();
    if (bumped == 0) {
        pStage0Animation = animation("water.fat");
        nPixelShader = EN_PS_PLAIN_WATER;
    } else {
        pStage0Animation = animation("waterbump.fat");
        pStage3Animation = animation("water.fat");
        nPixelShader = 17;
    }
    // A surface already drawing switches at once: its group takes the new
    // shader and stages, and keeps no texture of the released animation.
    ShadingGroup.PixelShader = nPixelShader;
    if (!pStage3Animation)
        ShadingGroup.pTextures[3] = nullptr;
    fillStages(frameTime());
}

int enWaterSurface::apiUpdate(float dt)
{
    fNextWaveStep = 0.4f * dt;
    fPhaseIncrement = 0.2f * dt;
    return 0;
}

int enWaterSurface::Draw()
{
    if (nPrimitives == 0 || !pStage1Texture)
        return 0;
    D3DXMATRIX world, vis;
    getWorldTransform(&world);
    vis = world;
    if (enCamera* camera = enEngine::currentMainCamera()) {
        if (!bCameraSpace)
            D3DXMatrixMultiply(&vis, &vis, &camera->ViewMatrix);
        D3DXMatrixMultiply(&vis, &vis, &camera->ProjectionMatrix);
    }
    D3DXMatrixTranspose(&ShadingGroup.Matrices[1], &vis);
    D3DXMatrixTranspose(&ShadingGroup.Matrices[2], &world);
    fillStages(frameTime());
    fWaveStep = fNextWaveStep;
    // Each draw adds the increment of the latest update, so two draws after one update move the
    // phase twice.
    fWavePhase += fPhaseIncrement;
    ShadingGroup.ShaderParams[0] = fWaveStep;
    ShadingGroup.ShaderParams[1] = fNextWaveStep;
    ShadingGroup.ShaderParams[4] = fWavePhase;
    ShadingGroup.ShaderParams[5] = fPhaseIncrement;
    ++nSubmitted;
    enRenderer* renderer = enEngine::currentRenderer();
    if (renderer && pVB && pIB)
        renderer->apiAddShadingGroup(&ShadingGroup, 1, 0);
    return 0;
}

// Returns false and changes nothing for a free rectangle, for a grid of another size and for a
// patch the solver's samples do not fully cover. Otherwise only heights and normals change; x, z
// and the texture coordinates stay as Init made them.
bool enWaterSurface::updateGeometry(const enWaterSolver& solver, float seaLevel)
{
    const int W = solver.nWidth;
    const int n = CELLS_PER_PATCH;
    if (nColumn == NO_PATCH || vertices.size() != size_t(n + 1) * (n + 1) || nColumn < 0 || nRow < 0 ||
        n * nColumn + n >= W || n * nRow + n >= solver.nHeight)
        return false;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            // Grid row 0 has the least z while the solver's rows count the other way, hence n - r.
            // With n = 8, column 1 reads samples 8 to 16 and column 2 starts at 16 again, so
            // neighbouring patches share their edge and no crack opens.
            const int k = (n * nRow + n - r) * W + n * nColumn + c;
            // The 9 is the length of a vertex row, n + 1 for 8 cells to a patch, and has to change
            // together with CELLS_PER_PATCH.
            enWaterVertex& v = vertices[size_t(9 * r + c)];
            v.nx = solver.pNormals[k].x;
            v.ny = solver.pNormals[k].y;
            v.nz = solver.pNormals[k].z;
            v.y = solver.pHeights[k] + seaLevel;
        }
    publish();
    return true;
}

} // namespace Windows
