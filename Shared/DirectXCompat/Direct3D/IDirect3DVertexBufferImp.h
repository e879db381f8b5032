#pragma once
// Vertex buffers: the device's buffers over Quorvel::VertexBuffer, and the
// settable one over memory that may be the caller's.

#include <ctime>

#include "Shared/DirectXCompat/Direct3D/IDirect3DResourceImp.h"
#include "Shared/RenderStuff/VertexBuffer.h"

namespace Quorvel {

class IDirect3DVertexBufferImp : public Windows::IDirect3DVertexBuffer8,
                                 public IDirect3DResourceImp,
                                 public IUnknownImp,
                                 public VertexBuffer {
public:
    IDirect3DVertexBufferImp(Windows::UINT length, Windows::DWORD usage, Windows::DWORD fvf, Windows::D3DPOOL pool,
                             bool withStorage);
    ~IDirect3DVertexBufferImp() override;

    QV_IUNKNOWN_IMP
    QV_BUFFER_RESOURCE_IMP
    Windows::D3DRESOURCETYPE GetType() override { return Windows::D3DRTYPE_VERTEXBUFFER; }
    Windows::HRESULT Lock(Windows::UINT offset, Windows::UINT size, Windows::BYTE** data, Windows::DWORD flags) override;
    Windows::HRESULT Unlock() override;
    Windows::HRESULT GetDesc(Windows::D3DVERTEXBUFFER_DESC* desc) override;

    // Memory the immediate path reads.
    virtual Windows::BYTE* IGetRenderBuf();
    virtual bool IRenderLock_Part1();
    virtual void IRenderLock_Part2(bool prepared);
    virtual void IRenderUnlock();

    // Changes at every lock, to a value no other buffer has had, so recorded
    // draws can tell the contents changed.
    unsigned mGeneration = 1;
    Windows::DWORD mUsage;
    Windows::D3DPOOL mPool;
    Windows::DWORD mFVF;
    std::time_t mLastLock;
};

class IDirect3DSettableVertexBufferImp : public IDirect3DVertexBufferImp {
public:
    IDirect3DSettableVertexBufferImp(Windows::UINT length, Windows::DWORD usage, Windows::DWORD fvf,
                                     Windows::D3DPOOL pool);

    Windows::HRESULT Lock(Windows::UINT offset, Windows::UINT size, Windows::BYTE** data, Windows::DWORD flags) override;
    Windows::HRESULT Unlock() override;
    Windows::BYTE* IGetRenderBuf() override { return mBuffer; }
    // Uploads the memory as it is now; the pointers are always set up again.
    bool IRenderLock_Part1() override;
    void IRenderLock_Part2(bool) override {}
    // Points the buffer at the caller's vertices.
    void pointAt(const void* data, Windows::UINT length);
};

} // namespace Quorvel
