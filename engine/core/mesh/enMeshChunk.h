#pragma once
// Chunked geometry of mesh files, read with the foundation's XByteReader:
// the chunk tags, and the vertex and index blocks of "VB00" and "IB00"
// chunks held in system memory. Every count read is checked against the
// bytes left, and a refused block is logged with its reason.

#include <cstdint>
#include <cstring>
#include <vector>

#include "include/XByteReader.h"

namespace Windows {

extern const char VBtag[4];
extern const char IBtag[4];
extern const char SM00tag[4];
extern const char SM01tag[4];
extern const char FM00tag[4];
extern const char RM00tag[4];

// Bytes per vertex of a vertex layout (the vertex buffer's usage table);
// 0 for a type of no row.
unsigned enVertexStride(unsigned type);

// The vertices of a "VB00" chunk, words in machine order.
struct enMeshVertices {
    unsigned nType = 0;
    unsigned nCount = 0;
    unsigned nStride = 0;
    std::vector<uint8_t> bytes;

    // The float at a byte offset of vertex i.
    float floatAt(unsigned i, unsigned offset) const;
    // Reads one chunk; false, with a logged reason, when the tag, the type or
    // the length does not hold.
    bool read(XByteReader& in, const char* what);
};

// The 16-bit indices of an "IB00" chunk.
struct enMeshIndices {
    std::vector<uint16_t> indices;
    bool read(XByteReader& in, const char* what);
};

class enVertexBuffer;
class enIndexBuffer;

// A mesh's device buffers, made from its checked chunks through the
// engine's resource cache; none while there is no device. Owned.
struct enMeshBuffers {
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;

    enMeshBuffers() = default;
    enMeshBuffers(const enMeshBuffers&) = delete;
    enMeshBuffers& operator=(const enMeshBuffers&) = delete;
    ~enMeshBuffers() { release(); }
    // Either may be null. 0, or the failure of making a buffer (then
    // neither is kept).
    int make(const enMeshVertices* vertices, const enMeshIndices* indices);
    void release();
};

// Logs a refused mesh, font or animation block: "what: reason".
void enRefuseBlock(const char* what, const char* reason);

} // namespace Windows
