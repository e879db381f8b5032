// The land's fragment program. The ground's colour picture is lit by the
// sun (doubled, as the fixed stages did) and by the land lighting texture
// (doubled again); then its brightness alone is grained by the detail
// texture, whose four channels hold grey grains for rock, grass, sand and
// forest floor. The picture's alpha names the ground: channel k at k/4,
// snow and ice (the sand's grain) at 0, a filtered alpha between two
// levels blending their grains. Far land fades into the
// linear fog's colour (the device keeps that range out of sight while no
// fog is on).
#include <string>

#include "engine/core/render/enVertexShader.h"

namespace Windows {

std::string landFragmentProgram(bool lighting)
{
    std::string s = "!!ARBfp1.0\n# land\n"
                    "TEMP c, l, d, w, r, f;\n"
                    "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
                    "TEX d, fragment.texcoord[2], texture[2], 2D;\n"
                    // The grains' weights: 1 at their own level, 0 a level away.
                    "MAD w, c.w, {4, 4, 4, 4}, {-1, -2, -3, -4};\n"
                    "ABS w, w;\n"
                    "SUB_SAT w, {1, 1, 1, 1}, w;\n"
                    // The grains about 0, doubled as the detail stage doubled.
                    "MAD d, d, {2, 2, 2, 2}, {-1, -1, -1, -1};\n"
                    "DP4 f.y, d, w;\n"
                    // Snow and ice: the sand's ripples, as if wind-blown.
                    "MAD_SAT f.z, c.w, {-4, -4, -4, -4}, {1, 1, 1, 1};\n"
                    "MAD f.y, d.z, f.z, f.y;\n"
                    "ADD f.y, f.y, {1, 1, 1, 1};\n"
                    "MUL r.xyz, c, fragment.color;\n"
                    "ADD_SAT r.xyz, r, r;\n";
    if (lighting)
        s += "TEX l, fragment.texcoord[1], texture[1], RECT;\n"
             "MUL r.xyz, r, l;\n"
             "ADD_SAT r.xyz, r, r;\n";
    s += "MUL_SAT r.xyz, r, f.y;\n"
         "MOV r.w, fragment.color.w;\n"
         "SUB f.x, state.fog.params.z, fragment.fogcoord.x;\n"
         "MUL_SAT f.x, f.x, state.fog.params.w;\n"
         "LRP r.xyz, f.x, r, state.fog.color;\n"
         "MOV result.color, r;\nEND\n";
    return s;
}

} // namespace Windows
