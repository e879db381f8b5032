// The device owner's side of the shader programs, the textures and the
// shading groups: the shader table, texture and buffer selection through the
// caches, and drawing one group.

#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "include/helpers.h"

namespace Windows {

namespace {

} // namespace

// Keeps the table of shader programs and draws shading groups with them, sending a program or
// buffer to the device only when it differs from the one last selected. InitializeVertexShaders
// fills the table; for a group, apiSetShader selects textures, programs and material, and
// apiDrawShadingGroup then binds the buffers and draws with whatever program is current, so it
// relies on the selection made before. The cached buffer pointers hold no references, so a buffer
// has to be announced through the apiWarn methods before it is deleted.
void enDevice::releaseShaders()
{
    for (enVertexShader*& s : m_pShaders)
        SAFE_RELEASE(s);
}

void enDevice::setTextureDefaults()
{
    enSurface::SurfacesBitDepth = 1;
    enTexture::TextureOptions[0] = 1;
}

void enDevice::initializeUsageSpecifiers()
{
    enTexture::InitializeUsageSpecifiers();
    enSurface::InitializeUsageSpecifiers();
}

// Depths other than 16 and 32 keep the current choice.
void enDevice::applyTextureOptions(uint32_t colourDepth, uint32_t divisor)
{
    uint32_t variant = enTexture::TextureOptions[0];
    if (colourDepth == 16)
        variant = 0;
    else if (colourDepth == 32)
        variant = 1;
    // A change of either value makes the resource manager resize its textures, so unchanged
    // options return early. For 16 bits the variant is 0, for 32 bits 1; the divisor is stored as
    // given.
    if (variant == enTexture::TextureOptions[0] && divisor == enTexture::TextureOptions[1])
        return;
    enTexture::TextureOptions[0] = variant;
    enTexture::TextureOptions[1] = divisor;
    if (enResourceManager* rm = enEngine::currentResourceManager())
        rm->resizeTextures();
}

int enDevice::InitializeVertexShaders()
{
    releaseShaders();
    enResourceManager* rm = enEngine::currentResourceManager();
    for (int type = 0; rm && type < EN_VERTEXSHADER_COUNT; ++type)
        rm->CreateResourceVertexShader(&m_pShaders[type], type);
    return 0;
}

int enDevice::apiBeginScene()
{
    const int hr = m_pd3dDevice->BeginScene();
    enVertexShader::apiSetupShadersScene();
    return hr;
}

int enDevice::apiSetTexture(uint32_t stage, enTexture* texture)
{
    // Both branches have the Direct3D pointer type, so a null texture too reaches the other
    // overload rather than calling this one again.
    return apiSetTexture(stage, texture ? texture->GetD3DTexture() : nullptr);
}

void enDevice::apiSetStreamSource(uint32_t stream, enVertexBuffer* buffer)
{
    IDirect3DVertexBuffer8* vb = buffer ? buffer->GetD3DBuffer() : nullptr;
    if (stream >= STREAMS || m_pCurrentStreams[stream] == vb) {
        ++Stats[STAT_STREAMS_SKIPPED];
        return;
    }
    ++Stats[STAT_STREAMS];
    m_pCurrentStreams[stream] = vb;
    m_pd3dDevice->SetStreamSource(stream, vb, buffer ? buffer->GetStride() : 0);
}

void enDevice::apiSetIndices(enIndexBuffer* buffer, uint32_t baseVertex)
{
    IDirect3DIndexBuffer8* ib = buffer ? buffer->GetD3DBuffer() : nullptr;
    // The base vertex is part of the binding: the same buffer with base 0 and then base 100 is
    // sent twice.
    if (m_pCurrentIndices == ib && m_dwBaseVertex == baseVertex) {
        ++Stats[STAT_INDICES_SKIPPED];
        return;
    }
    ++Stats[STAT_INDICES];
    m_pCurrentIndices = ib;
    m_dwBaseVertex = baseVertex;
    m_pd3dDevice->SetIndices(ib, baseVertex);
}

int enDevice::apiSetVertexShader(enShadingGroup* group)
{
    const uint32_t type = uint32_t(group->VertexShader);
    // The cast makes a negative type a huge number, -1 becoming 0xFFFFFFFF, so the one upper bound
    // rejects both ends before the table is read.
    if (type == m_dwCurrentVS || type >= uint32_t(EN_VERTEXSHADER_COUNT) || !m_pShaders[type]) {
        ++Stats[STAT_SHADERS_SKIPPED];
        return 0;
    }
    ++Stats[STAT_SHADERS];
    m_dwCurrentVS = type;
    m_pd3dDevice->SetVertexShader(m_pShaders[type]->GetHandle());
    m_pShaders[type]->apiSetVertexShaderConstants();
    return 0;
}

void enDevice::apiSetPixelShader(enShadingGroup* group)
{
    const uint32_t type = uint32_t(group->PixelShader);
    if (type == m_dwCurrentPS || type >= uint32_t(EN_VERTEXSHADER_COUNT) || !m_pShaders[type]) {
        ++Stats[STAT_SHADERS_SKIPPED];
    } else {
        ++Stats[STAT_SHADERS];
        m_dwCurrentPS = type;
        m_pd3dDevice->SetPixelShader(m_pShaders[type]->GetHandle());
        m_pShaders[type]->apiSetPixelShaderConstants();
    }
    // The material is applied even when the program was skipped, because groups sharing a program
    // can differ in material. A number outside the table leaves the current material.
    if (group->Material >= 0 && group->Material < EN_MATERIAL_COUNT)
        apiApplyMaterial(group->Material);
}

int enDevice::apiSetShader(enShadingGroup* group)
{
    // Stage 0 is set for every group, so one without a texture there clears it, while stages 1 and
    // 2 keep their earlier texture when the group names none.
    apiSetTexture(0, group->pTextures[0]);
    for (uint32_t stage = 1; stage < 3; ++stage)
        if (group->pTextures[stage])
            apiSetTexture(stage, group->pTextures[stage]);
    apiSetVertexShader(group);
    apiSetPixelShader(group);
    return 0;
}

int enDevice::apiDrawShadingGroup(enShadingGroup* group)
{
    if (m_dwCurrentVS < uint32_t(EN_VERTEXSHADER_COUNT) && m_pShaders[m_dwCurrentVS])
        m_pShaders[m_dwCurrentVS]->apiSetVertexShaderVariables(group);
    apiSetStreamSource(0, group->pVB);
    if (group->pVB2)
        apiSetStreamSource(1, group->pVB2);
    if (group->pIB) {
        apiSetIndices(group->pIB, 0);
        apiDrawIndexedPrimitive(group->PrimitiveType, group->MinIndex, group->NumVertices, group->StartIndex,
                                group->PrimCount);
        return 0;
    }
    Stats[STAT_PRIMITIVES] += group->PrimCount;
    if (group->PrimCount == 0)
        QV_assert_failed("PrimCount > 0", "enDevice", __LINE__);
    checkPrimitiveCount(group->PrimCount);
    // Without indices MinIndex is the first vertex: a triangle list with MinIndex 6 and PrimCount
    // 2 reads vertices 6 to 11.
    m_pd3dDevice->DrawPrimitive(group->PrimitiveType, group->MinIndex, group->PrimCount);
    return 0;
}

int enDevice::apiWarnStreamSourceDelete(enVertexBuffer* buffer)
{
    IDirect3DVertexBuffer8* vb = buffer ? buffer->GetD3DBuffer() : nullptr;
    // There is no early exit, since one buffer can be bound to several streams. A stale entry
    // would make apiSetStreamSource skip a new buffer that got the same address.
    for (IDirect3DVertexBuffer8*& s : m_pCurrentStreams)
        if (vb && s == vb)
            s = nullptr;
    return 0;
}

int enDevice::apiWarnIndicesDelete(enIndexBuffer* buffer)
{
    if (buffer && m_pCurrentIndices == buffer->GetD3DBuffer())
        m_pCurrentIndices = nullptr;
    return 0;
}

void enDevice::apiUpdateTexture(enTexture* source, enTexture* destination)
{
    if (!source || !destination || !destination->GetD3DTexture())
        return;
    destination->GetD3DTexture()->AddDirtyRect(nullptr);
    m_pd3dDevice->UpdateTexture(source->GetD3DTexture(), destination->GetD3DTexture());
}

int enDeviceUtil_SetDeviceCursor(IDirect3DDevice8* device, const char* name)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    enResource* resource = nullptr;
    if (!device || !rm || rm->GetResource(name, &resource, EN_TEXTURE_TYPE_CURSOR, true) != 0)
        return 0;
    // The cast gives null when the resource is no texture; the reference from GetResource is still
    // released below.
    enTexture* texture = dynamic_cast<enTexture*>(resource);
    IDirect3DSurface8* surface = nullptr;
    if (texture && texture->GetD3DTexture() && texture->GetD3DTexture()->GetSurfaceLevel(0, &surface) == 0 && surface) {
        // Direct3D copies the picture, so the surface reference can be given back at once.
        device->SetCursorProperties(0, 0, surface);
        surface->Release();
    }
    SAFE_RELEASE(resource);
    return 0;
}

} // namespace Windows
