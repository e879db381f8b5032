// Vertex and pixel programs: creation, binding and constants.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;
using namespace Host;

namespace {

Logging& shadersLog()
{
    static Logging channel("code", "IDirect3DDeviceImp_shaders", Logging::Error);
    return channel;
}

} // namespace

// Loads the declaration and then the program text inside one try block, so a failure in either
// step deletes the half-built object, sets the caller's handle to 0 and returns failure. handle
// may be null on both paths.
HRESULT IDirect3DDeviceImp::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle, DWORD)
{
    auto* program = new DXVertexShaderImp();
    try {
        // Loading the text compiles it through GL, so the entry points have to be there first.
        // Throwing here sends this case through the same cleanup as a refused program.
        if (!HostGL::loadEntryPoints())
            throw osExcept("no GL entry points", 0, __FILE__, __LINE__);
        program->setDesc(declaration);
        program->loadProgramFromString(reinterpret_cast<const char*>(function));
    } catch (const std::exception& e) {
        shadersLog().message("ERROR", e);
        delete program;
        if (handle)
            *handle = 0;
        return QV_D3D_FAIL;
    }
    // Registered only after loading succeeded, so a program that failed to compile can never be
    // found through a handle.
    DWORD h = DXVertexShaderImp::registerProgram(program);
    if (handle)
        *handle = h;
    return 0;
}

// Bit 0 of the handle selects the path: an even value such as 0x112 is a fixed vertex format and
// turns programs off, an odd one is looked up as a program. An unknown handle leaves the current
// state untouched. Both successful paths set now.program before applyViewport runs.
HRESULT IDirect3DDeviceImp::SetVertexShader(DWORD handle)
{
    if ((handle & 1) == 0) {
        now.fvf = handle;
        now.program = nullptr;
        glDisable(GL_VERTEX_PROGRAM_ARB);
        applyViewport(false);
        return 0;
    }
    DXVertexShaderImp* program = DXVertexShaderImp::fromHandle(handle);
    if (!program || !HostGL::loadEntryPoints()) {
        shadersLog().error("SetVertexShader: unknown program handle %u", handle);
        return QV_D3D_FAIL;
    }
    // Every render target draws in the one context, where the program was
    // compiled at creation.
    if (program->mDisabled) {
        glDisable(GL_VERTEX_PROGRAM_ARB);
    } else {
        glEnable(GL_VERTEX_PROGRAM_ARB);
        gl::BindProgramARB(GL_VERTEX_PROGRAM_ARB, program->mName);
    }
    now.program = program;
    applyViewport(false);
    return 0;
}

// Sends count registers of four floats each, starting at reg, and skips those whose shadow copy in
// gVSRegisters already matches. With a guaranteed 96 registers, reg 94 and count 2 end at 96 and
// read no error, while count 3 ends at 97 and does.
HRESULT IDirect3DDeviceImp::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count)
{
    if (!data || !HostGL::loadEntryPoints())
        return QV_D3D_FAIL;
    const float* values = static_cast<const float*>(data);
    bool sent = false;
    for (DWORD i = 0; i < count; ++i) {
        const float* v = values + 4 * i;
        const DWORD r = reg + i;
        if (r < VS_REGISTERS) {
            // The comparison is of bits, so 0.0 and -0.0 count as different. The known flag is
            // needed as well, because after a refused send the shadow may hold values that GL
            // never took.
            if (gVSRegisterKnown[r] && std::memcmp(gVSRegisters[r], v, sizeof gVSRegisters[r]) == 0)
                continue;
            std::memcpy(gVSRegisters[r], v, sizeof gVSRegisters[r]);
            gVSRegisterKnown[r] = true;
        }
        gl::ProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, r, v);
        sent = true;
    }
    // Every vertex program implementation takes the first 96 registers;
    // GL's error is read only when one past them was sent.
    if (sent && reg + count > GUARANTEED_VS_REGISTERS && glGetError() != GL_NO_ERROR) {
        // What was refused is not known to be there.
        std::fill(std::begin(gVSRegisterKnown), std::end(gVSRegisterKnown), false);
        return QV_D3D_FAIL;
    }
    return 0;
}

// The handle given out is the GL program name itself, which is why SetPixelShader can bind it
// without a lookup.
HRESULT IDirect3DDeviceImp::CreatePixelShader(const DWORD* function, DWORD* handle)
{
    if (!function || !HostGL::loadEntryPoints() || !glHasExtension("GL_ARB_fragment_program"))
        return QV_D3D_FAIL;
    gl_HasFragment = 1;
    unsigned name = 0;
    try {
        compileARBProgram(GL_FRAGMENT_PROGRAM_ARB, &name, reinterpret_cast<const char*>(function));
    } catch (const std::exception& e) {
        shadersLog().message("ERROR", e);
        // Compilation may have created the name before it failed, so it is deleted here.
        if (name)
            gl::DeleteProgramsARB(1, &name);
        return QV_D3D_FAIL;
    }
    if (handle)
        *handle = name;
    return 0;
}

// The handle is recorded before GL is tried, so GetPixelShader reports it even when the entry
// points cannot be loaded.
HRESULT IDirect3DDeviceImp::SetPixelShader(DWORD handle)
{
    now.pixelProgram = handle;
    if (!HostGL::loadEntryPoints())
        return 0;
    if (handle) {
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        gl::BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, handle);
    } else if (gl_HasFragment) {
        // GL without fragment programs would raise an error for this enum, hence the flag that
        // CreatePixelShader sets.
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
    for (unsigned i = 0; i < unitCount(); ++i) {
        if (!now.textures[i])
            continue;
        // An unchecked downcast: every texture in now.textures has to be an ID3DXTextureImp.
        auto* t = static_cast<ID3DXTextureImp*>(static_cast<IDirect3DTexture8*>(now.textures[i]));
        gl::ActiveTextureARB(GL_TEXTURE0_ARB + i);
        glBindTexture(t->mTarget, t->ReadName());
    }
    gl::ActiveTextureARB(GL_TEXTURE0_ARB);
    return 0;
}

HRESULT IDirect3DDeviceImp::GetPixelShader(DWORD* handle)
{
    if (handle)
        *handle = now.pixelProgram;
    return 0;
}

} // namespace Quorvel
