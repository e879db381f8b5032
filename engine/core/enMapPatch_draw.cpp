// The patch's own path onto the Direct3D device.

#include <cstring>

#include "engine/core/enMapPatch.h"

namespace Windows {

namespace {

const DWORD LOCK_DISCARD = 0x2000;

template <class Buffer>
HRESULT Fill(Buffer* buffer, const void* data, UINT bytes)
{
    BYTE* out = nullptr;
    HRESULT hr = buffer->Lock(0, bytes, &out, LOCK_DISCARD);
    // A lock that succeeds without giving a pointer also counts as a failure, reported as -2020,
    // so memcpy is not reached with a null target.
    if (hr != 0 || !out)
        return hr != 0 ? hr : (HRESULT)-2020;
    std::memcpy(out, data, bytes);
    return buffer->Unlock();
}

} // namespace

// Each step runs only while hr is 0. A failure at any step releases both buffers, so the next draw
// starts afresh and not with a half-built pair.
HRESULT enMapPatch::CreateDeviceBuffers(IDirect3DDevice8* device)
{
    const UINT vbBytes = (UINT)(geometry.vertices.size() * sizeof(float));
    const UINT ibBytes = (UINT)(geometry.indices.size() * sizeof(uint16_t));
    HRESULT hr = device->CreateVertexBuffer(vbBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &pDeviceVB);
    if (hr == 0)
        hr = Fill(pDeviceVB, geometry.vertices.data(), vbBytes);
    if (hr == 0)
        hr = device->CreateIndexBuffer(ibBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                       &pDeviceIB);
    if (hr == 0)
        hr = Fill(pDeviceIB, geometry.indices.data(), ibBytes);
    if (hr != 0)
        grReleaseDeviceObjects();
    return hr;
}

HRESULT enMapPatch::DrawWithDevice(IDirect3DDevice8* device, DWORD vertexShader)
{
    if (!device || nPrimitiveCount == 0)
        return (HRESULT)-2020;
    // The buffers are made at the first draw, and made again after grReleaseDeviceObjects has
    // cleared the pointers.
    if (!pDeviceVB || !pDeviceIB) {
        const HRESULT hr = CreateDeviceBuffers(device);
        if (hr != 0)
            return hr;
    }
    device->SetMaterial(&Material);
    device->SetVertexShader(vertexShader);
    // The vertex buffer was created with format 0, so the stride given here and the vertexShader
    // handle tell the device how to read it.
    device->SetStreamSource(0, pDeviceVB, enMapPatchGeometry::VERTEX_BYTES);
    device->SetIndices(pDeviceIB, 0);
    return device->DrawIndexedPrimitive(nPrimitiveType, 0, nVertexCount, 0, nPrimitiveCount);
}

void enMapPatch::grReleaseDeviceObjects()
{
    if (pDeviceVB)
        pDeviceVB->Release();
    if (pDeviceIB)
        pDeviceIB->Release();
    // Cleared pointers make a repeated call do nothing and tell DrawWithDevice to rebuild.
    pDeviceVB = nullptr;
    pDeviceIB = nullptr;
}

} // namespace Windows
