/*
 * Turns vertex shader declarations and ARB program text into something the renderer can bind, and
 * hands out Direct3D style handles for it. setDesc finds the vertex layout, loadProgramFromString
 * compiles the text through compileARBProgram, and registerProgram stores the object in one
 * process-wide table that owns it from then on. fromHandle looks it up again. Compiling needs a
 * current GL context.
 */
#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;

namespace {

std::vector<std::unique_ptr<DXVertexShaderImp>>& programTable()
{
    // Never freed: programs live as long as the process and its context.
    static auto* table = new std::vector<std::unique_ptr<DXVertexShaderImp>>;
    return *table;
}

} // namespace

DXVertexShaderImp::~DXVertexShaderImp()
{
    // Without a context there is nothing to delete the name in, so it is just dropped.
    if (mName && Host::HostGL::currentContext().context && Host::HostGL::loadEntryPoints())
        Host::gl::DeleteProgramsARB(1, &mName);
}

void DXVertexShaderImp::setDesc(const DWORD* declaration)
{
    mRow = DXVertexRenderer::getEntryForDesc(declaration);
    if (!mRow)
        throw osExcept("Cannot find render piece", -1, __FILE__, __LINE__);
}

void compileARBProgram(unsigned target, unsigned* name, const char* text)
{
    using namespace Host;
    if (!HostGL::loadEntryPoints())
        throw osExcept("no GL entry points", 0, __FILE__, __LINE__);
    QV_GL_ERRORS("pre-glProgramStringARB");
    if (!*name)
        gl::GenProgramsARB(1, name);
    gl::BindProgramARB(target, *name);
    gl::ProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
    GLenum error = glGetError();
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    // The position is -1 after a good load, so either an error or another position counts as
    // failure.
    if (error != GL_NO_ERROR || position != -1) {
        const char* why = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        std::string message = "program compile fail at " + std::to_string(position) + ": " + (why ? why : "");
        // Clears remaining GL errors so that a later check does not blame other code.
        while (glGetError() != GL_NO_ERROR) {
        }
        throw osExcept(message.c_str(), static_cast<int>(error), __FILE__, __LINE__);
    }
}

void DXVertexShaderImp::loadProgramFromString(const char* text)
{
    if (!text)
        throw osExcept("no program", errno, __FILE__, __LINE__);
    mText = text;
    GLboolean wasEnabled = glIsEnabled(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    try {
        compileARBProgram(GL_VERTEX_PROGRAM_ARB, &mName, text);
    } catch (...) {
        if (!wasEnabled)
            glDisable(GL_VERTEX_PROGRAM_ARB);
        throw;
    }
    if (!wasEnabled)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    // The spaces are part of the match, so the word must stand alone within the text.
    mDisabled = mText.find(" DISABLED ") != std::string::npos;
}

DWORD DXVertexShaderImp::registerProgram(DXVertexShaderImp* program)
{
    auto& table = programTable();
    table.emplace_back(program);
    // Index 0 gives handle 1, index 1 gives 3; fromHandle halves it back, 3 / 2 = 1.
    return static_cast<DWORD>((table.size() - 1) * 2 + 1);
}

DXVertexShaderImp* DXVertexShaderImp::fromHandle(DWORD handle)
{
    auto& table = programTable();
    if ((handle & 1) == 0 || handle / 2 >= table.size())
        return nullptr;
    return table[handle / 2].get();
}

} // namespace Quorvel
