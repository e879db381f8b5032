/*
 * Builds a static mesh from a binary block or from caller's arrays, and writes it back to a
 * stream. CreateFromMemory reads the parts, vertices and optional indices in that order, checks
 * their ranges and then makes the device buffers. Create fills the same members without parts. The
 * vertices stay in memory, so they can be changed there and sent to the device with
 * PublishVertices. The skin is counted by reference and shared through enMeshSkinFromIni with the
 * skinned mesh.
 */
#include "engine/core/mesh/enMesh.h"

#include <algorithm>
#include <cstring>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/mesh/enSkin.h"
#include "include/XByteReader.h"
#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

namespace {

const char* const WHAT = "static mesh";

void writeWord(XStream* s, uint32_t v)
{
    unsigned char b[4];
    XByteWriter(b, sizeof b).U32(v);
    s->Write(b, 4);
}

} // namespace

// Makes a fresh skin from the parameter text into *skin.
int enMeshSkinFromIni(enTextureSkin2** skin, enIniFileParser* params)
{
    // *skin must be null or a reference the caller owns, since it is released here. The new skin
    // is stored even if reading the text fails.
    SAFE_RELEASE(*skin);
    *skin = new enTextureSkin2();
    return (*skin)->CreateFromIni(params);
}

enStaticMesh::~enStaticMesh()
{
    SAFE_RELEASE(pSkin);
}

// Without a vertex buffer or vertex bytes there is nothing to send, which counts as success.
int enStaticMesh::PublishVertices()
{
    enVertexBuffer* vb = buffers.pVB;
    void* data = nullptr;
    if (!vb || vertices.bytes.empty())
        return EN_S_OK;
    const int hr = vb->apiLock(&data);
    if (hr < 0 || !data)
        return hr < 0 ? hr : EN_E_FAIL;
    // The device buffer may differ in size from the copy in memory, so the smaller of the two
    // limits the copy.
    const size_t capacity = size_t(vb->GetCount()) * vb->GetStride();
    std::memcpy(data, vertices.bytes.data(), std::min(capacity, vertices.bytes.size()));
    return vb->apiUnlock(1);
}

void enStaticMesh::SetSkin(enTextureSkin2* skin)
{
    // The new reference is taken before the old one is released; otherwise setting the skin
    // already held could destroy it. Null simply drops the current skin.
    if (skin)
        intrusive_ptr_add_ref(skin);
    SAFE_RELEASE(pSkin);
    pSkin = skin;
}

int enStaticMesh::InitializeINIParams(enIniFileParser* params)
{
    return enMeshSkinFromIni(&pSkin, params);
}

bool enStaticMesh::readParts(XByteReader& in, uint32_t count)
{
    // A part's header is four words, 16 bytes, so a count that passes here cannot make the assign
    // below larger than the data justifies.
    if (!in.Fits(count, 16)) {
        enRefuseBlock(WHAT, "part count exceeds the data");
        return false;
    }
    parts.assign(count, enStaticMeshPart());
    for (enStaticMeshPart& part : parts) {
        uint32_t setCount = 0;
        // A polygon set is five words, 20 bytes. Once the count fits, the reads in the loop below
        // need no checks.
        if (!in.U32(part.nKept[0]) || !in.U32(part.nKept[1]) || !in.U32(setCount) || !in.Skip(4) ||
            !in.Fits(setCount, 20)) {
            enRefuseBlock(WHAT, "polygon set count exceeds the data");
            return false;
        }
        part.sets.resize(setCount);
        for (enStaticMeshPolygonSet& s : part.sets) {
            in.U32(s.nMinIndex);
            in.U32(s.nNumVertices);
            in.U32(s.nStartIndex);
            in.U32(s.nPrimCount);
            in.U32(s.nPrimType);
        }
    }
    return true;
}

// Moves *cursor past the block only when everything, including the buffers, has succeeded.
int enStaticMesh::CreateFromMemory(void** cursor, unsigned long size)
{
    if (!cursor || !*cursor)
        return EN_E_FAIL;
    XByteReader in(static_cast<const unsigned char*>(*cursor), size);
    const bool sm01 = in.NextIs(SM01tag, 4);
    if (!sm01 && !in.NextIs(SM00tag, 4))
        return EN_E_FAIL;
    // A block with the SM00 tag has no shader word and keeps the value 4. One with the SM01 tag
    // carries the word after the part count, followed by 1024 bytes that are skipped.
    uint32_t partCount = 0, shader = 4;
    // Steps over the tag, which NextIs only looks at, and one further word.
    in.Skip(8);
    if (!in.U32(partCount) || (sm01 && (!in.U32(shader) || !in.Skip(1024)))) {
        enRefuseBlock(WHAT, "truncated header");
        return EN_E_FAIL;
    }
    if (!readParts(in, partCount) || !vertices.read(in, WHAT))
        return EN_E_FAIL;
    nVertexShader = int(shader);
    // The index block is optional and recognised by its tag alone; without it the mesh is made
    // with no index buffer.
    bHasIndices = in.NextIs(IBtag, 4);
    if (bHasIndices && !indices.read(in, WHAT))
        return EN_E_FAIL;
    if (!checkRanges()) {
        enRefuseBlock(WHAT, "an index or polygon set lies outside the buffers");
        return EN_E_FAIL;
    }
    const int hr = buffers.make(&vertices, bHasIndices ? &indices : nullptr);
    if (hr < 0)
        return hr;
    *cursor = const_cast<unsigned char*>(in.Cursor());
    return EN_S_OK;
}

// Indices name vertices, and every polygon set lies within both buffers.
bool enStaticMesh::checkRanges() const
{
    // Sums are kept in 64 bits, so large 32-bit starts and counts from the block cannot wrap round
    // and seem to fit.
    const uint64_t vertexCount = vertices.nCount;
    const uint64_t indexCount = bHasIndices ? indices.indices.size() : 0;
    for (uint16_t i : indices.indices)
        if (i >= vertexCount)
            return false;
    for (const enStaticMeshPart& part : parts)
        for (const enStaticMeshPolygonSet& s : part.sets) {
            const uint64_t p = s.nPrimCount;
            uint64_t used = 0;
            // Number of indices the primitives use: four triangles take 12 as a list but 6 as a
            // strip or fan. An unknown type refuses the mesh.
            switch (s.nPrimType) {
            case D3DPT_POINTLIST: used = p; break;
            case D3DPT_LINELIST: used = 2 * p; break;
            case D3DPT_LINESTRIP: used = p + 1; break;
            case D3DPT_TRIANGLELIST: used = 3 * p; break;
            case D3DPT_TRIANGLESTRIP:
            case D3DPT_TRIANGLEFAN: used = p + 2; break;
            default: return false;
            }
            // An empty set is exempt from the index test, because the strip formula would still
            // ask for 2. Without indices only the vertex range is tested.
            if (uint64_t(s.nMinIndex) + s.nNumVertices > vertexCount ||
                (bHasIndices && p && uint64_t(s.nStartIndex) + used > indexCount))
                return false;
        }
    return true;
}

int enStaticMesh::Create(unsigned vertexType, unsigned long vertexCount, const void* data,
                         unsigned indexType, unsigned long indexCount, const void* indexData)
{
    // A stride of 0 marks a vertex type that cannot be used. The index type has to be 0, the same
    // value saveToStream writes.
    const unsigned stride = enVertexStride(vertexType);
    if (!stride || indexType != 0)
        return EN_E_INVALIDARG;
    // 16-bit indices reach vertices 0 to 65535.
    if (vertexCount > 65536) {
        enRefuseBlock(WHAT, "more vertices than 16-bit indices reach");
        return EN_E_INVALIDARG;
    }
    vertices.nType = vertexType;
    vertices.nStride = stride;
    vertices.nCount = unsigned(vertexCount);
    // Without data the vertices stay zero, to be filled in later and sent with PublishVertices.
    vertices.bytes.assign(size_t(vertexCount) * stride, 0);
    if (data)
        std::memcpy(vertices.bytes.data(), data, vertices.bytes.size());
    indices.indices.assign(indexCount, 0);
    // An index takes two bytes, so indexData must hold indexCount * 2 of them.
    if (indexData)
        std::memcpy(indices.indices.data(), indexData, indexCount * 2);
    bHasIndices = true;
    // Old polygon sets describe the previous buffers and would not fit the new ones.
    parts.clear();
    buffers.make(&vertices, &indices);
    return EN_S_OK;
}

// Writes the layout that CreateFromMemory reads under the SM01 tag, whichever tag the mesh was
// loaded with.
void enStaticMesh::saveToStream(XStream* s) const
{
    if (!s)
        return;
    s->Write(SM01tag, 4);
    writeWord(s, 0);
    // This second zero is read back as the part count, so polygon sets are not carried over.
    writeWord(s, 0);
    writeWord(s, uint32_t(nVertexShader));
    const std::vector<uint8_t> zeros(1024, 0);
    s->Write(zeros.data(), 1024);
    s->Write(VBtag, 4);
    writeWord(s, vertices.nCount);
    writeWord(s, vertices.nType);
    // Vertex data goes out in whole 32-bit words through the same writer as the header; one to
    // three bytes left at the end would be dropped.
    for (size_t w = 0; w + 4 <= vertices.bytes.size(); w += 4) {
        uint32_t word = 0;
        std::memcpy(&word, vertices.bytes.data() + w, 4);
        writeWord(s, word);
    }
    // The index block is written even when there are no indices, then with a count of 0.
    s->Write(IBtag, 4);
    writeWord(s, uint32_t(indices.indices.size()));
    writeWord(s, 0);
    for (uint16_t i : indices.indices) {
        unsigned char b[2];
        XByteWriter(b, sizeof b).U16(i);
        s->Write(b, 2);
    }
}

} // namespace Windows
