#pragma once
// The engine's shader programs: one resource per EN_VERTEXSHADER_TYPE,
// holding the device handle (vertex program, fragment program or a
// pretransformed vertex format) and the constants loaded when it is chosen.

#include <sstream>

#include "engine/core/device/enDevice.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

struct enShadingGroup;

// Vertex constant registers the programs read.
enum : int {
    CV_WORLDVIEWPROJ = 0,
    CV_WORLD = 4,
    CV_DISPLACEMENT_SCALE = 4,
    CV_FRAMEWEIGHTS = 16,
    CV_CLEAN_CONSTS = 17,
    CV_PROJECTOR_WORLDVIEWPROJ = 20,
    CV_MAP_DIMS1 = 50,
    CV_MAP_DIMS2 = 51,
    // The land's ground picture coordinates from world x and -z (scale,
    // offset): the patch's own (as CV_MAP_DIMS1) or the map's one texture's.
    CV_MAP_GROUND = 52,
    VSR_TEXTURECOORDMODIFIERS = 80,
    CV_TEX_DIMS = 81,
    CV_RIGIDBUMP1 = 82,
    CV_WATERSURFACE1 = 86,
    VSR_GLIGHT_POSITION = 87,
    CV_INVPROJxINVVIEW = 88,
    VSR_SPRITECOLOR = 89,
    CV_CONSTANTS = 90,
    VSR_MAT_DIFFUSExLOCALLIGHT = 91,
    VSR_LIGHT_POSITION = 92,
    VSR_MAT_DIFFUSExLIGHT = 93,
    VSR_MAT_EMISSIVE_AMBIENT = 94,
    VSR_LOCALLIGHT_POSITION = 95,
};

// The shader types: vertex programs 0, 1, 4 to 15; pretransformed formats 2
// and 3; none 16; fragment programs 17 to 34.
enum : int {
    EN_VS_RIGIDSKINNING = 0,
    EN_VS_MAP = 1,
    EN_VS_PRETRANSFORMED2 = 2,
    EN_VS_PRETRANSFORMED1 = 3,
    EN_VS_STATICMESH = 4,
    EN_VS_PARTICLES = 5,
    EN_VS_3DSPRITE = 6,
    EN_VS_3DORIENTEDSPRITE = 7,
    EN_VS_FRAMEANIMATEDMESH = 8,
    EN_VS_BORDERMESH = 9,
    EN_VS_WATERSURFACE = 10,
    EN_VS_SURF = 11,
    EN_VS_WATERLIGHTING = 12,
    EN_VS_REFLECTIVEWATER = 13,
    EN_VS_WATERCLIPPLANE = 14,
    EN_VS_BUMP = 15,
    EN_VS_NONE = 16,
    EN_PS_WATER = 17,
    EN_PS_BUMP = 18,
    // The land's fragment program, with the land lighting (a rectangle
    // texture in stage 1) and without.
    EN_PS_LAND = 19,
    EN_PS_LAND_UNLIT = 20,
    // The plain (unreflecting) water's fragment program; without fragment
    // programs the plain water's material stages draw it.
    EN_PS_PLAIN_WATER = 21,
    // The water's fragment program over a picture opaque in every texel:
    // its alpha is not read.
    EN_PS_WATER_OPAQUE = 22,
    // The land's programs for a patch with no steep face: without the
    // steep faces' side read and tint (with and without the lighting).
    EN_PS_LAND_LEVEL = 23,
    EN_PS_LAND_LEVEL_UNLIT = 24,
    // The water's programs (over any picture, over an opaque one) for water
    // far from the eye: without the ripples' read.
    EN_PS_WATER_FAR = 25,
    EN_PS_WATER_FAR_OPAQUE = 26,
    // The four water programs above without the glints (their two reads of
    // the mask and the highlight), for water where no glint can show.
    EN_PS_WATER_DULL = 27,
    EN_PS_WATER_DULL_OPAQUE = 28,
    EN_PS_WATER_FAR_DULL = 29,
    EN_PS_WATER_FAR_DULL_OPAQUE = 30,
    // The four land programs above without the fog, for land nearer than
    // the fog's start (lit, unlit, level lit, level unlit).
    EN_PS_LAND_UNFOGGED = 31,
    EN_PS_LAND_UNFOGGED_UNLIT = 32,
    EN_PS_LAND_LEVEL_UNFOGGED = 33,
    EN_PS_LAND_LEVEL_UNFOGGED_UNLIT = 34,
    // The lit programs (fogged, level fogged, unfogged, level unfogged) for
    // land whose lighting texels all hold the clear grey: its value in
    // place of the read.
    EN_PS_LAND_GREY = 35,
    EN_PS_LAND_LEVEL_GREY = 36,
    EN_PS_LAND_UNFOGGED_GREY = 37,
    EN_PS_LAND_LEVEL_UNFOGGED_GREY = 38,
};

// The land's program for level or steep triangles, lit or not, fogged or
// not; lit over the clear grey alone where grey.
constexpr int landProgram(bool level, bool lit, bool fogged, bool grey = false)
{
    if (lit && grey)
        return fogged ? (level ? EN_PS_LAND_LEVEL_GREY : EN_PS_LAND_GREY)
                      : (level ? EN_PS_LAND_LEVEL_UNFOGGED_GREY : EN_PS_LAND_UNFOGGED_GREY);
    if (fogged)
        return level ? (lit ? EN_PS_LAND_LEVEL : EN_PS_LAND_LEVEL_UNLIT) : (lit ? EN_PS_LAND : EN_PS_LAND_UNLIT);
    return level ? (lit ? EN_PS_LAND_LEVEL_UNFOGGED : EN_PS_LAND_LEVEL_UNFOGGED_UNLIT)
                 : (lit ? EN_PS_LAND_UNFOGGED : EN_PS_LAND_UNFOGGED_UNLIT);
}

constexpr bool isLandProgram(int shader)
{
    return shader == EN_PS_LAND || shader == EN_PS_LAND_UNLIT || shader == EN_PS_LAND_LEVEL ||
           shader == EN_PS_LAND_LEVEL_UNLIT ||
           (shader >= EN_PS_LAND_UNFOGGED && shader <= EN_PS_LAND_LEVEL_UNFOGGED_GREY);
}

// The reflective water's program for water near or far, over an opaque
// picture or not, with the glints or without.
constexpr int reflectiveWaterProgram(bool far, bool opaque, bool glints)
{
    if (glints)
        return far ? (opaque ? EN_PS_WATER_FAR_OPAQUE : EN_PS_WATER_FAR) : (opaque ? EN_PS_WATER_OPAQUE : EN_PS_WATER);
    return far ? (opaque ? EN_PS_WATER_FAR_DULL_OPAQUE : EN_PS_WATER_FAR_DULL)
               : (opaque ? EN_PS_WATER_DULL_OPAQUE : EN_PS_WATER_DULL);
}

constexpr bool isReflectiveWaterProgram(int shader)
{
    return shader == EN_PS_WATER || shader == EN_PS_WATER_OPAQUE ||
           (shader >= EN_PS_WATER_FAR && shader <= EN_PS_WATER_FAR_DULL_OPAQUE);
}

constexpr bool isFarWaterProgram(int shader)
{
    return shader == EN_PS_WATER_FAR || shader == EN_PS_WATER_FAR_OPAQUE || shader == EN_PS_WATER_FAR_DULL ||
           shader == EN_PS_WATER_FAR_DULL_OPAQUE;
}

constexpr bool isOpaqueWaterProgram(int shader)
{
    return shader == EN_PS_WATER_OPAQUE || shader == EN_PS_WATER_FAR_OPAQUE || shader == EN_PS_WATER_DULL_OPAQUE ||
           shader == EN_PS_WATER_FAR_DULL_OPAQUE;
}

// Water whose nearest point lies farther from the eye is drawn by the far
// water's programs: there the ripples move a reflection of the open sky's
// smooth haze (the battle's view: the same picture within a level or two).
constexpr float WATER_FAR_DISTANCE = 400.0f;

// A land vertex is steep (the land's program textures it from the side)
// where its world normal's height is below this.
constexpr float LAND_STEEP_NORMAL_Y = 2.5f / 3.3f;

// The land's colour fades in with height: clear at or below MAP_FADE_START,
// opaque at or above MAP_FADE_END, blended over what lies behind between.
constexpr float MAP_FADE_START = 30.0f;
constexpr float MAP_FADE_END = 70.0f;

// The coasts' surf comes in from the open sea as a thin band along the
// coast's outline: its foam shows only once the band lies nearer the coast
// than SURF_FADE_FAR (its first displacement scale), whole from
// SURF_FADE_NEAR in, so no faint line runs far out along every coast.
constexpr float SURF_FADE_FAR = -25.0f;
constexpr float SURF_FADE_NEAR = -21.0f;

// The share of a surf band's foam shown at that displacement (0 to 1).
inline float surfFoamShare(float displacement)
{
    const float t = (displacement - SURF_FADE_FAR) / (SURF_FADE_NEAR - SURF_FADE_FAR);
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

// The water's reflection texture (a rectangle texture: the water's program
// reads it in texels). The reflection is seen through the waves' ripple and
// squeezed by the grazing view: half the rows show no less and cost half
// the pixels.
// The least share of the reflective water's light that is the sky's
// reflection (looking straight down); it grows to the whole at the horizon.
constexpr float WATER_REFLECTION_LEAST = 0.15f;
// The water's glint exponent (n.h to this power).
constexpr int WATER_GLINT_EXPONENT = 40;
// The most a glint may add to a colour channel (in 0 to 1) where the water
// is drawn without its glints: a quarter of a level.
constexpr float WATER_GLINT_UNSEEN = 0.25f / 255.0f;
// The glints' mask: its two reads' alphas, each at most 1, are summed and
// scaled by this.
constexpr float WATER_GLINT_MASK_SCALE = 0.6f;


constexpr unsigned long REFLECTION_WIDTH = 512, REFLECTION_HEIGHT = 256;

// The program texts, built by initShaderPrograms and kept until exit.
extern char* dwRigidSkinningShaderVertexShader;
extern char* dwMapShaderVertexShader;
extern char* dwStaticMeshShaderVertexShader;
extern char* dw3DOrientedSpriteShaderVertexShader;
extern char* dwBumpVertexShaderVertexShader;
extern char* dwBumpPixelShaderPixelShader;
extern char* dwBorderMeshShaderVertexShader;
extern char* dwSurfShaderVertexShader;
extern char* dw3DSpriteShaderVertexShader;
extern char* dwSimpleParticleSystemShaderVertexShader;
extern char* dwFrameAnimatedMeshShaderVertexShader;
extern char* dwWaterSurfaceShaderVertexShader;
extern char* dwWaterClipPlaneShaderVertexShader;
extern char* dwReflectiveWaterShaderVertexShader;
extern char* dwWaterLightingShaderVertexShader;
extern char* dwPixelShaderPixelShader;
extern char* dwPlainWaterPixelShader;
extern char* dwFlatCoveringVertexShader;
extern char* dwLandPixelShaderPixelShader;
extern char* dwUnlitLandPixelShaderPixelShader;
extern char* dwOpaqueWaterPixelShader;
extern char* dwFarWaterPixelShader;
extern char* dwFarOpaqueWaterPixelShader;
extern char* dwDullWaterPixelShader;
extern char* dwDullOpaqueWaterPixelShader;
extern char* dwFarDullWaterPixelShader;
extern char* dwFarDullOpaqueWaterPixelShader;
extern char* dwLevelLandPixelShader;
extern char* dwLevelUnlitLandPixelShader;
extern char* dwUnfoggedLandPixelShaders[4];
// The grey-lit land programs, in the order of EN_PS_LAND_GREY and on.
extern char* dwGreyLandPixelShaders[4];

// Builds the texts at its first call; later calls do nothing.
void initShaderPrograms();
// The land's fragment program, reading the land lighting or not, with the
// steep faces' side texture or not, fading into the fog or not; lit by the
// clear grey's value without the read where grey.
std::string landFragmentProgram(bool lighting, bool steepFaces = true, bool fog = true, bool grey = false);
// Ends the stream's text with a newline and stores a copy of it in *text.
void copyIt(char** text, std::ostringstream& stream);

class enVertexShader : public enPlainResource {
public:
    static const int MAX_CONSTANTS = 50;
    struct Constant {
        float value[4];
        int reg; // -1 ends the list
    };

    enVertexShader();
    ~enVertexShader() override = default;

    // Creates the device object of the type and fills the constant list; 0.
    int Initialize(int type);

    // The sun's direction into c92; at every scene begin.
    static void apiSetupShadersScene();
    // The constant list into the vertex or the pixel registers.
    void apiSetVertexShaderConstants();
    void apiSetPixelShaderConstants();
    // The group's matrices, lights and texture modifiers for this type.
    void apiSetVertexShaderVariables(enShadingGroup* group);
    // The lit programs' sun colours of a material: its diffuse times the
    // sun's (c93) and its emissive plus ambient part (c94).
    static void SunColours(const D3DMATERIAL8& m, float diffuse[4], float emissiveAmbient[4]);

    int GetType() const { return ShaderType; }
    DWORD GetHandle() const { return dwHandle; }
    const Constant* GetConstants() const { return Constants; }

private:
    void addConstant(int reg, float x, float y, float z, float w);
    void setLocalLight(enDevice* device, const enShadingGroup& g);
    void setSunColours(enDevice* device, const enShadingGroup& g);
    void setMatrices(enDevice* device, const enShadingGroup& g);
    void setCameraPosition(enDevice* device);

    int ShaderType = -1;
    Constant Constants[MAX_CONSTANTS + 1];
    DWORD dwHandle = 0;
};

} // namespace Windows
