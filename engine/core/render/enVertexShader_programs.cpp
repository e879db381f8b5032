// The program texts: ARB vertex and fragment programs assembled from shared
// fragments and the register numbers of the constant table.
#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/render/enVertexShader.h"

namespace Windows {

char* dwRigidSkinningShaderVertexShader = nullptr;
char* dwMapShaderVertexShader = nullptr;
char* dwStaticMeshShaderVertexShader = nullptr;
char* dw3DOrientedSpriteShaderVertexShader = nullptr;
char* dwBumpVertexShaderVertexShader = nullptr;
char* dwBumpPixelShaderPixelShader = nullptr;
char* dwBorderMeshShaderVertexShader = nullptr;
char* dwSurfShaderVertexShader = nullptr;
char* dw3DSpriteShaderVertexShader = nullptr;
char* dwSimpleParticleSystemShaderVertexShader = nullptr;
char* dwFrameAnimatedMeshShaderVertexShader = nullptr;
char* dwWaterSurfaceShaderVertexShader = nullptr;
char* dwWaterClipPlaneShaderVertexShader = nullptr;
char* dwReflectiveWaterShaderVertexShader = nullptr;
char* dwWaterLightingShaderVertexShader = nullptr;
char* dwPixelShaderPixelShader = nullptr;
char* dwPlainWaterPixelShader = nullptr;
char* dwFlatCoveringVertexShader = nullptr;
char* dwLandPixelShaderPixelShader = nullptr;
char* dwUnlitLandPixelShaderPixelShader = nullptr;
char* dwOpaqueWaterPixelShader = nullptr;
char* dwFarWaterPixelShader = nullptr;
char* dwFarOpaqueWaterPixelShader = nullptr;
char* dwDullWaterPixelShader = nullptr;
char* dwDullOpaqueWaterPixelShader = nullptr;
char* dwFarDullWaterPixelShader = nullptr;
char* dwFarDullOpaqueWaterPixelShader = nullptr;
char* dwLevelLandPixelShader = nullptr;
char* dwLevelUnlitLandPixelShader = nullptr;
char* dwUnfoggedLandPixelShaders[4] = {};
char* dwGreyLandPixelShaders[4] = {};

void copyIt(char** text, std::ostringstream& stream)
{
    stream << '\n';
    const std::string s = stream.str();
    *text = strdup(s.c_str());
}

namespace {

// c[n] of the programs.
std::string c(int n)
{
    return "program.env[" + std::to_string(n) + "]";
}

std::string head(const char* name)
{
    return std::string("!!ARBvp1.0\n# ") + name + "\n"
           "PARAM zero = {0, 0, 0, 0};\n"
           "TEMP oPos, n, d, t, col, tc;\n";
}

// The four dot products of src with c0-c3 into oPos.
std::string basicTransform(const char* src)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += std::string("DP4 oPos.") + "xyzw"[i] + ", " + src + ", " + c(CV_WORLDVIEWPROJ + i) + ";\n";
    return s;
}

// The eye's distance goes on as the fog coordinate, for the device's fog.
// x and y are scaled by the program matrix's diagonal, the device's guard
// band (identity without one).
const char* const finishTransform = "DP4 result.position.x, state.matrix.program[0].row[0], oPos;\n"
                                    "DP4 result.position.y, state.matrix.program[0].row[1], oPos;\n"
                                    "MOV result.position.zw, oPos;\nMOV result.fogcoord.x, oPos.w;\n";

// n = the dot products of src with c4, c5, c6 (DP3 or DP4).
std::string normalToWorld(const char* op, const char* src)
{
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += std::string(op) + " n." + "xyz"[i] + ", " + src + ", " + c(CV_WORLD + i) + ";\n";
    return s;
}

// d.<k> = d.<k> when threshold < d.<k>, else 0.
std::string lit(char k, const std::string& threshold)
{
    std::string dk = std::string("d.") + k;
    return std::string("SLT t.") + k + ", " + threshold + ", " + dk + ";\n" + "MUL " + dk + ", " + dk + ", t." + k +
           ";\n";
}

// result.texcoord[unit] = (T.x*c80.x + c80.y, T.y*c80.z + c80.w, c17.z, c17.w).
std::string modTex(int unit, const char* src)
{
    return "MAD tc.x, " + std::string(src) + ".x, " + c(VSR_TEXTURECOORDMODIFIERS) + ".x, " +
           c(VSR_TEXTURECOORDMODIFIERS) + ".y;\n" + "MAD tc.y, " + src + ".y, " + c(VSR_TEXTURECOORDMODIFIERS) +
           ".z, " + c(VSR_TEXTURECOORDMODIFIERS) + ".w;\n" + "MOV tc.zw, " + c(CV_CLEAN_CONSTS) + ";\n" +
           "MOV result.texcoord[" + std::to_string(unit) + "], tc;\n";
}

// result.texcoord[unit] = (src.x, src.y, c17.z, c17.w).
std::string plainTex(int unit, const char* src)
{
    return "MOV tc, " + c(CV_CLEAN_CONSTS) + ";\nMOV tc.xy, " + src + ";\nMOV result.texcoord[" +
           std::to_string(unit) + "], tc;\n";
}

// Normalises the xyz of a temporary.
std::string normalise(const char* v)
{
    return std::string("DP3 t.w, ") + v + ", " + v + ";\nRSQ t.w, t.w;\nMUL " + v + ".xyz, " + v + ", t.w;\n";
}

// spec.z = (n.half)^exponent when n.light > 0, from the eye at c86 and the
// point pos; uses TEMP view.
std::string specular(const char* normal, const char* pos, const std::string& exponent)
{
    return std::string("SUB view, ") + c(CV_WATERSURFACE1) + ", " + pos + ";\n" + normalise("view") +
           "ADD view, view, " + c(VSR_LIGHT_POSITION) + ";\n" + normalise("view") + "DP3 spec.x, " + normal + ", " +
           c(VSR_LIGHT_POSITION) + ";\n" + "DP3 spec.y, " + normal + ", view;\n" + "MOV spec.w, " + exponent +
           ";\nLIT spec, spec;\n";
}

// For the land's fragment program to texture steep faces: the height, how
// steep (none up to about 40 degrees, whole from about 63; none while n.y
// is at least LAND_STEEP_NORMAL_Y) and the share of the face looking along
// x, from the world normal n.
std::string landFaceOutputs()
{
    return "MUL t, n, n;\n"
           "ADD t.w, t.x, t.z;\n"
           "ADD t.w, t.w, {0.0001, 0.0001, 0.0001, 0.0001};\n"
           "RCP t.w, t.w;\n"
           "MUL tc.z, t.x, t.w;\n"
           "MAD tc.y, n.y, {-3.3, -3.3, -3.3, -3.3}, {2.5, 2.5, 2.5, 2.5};\n"
           "MAX tc.y, tc.y, {0, 0, 0, 0};\n"
           "MIN tc.y, tc.y, {1, 1, 1, 1};\n"
           "MOV tc.x, vertex.position.y;\n"
           "MOV tc.w, {0, 0, 0, 0};\n"
           "MOV result.texcoord[3], tc;\n";
}

std::string terrain()
{
    std::ostringstream s;
    s << head("1.1 dwMapShaderVertexShader") << basicTransform("vertex.position") << finishTransform
      << normalToWorld("DP4", "vertex.normal") << "DP3 d.x, " << c(VSR_LIGHT_POSITION) << ", n;\n"
      << "MUL d.x, d.x, d.x;\n" << lit('x', c(CV_CONSTANTS) + ".x")
      << "MAD col, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
      << "ADD t.y, vertex.position.y, " << c(CV_CONSTANTS) << ".y;\n"
      << "MUL col.w, t.y, " << c(CV_CONSTANTS) << ".z;\n"
      << "MOV result.color, col;\n"
      << "MOV tc, " << c(CV_CLEAN_CONSTS) << ";\n"
      << "MAD tc.x, vertex.position.x, " << c(CV_MAP_GROUND) << ".x, " << c(CV_MAP_GROUND) << ".z;\n"
      << "MAD tc.y, -vertex.position.z, " << c(CV_MAP_GROUND) << ".y, " << c(CV_MAP_GROUND) << ".w;\n"
      << "MOV result.texcoord[0], tc;\n"
      << "MAD tc.x, vertex.position.x, " << c(CV_MAP_DIMS1) << ".x, " << c(CV_MAP_DIMS1) << ".z;\n"
      << "MAD tc.y, -vertex.position.z, " << c(CV_MAP_DIMS1) << ".y, " << c(CV_MAP_DIMS1) << ".w;\n"
      << "MAD tc.x, tc.x, " << c(CV_TEX_DIMS) << ".x, " << c(CV_TEX_DIMS) << ".z;\n"
      << "MAD tc.y, tc.y, " << c(CV_TEX_DIMS) << ".y, " << c(CV_TEX_DIMS) << ".w;\n"
      << "MOV result.texcoord[1], tc;\n"
      << "MUL tc.x, vertex.position.x, " << c(CV_MAP_DIMS2) << ".x;\n"
      << "MUL tc.y, -vertex.position.z, " << c(CV_MAP_DIMS2) << ".y;\n"
      << "MOV result.texcoord[2], tc;\n" << landFaceOutputs() << "END\n";
    return s.str();
}

// Static (4) and border (9) meshes.
std::string mesh(const char* name, bool border)
{
    std::ostringstream s;
    s << head(name) << basicTransform("vertex.position") << finishTransform;
    if (border)
        s << normalToWorld("DP4", "vertex.normal");
    else
        s << normalToWorld("DP3", "vertex.normal") << "MOV n.w, " << c(CV_CLEAN_CONSTS) << ".w;\n";
    s << "DP3 d.x, " << c(VSR_LIGHT_POSITION) << ", n;\n" << lit('x', c(CV_CONSTANTS) + ".x");
    if (border)
        s << "MUL t, vertex.color, " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
          << "MAD result.color, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", t;\n";
    else
        s << "MAD result.color, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n";
    s << modTex(0, "vertex.texcoord[0]") << modTex(1, "vertex.texcoord[0]") << "END\n";
    return s.str();
}

std::string frameAnimated()
{
    std::ostringstream s;
    s << head("1.8 dwFrameAnimatedMeshShaderVertexShader") << "TEMP p, nb;\n"
      << "MUL p, vertex.position, " << c(CV_FRAMEWEIGHTS) << ".y;\n"
      << "MAD p, vertex.attrib[6], " << c(CV_FRAMEWEIGHTS) << ".x, p;\n"
      << "MUL nb, vertex.normal, " << c(CV_FRAMEWEIGHTS) << ".y;\n"
      << "MAD nb, vertex.attrib[7], " << c(CV_FRAMEWEIGHTS) << ".x, nb;\n"
      << basicTransform("p") << finishTransform << normalToWorld("DP4", "nb")
      << "DP3 d.x, " << c(VSR_LIGHT_POSITION) << ", n;\n" << lit('x', c(CV_CONSTANTS) + ".x")
      << "MAD result.color, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
      << plainTex(0, "vertex.texcoord[0]") << plainTex(1, "vertex.texcoord[0]") << "END\n";
    return s.str();
}

// The bone transform of a skinned vertex: position into oPos, the normal
// back in world space into w.
std::string skinned(const char* name)
{
    std::ostringstream s;
    s << head(name) << "PARAM bones[88] = { program.env[0..87] };\nADDRESS a;\nTEMP s, w;\n"
      << "ARL a.x, vertex.attrib[6].x;\n";
    for (int i = 0; i < 4; ++i)
        s << "DP4 oPos." << "xyzw"[i] << ", vertex.position, bones[a.x + " << i << "];\n";
    s << finishTransform;
    for (int i = 0; i < 3; ++i)
        s << "DP3 s." << "xyz"[i] << ", vertex.normal, bones[a.x + " << i << "];\n";
    for (int i = 0; i < 3; ++i)
        s << "DP3 w." << "xyz"[i] << ", s, " << c(CV_INVPROJxINVVIEW + i) << ";\n";
    s << "MOV w.w, " << c(CV_CLEAN_CONSTS) << ".w;\n"
      << "DP3 d.x, w, " << c(VSR_LIGHT_POSITION) << ";\n" << lit('x', "zero.x")
      << "DP3 d.y, w, " << c(VSR_LOCALLIGHT_POSITION) << ";\n" << lit('y', "zero.x");
    return s.str();
}

std::string rigidSkinning()
{
    std::ostringstream s;
    s << skinned("1.0 dwRigidSkinningShaderVertexShader")
      << "MUL col, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ";\n"
      << "MOV col.w, " << c(CV_CLEAN_CONSTS) << ".z;\n"
      << "MAD col, d.y, " << c(VSR_MAT_DIFFUSExLOCALLIGHT) << ", col;\n"
      << "ADD result.color, col, " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
      << "MOV result.texcoord[0], vertex.texcoord[0];\nMOV result.texcoord[1], vertex.texcoord[0];\nEND\n";
    return s.str();
}

std::string bump()
{
    std::ostringstream s;
    s << skinned("1.15 dwBumpVertexShaderVertexShader") << "TEMP r, e, view, spec;\n";
    for (int i = 0; i < 4; ++i)
        s << "DP4 r." << "xyzw"[i] << ", oPos, " << c(CV_RIGIDBUMP1 + i) << ";\n";
    s << "MUL col, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ";\n"
      << "MOV col.w, " << c(CV_CLEAN_CONSTS) << ".w;\n"
      << "MAD col, d.y, " << c(VSR_MAT_DIFFUSExLOCALLIGHT) << ", col;\n"
      << plainTex(0, "vertex.texcoord[0]") << plainTex(1, "vertex.texcoord[0]")
      << "SUB e, r, " << c(CV_WATERSURFACE1) << ";\n"
      << "DP3 t.x, e, w;\nADD t.x, t.x, t.x;\nMUL t, w, t.x;\nSUB result.texcoord[2], e, t;\n"
      << specular("w", "r", c(VSR_GLIGHT_POSITION) + ".w")
      << "MUL t, spec.z, " << c(VSR_MAT_DIFFUSExLIGHT) << ";\n"
      << "MOV t.w, " << c(CV_CLEAN_CONSTS) << ".z;\n"
      << "ADD col, col, t;\n"
      << "ADD result.color, col, " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\nEND\n";
    return s.str();
}

// Oriented sprite (7), camera-facing sprite (6) and particle (5).
std::string sprite(const char* name, bool corner, bool vertexColour, bool modifiers)
{
    std::ostringstream s;
    s << head(name) << basicTransform("vertex.position");
    if (corner)
        s << "ADD oPos.x, oPos.x, vertex.attrib[6].x;\nADD oPos.y, oPos.y, vertex.attrib[6].y;\n";
    s << finishTransform;
    s << "MOV result.color, " << (vertexColour ? std::string("vertex.color") : c(VSR_SPRITECOLOR)) << ";\n";
    if (modifiers)
        s << modTex(0, "vertex.texcoord[0]") << modTex(1, "vertex.texcoord[0]");
    else
        s << "MOV result.texcoord[0], vertex.texcoord[0];\nMOV result.texcoord[1], vertex.texcoord[0];\n";
    s << "END\n";
    return s.str();
}

// The surf's foam share by its band's displacement (k.x), as
// surfFoamShare gives it, into col.w.
std::string surfFade(const std::string& k)
{
    const float scale = 1.0f / (SURF_FADE_NEAR - SURF_FADE_FAR), shift = -SURF_FADE_FAR * scale;
    std::ostringstream s;
    s << "MAD t.x, " << k << ".x, " << scale << ", " << shift << ";\n"
      << "MAX t.x, t.x, zero.x;\nMIN t.x, t.x, 1;\nMUL col.w, col.w, t.x;\n";
    return s.str();
}

std::string surf()
{
    const std::string k = c(CV_DISPLACEMENT_SCALE);
    std::ostringstream s;
    s << head("1.11 dwSurfShaderVertexShader") << "TEMP q, sc;\n"
      << "MOV sc, " << k << ".xxxw;\nMAD q, vertex.normal, sc, vertex.position;\n"
      << "MUL t, vertex.normal, vertex.attrib[6].x;\nMOV sc, " << k << ".yyyw;\nMAD q, t, sc, q;\n"
      << "MOV sc, " << k << ".zzzw;\nMAD q, vertex.attrib[7], sc, q;\n"
      << basicTransform("q") << finishTransform << "MOV col, " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
      << surfFade(k) << "MOV result.color, col;\n"
      << modTex(0, "vertex.texcoord[0]") << modTex(1, "vertex.texcoord[0]") << "END\n";
    return s.str();
}

// Water surface (10) and reflective water (13).
std::string water(bool reflective)
{
    std::ostringstream s;
    s << head(reflective ? "1.13 dwReflectiveWaterShaderVertexShader" : "1.10 dwWaterSurfaceShaderVertexShader")
      << "TEMP view, spec, p, fr;\n" << basicTransform("vertex.position") << finishTransform
      << normalToWorld("DP4", "vertex.normal");
    if (!reflective) {
        s << specular("n", "vertex.position", c(CV_CONSTANTS) + ".w") << "DP3 d.x, " << c(VSR_LIGHT_POSITION)
          << ", n;\n" << lit('x', c(CV_CONSTANTS) + ".x")
          << "MAD col, d.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", " << c(VSR_MAT_EMISSIVE_AMBIENT) << ";\n"
          << "ADD t.x, spec.z, spec.z;\n"
          << "MAD result.color, t.x, " << c(VSR_MAT_DIFFUSExLIGHT) << ", col;\n"
          << "MUL tc.xy, vertex.texcoord[0], " << c(CV_CONSTANTS) << ".y;\n"
          << "MOV tc.zw, vertex.texcoord[0];\nMOV result.texcoord[0], tc;\n"
          << "MOV result.texcoord[1], vertex.texcoord[1];\nMOV result.texcoord[2], vertex.texcoord[2];\nEND\n";
        return s.str();
    }
    // fr: from the point to the eye; p: where the point falls in the
    // reflection before the divide by p.w, the waves' reach in p.z; the
    // normal with the glint's exponent, and the sun's direction. The
    // fragment program finishes them a pixel at a time, so the water looks
    // the same on a fine grid and a coarse one.
    for (int i = 0; i < 3; ++i)
        s << "DP4 fr." << "xyz"[i] << ", vertex.position, " << c(CV_WORLD + i) << ";\n";
    s << "SUB fr.xyz, " << c(CV_WATERSURFACE1) << ", fr;\nMOV fr.w, zero.x;\nMOV result.texcoord[4], fr;\n";
    for (int i = 0; i < 4; ++i)
        s << "DP4 p." << "xyzw"[i] << ", vertex.position, " << c(CV_PROJECTOR_WORLDVIEWPROJ + i) << ";\n";
    s << "MOV p.z, " << c(CV_CONSTANTS) << ".z;\n"
      << "MOV result.texcoord[1], p;\n"
      << "MOV n.w, " << c(CV_CONSTANTS) << ".w;\nMOV result.texcoord[5], n;\n"
      << "MOV result.texcoord[6], " << c(VSR_LIGHT_POSITION) << ";\n"
      << plainTex(0, "vertex.texcoord[0]") << plainTex(2, "vertex.texcoord[1]")
      << "MUL tc.xy, vertex.texcoord[0], " << c(CV_CONSTANTS) << ".y;\n"
      << "MOV tc.zw, " << c(CV_CLEAN_CONSTS) << ";\nMOV result.texcoord[3], tc;\n"
      << "MOV result.color, " << c(VSR_MAT_DIFFUSExLIGHT) << ";\nEND\n";
    return s.str();
}

std::string waterLighting()
{
    std::ostringstream s;
    s << head("1.12 dwWaterLightingShaderVertexShader") << basicTransform("vertex.position") << finishTransform
      << "MOV tc, " << c(CV_CLEAN_CONSTS) << ";\n"
      << "MAD tc.x, vertex.texcoord[2].x, " << c(CV_TEX_DIMS) << ".x, " << c(CV_TEX_DIMS) << ".z;\n"
      << "MAD tc.y, vertex.texcoord[2].y, " << c(CV_TEX_DIMS) << ".y, " << c(CV_TEX_DIMS) << ".w;\n"
      << "MOV result.texcoord[0], tc;\n"
      << plainTex(1, "vertex.texcoord[1]") << plainTex(2, "vertex.texcoord[0]")
      << "MOV result.color, " << c(CV_CLEAN_CONSTS) << ".w;\nEND\n";
    return s.str();
}

// Clip plane (14) and the flat covering: the position and one colour.
std::string flat(const char* name, int colour)
{
    std::ostringstream s;
    s << head(name) << basicTransform("vertex.position") << finishTransform << "MOV result.color, " << c(colour)
      << ";\nMOV result.texcoord[0], vertex.texcoord[0];\nEND\n";
    return s.str();
}

// h.z = h.y to the glint's exponent where h.x (the sun on the normal) is
// above 0, else 0, as LIT gives it, by squaring and multiplying: LIT's
// power is a logarithm and an exponential in llvmpipe, a pixel at a time.
std::string glintPower()
{
    std::string s = "MAX h.y, h.y, 0;\nMOV h.w, 1;\n";
    for (int e = WATER_GLINT_EXPONENT; e > 0; e >>= 1) {
        if (e & 1)
            s += "MUL h.w, h.w, h.y;\n";
        if (e > 1)
            s += "MUL h.y, h.y, h.y;\n";
    }
    return s + "CMP h.z, -h.x, h.w, 0;\n";
}

// The glints' highlight into h.xyz: h.xyz holds the unit vector to the eye.
std::string highlight()
{
    return "ADD h.xyz, h, fragment.texcoord[6];\n"
           "DP3 h.w, h, h;\n"
           "RSQ h.w, h.w;\n"
           "MUL h.xyz, h, h.w;\n"
           "DP3 n.w, fragment.texcoord[5], fragment.texcoord[5];\n"
           "RSQ n.w, n.w;\n"
           "MUL n.xyz, fragment.texcoord[5], n.w;\n"
           "DP3 h.x, n, fragment.texcoord[6];\n"
           "DP3 h.y, n, h;\n" +
           glintPower() + "MUL h.xyz, h.z, fragment.color;\n";
}

// The glints' mask, read twice, times the highlight, added to r.
std::string glintMask()
{
    const std::string scale = std::to_string(WATER_GLINT_MASK_SCALE);
    return "TXB t3, fragment.texcoord[3], texture[3], 2D;\n"
           "MOV uv, fragment.texcoord[3];\n"
           "DP3 uv.x, fragment.texcoord[3], {0.437, -0.563, 0, 0};\n"
           "DP3 uv.y, fragment.texcoord[3], {0.563, 0.437, 0, 0};\n"
           "ADD uv.xy, uv, {0.37, 0.71, 0, 0};\n"
           "TXB t4, uv, texture[3], 2D;\n"
           "ADD t3.w, t3.w, t4.w;\n"
           "MUL t3.w, t3.w, {" + scale + ", " + scale + ", " + scale + ", " + scale + "};\n"
           "MAD r.xyz, t3.w, h, r;\n";
}

// The reflection is read where the water point falls in it (its size in
// texels, divided here by its w), moved by the waves' slope (the normal
// map's 0.5 is level) as much as the distance lets (whole up to 400 units
// from the eye, at most texcoord[1].z), and mixed with the deep water's own
// blue-green by a share that grows with the view's angle (looking down, the
// sea shows its depth, not the sky's haze), which also makes the water more
// opaque. The glints' highlight (from the normal, the sun and the eye) is
// worked out here too: at the vertices a coarse grid drew its big
// triangles' edges and drew the reflection out into streaks. The glints'
// mask is read twice, the second time turned by 52 degrees, scaled by 0.71
// and shifted, and the two averaged, so the mask's tile never repeats as a
// grid across the sea. The reflection is held under the hazy sky's
// brightness and its spread halved about the horizon's haze, so the sky's
// clouds show on the water as a paler blue, not as white patches. Far water
// fades into the linear fog's colour (the device keeps that range out of
// sight while no fog is on). The far water's program (`far`) reads the
// reflection where the point falls, unmoved by the ripples: a read fewer.
// Without `glints` the mask's reads and the highlight are left out.
std::string waterFragment(bool far = false, bool glints = true)
{
    const std::string size = std::to_string(REFLECTION_WIDTH) + ", " + std::to_string(REFLECTION_HEIGHT);
    const std::string ripples = far ? "MOV off, p;\n"
                                    : "TEX t0, fragment.texcoord[0], texture[0], 2D;\n"
                                      "SUB t0.xy, t0, {0.5, 0.5, 0, 0};\n"
                                      "MUL t0.xy, t0, p.z;\n"
                                      "MAD off, t0, {0.07, 0.07, 0, 0}, p;\n";
    return std::string(far ? "!!ARBfp1.0\n# far water\n" : "!!ARBfp1.0\n# 2.1 dwPixelShaderPixelShader\n") +
           (far ? "TEMP t1, t2, t3, t4, uv, off, r, f, p, e, h, n;\n"
                : "TEMP t0, t1, t2, t3, t4, uv, off, r, f, p, e, h, n;\n") +
           "RCP p.w, fragment.texcoord[1].w;\n"
           "MUL p.xy, fragment.texcoord[1], p.w;\n" +
           (far ? "MOV p.z, 0;\n" : "MUL p.z, p.w, 400;\nMIN p.z, p.z, fragment.texcoord[1].z;\n") +
           "DP3 e.w, fragment.texcoord[4], fragment.texcoord[4];\n"
           "RSQ e.w, e.w;\n"
           "MUL h.xyz, fragment.texcoord[4], e.w;\n"
           "MOV_SAT e.y, h.y;\n" +
           (glints ? highlight() : std::string()) +
           "SUB e.x, 1, e.y;\n"
           "MUL e.x, e.x, e.x;\n"
           "MUL e.x, e.x, e.x;\n"
           "MAD e.w, e.x, " + std::to_string(1.0f - WATER_REFLECTION_LEAST) + ", " +
           std::to_string(WATER_REFLECTION_LEAST) + ";\n" + ripples +
           "MUL off, off, {" + size + ", 0, 1};\n"
           "TEX t1, off, texture[1], RECT;\n"
           "MIN t1.xyz, t1, {0.62, 0.7, 0.86, 1};\n"
           "LRP t1.xyz, 0.5, t1, {0.46, 0.54, 0.68, 1};\n"
           "TEX t2, fragment.texcoord[2], texture[2], 2D;\n"
           "LRP r.xyz, e.w, t1, {0.08, 0.28, 0.4, 0};\n" +
           (glints ? glintMask() : std::string()) +
           "MAD f.y, e.w, 0.42, 0.58;\n"
           "MUL r.w, t2.w, f.y;\n"
           "SUB f.x, state.fog.params.z, fragment.fogcoord.x;\n"
           "MUL_SAT f.x, f.x, state.fog.params.w;\n"
           "LRP r.xyz, f.x, r, state.fog.color;\n"
           "MOV result.color, r;\nEND\n";
}

// The plain water: the waves' picture read twice, the second time turned
// by 49 degrees, scaled by 0.82 and shifted, so its tile never repeats
// across the sea; the mean of the two, its spread about the picture's mean
// colour widened back to one read's, lit by the vertex colour and deepened
// to the reflective water's brightness. The map's
// water picture gives the opacity (as the material's second stage does),
// and far water fades into the linear fog's colour.
std::string plainWaterFragment()
{
    return "!!ARBfp1.0\n# plain water\n"
           "TEMP a, b, uv, r, f;\n"
           "TEX a, fragment.texcoord[0], texture[0], 2D;\n"
           "MOV uv, fragment.texcoord[0];\n"
           "DP3 uv.x, fragment.texcoord[0], {0.538, -0.619, 0, 0};\n"
           "DP3 uv.y, fragment.texcoord[0], {0.619, 0.538, 0, 0};\n"
           "ADD uv.xy, uv, {0.31, 0.67, 0, 0};\n"
           "TEX b, uv, texture[0], 2D;\n"
           "ADD r, a, b;\n"
           "MAD r.xyz, r, {0.7, 0.7, 0.7, 0}, {-0.127, -0.216, -0.361, 0};\n"
           "MUL r.xyz, r, fragment.color;\n"
           "MUL r.xyz, r, {0.9, 0.9, 0.9, 1};\n"
           "TEX a, fragment.texcoord[1], texture[1], 2D;\n"
           "MOV r.w, a.w;\n"
           "SUB f.x, state.fog.params.z, fragment.fogcoord.x;\n"
           "MUL_SAT f.x, f.x, state.fog.params.w;\n"
           "LRP r.xyz, f.x, r, state.fog.color;\n"
           "MOV result.color, r;\nEND\n";
}

// The water's program without the read of its picture's alpha, taken as 1;
// the whole program where the read is not found as written.
std::string opaqueWaterFragment(const std::string& water)
{
    const std::string read = "TEX t2, fragment.texcoord[2], texture[2], 2D;\n";
    const std::string use = "MUL r.w, t2.w, ";
    const size_t at = water.find(read);
    if (at == std::string::npos || water.find(use) == std::string::npos)
        return water;
    std::string s = water;
    s.erase(at, read.size());
    s.replace(s.find(use), use.size(), "MOV r.w, ");
    // t2 is left only in the temporaries' list.
    size_t uses = 0;
    for (size_t k = s.find("t2"); k != std::string::npos; k = s.find("t2", k + 1))
        ++uses;
    return uses == 1 ? s : water;
}

std::string bumpFragment()
{
    return "!!ARBfp1.0\n# 2.2 dwBumpPixelShaderPixelShader\n"
           "TEMP t0, t1, t2, r;\n"
           "TEX t0, fragment.texcoord[0], texture[0], 2D;\n"
           "TEX t1, fragment.texcoord[1], texture[1], 2D;\n"
           "TEX t2, fragment.texcoord[2], texture[2], CUBE;\n"
           "ADD r, t0, t2;\nMUL r, r, t1;\nMUL result.color, r, fragment.color;\nEND\n";
}

void store(char** text, const std::string& body)
{
    std::ostringstream s;
    s << body;
    copyIt(text, s);
}

} // namespace

void initShaderPrograms()
{
    static bool initDone = false;
    if (initDone)
        return;
    initDone = true;
    store(&dwRigidSkinningShaderVertexShader, rigidSkinning());
    store(&dwMapShaderVertexShader, terrain());
    store(&dwStaticMeshShaderVertexShader, mesh("1.4 dwStaticMeshShaderVertexShader", false));
    store(&dw3DOrientedSpriteShaderVertexShader, sprite("1.7 dw3DOrientedSpriteShaderVertexShader", false, false, true));
    store(&dwBumpVertexShaderVertexShader, bump());
    store(&dwBumpPixelShaderPixelShader, bumpFragment());
    store(&dwBorderMeshShaderVertexShader, mesh("1.9 dwBorderMeshShaderVertexShader", true));
    store(&dwSurfShaderVertexShader, surf());
    store(&dw3DSpriteShaderVertexShader, sprite("1.6 dw3DSpriteShaderVertexShader", true, false, false));
    store(&dwSimpleParticleSystemShaderVertexShader,
          sprite("1.5 dwSimpleParticleSystemShaderVertexShader", true, true, false));
    store(&dwFrameAnimatedMeshShaderVertexShader, frameAnimated());
    store(&dwWaterSurfaceShaderVertexShader, water(false));
    store(&dwWaterClipPlaneShaderVertexShader, flat("1.14 dwWaterClipPlaneShaderVertexShader", VSR_MAT_EMISSIVE_AMBIENT));
    store(&dwReflectiveWaterShaderVertexShader, water(true));
    store(&dwWaterLightingShaderVertexShader, waterLighting());
    store(&dwPixelShaderPixelShader, waterFragment());
    store(&dwPlainWaterPixelShader, plainWaterFragment());
    store(&dwOpaqueWaterPixelShader, opaqueWaterFragment(waterFragment()));
    store(&dwFarWaterPixelShader, waterFragment(true));
    store(&dwFarOpaqueWaterPixelShader, opaqueWaterFragment(waterFragment(true)));
    store(&dwDullWaterPixelShader, waterFragment(false, false));
    store(&dwDullOpaqueWaterPixelShader, opaqueWaterFragment(waterFragment(false, false)));
    store(&dwFarDullWaterPixelShader, waterFragment(true, false));
    store(&dwFarDullOpaqueWaterPixelShader, opaqueWaterFragment(waterFragment(true, false)));
    store(&dwFlatCoveringVertexShader, flat("1.16 dwFlatCoveringVertexShader", VSR_SPRITECOLOR));
    store(&dwLandPixelShaderPixelShader, landFragmentProgram(true));
    store(&dwUnlitLandPixelShaderPixelShader, landFragmentProgram(false));
    store(&dwLevelLandPixelShader, landFragmentProgram(true, false));
    store(&dwLevelUnlitLandPixelShader, landFragmentProgram(false, false));
    for (int i = 0; i < 4; ++i)
        store(&dwUnfoggedLandPixelShaders[i], landFragmentProgram(i % 2 == 0, i < 2, false));
    for (int i = 0; i < 4; ++i)
        store(&dwGreyLandPixelShaders[i], landFragmentProgram(true, i % 2 == 0, i < 2, true));
}

} // namespace Windows
