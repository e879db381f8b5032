/*
 * Reads the vertex and index chunks of mesh files into system memory and copies them into device
 * buffers. Both readers share readHead for the tag, count and type, then check the count against
 * the bytes left before they size their arrays. A block that fails is logged and refused.
 * enMeshBuffers::make later works from these checked arrays.
 */
#include "engine/core/mesh/enMeshChunk.h"

#include <cstdio>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enVertexBuffer.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

const char VBtag[4] = {'V', 'B', '0', '0'};
const char IBtag[4] = {'I', 'B', '0', '0'};
const char SM00tag[4] = {'S', 'M', '0', '0'};
const char SM01tag[4] = {'S', 'M', '0', '1'};
const char FM00tag[4] = {'F', 'M', '0', '0'};
const char RM00tag[4] = {'R', 'M', '0', '0'};

// The type comes straight from a file, so it is checked before it indexes the table. The result 0
// is what read takes as an unknown type.
unsigned enVertexStride(unsigned type)
{
    return type < EN_VB_TYPE_COUNT ? enVertexBuffer::UsageSpecifiers[type].stride : 0;
}

namespace {

// The tag, count and type that open a buffer chunk.
bool readHead(XByteReader& in, const char tag[4], const char* what, const char* kind, uint32_t* count,
              uint32_t* type)
{
    char reason[48];
    if (!in.NextIs(tag, 4)) {
        std::snprintf(reason, sizeof reason, "no %s chunk", kind);
        enRefuseBlock(what, reason);
        return false;
    }
    in.Skip(4);
    if (!in.U32(*count) || !in.U32(*type)) {
        std::snprintf(reason, sizeof reason, "truncated %s chunk", kind);
        enRefuseBlock(what, reason);
        return false;
    }
    return true;
}

} // namespace

// There is no range check: i must be below nCount, and offset + 4 must not pass nStride. Vertex 2
// at stride 36 and offset 12 starts at byte 84. The copy avoids reading a float through a byte
// pointer.
float enMeshVertices::floatAt(unsigned i, unsigned offset) const
{
    float f = 0.0f;
    std::memcpy(&f, bytes.data() + size_t(i) * nStride + offset, 4);
    return f;
}

bool enMeshVertices::read(XByteReader& in, const char* what)
{
    uint32_t count = 0, type = 0;
    if (!readHead(in, VBtag, what, "vertex", &count, &type))
        return false;
    const unsigned stride = enVertexStride(type);
    if (!stride) {
        enRefuseBlock(what, "unknown vertex type");
        return false;
    }
    // Checked before resize, so a false count cannot cause a huge allocation; 100 vertices at
    // stride 36 need 3600 bytes left. The fields are set only after this, so a refused chunk
    // leaves the old ones in place.
    if (!in.Fits(count, stride)) {
        enRefuseBlock(what, "vertex count exceeds the data");
        return false;
    }
    nType = type;
    nCount = count;
    nStride = stride;
    bytes.resize(size_t(count) * stride);
    // Going through U32 gives each word in machine order. The copy writes four bytes at a time, so
    // strides in the table must be multiples of 4.
    for (size_t w = 0; w < bytes.size(); w += 4) {
        uint32_t word = 0;
        in.U32(word);
        std::memcpy(bytes.data() + w, &word, 4);
    }
    return true;
}

bool enMeshIndices::read(XByteReader& in, const char* what)
{
    uint32_t count = 0, type = 0;
    if (!readHead(in, IBtag, what, "index", &count, &type))
        return false;
    if (type != 0) {
        enRefuseBlock(what, "unknown index type");
        return false;
    }
    if (!in.Fits(count, 2)) {
        enRefuseBlock(what, "index count exceeds the data");
        return false;
    }
    // The values are stored as they stand; there is no vertex count here to hold them against.
    indices.resize(count);
    for (uint16_t& i : indices)
        in.U16(i);
    return true;
}

int enMeshBuffers::make(const enMeshVertices* v, const enMeshIndices* i)
{
    // Drops the buffers of an earlier call, which would otherwise leak when the pointers are
    // filled again.
    release();
    enResourceManager* rm = enEngine::drawingCache();
    // Having no device is not a failure: the mesh stays usable from system memory with both
    // buffers null.
    if (!rm)
        return 0;
    void* data = nullptr;
    int hr = 0;
    if (v && (hr = rm->CreateResourceVB(&pVB, v->nType, v->nCount, false)) >= 0 && pVB->apiLock(&data) == 0 &&
        data) {
        std::memcpy(data, v->bytes.data(), v->bytes.size());
        hr = pVB->apiUnlock(1);
    }
    if (hr >= 0 && i && (hr = rm->CreateResourceIB(&pIB, 0, (unsigned long)i->indices.size(), false)) >= 0 &&
        pIB->apiLock(&data) == 0 && data) {
        std::memcpy(data, i->indices.data(), i->indices.size() * 2);
        hr = pIB->apiUnlock(1);
    }
    // A failure on the index side also gives up a vertex buffer already made, so the caller never
    // holds half a pair.
    if (hr < 0)
        release();
    return hr < 0 ? hr : 0;
}

void enMeshBuffers::release()
{
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
}

void enRefuseBlock(const char* what, const char* reason)
{
    XSmartLog::WriteError("%s: %s", what ? what : "resource", reason);
}

} // namespace Windows
