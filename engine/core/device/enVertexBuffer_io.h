#pragma once
// What the vertex and the index buffer share: the device they are made on,
// the chunk head, little-endian elements and the one retry of a creation.

#include <cstdint>
#include <cstring>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/resources/enResource.h"
#include "engine/core/device/enVertexBuffer.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

class XStream;

namespace enBufferIO {

// The engine's Direct3D device; null while there is none.
IDirect3DDevice8* device();

// The tag, count and type of a chunk of the given tag at the cursor, with
// the element size; E_FAIL for another tag or a head or body that runs
// past the length, E_INVALIDARG for a type of no row.
int readHead(const unsigned char* at, unsigned long length, uint32_t tag, uint32_t typeCount,
             uint32_t (*stride)(uint32_t type), uint32_t* count, uint32_t* type);

// Copies bytes converting every element of `width` bytes from little-endian.
void copyFromLE(unsigned char* to, const unsigned char* from, uint32_t bytes, uint32_t width);

// Writes a chunk: tag, count, type, then the contents (elements of `width`
// bytes) little-endian.
int writeChunk(XStream* stream, uint32_t tag, uint32_t count, uint32_t type, const unsigned char* data,
               uint32_t bytes, uint32_t width);

// Runs make(); a failure in the default pool is logged, the device drops
// managed resources and make() runs once more.
template <class Make>
int createWithRetry(uint32_t pool, const char* message, Make make)
{
    int hr = make();
    if (hr == 0 || pool != 0)
        return hr;
    XSmartLog::WriteError("%s", message);
    if (IDirect3DDevice8* d = device())
        d->ResourceManagerDiscardBytes(0);
    return make();
}

} // namespace enBufferIO

template <class Buffer, class Description>
template <class Make>
int enDeviceBuffer<Buffer, Description>::createDeviceBuffer(uint32_t bytes, const char* message, Make make)
{
    IDirect3DDevice8* d = enBufferIO::device();
    if (!d)
        return EN_E_FAIL;
    const enBufferUsage& r = row();
    const int hr = enBufferIO::createWithRetry(r.pool, message, [&] {
        SAFE_RELEASE(pBuffer);
        return make(d, r);
    });
    if (hr != 0) {
        SAFE_RELEASE(pBuffer);
        return hr;
    }
    pBuffer->GetDesc(&Desc);
    Desc.Size = bytes;
    return EN_S_OK;
}

} // namespace Windows
