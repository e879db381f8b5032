#pragma once
// The render side of a vertex buffer: the vertex memory that Lock hands
// out, with a GL buffer object and a vertex array object over it. Memory
// written since the last draw is copied into the buffer object at the next
// draw, so the processor never writes memory the GPU reads and one copy
// is enough.

#include <cstddef>
#include <cstdint>

namespace Quorvel {

class VertexBuffer {
public:
    struct Record {
        uint8_t* data = nullptr;
        unsigned buffer = 0;      // GL buffer object
        unsigned arrayObject = 0; // GL vertex array object over `buffer`
        bool prepared = false;    // the array object's pointers are set up
        bool written = false;     // written since the last upload
        bool uploaded = false;    // the buffer object holds the memory
    };

    VertexBuffer() = default;
    VertexBuffer(unsigned length, unsigned vertexSize) { Init(length, vertexSize); }
    virtual ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Allocates the memory (zeroed); throws std::bad_alloc.
    void Init(unsigned length, unsigned vertexSize);
    // The memory, marked written.
    void* Lock();
    void Unlock() { --mLockCount; }

    // Binds the array object and answers whether its pointers must be set up.
    bool RenderLock_Part1();
    // Uploads freshly written memory; marks the pointers set up.
    void RenderLock_Part2(bool prepared);
    // Unbinds the array object.
    void RenderUnlock();

    uint8_t* renderData() const { return mRecord.data; }
    unsigned renderBufferObject() const { return mRecord.buffer; }
    const Record& record() const { return mRecord; }
    unsigned length() const { return mLength; }

    // The buffer object, made and brought up to date, without touching the
    // bound array object.
    unsigned currentBufferObject();

    // Makes the record's GL objects and binds its array object.
    static void bindRecord(Record& record);
    // Copies `length` bytes into the record's buffer object.
    static void uploadRecord(Record& record, const void* data, size_t length);
    static void deleteRecordObjects(Record& record);

protected:
    Record mRecord;
    unsigned mLength = 0;
    unsigned mVertexSize = 0;
    unsigned mVertexCount = 0;
    int mLockCount = 0;
};

} // namespace Quorvel
