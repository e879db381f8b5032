// The device's default state and sending the cached state again after a
// reset.

#include <cstring>

#include "engine/core/device/enDevice.h"
#include "include/XSmartLog.h"

namespace Windows {

void enDevice::InitializeMaterials()
{
    Windows::InitializeMaterials(m_Materials);
    fogWorldMaterials();
}

void enDevice::apiSetWorldFog(uint32_t colour, float start, float end)
{
    m_WorldFog = {colour, start, end};
    Windows::InitializeMaterials(m_Materials);
    fogWorldMaterials();
    // The next material is applied whole, with its fog or without.
    m_nCurrentMaterial = EN_MATERIAL_NONE;
}

// The land (two and three stages), the map's and the outer water, the
// reflective water and the track marks on the land fade into the haze.
// The water's land-lighting pass multiplies what is drawn: it fades to
// white, which leaves far water as its own fog made it.
void enDevice::fogWorldMaterials()
{
    static const struct {
        int material;
        bool multiplies;
    } FOGGED[] = {{10, false}, {24, true}, {25, false}, {29, false}, {31, false}, {36, false}, {38, false}};
    if (!(m_WorldFog.end > m_WorldFog.start))
        return;
    uint32_t start, end;
    std::memcpy(&start, &m_WorldFog.start, sizeof start);
    std::memcpy(&end, &m_WorldFog.end, sizeof end);
    for (const auto& f : FOGGED) {
        uint32_t* rs = m_Materials[f.material].renderStates;
        rs[D3DRS_FOGENABLE] = 1;
        rs[D3DRS_FOGCOLOR] = f.multiplies ? 0xFFFFFFu : m_WorldFog.colour & 0xFFFFFF;
        rs[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
        rs[D3DRS_FOGSTART] = start;
        rs[D3DRS_FOGEND] = end;
    }
}

void enDevice::fillDefaultStates()
{
    for (int i = 0; i < EN_RENDER_STATE_COUNT; ++i)
        m_RenderStates[enRenderStateList[i]] = enRenderStateDefaults[i];
    for (uint32_t stage = 0; stage < STAGES; ++stage)
        for (uint32_t state : enStageStateList)
            m_StageStates[stage][state] = enStageStateDefault(static_cast<int>(stage), state);
}

int enDevice::SetDeviceDefaultState()
{
    fillDefaultStates();
    m_nCurrentMaterial = EN_MATERIAL_NONE;
    // No shader is bound yet: shader 0 is a real program, not "none".
    m_dwCurrentVS = INVALID_STATE;
    m_dwCurrentPS = INVALID_STATE;
    std::memset(m_pCurrentTextures, 0, sizeof m_pCurrentTextures);
    std::memset(m_pCurrentStreams, 0, sizeof m_pCurrentStreams);
    m_pCurrentIndices = nullptr;

    const float zero[4] = {};
    for (uint32_t reg = 0; reg < VS_CONSTANTS; ++reg)
        apiSetVertexShaderConstant(reg, zero, 1);
    for (uint32_t reg = 0; reg < PS_CONSTANTS; ++reg)
        apiSetPixelShaderConstant(reg, zero, 1);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (int i = 0; i < WORLD_MATRICES; ++i)
        apiSetTransform(D3DTS_WORLDMATRIX(i), &identity);
    for (int i = 0; i < TEXTURE_MATRICES; ++i)
        apiSetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i), &identity);
    apiSetTransform(D3DTS_VIEW, &identity);
    apiSetTransform(D3DTS_PROJECTION, &identity);

    D3DVIEWPORT8 viewport{0, 0, m_d3dsdBackBuffer.Width, m_d3dsdBackBuffer.Height, 0.0f, 1.0f};
    apiSetViewport(&viewport);

    InitializeMaterials();
    XSmartLog::WriteInfo("\tMaterials are initialized");
    InitializeVertexShaders();
    XSmartLog::WriteInfo("\tVertex Shaders are initialized");
    setTextureDefaults();
    return 0;
}

void enDevice::sendFullState()
{
    for (uint32_t state : enRenderStateList)
        m_pd3dDevice->SetRenderState(state, m_RenderStates[state]);
    for (uint32_t stage = 0; stage < STAGES; ++stage)
        for (uint32_t state : enStageStateList)
            m_pd3dDevice->SetTextureStageState(stage, state, m_StageStates[stage][state]);
}

int enDevice::grRestoreDeviceState()
{
    sendFullState();
    std::memset(m_pCurrentTextures, 0, sizeof m_pCurrentTextures);
    std::memset(m_pCurrentStreams, 0, sizeof m_pCurrentStreams);
    m_pCurrentIndices = nullptr;
    m_dwBaseVertex = 0;
    m_dwCurrentVS = INVALID_STATE;
    m_dwCurrentPS = INVALID_STATE;
    for (uint32_t reg = 0; reg < VS_CONSTANTS; ++reg)
        m_pd3dDevice->SetVertexShaderConstant(reg, m_VSConstants[reg], 1);
    for (uint32_t reg = 0; reg < PS_CONSTANTS; ++reg)
        m_pd3dDevice->SetPixelShaderConstant(reg, m_PSConstants[reg], 1);
    for (int i = 0; i < WORLD_MATRICES; ++i)
        m_pd3dDevice->SetTransform(D3DTS_WORLDMATRIX(i), &m_World[i]);
    for (int i = 0; i < TEXTURE_MATRICES; ++i)
        m_pd3dDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i), &m_Texture[i]);
    m_pd3dDevice->SetTransform(D3DTS_VIEW, &m_View);
    m_pd3dDevice->SetTransform(D3DTS_PROJECTION, &m_Projection);
    D3DVIEWPORT8 viewport{0, 0, m_d3dsdBackBuffer.Width, m_d3dsdBackBuffer.Height, 0.0f, 1.0f};
    apiSetViewport(&viewport);
    return 0;
}

} // namespace Windows
