// Texture stages: binding textures to units and the stage states as GL
// combiner, filter and address settings.
#include <cstring>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;
using Host::gl::ActiveTextureARB;

namespace {

Logging& stagesLog()
{
    static Logging channel("code", "IDirect3DDeviceImp_stages", Logging::Error);
    return channel;
}

// Null passes through as null, which callers use to recognise an empty stage. The casts are
// unchecked, so any other texture class here would be undefined behaviour.
ID3DXTextureImp* imp(IDirect3DBaseTexture8* texture)
{
    return texture ? static_cast<ID3DXTextureImp*>(static_cast<IDirect3DTexture8*>(texture)) : nullptr;
}

// A GL combine mode with the factor its result is multiplied by, since GL expresses a doubled
// modulate as GL_MODULATE with a scale of 2.
struct ModeScale {
    GLenum mode;
    float scale;
};

// Operations not listed become GL_REPLACE, which reads source 0 alone. applyCombiner relies on
// this when it moves the second argument into source 0 for D3DTOP_SELECTARG2.
ModeScale colorMode(DWORD op)
{
    switch (op) {
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return {GL_MODULATE, 1.0f};
    case D3DTOP_MODULATE2X:
        return {GL_MODULATE, 2.0f};
    default:
        return {GL_REPLACE, 1.0f};
    }
}

ModeScale alphaMode(DWORD op)
{
    if (op == D3DTOP_MODULATE)
        return {GL_MODULATE, 1.0f};
    if (op == D3DTOP_MODULATE2X)
        return {GL_MODULATE, 2.0f};
    return {GL_REPLACE, 1.0f};
}

// GL joins the minifying and mipmap filters in one enum, so both stage states are needed here. For
// example, min 2 with mip 1 gives GL_LINEAR_MIPMAP_NEAREST, and min 1 with mip 0 gives GL_NEAREST.
GLenum minFilter(DWORD min, DWORD mip)
{
    bool point = min == 1;
    switch (mip) {
    case 0:
        return point ? GL_NEAREST : GL_LINEAR;
    case 1:
        return point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    case 2:
        return point ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    default:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
}

} // namespace

unsigned IDirect3DDeviceImp::d3d2glTexAddress(DWORD address, unsigned target)
{
    // Rectangle textures (lighting, reflection) are read inside their
    // texels: clamped to the edge, not blended with the border colour,
    // which llvmpipe samples on its cheaper 8-bit path.
    if (target == GL_TEXTURE_RECTANGLE)
        return GL_CLAMP_TO_EDGE;
    // gl_HasMirroredRepeat serves as both flag and value: when not zero it is the wrap mode to
    // pass to GL, otherwise plain repeat stands in.
    if (address == 2)
        return gl_HasMirroredRepeat ? gl_HasMirroredRepeat : GL_REPEAT;
    if (address == 3)
        return GL_CLAMP_TO_EDGE;
    return GL_REPEAT;
}

// Binds the texture on the stage's unit, remembers its target in the stage and then has
// UpdateGLWithTextureState apply the rest. A null texture keeps the old target in s.target, so the
// stage still names a valid one.
HRESULT IDirect3DDeviceImp::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= unitCount()) {
        stagesLog().warn("Set texture on too high stage! %u\n", stage);
        return QV_D3D_FAIL;
    }
    QV_ASSERT(now.mTarget && "No target surface selected?");
    if (!Host::HostGL::loadEntryPoints())
        return QV_D3D_FAIL;
    ActiveTextureARB(GL_TEXTURE0_ARB + stage);
    StageState& s = now.stages[stage];
    GLenum oldTarget = s.target;
    now.textures[stage] = texture;
    if (ID3DXTextureImp* t = imp(texture)) {
        t->PrepareForBind();
        // With two targets enabled on one unit, fixed-function GL picks by its own precedence and
        // not by the latest bind, so the old one has to go.
        if (oldTarget != t->mTarget)
            glDisable(oldTarget);
        // A bind needs no enable: the stage's update below enables its target.
        glBindTexture(t->mTarget, t->ReadName());
        s.target = t->mTarget;
    } else {
        glBindTexture(oldTarget, 0);
        glDisable(oldTarget);
    }
    // Unit 0 is selected before the update because that call can return early without touching the
    // active unit.
    ActiveTextureARB(GL_TEXTURE0_ARB);
    // Filter and wrap settings belong to the texture object in GL but to the stage in Direct3D, so
    // a newly bound texture has to be given the stage's settings.
    UpdateGLWithTextureState(stage);
    return 0;
}

// Stores the value and marks the stage dirty without calling GL. Several changes in a row
// therefore cost one update, made by CheckTextureMipmaps or the next SetTexture on that stage.
HRESULT IDirect3DDeviceImp::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= unitCount()) {
        // Callers may end their stage list one past the last unit; nothing is drawn there, so
        // disabling it succeeds quietly.
        if (type == D3DTSS_COLOROP && value == D3DTOP_DISABLE)
            return 0;
        stagesLog().warn("Set state on too high of texture stage! %u\n", stage);
        return QV_D3D_FAIL;
    }
    StageState& s = now.stages[stage];
    DWORD* field = nullptr;
    switch (type) {
    case D3DTSS_COLOROP: field = &s.colorOp; break;
    case D3DTSS_COLORARG1: field = &s.colorArg1; break;
    case D3DTSS_COLORARG2: field = &s.colorArg2; break;
    case D3DTSS_ALPHAOP: field = &s.alphaOp; break;
    case D3DTSS_ALPHAARG1: field = &s.alphaArg1; break;
    case D3DTSS_ALPHAARG2: field = &s.alphaArg2; break;
    case D3DTSS_ADDRESSU: field = &s.addressU; break;
    case D3DTSS_ADDRESSV: field = &s.addressV; break;
    case D3DTSS_MAGFILTER: field = &s.magFilter; break;
    case D3DTSS_MINFILTER: field = &s.minFilter; break;
    case D3DTSS_MIPFILTER: field = &s.mipFilter; break;
    case D3DTSS_MIPMAPLODBIAS: field = &s.lodBias; break;
    // State types without a field here are accepted and ignored, and do not mark the stage dirty.
    default: return 0;
    }
    *field = value;
    s.dirty = 1;
    return 0;
}

// Works on the active unit and the texture bound there, so the caller has to select the stage's
// unit first.
void IDirect3DDeviceImp::applyFilters(const StageState& s)
{
    glTexParameteri(s.target, GL_TEXTURE_MAG_FILTER, s.magFilter == 1 ? GL_NEAREST : GL_LINEAR);
    // Rectangle textures have no mipmaps and GL refuses a mipmap filter for them, so the stage's
    // mip setting is overridden.
    DWORD mip = s.target == GL_TEXTURE_RECTANGLE ? 0 : s.mipFilter;
    glTexParameteri(s.target, GL_TEXTURE_MIN_FILTER, minFilter(s.minFilter, mip));
    if (gl_HasLODBias) {
        float bias;
        // The DWORD carries the bits of a float: 0x3F800000 means 1.0, where a numeric conversion
        // would give 1065353216.
        std::memcpy(&bias, &s.lodBias, sizeof bias);
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    }
    glTexParameteri(s.target, GL_TEXTURE_WRAP_S, d3d2glTexAddress(s.addressU, s.target));
    glTexParameteri(s.target, GL_TEXTURE_WRAP_T, d3d2glTexAddress(s.addressV, s.target));
}

// Turns the stage's two colour and two alpha arguments into GL combiner sources on the active
// unit. The steps from argument lookup to swapping must precede the GL calls at the end, which
// send the final sources.
void IDirect3DDeviceImp::applyCombiner(DWORD stage, const StageState& s)
{
    // Stage 0 has no stage before it, so its current colour is the vertex colour.
    GLenum current = stage == 0 ? GL_PRIMARY_COLOR_ARB : GL_PREVIOUS_ARB;
    auto source = [&](DWORD arg) -> GLenum {
        switch (arg) {
        case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR_ARB;
        case D3DTA_TEXTURE: return GL_TEXTURE;
        case D3DTA_TFACTOR:
            // Resolving this argument also loads the factor into the active unit's environment
            // colour, which GL_CONSTANT_ARB reads.
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, now.textureFactor);
            return GL_CONSTANT_ARB;
        default: return current;
        }
    };
    ModeScale color = colorMode(s.colorOp), alpha = alphaMode(s.alphaOp);
    GLenum c0 = source(s.colorArg1), c1 = source(s.colorArg2);
    if (s.colorOp == D3DTOP_SELECTARG2)
        c0 = c1;
    GLenum a0 = source(s.alphaArg1), a1 = source(s.alphaArg2);
    if (s.alphaOp == D3DTOP_SELECTARG2)
        a0 = a1;
    // UpdateGLWithTextureState has just enabled the target; without a texture it is turned off
    // again so that the vertex colour passes through unit 0 unchanged.
    if (stage == 0 && !now.textures[0])
        glDisable(s.target);
    if (s.alphaOp == D3DTOP_DISABLE) {
        alpha = {GL_REPLACE, 1.0f};
        a0 = GL_PREVIOUS_ARB;
    }
    // Moves the texture to source 1, which leaves the product the same. On stage 1, texture and
    // current become GL_PREVIOUS_ARB and GL_TEXTURE.
    if (color.mode == GL_MODULATE && c0 == GL_TEXTURE)
        c0 = c1, c1 = GL_TEXTURE;
    if (alpha.mode == GL_MODULATE && a0 == GL_TEXTURE)
        a0 = a1, a1 = GL_TEXTURE;
    // A stage that only passes its texture on needs no combiner. The scales can stay as they are,
    // since GL applies them in combine mode alone.
    if (color.mode == GL_REPLACE && alpha.mode == GL_REPLACE && c0 == GL_TEXTURE && a0 == GL_TEXTURE) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        return;
    }
    // Scales persist in the unit, so they are sent even when 1; a 2 left by an earlier
    // D3DTOP_MODULATE2X would otherwise double this stage.
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, color.scale);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alpha.scale);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLint>(color.mode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, static_cast<GLint>(c0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, static_cast<GLint>(c1));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLint>(alpha.mode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, static_cast<GLint>(a0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, static_cast<GLint>(a1));
}

void IDirect3DDeviceImp::UpdateGLWithTextureState(DWORD stage)
{
    // The first disabled stage ends the chain, so those above it are left alone. Their dirty flag
    // stays set, and CheckTextureMipmaps tries them again later.
    for (DWORD lower = 0; lower < stage && lower < MAX_STAGES; ++lower)
        if (now.stages[lower].colorOp == D3DTOP_DISABLE)
            return;
    if (stage >= unitCount()) {
        stagesLog().warn("Update state on too high texture stage! %u\n", stage);
        return;
    }
    if (!Host::HostGL::loadEntryPoints())
        return;
    StageState& s = now.stages[stage];
    ActiveTextureARB(GL_TEXTURE0_ARB + stage);
    if (s.colorOp == D3DTOP_DISABLE) {
        // Disabling stage 1 while highestStage is 3 turns off units 1, 2 and 3 and leaves
        // highestStage at 0. Disabling stage 0 leaves it at -1, meaning no stage is in use.
        for (int i = static_cast<int>(stage); i <= now.highestStage; ++i) {
            ActiveTextureARB(GL_TEXTURE0_ARB + i);
            glDisable(now.stages[i].target);
        }
        now.highestStage = static_cast<int>(stage) - 1;
        ActiveTextureARB(GL_TEXTURE0_ARB);
        s.dirty = 0;
        return;
    }
    glEnable(s.target);
    if (static_cast<int>(stage) > now.highestStage)
        now.highestStage = static_cast<int>(stage);
    applyFilters(s);
    applyCombiner(stage, s);
    s.dirty = 0;
    ActiveTextureARB(GL_TEXTURE0_ARB);
}

// Goes up through the stages, sending pending state first and then matching each texture's levels
// to its mip filter. A mipmap filter on a texture with only its base level can make it incomplete,
// and GL would then not sample it.
void IDirect3DDeviceImp::CheckTextureMipmaps()
{
    for (unsigned i = 0; i < unitCount(); ++i) {
        if (now.stages[i].dirty)
            UpdateGLWithTextureState(i);
        ID3DXTextureImp* t = imp(now.textures[i]);
        if (!t)
            continue;
        if (now.stages[i].mipFilter == 0)
            t->NoMoreMipMaps();
        else if (t->mLevelsPresent <= 1)
            t->FillMipMaps();
    }
}

} // namespace Quorvel
