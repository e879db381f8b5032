#pragma once
// Buffer storage of the emulated resources, and the index buffer: 16-bit
// indices in memory, an element buffer object drawn from, and display lists
// of the draws recorded with it.

#include <ctime>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/DirectXCompat/Direct3D/IUnknownImp.h"

namespace Quorvel {

class IDirect3DVertexBufferImp;

class IDirect3DResourceImp {
public:
    explicit IDirect3DResourceImp(Windows::UINT length) : mLength(length) {}
    virtual ~IDirect3DResourceImp();
    IDirect3DResourceImp(const IDirect3DResourceImp&) = delete;
    IDirect3DResourceImp& operator=(const IDirect3DResourceImp&) = delete;

    // Takes memory it does not own.
    void setBuffer(void* buffer);
    void setLength(Windows::UINT bytes);
    // Allocates the length (zeroed) at the first lock; 8 when that fails.
    Windows::HRESULT ResLock(Windows::UINT offset, Windows::BYTE** out);
    Windows::HRESULT ResUnlock();

    Windows::BYTE* mBuffer = nullptr;
    Windows::UINT mLength;
    bool mOwner = true;
    int mLockCount = 0;
    Windows::IDirect3DDevice8* mDevice = nullptr;
};

// The resource operations that buffers answer alike: the creating device,
// and nothing for private data, priorities and preloading.
#define QV_BUFFER_RESOURCE_IMP                                                                          \
    Windows::HRESULT GetDevice(Windows::IDirect3DDevice8** out) override                              \
    {                                                                                                  \
        if (out)                                                                                       \
            *out = mDevice;                                                                            \
        return 0;                                                                                      \
    }                                                                                                  \
    Windows::HRESULT SetPrivateData(Windows::REFGUID, const void*, Windows::DWORD, Windows::DWORD) override \
    {                                                                                                  \
        return 0;                                                                                      \
    }                                                                                                  \
    Windows::HRESULT GetPrivateData(Windows::REFGUID, void*, Windows::DWORD*) override { return 0; }   \
    Windows::HRESULT FreePrivateData(Windows::REFGUID) override { return 0; }                          \
    Windows::DWORD SetPriority(Windows::DWORD) override { return 0; }                                  \
    Windows::DWORD GetPriority() override { return 0; }                                                \
    void PreLoad() override {}

// What a recorded draw depends on; a list is replayed only for an equal key.
struct DrawKey {
    const void* vb = nullptr;
    unsigned vbGeneration = 0;
    const void* vb1 = nullptr;
    unsigned vb1Generation = 0;
    unsigned stride = 0, stride1 = 0;
    unsigned type = 0, minIndex = 0, vertexCount = 0, startIndex = 0, primCount = 0;
    const void* row = nullptr;
    const void* program = nullptr;
    bool operator==(const DrawKey&) const = default;
};

class IDirect3DIndexBufferImp : public Windows::IDirect3DIndexBuffer8,
                                public IDirect3DResourceImp,
                                public IUnknownImp {
public:
    // Lists kept per index buffer; more distinct draws are drawn unrecorded.
    static constexpr size_t MAX_LISTS = 8;

    IDirect3DIndexBufferImp(Windows::UINT length, Windows::DWORD usage, Windows::D3DFORMAT format,
                            Windows::D3DPOOL pool);
    ~IDirect3DIndexBufferImp() override;

    QV_IUNKNOWN_IMP
    QV_BUFFER_RESOURCE_IMP
    Windows::D3DRESOURCETYPE GetType() override { return Windows::D3DRTYPE_INDEXBUFFER; }
    Windows::HRESULT Lock(Windows::UINT offset, Windows::UINT size, Windows::BYTE** data, Windows::DWORD flags) override;
    Windows::HRESULT Unlock() override;
    Windows::HRESULT GetDesc(Windows::D3DINDEXBUFFER_DESC* desc) override;

    // Whether the draw with `vb` may be recorded now: always the first time;
    // after a change only once both buffers have rested for over a second.
    // A true answer after a change drops every recorded list.
    bool AllowRecreateRegistration(IDirect3DVertexBufferImp* vb, std::time_t now);
    // The list recorded for the key, or 0.
    unsigned findList(const DrawKey& key) const;
    // A new list for the key (0 when the table is full).
    unsigned newList(const DrawKey& key);
    void deleteLists();
    // Binds the element buffer (uploading changed indices) in the bound
    // vertex array object.
    void bindElements();
    // Whether every index of the range is below `limit`.
    bool indicesBelow(Windows::UINT start, Windows::UINT count, unsigned limit);

    std::vector<std::pair<DrawKey, unsigned>> mLists;
    IDirect3DVertexBufferImp* mRecordedVB = nullptr;
    unsigned mRecordedGeneration = 0;
    bool mChanged = true;
    std::time_t mLastUnlock = 0;
    bool mSequential = false;
    Windows::D3DFORMAT mFormat;
    Windows::DWORD mUsage;
    Windows::D3DPOOL mPool;
    unsigned mElementBuffer = 0;
    bool mElementsDirty = true;
    // The largest index in the buffer; -1 until counted after a change.
    int mMaxIndex = -1;
};

} // namespace Quorvel
