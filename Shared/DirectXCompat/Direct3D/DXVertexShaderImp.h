#pragma once
// A vertex program: the text of an ARB vertex program, its GL program and
// the vertex layout its declaration matches. Handles are odd numbers that
// index the program table (even handles are FVF codes).

#include <string>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"

namespace Quorvel {

struct VertexRenderRow;

class DXVertexShaderImp {
public:
    DXVertexShaderImp() = default;
    ~DXVertexShaderImp();
    DXVertexShaderImp(const DXVertexShaderImp&) = delete;
    DXVertexShaderImp& operator=(const DXVertexShaderImp&) = delete;

    // Row := the table row of the declaration; throws "Cannot find render piece".
    void setDesc(const Windows::DWORD* declaration);
    // Compiles the text into a new GL program; throws "no program" or
    // "program compile fail" (with GL's error position and text).
    void loadProgramFromString(const char* text);

    // The handle of a new table entry, and the entry of a handle (null for
    // even or unknown handles). Entries live until the process ends.
    static Windows::DWORD registerProgram(DXVertexShaderImp* program);
    static DXVertexShaderImp* fromHandle(Windows::DWORD handle);

    std::string mText;
    unsigned mName = 0;
    const VertexRenderRow* mRow = nullptr;
    bool mDisabled = false;
};

// Compiles an ARB program text for the target into `name` (made when 0);
// on failure throws an osExcept whose message holds GL's position and text.
void compileARBProgram(unsigned target, unsigned* name, const char* text);

} // namespace Quorvel
