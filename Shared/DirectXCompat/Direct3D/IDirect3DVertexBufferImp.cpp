/*
 * Provides two kinds of vertex buffer that share one generation counter: each lock or pointAt
 * takes a new number, so a DrawKey recorded earlier no longer matches. The device's kind keeps its
 * vertices in VertexBuffer storage and forwards the render calls there. The settable kind uses the
 * resource's own pointer instead and uploads that memory at each render lock.
 */
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"

namespace Quorvel {

using namespace Windows;

namespace {
// Every buffer's vertex size as the render side counts it.
const unsigned RENDER_VERTEX_SIZE = 40;

// Generations are unique across buffers: a buffer made where a released one
// lay never matches a draw recorded with the old one.
unsigned nextGeneration()
{
    static unsigned counter = 0;
    // The first answer is 1, which keeps new buffers apart from the 0 that DrawKey holds by
    // default.
    return ++counter;
}
} // namespace

IDirect3DVertexBufferImp::IDirect3DVertexBufferImp(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                   bool withStorage)
    : IDirect3DResourceImp(length), mUsage(usage), mPool(pool), mFVF(fvf), mLastLock(std::time(nullptr))
{
    mGeneration = nextGeneration();
    // The settable buffer passes false, as its memory comes from ResLock or pointAt.
    if (withStorage)
        Init(length, RENDER_VERTEX_SIZE);
}

IDirect3DVertexBufferImp::~IDirect3DVertexBufferImp()
{
    IDirect3DDeviceImp::warnVertexBufferDelete(this);
}

HRESULT IDirect3DVertexBufferImp::Lock(UINT offset, UINT, BYTE** data, DWORD)
{
    mGeneration = nextGeneration();
    mLastLock = std::time(nullptr);
    BYTE* base = static_cast<BYTE*>(VertexBuffer::Lock());
    // An offset at or past the end falls back to the start: with a length of 400, offset 400
    // yields the base pointer.
    if (data)
        *data = base + (offset < VertexBuffer::length() ? offset : 0);
    return 0;
}

HRESULT IDirect3DVertexBufferImp::Unlock()
{
    VertexBuffer::Unlock();
    return 0;
}

HRESULT IDirect3DVertexBufferImp::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc) {
        desc->Format = D3DFMT_UNKNOWN;
        desc->Type = static_cast<D3DRESOURCETYPE>(0);
        desc->Usage = mUsage;
        desc->Pool = mPool;
        desc->Size = IDirect3DResourceImp::mLength;
        desc->FVF = mFVF;
    }
    return 0;
}

BYTE* IDirect3DVertexBufferImp::IGetRenderBuf()
{
    return renderData();
}

bool IDirect3DVertexBufferImp::IRenderLock_Part1()
{
    return RenderLock_Part1();
}

void IDirect3DVertexBufferImp::IRenderLock_Part2(bool prepared)
{
    RenderLock_Part2(prepared);
}

void IDirect3DVertexBufferImp::IRenderUnlock()
{
    RenderUnlock();
}

IDirect3DSettableVertexBufferImp::IDirect3DSettableVertexBufferImp(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : IDirect3DVertexBufferImp(length, usage, fvf, pool, false)
{
}

HRESULT IDirect3DSettableVertexBufferImp::Lock(UINT offset, UINT, BYTE** data, DWORD)
{
    mGeneration = nextGeneration();
    mLastLock = std::time(nullptr);
    // If no memory was pointed at, this allocates it zeroed; otherwise the pointer leads into the
    // caller's own vertices.
    return ResLock(offset, data);
}

HRESULT IDirect3DSettableVertexBufferImp::Unlock()
{
    return ResUnlock();
}

bool IDirect3DSettableVertexBufferImp::IRenderLock_Part1()
{
    bindRecord(mRecord);
    // A buffer never locked or pointed at has no memory, so it is bound without an upload.
    if (mBuffer)
        uploadRecord(mRecord, mBuffer, IDirect3DResourceImp::mLength);
    return true;
}

void IDirect3DSettableVertexBufferImp::pointAt(const void* data, UINT length)
{
    // The order matters: setBuffer frees any owned block and clears mOwner, which setLength
    // asserts. The vertices aren't copied, so they must outlive their use here.
    setBuffer(const_cast<void*>(data));
    setLength(length);
    // Needed even for an unchanged address, since the vertices there may be different ones.
    mGeneration = nextGeneration();
    mLastLock = std::time(nullptr);
}

} // namespace Quorvel
