#pragma once
// Geometry resources: a Direct3D vertex or index buffer with a copy of its
// contents in memory, so it survives device resets and is written without
// locking device memory. The layout is chosen by a small type number.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/enResource.h"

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

class enVertexBuffer : public enResource {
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
    int ReCreate();
    // Resizes to count vertices, keeping the common part when keep is 1.
    int apiSetSize(uint32_t count, int keep);
    // The memory copy for writing; apiUnlock(1) publishes it to the device.
    int apiLock(void** data);
    int apiUnlock(int copy);
    int apiGetBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
    int StoreResourceToMemory();
    int RestoreResourceFromMemory();
    // Writes the buffer as a "VB00" chunk.
    int saveToStream(XStream* stream);

    int CreateCopy(enResource** copy) override;
    int grDestroyDeviceObjects(int store) override;
    int grCreateDeviceObjects(int restore) override;
    int grReleaseDeviceObjects() override;
    int grRestoreDeviceObjects() override;

    uint32_t GetType() const { return nVBType; }
    uint32_t GetCount() const;
    uint32_t GetStride() const { return UsageSpecifiers[nVBType].stride; }
    IDirect3DVertexBuffer8* GetD3DBuffer() const { return pBuffer; }
    const D3DVERTEXBUFFER_DESC& GetDesc() const { return Desc; }
    const unsigned char* GetData() const { return pData; }

private:
    int createBuffer(uint32_t bytes);
    int publish(uint32_t lockFlags);
    void releaseBuffer();

    uint32_t nVBType = 0;
    IDirect3DVertexBuffer8* pBuffer = nullptr;
    D3DVERTEXBUFFER_DESC Desc{};
};

class enIndexBuffer : public enResource {
public:
    static const enBufferUsage UsageSpecifiers[EN_IB_TYPE_COUNT];
    static const uint32_t IBtag; // "IB00"

    enIndexBuffer() = default;
    ~enIndexBuffer() override;

    int Create(uint32_t type, uint32_t count);
    int CreateFromMemory(void** cursor, unsigned long length, uint32_t type);
    int ReCreate();
    int apiSetSize(uint32_t count, int keep);
    int apiLock(void** data);
    int apiUnlock(int copy);
    int StoreResourceToMemory();
    int RestoreResourceFromMemory();
    int saveToStream(XStream* stream);
    // Number of indices.
    uint32_t GetSize() const { return Desc.Size / 2; }

    int CreateCopy(enResource**) override { return EN_S_OK; }
    int grDestroyDeviceObjects(int store) override;
    int grCreateDeviceObjects(int restore) override;
    int grReleaseDeviceObjects() override;
    int grRestoreDeviceObjects() override;

    IDirect3DIndexBuffer8* GetD3DBuffer() const { return pBuffer; }
    const D3DINDEXBUFFER_DESC& GetDesc() const { return Desc; }
    const unsigned char* GetData() const { return pData; }

private:
    int createBuffer(uint32_t bytes);
    int publish(uint32_t lockFlags);
    void releaseBuffer();

    uint32_t nIBType = 0;
    IDirect3DIndexBuffer8* pBuffer = nullptr;
    D3DINDEXBUFFER_DESC Desc{};
};

} // namespace Windows
