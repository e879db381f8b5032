// The land's fragment program. The patch's ground picture (stage 3) holds
// the ground's colour and, in its alpha, the brightness factor of the
// detail texture's grains laid on it (made at load, enGroundPicture). The
// colour is lit by the sun (doubled, as the fixed stages did) and by the
// land lighting texture (doubled again); then its brightness alone is
// grained. Steep faces take a rock tint and a grain read from the side
// (left out of the level program, which draws the triangles with no steep
// corner). Far land fades into the linear fog's colour (the device keeps
// that range out of sight while no fog is on); land nearer than the fog's
// start takes the programs without it.
#include <string>

#include "engine/core/render/enVertexShader.h"

namespace Windows {

namespace {

// The colour into c and the grain's factor into f.y: the ground picture's
// alpha holds the factor times 128.
std::string landGround()
{
    return "TEX c, fragment.texcoord[0], texture[3], 2D;\n"
           "MUL f.y, c.w, {1.9921875, 1.9921875, 1.9921875, 1.9921875};\n";
}

// Steep faces (texcoord[3]: height, steepness, share of the face looking
// along x): the land picture is read from above and runs down them
// stretched, so there the ground takes a rock tint of the picture's
// brightness and the rock grain read from the side (across x, or across z
// where the face looks along x), drawn out a little along the face like
// strata.
std::string landSteepFaces()
{
    return "ADD t.x, fragment.texcoord[3].z, {-0.5, -0.5, -0.5, -0.5};\n"
           "CMP t.x, t.x, fragment.texcoord[2].x, fragment.texcoord[2].y;\n"
           "MUL t.x, t.x, {2.5, 2.5, 2.5, 2.5};\n"
           "MUL t.y, fragment.texcoord[3].x, {0.03, 0.03, 0.03, 0.03};\n"
           "TEX e, t, texture[2], 2D;\n"
           "MAD e.x, e.x, {1.6, 1.6, 1.6, 1.6}, {0.2, 0.2, 0.2, 0.2};\n"
           "LRP f.y, fragment.texcoord[3].y, e.x, f.y;\n"
           "DP3 t.w, c, {0.30, 0.59, 0.11, 0};\n"
           "MUL t.xyz, t.w, {1.05, 1.0, 0.92, 0};\n"
           "MUL k.y, fragment.texcoord[3].y, {0.6, 0.6, 0.6, 0.6};\n"
           "LRP c.xyz, k.y, t, c;\n";
}

} // namespace

std::string landFragmentProgram(bool lighting, bool steepFaces, bool fog, bool grey)
{
    std::string s = std::string("!!ARBfp1.0\n# land\n"
                                "TEMP c, l, r, f, k, e, t;\n") +
                    landGround() + (steepFaces ? landSteepFaces() : std::string()) +
                    "MUL r.xyz, c, fragment.color;\n"
                    "ADD_SAT r.xyz, r, r;\n";
    // The clear grey's texel (128 of 255) as the read gives it.
    if (lighting)
        s += std::string(grey ? "MUL r.xyz, r, {0.50196081, 0.50196081, 0.50196081, 1};\n"
                              : "TEX l, fragment.texcoord[1], texture[1], RECT;\nMUL r.xyz, r, l;\n") +
             "ADD_SAT r.xyz, r, r;\n";
    s += "MUL_SAT r.xyz, r, f.y;\n"
         "MOV r.w, fragment.color.w;\n";
    if (fog)
        s += "SUB f.x, state.fog.params.z, fragment.fogcoord.x;\n"
             "MUL_SAT f.x, f.x, state.fog.params.w;\n"
             "LRP r.xyz, f.x, r, state.fog.color;\n";
    s += "MOV result.color, r;\nEND\n";
    return s;
}

} // namespace Windows
