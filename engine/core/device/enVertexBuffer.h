#pragma once
// Geometry resources: a Direct3D vertex or index buffer with a copy of its
// contents in memory, so it survives device resets and is written without
// locking device memory. The layout is chosen by a small type number.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

class XStream;
struct IDirect3DVertexBuffer8;
struct IDirect3DIndexBuffer8;

enum EN_VB_TYPE : uint32_t { EN_VB_TYPE_COUNT = 13 };
enum EN_IB_TYPE : uint32_t { EN_IB_TYPE_COUNT = 1 };

// Creation parameters of one buffer type.
struct enBufferUsage {
    uint32_t usage;
    uint32_t fvf;           // vertex buffers; the index format for index buffers
    uint32_t pool;
    uint32_t lockFlags;
    uint32_t stride;        // bytes per element
    uint32_t positionOffset;
    uint32_t texCoordOffset;
};

// What vertex and index buffers share: a Direct3D buffer made from a row of
// their usage table and the copy of its contents in memory, which survives
// the device. Every row names the default pool, so writes go to the copy and
// are published in one piece.
template <class Buffer, class Description>
class enDeviceBuffer : public enResource {
public:
    // Makes the Direct3D buffer again at the remembered length when missing.
    int ReCreate();
    // The memory copy for writing; after apiUnlock(1) the device buffer
    // takes it, at the next GetD3DBuffer: a copy written for merging into
    // another buffer and never drawn itself is not published.
    int apiLock(void** data);
    int apiUnlock(int copy);
    // Fills a new memory copy from the device (refused when one exists), or
    // the device from the copy.
    int StoreResourceToMemory();
    int RestoreResourceFromMemory();

    int grDestroyDeviceObjects(int store) override;
    int grCreateDeviceObjects(int restore) override;
    int grReleaseDeviceObjects() override;
    int grRestoreDeviceObjects() override;

    // The device buffer, given the memory copy first when it was written
    // since it last took it.
    Buffer* GetD3DBuffer() const;
    const Description& GetDesc() const { return Desc; }
    const unsigned char* GetData() const { return pData; }
    // A stamp, unique over all buffers, of the last lock or new memory copy:
    // while it is unchanged the copy is as it was.
    uint64_t GetWriteStamp() const { return nWriteStamp; }

protected:
    virtual const enBufferUsage& row() const = 0;
    // Chooses the row of a type known to have one.
    virtual void setType(uint32_t type) = 0;
    // Creates the Direct3D buffer of the row (one retry in the default pool).
    virtual int createBuffer(uint32_t bytes) = 0;
    // The common part of createBuffer: make(device, row) creates pBuffer;
    // a failure releases it, a success takes its description.
    template <class Make>
    int createDeviceBuffer(uint32_t bytes, const char* message, Make make);
    virtual void releaseBuffer();
    int publish(uint32_t lockFlags);
    // A new buffer and memory copy of `bytes`, keeping the common part when
    // keep is 1.
    int resize(uint64_t bytes, int keep);
    // Reads one chunk of the tag at *cursor into the memory copy and a new
    // device buffer, moving the cursor past it; *type gets the chunk's
    // type, elementSize tells the bytes per element of a type and width the
    // bytes of each little-endian number.
    int readChunk(void** cursor, unsigned long length, uint32_t tag, uint32_t typeCount,
                  uint32_t (*elementSize)(uint32_t), uint32_t width, uint32_t* type);

    Buffer* pBuffer = nullptr;
    Description Desc{};
    // Takes a new write stamp.
    void stampWrite();
    uint64_t nWriteStamp = 0;
    // apiUnlock(1) since the last publish, and its lock flags.
    mutable bool bUnpublished = false;
    uint32_t nUnpublishedFlags = 0;
};

extern template class enDeviceBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
extern template class enDeviceBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

class enVertexBuffer : public enDeviceBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC> {
public:
    static const enBufferUsage UsageSpecifiers[EN_VB_TYPE_COUNT];
    static const uint32_t VBtag; // "VB00"

    enVertexBuffer() = default;
    ~enVertexBuffer() override;

    // An empty buffer of count vertices of the type.
    int Create(uint32_t type, uint32_t count);
    // One "VB00" chunk at *cursor; the cursor moves past it. The type
    // argument is not used: the chunk's own type counts.
    int CreateFromMemory(void** cursor, unsigned long length, uint32_t type);
    // Resizes to count vertices, keeping the common part when keep is 1.
    int apiSetSize(uint32_t count, int keep);
    int apiGetBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
    // Writes the buffer as a "VB00" chunk.
    int saveToStream(XStream* stream);
    int CreateCopy(enResource** copy) override;

    uint32_t GetType() const { return nVBType; }
    uint32_t GetCount() const;
    uint32_t GetStride() const { return UsageSpecifiers[nVBType].stride; }

protected:
    const enBufferUsage& row() const override { return UsageSpecifiers[nVBType]; }
    void setType(uint32_t type) override { nVBType = type; }
    int createBuffer(uint32_t bytes) override;
    // The device owner forgets the buffer first.
    void releaseBuffer() override;

private:
    uint32_t nVBType = 0;
};

class enIndexBuffer : public enDeviceBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC> {
public:
    static const enBufferUsage UsageSpecifiers[EN_IB_TYPE_COUNT];
    static const uint32_t IBtag; // "IB00"

    enIndexBuffer() = default;
    ~enIndexBuffer() override;

    int Create(uint32_t type, uint32_t count);
    int CreateFromMemory(void** cursor, unsigned long length, uint32_t type);
    int apiSetSize(uint32_t count, int keep);
    int saveToStream(XStream* stream);
    // Number of indices.
    uint32_t GetSize() const { return Desc.Size / 2; }
    int CreateCopy(enResource**) override { return EN_S_OK; }

protected:
    const enBufferUsage& row() const override { return UsageSpecifiers[nIBType]; }
    void setType(uint32_t type) override { nIBType = type; }
    int createBuffer(uint32_t bytes) override;
    // The device owner forgets the buffer first, so a new buffer made at
    // the same address is set on the device again.
    void releaseBuffer() override;

private:
    uint32_t nIBType = 0;
};

} // namespace Windows
