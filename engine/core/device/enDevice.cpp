/*
 * Stands between the engine and a Direct3D 8 device: state, texture and vertex shader requests are
 * compared with cached values and reach the device only when they differ, while Stats counts both
 * outcomes. A material is a stored set of render and stage states, replayed through those same
 * caches. Transforms, the viewport and shader constants are sent every time, with copies kept
 * here. The caches hold only while changes go through these methods. AttachDevice must come before
 * the state and drawing calls, which use the device pointer untested.
 */
#include "engine/core/device/enDevice.h"

#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/framework/enEngine.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Reports a failed check by its expression text and goes on.
void check(bool ok, const char* text)
{
    if (!ok)
        QV_assert_failed(text, __FILE__, __LINE__);
}

} // namespace

enDevice::enDevice() : m_Adapters(new enAdapterRecord[MAX_ADAPTERS]{})
{
    std::memset(m_Materials, 0, sizeof m_Materials);
    std::memset(m_RenderStates, 0, sizeof m_RenderStates);
    std::memset(m_StageStates, 0, sizeof m_StageStates);
    // The first reset sends the cache before the default state is set: it
    // sends valid states (a point size of 0 is refused by GL).
    fillDefaultStates();
    D3DXMatrixIdentity(&m_View);
    D3DXMatrixIdentity(&m_Projection);
    for (D3DXMATRIX& m : m_Texture)
        D3DXMatrixIdentity(&m);
    for (D3DXMATRIX& m : m_World)
        D3DXMatrixIdentity(&m);
}

enDevice::~enDevice()
{
    // What belongs to the device goes before the device, and the device before the Direct3D
    // object.
    releaseShaders();
    SAFE_RELEASE(m_pScreenshotSurface);
    SAFE_RELEASE(m_pd3dDevice);
    SAFE_RELEASE(m_pD3D);
    delete[] m_Adapters;
}

void enDevice::AttachDevice(IDirect3DDevice8* device, UINT width, UINT height)
{
    // The new reference is taken before the old one is dropped, so attaching the same device again
    // cannot destroy it in between. A null device only detaches, and m_d3dCaps then keeps its last
    // contents.
    if (device)
        device->AddRef();
    SAFE_RELEASE(m_pd3dDevice);
    m_pd3dDevice = device;
    if (device)
        device->GetDeviceCaps(&m_d3dCaps);
    m_d3dsdBackBuffer.Width = width;
    m_d3dsdBackBuffer.Height = height;
}

void enDevice::AttachDirect3D(IDirect3D8* d3d)
{
    if (d3d)
        d3d->AddRef();
    SAFE_RELEASE(m_pD3D);
    m_pD3D = d3d;
}

void enDevice::ClearStats()
{
    std::memset(Stats, 0, sizeof Stats);
}

// Returns true when the caller must send the value. The skipped counter is found as made + 1, so
// in Counter each counter passed here must be followed directly by its skipped one.
bool enDevice::cacheChange(uint32_t& cached, uint32_t value, Counter made)
{
    if (cached == value) {
        ++Stats[made + 1];
        return false;
    }
    ++Stats[made];
    cached = value;
    return true;
}

int enDevice::apiSetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    if (!cacheChange(m_RenderStates[state], value, STAT_RENDER_STATES))
        return 0;
    return m_pd3dDevice->SetRenderState(state, value);
}

int enDevice::apiSetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value)
{
    if (!cacheChange(m_StageStates[stage][state], value, STAT_STAGE_STATES))
        return 0;
    return m_pd3dDevice->SetTextureStageState(stage, state, value);
}

int enDevice::apiApplyMaterial(int material)
{
    if (material == m_nCurrentMaterial)
        return 0;
    m_nCurrentMaterial = material;
    const enMaterialRecord& record = m_Materials[material];
    // Only the listed states are sent, each through the cache: if two materials differ in one
    // render state, switching between them costs one device call for render states.
    for (uint32_t state : enRenderStateList)
        apiSetRenderState(state, record.renderStates[state]);
    uint32_t stages = record.nStages < STAGES ? record.nStages : STAGES;
    for (uint32_t stage = 0; stage < stages; ++stage)
        for (uint32_t state : enStageStateList)
            apiSetTextureStageState(stage, state, record.stageStates[stage][state]);
    // Disabling the colour operation ends the texture cascade at that stage. With nStages 2,
    // stages 0 and 1 are sent and stage 2 is disabled; with all STAGES in use there is none left
    // to disable.
    if (stages < STAGES)
        apiSetTextureStageState(stages, D3DTSS_COLOROP, D3DTOP_DISABLE);
    return 0;
}

int enDevice::apiSetTexture(uint32_t stage, IDirect3DTexture8* texture)
{
    // Null is compared like any other pointer, so emptying a stage already recorded as empty is
    // skipped too.
    if (m_pCurrentTextures[stage] == texture) {
        ++Stats[STAT_TEXTURE_SKIPPED];
        return 0;
    }
    ++Stats[STAT_TEXTURE_SWITCHES];
    m_pCurrentTextures[stage] = texture;
    return m_pd3dDevice->SetTexture(stage, texture);
}

void enDevice::apiSetVertexShaderLegacy(uint32_t handle)
{
    if (cacheChange(m_dwCurrentVS, handle, STAT_SHADERS))
        m_pd3dDevice->SetVertexShader(handle);
}

void enDevice::apiSetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    // Each register takes four floats, so data must hold 4 * count of them. The bound limits only
    // the copy kept here; the device gets the whole count.
    for (uint32_t i = 0; i < count && reg + i < VS_CONSTANTS; ++i)
        std::memcpy(m_VSConstants[reg + i], data + 4 * i, sizeof m_VSConstants[0]);
    m_pd3dDevice->SetVertexShaderConstant(reg, data, count);
}

void enDevice::apiSetPixelShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    for (uint32_t i = 0; i < count && reg + i < PS_CONSTANTS; ++i)
        std::memcpy(m_PSConstants[reg + i], data + 4 * i, sizeof m_PSConstants[0]);
    m_pd3dDevice->SetPixelShaderConstant(reg, data, count);
}

void enDevice::apiSetTransform(D3DTRANSFORMSTATETYPE type, const D3DXMATRIX* matrix)
{
    // The type picks the kept copy: D3DTS_TEXTURE0 + 2 goes to m_Texture[2], for example. A type
    // outside these ranges is still sent, but no copy is kept.
    if (type == D3DTS_VIEW)
        m_View = *matrix;
    else if (type == D3DTS_PROJECTION)
        m_Projection = *matrix;
    else if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + TEXTURE_MATRICES)
        m_Texture[type - D3DTS_TEXTURE0] = *matrix;
    else if (type >= D3DTS_WORLDMATRIX(0) && type < D3DTS_WORLDMATRIX(WORLD_MATRICES))
        m_World[type - D3DTS_WORLDMATRIX(0)] = *matrix;
    m_pd3dDevice->SetTransform(type, matrix);
}

void enDevice::apiSetViewport(const D3DVIEWPORT8* viewport)
{
    m_Viewport = *viewport;
    m_pd3dDevice->SetViewport(viewport);
}

int enDevice::apiDrawIndexedPrimitive(EN_PRIM_TYPE type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t startIndex, uint32_t primCount)
{
    ++Stats[STAT_INDEXED_DRAWS];
    Stats[STAT_PRIMITIVES] += primCount;
    // A failed check only reports, so the draw is sent regardless and the counters above include
    // it.
    check(primCount > 0, "PrimCount > 0");
    check(primCount < 60000, "PrimCount < 60000");
    HRESULT e = m_pd3dDevice->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primCount);
    check(e >= 0, "SUCCEEDED(e)");
    return e;
}

// A count outside 1 to 60000 is shown, then sent as it is.
void enDevice::checkPrimitiveCount(uint32_t count)
{
    if (count < 1 || count > 60000)
        MessageBoxA(nullptr, "ERROR", "Invalid primitive count for DP", 0);
}

int enDevice::apiDrawPrimitiveUP(EN_PRIM_TYPE type, uint32_t primCount, const void* data, uint32_t stride)
{
    Stats[STAT_PRIMITIVES] += primCount;
    check(primCount > 0, "PrimitiveCount > 0");
    checkPrimitiveCount(primCount);
    HRESULT e = m_pd3dDevice->DrawPrimitiveUP(type, primCount, data, stride);
    check(e == 0, "e == S_OK");
    return e;
}

int enDevice::apiClear()
{
    // Depth writes go on first, since under GL a clear leaves the depth buffer alone while its
    // depth mask is off.
    apiSetRenderState(D3DRS_ZWRITEENABLE, 1);
    m_dwClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    HRESULT e = m_pd3dDevice->Clear(0, nullptr, m_dwClearFlags, m_ClearColor, 1.0f, 0);
    check(e == 0, "e == S_OK");
    return e;
}

void enDevice::invalidateStateCaches()
{
    m_dwCurrentVS = INVALID_STATE;
    m_dwCurrentPS = INVALID_STATE;
    // Filling with 0xFF bytes makes each entry 0xFFFFFFFF, so the next request for any other value
    // is sent to the device.
    std::memset(m_RenderStates, 0xFF, sizeof m_RenderStates);
    std::memset(m_StageStates, 0xFF, sizeof m_StageStates);
    std::memset(m_pCurrentTextures, 0, sizeof m_pCurrentTextures);
}

int enDevice::apiSetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth)
{
    const DWORD kScreenFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    // This call goes past the vertex shader cache, as does the one after the target change. With
    // the cache reset in between, the next apiSetVertexShaderLegacy does not rely on an outdated
    // handle.
    m_pd3dDevice->SetVertexShader(kScreenFormat);
    invalidateStateCaches();
    HRESULT e = m_pd3dDevice->SetRenderTarget(colour, depth);
    m_pd3dDevice->SetVertexShader(kScreenFormat);
    apiApplyMaterial(1);
    return e;
}

void enDevice::setClearColor(const D3DCOLORVALUE& c)
{
    // Components outside 0 to 1 are held at the ends.
    auto byte = [](float v) { return v <= 0.0f ? 0u : v >= 1.0f ? 255u : static_cast<uint32_t>(v * 255.0f); };
    // Packed as alpha, red, green, blue from the top byte down: alpha 1, red 0.5 and the rest 0
    // give 0xFF7F0000. The bytes do not overlap, so adding them works like a bitwise or.
    m_ClearColor = (byte(c.a) << 24) + (byte(c.r) << 16) + (byte(c.g) << 8) + byte(c.b);
}

} // namespace Windows
