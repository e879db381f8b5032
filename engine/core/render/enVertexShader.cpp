// Creating the shader resources: declarations, device objects and the
// constant lists of each type.
#include "engine/core/render/enVertexShader.h"

#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"

namespace Windows {

namespace {

// Turns a shader type number into a device handle and a short list of constant registers.
// Initialize has the program texts built first, then picks a declaration and text for a vertex
// type or a text alone for a fragment type, and asks the device for the object. After that it
// fills the constant list, even when there is no device and the handle stays 0. The two apiSet
// methods later send that list to the current device, stopping at the first entry whose register
// is -1.
IDirect3DDevice8* d3dDevice()
{
    enEngine* e = enEngine::theEngine;
    return e && e->pDevice ? e->pDevice->GetDevice() : nullptr;
}

// Tokens of a Direct3D 8 vertex declaration. A stream token opens a stream; the register tokens
// after it follow the vertex's memory order, while their number names the input register.
constexpr DWORD S0 = D3DVSD_STREAM(0);
constexpr DWORD S1 = D3DVSD_STREAM(1);
constexpr DWORD F1(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT1); }
constexpr DWORD F2(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT2); }
constexpr DWORD F3(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT3); }
constexpr DWORD F4(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT4); }
constexpr DWORD END = D3DVSD_END();

// The declaration and program text of a vertex program type; empty for others.
std::vector<DWORD> declaration(int type, const char** text)
{
    switch (type) {
    case EN_VS_RIGIDSKINNING:
        *text = dwRigidSkinningShaderVertexShader;
        return {S0, F3(0), F3(1), F2(2), F1(3), END};
    case EN_VS_BUMP:
        *text = dwBumpVertexShaderVertexShader;
        return {S0, F3(0), F3(1), F2(2), F1(3), END};
    case EN_VS_MAP:
        *text = dwMapShaderVertexShader;
        return {S0, F3(0), F3(1), END};
    case EN_VS_STATICMESH:
        *text = dwStaticMeshShaderVertexShader;
        return {S0, F3(0), F3(1), F2(2), END};
    case EN_VS_PARTICLES:
        *text = dwSimpleParticleSystemShaderVertexShader;
        return {S0, F3(0), F4(2), F2(3), F2(4), END};
    case EN_VS_3DSPRITE:
        *text = dw3DSpriteShaderVertexShader;
        return {S0, F3(0), F2(3), F2(4), END};
    case EN_VS_3DORIENTEDSPRITE:
        *text = dw3DOrientedSpriteShaderVertexShader;
        return {S0, F3(0), F2(4), END};
    case EN_VS_FRAMEANIMATEDMESH:
        *text = dwFrameAnimatedMeshShaderVertexShader;
        // S1 moves on to a second stream, whose offsets start again at 0, so registers 3 and 4
        // come from another buffer than the first three.
        return {S0, F3(0), F3(1), F2(2), S1, F3(3), F3(4), END};
    case EN_VS_BORDERMESH:
        *text = dwBorderMeshShaderVertexShader;
        return {S0, F3(0), F4(3), F3(1), F2(2), END};
    case EN_VS_SURF:
        *text = dwSurfShaderVertexShader;
        // Token order sets the offsets, so it must match the vertex struct: register 3 lies at
        // byte 12, register 1 at 28, register 2 at 40, register 4 at 48 and register 5 at 52, 64
        // bytes in all.
        return {S0, F3(0), F4(3), F3(1), F2(2), F1(4), F3(5), END};
    case EN_VS_WATERSURFACE:
    case EN_VS_WATERLIGHTING:
    case EN_VS_REFLECTIVEWATER:
    case EN_VS_WATERCLIPPLANE:
        *text = type == EN_VS_WATERSURFACE      ? dwWaterSurfaceShaderVertexShader
                : type == EN_VS_WATERLIGHTING   ? dwWaterLightingShaderVertexShader
                : type == EN_VS_REFLECTIVEWATER ? dwReflectiveWaterShaderVertexShader
                                                : dwWaterClipPlaneShaderVertexShader;
        return {S0, F3(0), F3(1), F2(2), F2(3), F2(4), END};
    // Pretransformed formats, EN_VS_NONE and the fragment types end here; the empty list keeps
    // Initialize from creating a vertex program.
    default:
        *text = nullptr;
        return {};
    }
}

// c90 of the types that set it.
bool constantsOf(int type, float out[4])
{
    // The programs read these by component. For the land, y and z turn height into alpha: (height
    // - 30) * 1/40, so a vertex at height 50 gets 0.5. For the two water surfaces, y scales a
    // texture coordinate and w is the glint exponent.
    static const struct {
        int type;
        float v[4];
    } rows[] = {
        {EN_VS_MAP, {0, -MAP_FADE_START, 1 / (MAP_FADE_END - MAP_FADE_START), 1}},
        {EN_VS_STATICMESH, {0, 0.005f, 70, 1}},
        {EN_VS_BORDERMESH, {0, 0.005f, 70, 1}},    {EN_VS_WATERSURFACE, {0, 0.4f, 1, WATER_GLINT_EXPONENT}},
        {EN_VS_WATERLIGHTING, {0, 0, 100, 1}},     {EN_VS_REFLECTIVEWATER, {0, 0.4f, 1, WATER_GLINT_EXPONENT}},
        {EN_VS_WATERCLIPPLANE, {0, 0.4f, 2, 1}},
    };
    for (const auto& r : rows)
        if (r.type == type) {
            for (int i = 0; i < 4; ++i)
                out[i] = r.v[i];
            return true;
        }
    // Here out is left unwritten, so the caller may read it only after true.
    return false;
}

// Whether the adapter takes cube textures.
bool cubeTextures(IDirect3DDevice8* device)
{
    enEngine* e = enEngine::theEngine;
    IDirect3D8* d3d = e && e->pDevice ? e->pDevice->GetD3D() : nullptr;
    if (!d3d || !device)
        return false;
    D3DDISPLAYMODE mode{};
    d3d->GetAdapterDisplayMode(0, &mode);
    // CheckDeviceFormat judges support against an adapter format, hence the display mode read
    // above; 0 is D3D_OK.
    return d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_UNKNOWN) == 0;
}

} // namespace

enVertexShader::enVertexShader()
{
    // Register -1 marks a free slot, which is what addConstant looks for.
    for (Constant& k : Constants)
        k = Constant{{0, 0, 0, 0}, -1};
}

void enVertexShader::addConstant(int reg, float x, float y, float z, float w)
{
    for (int i = 0; i < MAX_CONSTANTS; ++i)
        if (Constants[i].reg == -1) {
            Constants[i] = Constant{{x, y, z, w}, reg};
            // Moves the end mark on by one. The array has one element more than MAX_CONSTANTS, so
            // this is in bounds even for the last slot, 49. Once all 50 are taken, a further
            // constant is dropped silently.
            Constants[i + 1].reg = -1;
            return;
        }
}

int enVertexShader::Initialize(int type)
{
    // Must come before the texts are looked up: their pointers are null until the first call
    // builds them.
    initShaderPrograms();
    ShaderType = type;
    dwHandle = 0;
    // Ending the list at slot 0 empties it; older entries behind the mark are overwritten as
    // constants are added.
    Constants[0].reg = -1;
    IDirect3DDevice8* device = d3dDevice();
    if (type < 0 || type >= EN_VERTEXSHADER_COUNT) {
        QV_assert_failed("0 && \"Unknown vertex shader type!!!\"", "enResource", 3506);
        return 0;
    }
    const char* text = nullptr;
    const std::vector<DWORD> decl = declaration(type, &text);
    if (!decl.empty() && device)
        device->CreateVertexShader(decl.data(), reinterpret_cast<const DWORD*>(text), &dwHandle, 0);
    // Direct3D 8 accepts a vertex format code in place of a shader handle, so nothing is created.
    // 0x244 is D3DFVF_XYZRHW, D3DFVF_DIFFUSE and D3DFVF_TEX2; 0x144 below has D3DFVF_TEX1 instead.
    if (type == EN_VS_PRETRANSFORMED2)
        dwHandle = 0x244;
    if (type == EN_VS_PRETRANSFORMED1)
        dwHandle = 0x144;
    if (type >= EN_PS_WATER) {
        // The order of the last tests matters. The grey range (from 35) is tested before the
        // unfogged one (from 31), or type 36 would index the four-entry unfogged table at 5
        // instead of the grey table at 1. Only EN_PS_LAND_UNLIT reaches the final choice.
        const char* fp = type == EN_PS_WATER              ? dwPixelShaderPixelShader
                         : type == EN_PS_WATER_OPAQUE     ? dwOpaqueWaterPixelShader
                         : type == EN_PS_WATER_FAR        ? dwFarWaterPixelShader
                         : type == EN_PS_WATER_FAR_OPAQUE ? dwFarOpaqueWaterPixelShader
                         : type == EN_PS_WATER_DULL       ? dwDullWaterPixelShader
                         : type == EN_PS_WATER_DULL_OPAQUE ? dwDullOpaqueWaterPixelShader
                         : type == EN_PS_WATER_FAR_DULL   ? dwFarDullWaterPixelShader
                         : type == EN_PS_WATER_FAR_DULL_OPAQUE ? dwFarDullOpaqueWaterPixelShader
                         : type == EN_PS_BUMP             ? dwBumpPixelShaderPixelShader
                         : type == EN_PS_LAND             ? dwLandPixelShaderPixelShader
                         : type == EN_PS_PLAIN_WATER      ? dwPlainWaterPixelShader
                         : type == EN_PS_LAND_LEVEL       ? dwLevelLandPixelShader
                         : type == EN_PS_LAND_LEVEL_UNLIT ? dwLevelUnlitLandPixelShader
                         : type >= EN_PS_LAND_GREY        ? dwGreyLandPixelShaders[type - EN_PS_LAND_GREY]
                         : type >= EN_PS_LAND_UNFOGGED    ? dwUnfoggedLandPixelShaders[type - EN_PS_LAND_UNFOGGED]
                                                          : dwUnlitLandPixelShaderPixelShader;
        if (!device || device->CreatePixelShader(reinterpret_cast<const DWORD*>(fp), &dwHandle) != 0)
            dwHandle = 0;
        // The bump fragment program reads texture 2 as a cube map, so without cube textures its
        // handle is given up.
        if (type == EN_PS_BUMP && !cubeTextures(device))
            dwHandle = 0;
    }
    float k[4];
    if (constantsOf(type, k))
        addConstant(CV_CONSTANTS, k[0], k[1], k[2], k[3]);
    // The bump vertex program takes its specular exponent, 20, from this w.
    if (type == EN_VS_BUMP)
        addConstant(VSR_GLIGHT_POSITION, 0, 0, 0, 20);
    // Many vertex programs copy c17 to fill the z and w of their texture coordinates with 0 and 1.
    if (type != EN_VS_RIGIDSKINNING && type != EN_VS_NONE && type < EN_PS_WATER)
        addConstant(CV_CLEAN_CONSTS, 0, 0, 0, 1);
    if (isReflectiveWaterProgram(type)) {
        addConstant(0, 0.6f, 0.6f, 0.6f, 1.0f);
        addConstant(1, 0.5f, 0.5f, 0.65f, 0.58f);
    }
    if (type == EN_PS_BUMP)
        addConstant(0, 0.25f, 0.25f, 0.25f, 0);
    // The result is 0 on every path, so a failure shows only as a zero handle, which EN_VS_NONE
    // has too.
    return 0;
}

void enVertexShader::apiSetVertexShaderConstants()
{
    enDevice* device = enEngine::currentDevice();
    for (int i = 0; device && i < MAX_CONSTANTS && Constants[i].reg != -1; ++i)
        device->apiSetVertexShaderConstant(uint32_t(Constants[i].reg), Constants[i].value, 1);
}

// Sends the same list as the vertex version, but to the pixel registers. Neither method checks
// ShaderType, so the caller must choose the one that suits the type.
void enVertexShader::apiSetPixelShaderConstants()
{
    enDevice* device = enEngine::currentDevice();
    for (int i = 0; device && i < MAX_CONSTANTS && Constants[i].reg != -1; ++i)
        device->apiSetPixelShaderConstant(uint32_t(Constants[i].reg), Constants[i].value, 1);
}

} // namespace Windows
