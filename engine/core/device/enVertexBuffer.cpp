/*
 * Supplies the vertex half of the shared device buffer: the type number picks a table row, and
 * usage, pool, lock flags and stride follow from it. Creation, resizing and chunk loading end in
 * createBuffer, which sets Desc.Size, the byte length the vertex count is derived from. The
 * bounding box, saving and copying read the memory copy pData and never lock the device buffer.
 */
#include "engine/core/device/enVertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enVertexBuffer_io.h"
#include "include/helpers.h"

namespace Windows {

using namespace enBufferIO;

const uint32_t enVertexBuffer::VBtag = 0x30304256; // "VB00"

// Indexed by the type number. Each row names pool 0 and has a stride that is a multiple of 4,
// which the 4-byte element width of the chunk code relies on.
const enBufferUsage enVertexBuffer::UsageSpecifiers[EN_VB_TYPE_COUNT] = {
    {0x208, 0, 0, 0x2000, 36, 0, 0},     {0x8, 0, 0, 0, 32, 0, 0},        {0x8, 0, 0, 0, 32, 0, 0},
    {0x8, 0, 0, 0, 36, 0, 0},            {0x208, 0x144, 0, 0x2000, 28, 0, 0}, {0x8, 0, 0, 0, 24, 0, 0},
    {0x8, 0, 0, 0x2000, 20, 0, 0},       {0x208, 0, 0, 0x2000, 44, 0, 0}, {0x208, 0, 0, 0x2000, 48, 0, 24},
    {0x208, 0, 0, 0x2000, 28, 0, 0},     {0x208, 0, 0, 0x2000, 20, 0, 0}, {0x208, 0, 0, 0x2000, 48, 0, 40},
    {0x208, 0, 0, 0x2000, 64, 0, 40},
};

namespace {

uint32_t vertexStride(uint32_t type)
{
    return enVertexBuffer::UsageSpecifiers[type].stride;
}

} // namespace

// Called here because the base destructor could no longer reach this class's override, and the
// device owner would not be told.
enVertexBuffer::~enVertexBuffer()
{
    releaseBuffer();
}

uint32_t enVertexBuffer::GetCount() const
{
    return Desc.Size / GetStride();
}

void enVertexBuffer::releaseBuffer()
{
    if (!pBuffer)
        return;
    // The device owner must hear of it while the buffer still exists, so this precedes the
    // release.
    if (enEngine::theEngine && enEngine::theEngine->pDevice)
        enEngine::theEngine->pDevice->apiWarnStreamSourceDelete(this);
    SAFE_RELEASE(pBuffer);
}

int enVertexBuffer::createBuffer(uint32_t bytes)
{
    return createDeviceBuffer(bytes, "Creation of default pool VB failed!!!",
                              [&](IDirect3DDevice8* d, const enBufferUsage& r) {
                                  return d->CreateVertexBuffer(bytes, r.usage, r.fvf, D3DPOOL(r.pool),
                                                               &pBuffer);
                              });
}

int enVertexBuffer::Create(uint32_t type, uint32_t count)
{
    if (type >= EN_VB_TYPE_COUNT)
        return EN_E_INVALIDARG;
    nVBType = type;
    // Multiplied in 64 bits: 0x10000000 vertices of 32 bytes would wrap to 0 in 32 bits and pass
    // the limit below.
    const uint64_t bytes = uint64_t(count) * GetStride();
    if (bytes > 0x7FFFFFFFu)
        return EN_E_INVALIDARG;
    const int hr = createBuffer(uint32_t(bytes));
    if (hr != 0)
        return hr;
    SAFE_DELETE_ARRAY(pData);
    // The copy starts zeroed and is not sent to the device here; that takes a later apiUnlock(1)
    // or restore.
    pData = new unsigned char[bytes ? bytes : 1]();
    stampWrite();
    return EN_S_OK;
}

int enVertexBuffer::CreateFromMemory(void** cursor, unsigned long length, uint32_t)
{
    uint32_t type = 0;
    return readChunk(cursor, length, VBtag, EN_VB_TYPE_COUNT, vertexStride, 4, &type);
}

int enVertexBuffer::apiSetSize(uint32_t count, int keep)
{
    return resize(uint64_t(count) * GetStride(), keep);
}

int enVertexBuffer::apiGetBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum)
{
    *minimum = D3DXVECTOR3(1e10f, 1e10f, 1e10f);
    *maximum = D3DXVECTOR3(-1e10f, -1e10f, -1e10f);
    const uint32_t stride = GetStride();
    // The table counts the offset in 4-byte units. With no vertices or no copy the loop is skipped
    // and the box stays inverted, minimum 1e10 and maximum -1e10.
    const uint32_t at = UsageSpecifiers[nVBType].positionOffset * 4;
    for (uint32_t i = 0; pData && i < GetCount(); ++i) {
        float p[3];
        std::memcpy(p, pData + i * stride + at, sizeof p);
        *minimum = D3DXVECTOR3(std::min(minimum->x, p[0]), std::min(minimum->y, p[1]), std::min(minimum->z, p[2]));
        *maximum = D3DXVECTOR3(std::max(maximum->x, p[0]), std::max(maximum->y, p[1]), std::max(maximum->z, p[2]));
    }
    return EN_S_OK;
}

int enVertexBuffer::saveToStream(XStream* stream)
{
    return writeChunk(stream, VBtag, GetCount(), nVBType, pData, Desc.Size, 4);
}

int enVertexBuffer::CreateCopy(enResource** copy)
{
    enResourceManager* cache = enEngine::currentResourceManager();
    enVertexBuffer* made = nullptr;
    const int hr = cache ? cache->CreateResourceVB(&made, nVBType, GetCount(), true) : EN_E_FAIL;
    if (hr < 0 || !made) {
        QV_assert_failed("SUCCEEDED(hr)", "enVertexBuffer", __LINE__);
        return hr < 0 ? hr : EN_E_FAIL;
    }
    void* to = nullptr;
    made->apiLock(&to);
    if (to && pData)
        std::memcpy(to, pData, Desc.Size);
    // Only marks the new buffer; its device side is filled at its first GetD3DBuffer.
    made->apiUnlock(1);
    if (copy)
        *copy = made;
    return EN_S_OK;
}

} // namespace Windows
