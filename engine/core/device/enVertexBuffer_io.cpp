/*
 * Keeps a Direct3D buffer and the memory copy of its contents in step, and reads and writes such
 * contents as tagged chunks. Writers get pData from apiLock, and apiUnlock only raises a flag;
 * publish copies everything to the device at the next GetD3DBuffer. After a device reset the
 * buffer is made again at Desc.Size and refilled from pData, so both must outlive releaseBuffer.
 */
#include "engine/core/device/enVertexBuffer_io.h"

#include <algorithm>
#include <atomic>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enVertexBuffer.h"
#include "include/helpers.h"

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "include/XByteReader.h"
#include "include/stream.h"

namespace Windows {
namespace enBufferIO {

IDirect3DDevice8* device()
{
    enEngine* e = enEngine::theEngine;
    return e && e->pDevice ? e->pDevice->GetDevice() : nullptr;
}

int readHead(const unsigned char* at, unsigned long length, uint32_t tag, uint32_t typeCount,
             uint32_t (*stride)(uint32_t type), uint32_t* count, uint32_t* type)
{
    XByteReader in(at, length);
    uint32_t tagRead = 0;
    if (!at || length < 12 || !in.U32(tagRead) || tagRead != tag)
        return EN_E_FAIL;
    in.U32(*count);
    in.U32(*type);
    if (*type >= typeCount)
        return EN_E_INVALIDARG;
    // The 64-bit product cannot wrap, and length is already known to be at least 12, so the
    // subtraction cannot either. Three elements of 36 bytes need 108, so length must be 120 or
    // more.
    const uint64_t body = uint64_t(*count) * stride(*type);
    if (body > length - 12 || body > 0x7FFFFFFFu)
        return EN_E_FAIL;
    return EN_S_OK;
}

void copyFromLE(unsigned char* to, const unsigned char* from, uint32_t bytes, uint32_t width)
{
    XByteReader in(from, bytes);
    // Whole elements only: 10 bytes at width 4 copy 8 and leave the last 2 of the target
    // untouched. A width other than 4 is handled as 2.
    for (uint32_t i = 0; i + width <= bytes; i += width) {
        if (width == 4) {
            uint32_t v = 0;
            in.U32(v);
            std::memcpy(to + i, &v, 4);
        } else {
            uint16_t v = 0;
            in.U16(v);
            std::memcpy(to + i, &v, 2);
        }
    }
}

int writeChunk(XStream* stream, uint32_t tag, uint32_t count, uint32_t type, const unsigned char* data,
               uint32_t bytes, uint32_t width)
{
    if (!stream)
        return EN_E_INVALIDARG;
    unsigned char head[12];
    XByteWriter out(head, sizeof head);
    out.U32(tag);
    out.U32(count);
    out.U32(type);
    stream->Write(head, sizeof head);
    // Without data only the 12-byte head is written, whatever count says.
    for (uint32_t i = 0; data && i + width <= bytes; i += width) {
        unsigned char b[4];
        XByteWriter element(b, sizeof b);
        if (width == 4) {
            uint32_t v = 0;
            std::memcpy(&v, data + i, 4);
            element.U32(v);
        } else {
            uint16_t v = 0;
            std::memcpy(&v, data + i, 2);
            element.U16(v);
        }
        stream->Write(b, int(width));
    }
    return EN_S_OK;
}

} // namespace enBufferIO
} // namespace Windows

namespace Windows {

template <class Buffer, class Description>
void enDeviceBuffer<Buffer, Description>::releaseBuffer()
{
    SAFE_RELEASE(pBuffer);
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::publish(uint32_t lockFlags)
{
    // Cleared before anything can fail, so a failed lock is not repeated by every following
    // GetD3DBuffer.
    bUnpublished = false;
    if (!pBuffer || !pData)
        return EN_S_OK;
    BYTE* to = nullptr;
    int e = pBuffer->Lock(0, Desc.Size, &to, lockFlags);
    if (e != 0 || !to) {
        QV_assert_failed("e == S_OK", "enVertexBuffer", __LINE__);
        return e ? e : EN_E_FAIL;
    }
    std::memcpy(to, pData, Desc.Size);
    e = pBuffer->Unlock();
    if (e != 0)
        QV_assert_failed("e == S_OK", "enVertexBuffer", __LINE__);
    return e;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::ReCreate()
{
    // Makes the buffer only; its contents still have to come from RestoreResourceFromMemory.
    return pBuffer ? EN_S_OK : createBuffer(Desc.Size);
}

namespace {
// Lies outside the template so that vertex and index buffers draw from one counter and never share
// a stamp. The first stamp is 1; 0 means never stamped.
std::atomic<uint64_t> lastWriteStamp{0};
} // namespace

template <class Buffer, class Description>
void enDeviceBuffer<Buffer, Description>::stampWrite()
{
    nWriteStamp = ++lastWriteStamp;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::apiLock(void** data)
{
    if (!data)
        return EN_E_INVALIDARG;
    *data = pData;
    // Stamped at the lock, since the caller may write through the pointer from now on. The pointer
    // is null when there is no copy, even though the call succeeds.
    stampWrite();
    return EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::apiUnlock(int copy)
{
    // Unlocking with 0 leaves an earlier pending publish in place.
    if (copy) {
        bUnpublished = true;
        nUnpublishedFlags = row().lockFlags;
    }
    return EN_S_OK;
}

template <class Buffer, class Description>
Buffer* enDeviceBuffer<Buffer, Description>::GetD3DBuffer() const
{
    if (bUnpublished)
        const_cast<enDeviceBuffer*>(this)->publish(nUnpublishedFlags);
    return pBuffer;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::StoreResourceToMemory()
{
    // An existing copy may hold writes the device has not taken yet, so it is never overwritten
    // from there.
    if (pData)
        return EN_E_INVALIDARG;
    BYTE* from = nullptr;
    if (!pBuffer || pBuffer->Lock(0, Desc.Size, &from, 0) != 0 || !from)
        return EN_E_FAIL;
    pData = new unsigned char[Desc.Size ? Desc.Size : 1];
    std::memcpy(pData, from, Desc.Size);
    stampWrite();
    pBuffer->Unlock();
    return EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::RestoreResourceFromMemory()
{
    return pData ? publish(0) : EN_E_FAIL;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::grDestroyDeviceObjects(int)
{
    // The argument is ignored: pData and Desc stay, which is all that is needed to build the
    // buffer again.
    releaseBuffer();
    return EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::grCreateDeviceObjects(int restore)
{
    if (!pBuffer) {
        const int hr = createBuffer(Desc.Size);
        if (hr != 0)
            return hr;
    }
    return restore ? publish(0) : EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::grReleaseDeviceObjects()
{
    // Pool 0 is the default pool, whose resources Direct3D 8 requires to be released before a
    // device reset.
    if (row().pool == 0)
        releaseBuffer();
    return EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::grRestoreDeviceObjects()
{
    return row().pool == 0 ? grCreateDeviceObjects(1) : EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::resize(uint64_t bytes, int keep)
{
    if (bytes > 0x7FFFFFFFu)
        return EN_E_INVALIDARG;
    releaseBuffer();
    stampWrite();
    // Saved now because createBuffer overwrites Desc, and the copy below needs the old length.
    const uint32_t old = Desc.Size;
    const int hr = createBuffer(uint32_t(bytes));
    if (hr != 0) {
        QV_assert_failed("hr == S_OK", "enVertexBuffer", __LINE__);
        Desc.Size = old;
        return hr;
    }
    unsigned char* copy = new unsigned char[bytes ? bytes : 1]();
    // Growing from 320 to 480 bytes keeps 320 and leaves 160 zero; shrinking to 160 keeps the
    // first 160. With keep other than 1 the whole copy is zero and nothing is published.
    if (keep == 1 && pData)
        std::memcpy(copy, pData, std::min<uint64_t>(old, bytes));
    delete[] pData;
    pData = copy;
    // The device buffer takes the kept part; the rest is what the copy holds.
    return keep == 1 ? publish(row().lockFlags) : EN_S_OK;
}

template <class Buffer, class Description>
int enDeviceBuffer<Buffer, Description>::readChunk(void** cursor, unsigned long length, uint32_t tag,
                                                   uint32_t typeCount, uint32_t (*elementSize)(uint32_t),
                                                   uint32_t width, uint32_t* type)
{
    if (!cursor)
        return EN_E_INVALIDARG;
    const unsigned char* at = static_cast<const unsigned char*>(*cursor);
    uint32_t count = 0;
    const int head = enBufferIO::readHead(at, length, tag, typeCount, elementSize, &count, type);
    if (head != 0)
        return head;
    // Must precede createBuffer, which takes usage and pool from the row of the current type.
    setType(*type);
    // Fits 32 bits because readHead has refused bodies above 0x7FFFFFFF.
    const uint32_t bytes = count * elementSize(*type);
    const int hr = createBuffer(bytes);
    if (hr != 0)
        return hr;
    delete[] pData;
    pData = new unsigned char[bytes ? bytes : 1];
    enBufferIO::copyFromLE(pData, at + 12, bytes, width);
    stampWrite();
    publish(row().lockFlags);
    *cursor = const_cast<unsigned char*>(at + 12 + bytes);
    // The cursor moves only on success, by 120 for a 108-byte body; after a failure it still
    // points at the head.
    return EN_S_OK;
}

// The header declares these two extern, so other sources link to the member code generated here.
template class enDeviceBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
template class enDeviceBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

} // namespace Windows
