#pragma once
// The vertex layouts the emulation can draw: each row pairs a vertex
// declaration (for vertex programs) or an FVF code (screen vertices) with a
// layout that is sent either as client arrays over a buffer object or
// vertex by vertex between glBegin and glEnd.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"

namespace Quorvel {

struct VertexElement {
    enum Kind : uint8_t { End, Position, Normal, Color4f, ColorPacked, TexCoord, Attrib };
    Kind kind;
    uint8_t stream;  // 0 or 1
    uint8_t index;   // texture unit or attribute number
    uint8_t size;    // float count
    uint16_t offset; // bytes into the vertex
    bool sendW0;     // immediate path sends a fourth component 0
};

struct VertexLayout {
    const char* name;
    unsigned stride;  // array stride of stream 0
    unsigned stride1; // array stride of stream 1 (0 = one stream)
    bool screen;      // pre-transformed: drawn in a screen projection
    VertexElement elements[8]; // in the order the immediate path sends them
};

struct VertexRenderRow {
    Windows::DWORD tokens[21]; // declaration ending with D3DVSD_END
    Windows::DWORD fvf;        // 0 in declaration rows
    const VertexLayout* layout;
};

// The table, ending with a row whose layout is null.
extern VertexRenderRow gVertexShaderRenderList[];
extern const VertexLayout gLayout6;
extern const VertexLayout gLayout6_2;

class DXVertexRenderer {
public:
    // Tokens before D3DVSD_END, at most 1000.
    static unsigned countTokens(const Windows::DWORD* declaration);
    // The declaration row equal to the declaration, or null.
    static const VertexRenderRow* getEntryForDesc(const Windows::DWORD* declaration);
    // The FVF row of the code, or null.
    static const VertexRenderRow* FindHandlerForFVF(Windows::DWORD fvf);
    // Picks row 8's layout by the device's unit count.
    static void globalSetup(IDirect3DDeviceImp* device);

    // Sets up client arrays over the buffer objects of the streams.
    static void prepare(const VertexLayout& layout, unsigned buffer0, unsigned buffer1);
    // Sends the indexed vertices between glBegin and glEnd.
    static void draw(const VertexLayout& layout, unsigned mode, unsigned indexCount, const uint16_t* indices,
                     const uint8_t* data0, unsigned stride0, const uint8_t* data1, unsigned stride1,
                     unsigned vertexLimit0, unsigned vertexLimit1);
};

} // namespace Quorvel
