/*
 * Keeps a list of 16-bit indices twice: in system memory at pData, which callers write, and in a
 * Direct3D index buffer, which publish fills from that copy. Create, CreateFromMemory and
 * apiSetSize set up both; apiLock hands out the memory copy and apiUnlock(1) uploads it. Desc.Size
 * holds the byte size for both and outlives the device buffer, so the gr methods can drop that
 * buffer and build it again from memory.
 */
#include "engine/core/enIndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/enVertexBuffer_io.h"
#include "include/helpers.h"
#include "Shared/DirectXCompat/Direct3D/D3D8.h"

namespace Windows {

using namespace enBufferIO;

const uint32_t enIndexBuffer::IBtag = 0x30304249; // "IB00"

const enBufferUsage enIndexBuffer::UsageSpecifiers[EN_IB_TYPE_COUNT] = {
    {0x208, D3DFMT_INDEX16, 0, 0x2000, 2, 0, 0},
};

namespace {

// Every row holds 16-bit indices.
uint32_t indexSize(uint32_t)
{
    return 2;
}

} // namespace

enIndexBuffer::~enIndexBuffer()
{
    releaseBuffer();
}

void enIndexBuffer::releaseBuffer()
{
    SAFE_RELEASE(pBuffer);
}

int enIndexBuffer::createBuffer(uint32_t bytes)
{
    IDirect3DDevice8* d = device();
    if (!d)
        return EN_E_FAIL;
    const enBufferUsage& row = UsageSpecifiers[nIBType];
    const int hr = createWithRetry(row.pool, "Creation of default pool IB failed!!!", [&] {
        // The old buffer is released inside the callback, so each call starts with pBuffer null
        // and CreateIndexBuffer cannot overwrite a pointer that still owns a reference.
        SAFE_RELEASE(pBuffer);
        return d->CreateIndexBuffer(bytes, row.usage, D3DFORMAT(row.fvf), D3DPOOL(row.pool), &pBuffer);
    });
    if (hr != 0) {
        SAFE_RELEASE(pBuffer);
        return hr;
    }
    pBuffer->GetDesc(&Desc);
    // Replaces the reported size with the requested one, because GetSize, publish and apiSetSize
    // all take Desc.Size as the length of the contents.
    Desc.Size = bytes;
    return EN_S_OK;
}

int enIndexBuffer::publish(uint32_t lockFlags)
{
    return enBufferIO::publish(pBuffer, pData, Desc.Size, lockFlags, "enIndexBuffer");
}

int enIndexBuffer::Create(uint32_t type, uint32_t count)
{
    // The limit keeps count * 2 within 32 bits: 0x3FFFFFFF indices give 0x7FFFFFFE bytes.
    if (type >= EN_IB_TYPE_COUNT || count > 0x3FFFFFFFu)
        return EN_E_INVALIDARG;
    nIBType = type;
    const uint32_t bytes = count * 2;
    const int hr = createBuffer(bytes);
    if (hr != 0)
        return hr;
    SAFE_DELETE_ARRAY(pData);
    // Zeroed, and at least one byte long even for count 0. Nothing is uploaded here; that waits
    // for apiUnlock(1).
    pData = new unsigned char[bytes ? bytes : 1]();
    return EN_S_OK;
}

int enIndexBuffer::CreateFromMemory(void** cursor, unsigned long length, uint32_t)
{
    if (!cursor)
        return EN_E_INVALIDARG;
    const unsigned char* at = static_cast<const unsigned char*>(*cursor);
    uint32_t count = 0, type = 0;
    const int head = readHead(at, length, IBtag, EN_IB_TYPE_COUNT, indexSize, &count, &type);
    if (head != 0)
        return head;
    nIBType = type;
    const uint32_t bytes = count * 2;
    const int hr = createBuffer(bytes);
    if (hr != 0)
        return hr;
    SAFE_DELETE_ARRAY(pData);
    pData = new unsigned char[bytes ? bytes : 1];
    // The chunk's head takes 12 bytes (tag, count, type), so three indices fill bytes 12 to 17 and
    // the cursor then moves by 18. On the error returns above it stays where it was.
    copyFromLE(pData, at + 12, bytes, 2);
    publish(UsageSpecifiers[nIBType].lockFlags);
    *cursor = const_cast<unsigned char*>(at + 12 + bytes);
    return EN_S_OK;
}

int enIndexBuffer::ReCreate()
{
    // Makes only the device buffer, at the remembered size; RestoreResourceFromMemory uploads the
    // contents.
    return pBuffer ? EN_S_OK : createBuffer(Desc.Size);
}

int enIndexBuffer::apiSetSize(uint32_t count, int keep)
{
    if (count > 0x3FFFFFFFu)
        return EN_E_INVALIDARG;
    // Drops the device buffer but leaves Desc.Size alone, so the old size can still be read on the
    // next line.
    grDestroyDeviceObjects(0);
    const uint32_t old = Desc.Size;
    const uint32_t bytes = count * 2;
    const int hr = createBuffer(bytes);
    if (hr != 0) {
        QV_assert_failed("hr == S_OK", "enIndexBuffer", __LINE__);
        Desc.Size = old;
        return hr;
    }
    // Growing from 100 to 150 indices with keep 1 copies 200 bytes and zeroes the other 100; with
    // any other keep the whole copy is zero and is not uploaded.
    resizeCopy(pData, old, uint32_t(bytes), keep);
    if (keep == 1)
        publish(UsageSpecifiers[nIBType].lockFlags);
    return EN_S_OK;
}

int enIndexBuffer::apiLock(void** data)
{
    if (!data)
        return EN_E_INVALIDARG;
    *data = pData;
    return EN_S_OK;
}

int enIndexBuffer::apiUnlock(int copy)
{
    return copy ? publish(UsageSpecifiers[nIBType].lockFlags) : EN_S_OK;
}

int enIndexBuffer::StoreResourceToMemory()
{
    return enBufferIO::store(pBuffer, pData, Desc.Size);
}

int enIndexBuffer::RestoreResourceFromMemory()
{
    return pData ? publish(0) : EN_E_FAIL;
}

int enIndexBuffer::saveToStream(XStream* stream)
{
    return writeChunk(stream, IBtag, GetSize(), nIBType, pData, Desc.Size, 2);
}

int enIndexBuffer::grDestroyDeviceObjects(int)
{
    releaseBuffer();
    return EN_S_OK;
}

int enIndexBuffer::grCreateDeviceObjects(int restore)
{
    if (!pBuffer) {
        const int hr = createBuffer(Desc.Size);
        if (hr != 0)
            return hr;
    }
    return restore ? publish(0) : EN_S_OK;
}

int enIndexBuffer::grReleaseDeviceObjects()
{
    // Direct3D wants default-pool (0) resources released before a device reset. pData and
    // Desc.Size stay, which is what grRestoreDeviceObjects rebuilds from.
    if (UsageSpecifiers[nIBType].pool == 0)
        releaseBuffer();
    return EN_S_OK;
}

int enIndexBuffer::grRestoreDeviceObjects()
{
    return UsageSpecifiers[nIBType].pool == 0 ? grCreateDeviceObjects(1) : EN_S_OK;
}

} // namespace Windows
