// Per-frame and per-group constants: the sun, lights, matrices and
// texture modifiers of the group being drawn.
#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enLightSource.h"

namespace Windows {

namespace {

// Loads the vertex shader constant registers that a group of geometry needs before it is drawn.
// apiSetupShadersScene writes the one register that depends on the scene alone, while
// apiSetVertexShaderVariables chooses by ShaderType which helpers run for a group. All values
// reach the registers through the current enDevice, and without a device nothing is written.
// Registers keep their contents between draws, so a value left unwritten is the one an earlier
// group set.
const enSceneDescription* sun()
{
    return enEngine::theEngine ? enEngine::theEngine->pSun : nullptr;
}

void put(enDevice* d, int reg, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    d->apiSetVertexShaderConstant(uint32_t(reg), v, 1);
}

// Multiplies component by component, and scale applies to alpha as well as to the colour.
void putProduct(enDevice* d, int reg, const D3DCOLORVALUE& a, const float b[4], float scale = 1.0f)
{
    put(d, reg, a.r * b[0] * scale, a.g * b[1] * scale, a.b * b[2] * scale, a.a * b[3] * scale);
}

} // namespace

void enVertexShader::apiSetupShadersScene()
{
    enDevice* d = enEngine::currentDevice();
    const enSceneDescription* s = sun();
    if (!d || !s)
        return;
    // The fourth component is spare in a direction, so it carries the red of the sun's diffuse
    // colour.
    put(d, VSR_LIGHT_POSITION, s->Direction[0], s->Direction[1], s->Direction[2], s->Material.Diffuse.r);
}

void enVertexShader::setLocalLight(enDevice* d, const enShadingGroup& g)
{
    // The translation sits in the fourth column here, not in the fourth row where D3DX puts it,
    // because the matrices are stored transposed for the shader.
    const D3DXVECTOR3 at(g.Matrices[2]._14, g.Matrices[2]._24, g.Matrices[2]._34);
    float distance = 1e10f;
    enLightSource* light = enRenderer::Client ? enRenderer::Client->getNearestSource(at, &distance) : nullptr;
    if (!light) {
        // Zeroing the colour removes the light of the previous group; VSR_LOCALLIGHT_POSITION
        // keeps its old value.
        put(d, VSR_MAT_DIFFUSExLOCALLIGHT, 0, 0, 0, 0);
        return;
    }
    D3DXVECTOR3 p, dir;
    light->getWorldPosition(&p);
    // Despite the register's name, it receives a unit vector pointing from the group's origin
    // towards the light.
    dir = p - at;
    D3DXVec3Normalize(&dir, &dir);
    put(d, VSR_LOCALLIGHT_POSITION, dir.x, dir.y, dir.z, 0);
    // With attenuation factors 1, 0.5 and 0 (constant, linear, quadratic) and a distance of 2, den
    // is 2 and the light is halved. A zero den turns the light off rather than dividing by zero.
    const float den = light->Attenuation2 * distance * distance + light->Attenuation1 * distance + light->Attenuation0;
    const float att = den != 0.0f ? 1.0f / den : 0.0f;
    putProduct(d, VSR_MAT_DIFFUSExLOCALLIGHT, g.MaterialColors.Diffuse, light->Diffuse, att);
}

// Without a scene description, diffuse becomes zero and emissiveAmbient is the material's emissive
// colour alone. Otherwise the scene's extra light is added to its ambient before the material
// scales it: 0.5 * (0.4 + 0.2) + 0.1 gives 0.4. Results are not clamped and can exceed 1.
void enVertexShader::SunColours(const D3DMATERIAL8& m, float diffuse[4], float emissiveAmbient[4])
{
    const enSceneDescription* s = sun();
    const D3DCOLORVALUE none{0, 0, 0, 0};
    const D3DCOLORVALUE& light = s ? s->Material.Diffuse : none;
    const D3DCOLORVALUE& ambient = s ? s->Material.Ambient : none;
    const float added[4] = {s ? s->Added[0] : 0, s ? s->Added[1] : 0, s ? s->Added[2] : 0, s ? s->Added[3] : 0};
    diffuse[0] = m.Diffuse.r * light.r;
    diffuse[1] = m.Diffuse.g * light.g;
    diffuse[2] = m.Diffuse.b * light.b;
    diffuse[3] = m.Diffuse.a * light.a;
    emissiveAmbient[0] = m.Ambient.r * (ambient.r + added[0]) + m.Emissive.r;
    emissiveAmbient[1] = m.Ambient.g * (ambient.g + added[1]) + m.Emissive.g;
    emissiveAmbient[2] = m.Ambient.b * (ambient.b + added[2]) + m.Emissive.b;
    emissiveAmbient[3] = m.Ambient.a * (ambient.a + added[3]) + m.Emissive.a;
}

void enVertexShader::setSunColours(enDevice* d, const enShadingGroup& g)
{
    float diffuse[4], emissiveAmbient[4];
    SunColours(g.MaterialColors, diffuse, emissiveAmbient);
    d->apiSetVertexShaderConstant(VSR_MAT_DIFFUSExLIGHT, diffuse, 1);
    d->apiSetVertexShaderConstant(VSR_MAT_EMISSIVE_AMBIENT, emissiveAmbient, 1);
}

void enVertexShader::setCameraPosition(enDevice* d)
{
    enCamera* camera = enEngine::currentMainCamera();
    D3DXVECTOR3 p(0, 0, 0);
    // With no main camera the origin is sent, so the register never keeps a stale position.
    if (camera)
        camera->getLocalPosition(&p);
    put(d, CV_WATERSURFACE1, p.x, p.y, p.z, 1);
}

void enVertexShader::setMatrices(enDevice* d, const enShadingGroup& g)
{
    // A group without bones uses Matrices[1] and Matrices[2]; a skinned one takes the other layout
    // below, where the world matrix is not sent.
    if (!g.pBones || !g.nBones) {
        d->apiSetVertexShaderConstant(CV_WORLDVIEWPROJ, &g.Matrices[1]._11, 4);
        d->apiSetVertexShaderConstant(CV_WORLD, &g.Matrices[2]._11, 4);
        return;
    }
    // 88 registers hold at most 22 bones.
    const uint32_t bones = g.nBones < 22 ? g.nBones : 22;
    // Every bone fills four registers counted from 0, so 10 bones occupy registers 0 to 39.
    d->apiSetVertexShaderConstant(0, g.pBones, 4 * bones);
    // Only three registers, the first twelve floats of the matrix, are sent here.
    d->apiSetVertexShaderConstant(CV_INVPROJxINVVIEW, &g.Matrices[0]._11, 3);
    d->apiSetVertexShaderConstant(CV_RIGIDBUMP1, &g.Matrices[1]._11, 4);
    setCameraPosition(d);
}

void enVertexShader::apiSetVertexShaderVariables(enShadingGroup* group)
{
    enDevice* d = enEngine::currentDevice();
    if (!d || !group)
        return;
    const enShadingGroup& g = *group;
    float mod[4];
    // Computed once for texture stage 0, ahead of the switch, because several of the cases send
    // it.
    g.GetTextureTransform(0, mod);
    switch (ShaderType) {
    case EN_VS_RIGIDSKINNING:
    case EN_VS_STATICMESH:
    case EN_VS_FRAMEANIMATEDMESH:
    case EN_VS_BORDERMESH:
    case EN_VS_WATERSURFACE:
    case EN_VS_WATERLIGHTING:
    case EN_VS_REFLECTIVEWATER:
    case EN_VS_BUMP:
        setLocalLight(d, g);
        setSunColours(d, g);
        setMatrices(d, g);
        // setMatrices sends the camera only for skinned groups, so these water types ask for it
        // themselves.
        if (ShaderType == EN_VS_WATERSURFACE || ShaderType == EN_VS_REFLECTIVEWATER)
            setCameraPosition(d);
        // Only two weights are used; a group without them leaves the register untouched.
        if (g.bFrameWeights)
            put(d, CV_FRAMEWEIGHTS, g.FrameWeights[0], g.FrameWeights[1], 0, 0);
        d->apiSetVertexShaderConstant(VSR_TEXTURECOORDMODIFIERS, mod, 1);
        break;
    case EN_VS_MAP:
        // No local light is looked up for this type, so its colour is cleared in case an earlier
        // group set one.
        put(d, VSR_MAT_DIFFUSExLOCALLIGHT, 0, 0, 0, 0);
        setSunColours(d, g);
        setMatrices(d, g);
        break;
    case EN_VS_PRETRANSFORMED2:
        // This type gets no shader constants; its material goes straight to the Direct3D device.
        if (d->GetDevice())
            d->GetDevice()->SetMaterial(&g.MaterialColors);
        break;
    case EN_VS_PARTICLES:
        d->apiSetVertexShaderConstant(CV_WORLDVIEWPROJ, &g.Matrices[1]._11, 4);
        break;
    case EN_VS_3DSPRITE:
    case EN_VS_3DORIENTEDSPRITE:
        d->apiSetVertexShaderConstant(CV_WORLDVIEWPROJ, &g.Matrices[1]._11, 4);
        // Sprites take their colour from the material's emissive part, without sun or local light.
        put(d, VSR_SPRITECOLOR, g.MaterialColors.Emissive.r, g.MaterialColors.Emissive.g,
            g.MaterialColors.Emissive.b, g.MaterialColors.Emissive.a);
        d->apiSetVertexShaderConstant(VSR_TEXTURECOORDMODIFIERS, mod, 1);
        break;
    case EN_VS_SURF:
        setSunColours(d, g);
        d->apiSetVertexShaderConstant(CV_WORLDVIEWPROJ, &g.Matrices[1]._11, 4);
        d->apiSetVertexShaderConstant(VSR_TEXTURECOORDMODIFIERS, mod, 1);
        d->apiSetVertexShaderConstant(CV_DISPLACEMENT_SCALE, g.DisplacementScales, 1);
        break;
    case EN_VS_WATERCLIPPLANE:
        d->apiSetVertexShaderConstant(CV_WORLDVIEWPROJ, &g.Matrices[1]._11, 4);
        // A fixed colour, independent of the group's material and of the sun.
        put(d, VSR_MAT_EMISSIVE_AMBIENT, 0.3176f, 0.3882f, 0.5686f, 0);
        break;
    default:
        break;
    }
}

} // namespace Windows
