#include "engine/core/terrain/enMapPatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enBoundingBox.h"
#include "include/XByteReader.h"

namespace Windows {

namespace {

const unsigned long CHUNK_HEAD = 12;
const float FAR_AWAY = 1e10f;

// The tag, the count and the type of a chunk, the count checked against
// the bytes after the head; in is left at the chunk's elements.
bool ReadHead(XByteReader& in, const char* tag, unsigned elementBytes, uint32_t& count,
              uint32_t& type, std::string& error)
{
    const unsigned char* head = in.Remaining() >= CHUNK_HEAD ? in.Take(4) : nullptr;
    if (!head || std::memcmp(head, tag, 4) != 0) {
        error = std::string("the block is no \"") + tag + "\" chunk";
        return false;
    }
    in.U32(count);
    in.U32(type);
    if (!in.Fits(count, elementBytes) || (uint64_t)count * elementBytes != in.Remaining()) {
        error = std::string("the \"") + tag + "\" chunk's count does not match its bytes";
        return false;
    }
    return true;
}

} // namespace

bool enMapPatchGeometry::ReadVertexChunk(const unsigned char* data, unsigned long size,
                                         std::string& error)
{
    uint32_t count = 0, type = 0;
    XByteReader in(data, size);
    if (!ReadHead(in, "VB00", VERTEX_BYTES, count, type, error))
        return false;
    if (type != VERTEX_TYPE) {
        error = "terrain vertices must be of type 5, not " + std::to_string(type);
        return false;
    }
    vertices.resize((size_t)count * VERTEX_FLOATS);
    for (float& f : vertices)
        in.Float(f);
    return true;
}

bool enMapPatchGeometry::ReadIndexChunk(const unsigned char* data, unsigned long size,
                                        std::string& error)
{
    uint32_t count = 0, type = 0;
    XByteReader in(data, size);
    if (!ReadHead(in, "IB00", 2, count, type, error))
        return false;
    if (type != 0) {
        error = "index chunks must be of type 0, not " + std::to_string(type);
        return false;
    }
    indices.resize(count);
    for (uint16_t& i : indices)
        in.U16(i);
    return true;
}

bool enMapPatchGeometry::Check(std::string& error) const
{
    if (indices.size() < 3) {
        error = "a patch needs at least three indices";
        return false;
    }
    const unsigned n = VertexCount();
    for (uint16_t i : indices) {
        if (i >= n) {
            error = "index " + std::to_string(i) + " names no vertex of " + std::to_string(n);
            return false;
        }
    }
    return true;
}

void enMapPatchGeometry::GetBoundingBox(D3DXVECTOR3* min, D3DXVECTOR3* max) const
{
    *min = D3DXVECTOR3(FAR_AWAY, FAR_AWAY, FAR_AWAY);
    *max = -*min;
    for (size_t i = 0; i + 2 < vertices.size(); i += VERTEX_FLOATS) {
        const D3DXVECTOR3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        *min = D3DXVECTOR3(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
        *max = D3DXVECTOR3(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
    }
}

enMapPatch::enMapPatch(enMapPatchGeometry&& inGeometry, const myVector<enTexture*>& inTextures,
                       unsigned long x, unsigned long y, enMap* map)
    : geometry(std::move(inGeometry)), textures(inTextures), pMap(map)
{
    nPatchX = x;
    nPatchY = y;
    apiFillShadingGroup();
    D3DXVECTOR3 min, max;
    geometry.GetBoundingBox(&min, &max);
    pBBox = new enBoundingBox(this, min, max);
    BuildShownIndices();
    BuildBlocks();
}

void enMapPatch::BuildShownIndices()
{
    shownIndices.clear();
    const std::vector<float>& v = geometry.vertices;
    const std::vector<uint16_t>& strip = geometry.indices;
    auto clear = [&](uint16_t i) { return v[size_t(i) * enMapPatchGeometry::VERTEX_FLOATS + 1] <= MAP_FADE_START; };
    bool dropped = false;
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
        uint16_t a = strip[k], b = strip[k + 1];
        const uint16_t c = strip[k + 2];
        if (a == b || b == c || a == c)
            continue;
        if (clear(a) && clear(b) && clear(c)) {
            dropped = true;
            continue;
        }
        // Every second triangle of a strip runs the other way round.
        if (k % 2 == 1)
            std::swap(a, b);
        shownIndices.insert(shownIndices.end(), {a, b, c});
    }
    if (!dropped || shownIndices.empty())
        shownIndices.clear();
}

enMapPatch::~enMapPatch()
{
    grReleaseDeviceObjects();
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
    SAFE_RELEASE(pBlockIB);
    SAFE_RELEASE(pShownIB);
    for (int i = 0; i < textures.size(); ++i) {
        if (textures[i])
            intrusive_ptr_release(textures[i]);
    }
    if (pStage[2])
        intrusive_ptr_release(pStage[2]);
}

void enMapPatch::apiFillShadingGroup()
{
    pStage[0] = textures.size() > 0 ? textures[0] : nullptr;
    // The renderer picks the three-stage material where the card has the stages.
    nMaterialType = MATERIAL_TWO_STAGES;
    nVertexShaderType = 1;
    nPrimitiveType = D3DPT_TRIANGLESTRIP;
    nVertexCount = geometry.VertexCount();
    nPrimitiveCount = geometry.indices.size() >= 2 ? (unsigned)geometry.indices.size() - 2 : 0;
    Material = D3DMATERIAL8{};
    Material.Ambient = {0.1f, 0.1f, 0.1f, 1.0f};
    Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
}


void enMapPatch::setDetailTexture(enTexture* t)
{
    if (t)
        intrusive_ptr_add_ref(t);
    if (pStage[2])
        intrusive_ptr_release(pStage[2]);
    pStage[2] = t;
}

} // namespace Windows
