#pragma once
// Chunked geometry of mesh files: a bounded little-endian reader, the chunk
// tags, and the vertex and index blocks of "VB00" and "IB00" chunks held in
// system memory. Every count read is checked against the bytes left, and a
// refused block is logged with its reason.

#include <cstdint>
#include <cstring>
#include <vector>

namespace Windows {

extern const char VBtag[4];
extern const char IBtag[4];
extern const char SM00tag[4];
extern const char SM01tag[4];
extern const char FM00tag[4];
extern const char RM00tag[4];

// Reads little-endian words from a block of known length; a read past the
// end fails and reads nothing.
class enChunkReader {
public:
    enChunkReader(const unsigned char* data, unsigned long size) : p(data), left(size) {}

    bool u32(uint32_t& out);
    bool f32(float& out);
    bool u16(uint16_t& out);
    bool skip(unsigned long n);
    // The next four bytes equal the tag; nothing is consumed.
    bool hasTag(const char tag[4]) const { return left >= 4 && std::memcmp(p, tag, 4) == 0; }
    // Whether n records of the given size fit in what is left.
    bool fits(uint64_t n, uint64_t recordSize) const { return n * recordSize <= left; }

    const unsigned char* cursor() const { return p; }
    unsigned long remaining() const { return left; }

private:
    const unsigned char* p;
    unsigned long left;
};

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
    bool read(enChunkReader& in, const char* what);
};

// The 16-bit indices of an "IB00" chunk.
struct enMeshIndices {
    std::vector<uint16_t> indices;
    bool read(enChunkReader& in, const char* what);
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
