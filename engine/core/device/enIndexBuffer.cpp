/*
 * Keeps 16-bit indices in a Direct3D index buffer with a copy in system memory, pData. Create
 * makes the device buffer first and then the zeroed copy; CreateFromMemory and saveToStream read
 * and write the same data as a tagged chunk through the shared buffer helpers.
 */
#include "engine/core/device/enIndexBuffer.h"

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enVertexBuffer_io.h"
#include "engine/core/framework/enEngine.h"
#include "include/helpers.h"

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

// The device is told before the buffer is released. Engine or device may be gone by then, so both
// are tested.
void enIndexBuffer::releaseBuffer()
{
    if (!pBuffer)
        return;
    if (enEngine::theEngine && enEngine::theEngine->pDevice)
        enEngine::theEngine->pDevice->apiWarnIndicesDelete(this);
    SAFE_RELEASE(pBuffer);
}

int enIndexBuffer::createBuffer(uint32_t bytes)
{
    return createDeviceBuffer(bytes, "Creation of default pool IB failed!!!",
                              [&](IDirect3DDevice8* d, const enBufferUsage& r) {
                                  // For index buffers the row's fvf field carries the index
                                  // format.
                                  return d->CreateIndexBuffer(bytes, r.usage, D3DFORMAT(r.fvf),
                                                              D3DPOOL(r.pool), &pBuffer);
                              });
}

// The count limit keeps count * 2 within a signed int. A count of 0 still allocates one byte, and
// a failed device buffer leaves the old pData in place.
int enIndexBuffer::Create(uint32_t type, uint32_t count)
{
    if (type >= EN_IB_TYPE_COUNT || count > 0x3FFFFFFFu)
        return EN_E_INVALIDARG;
    nIBType = type;
    const int hr = createBuffer(count * 2);
    if (hr != 0)
        return hr;
    SAFE_DELETE_ARRAY(pData);
    pData = new unsigned char[count ? count * 2 : 1]();
    stampWrite();
    return EN_S_OK;
}

int enIndexBuffer::CreateFromMemory(void** cursor, unsigned long length, uint32_t)
{
    uint32_t type = 0;
    return readChunk(cursor, length, IBtag, EN_IB_TYPE_COUNT, indexSize, 2, &type);
}

int enIndexBuffer::apiSetSize(uint32_t count, int keep)
{
    return resize(uint64_t(count) * 2, keep);
}

int enIndexBuffer::saveToStream(XStream* stream)
{
    return writeChunk(stream, IBtag, GetSize(), nIBType, pData, Desc.Size, 2);
}

} // namespace Windows
