/*
 * Matches a vertex declaration or FVF code to a layout and feeds vertices of that layout to
 * OpenGL. A lookup walks the table to a row, and the element list of the row's layout then drives
 * either prepare(), which points client arrays into buffer objects, or draw(), which sends the
 * vertices one at a time. The table is shared and writable: globalSetup() replaces the layout of
 * one row, so it has to run before a lookup whose result depends on the device's texture units.
 */
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"

#include <cstring>

#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;
using E = VertexElement;

namespace {

constexpr E pos(uint16_t off) { return {E::Position, 0, 0, 3, off, false}; }
constexpr E nrm(uint16_t off) { return {E::Normal, 0, 0, 3, off, false}; }
constexpr E col(uint16_t off) { return {E::Color4f, 0, 0, 4, off, false}; }
// The four components here are bytes of one 32-bit value, not floats, so draw() must not take the
// size as a float count.
constexpr E packed(uint16_t off) { return {E::ColorPacked, 0, 0, 4, off, false}; }
constexpr E tex(uint8_t unit, uint16_t off) { return {E::TexCoord, 0, unit, 2, off, false}; }
constexpr E attr(uint8_t n, uint8_t size, uint16_t off, uint8_t stream = 0, bool w0 = false)
{
    return {E::Attrib, stream, n, size, off, w0};
}
constexpr E end() { return {E::End, 0, 0, 0, 0, false}; }

// In each layout the position comes last before end(), because sending it between glBegin and
// glEnd emits the vertex with the normal, colour and coordinates current at that moment. An
// element placed after it would reach the next vertex instead.
const VertexLayout gLayout2 = {"2", 24, 0, false, {nrm(12), pos(0), end()}};
const VertexLayout gLayout3 = {"3", 32, 0, false, {tex(0, 24), nrm(12), pos(0), end()}};
const VertexLayout gLayout4 = {"4", 36, 0, false, {nrm(12), attr(6, 1, 32), tex(0, 24), pos(0), end()}};
const VertexLayout gLayout5 = {"5", 20, 0, false, {tex(0, 12), pos(0), end()}};
const VertexLayout gLayout7 = {"7", 48, 0, false, {col(12), nrm(28), tex(0, 40), pos(0), end()}};
const VertexLayout gLayout8 = {
    "8", 64, 0, false, {col(12), nrm(28), tex(0, 40), attr(6, 1, 48), attr(7, 3, 52, 0, true), pos(0), end()}};
// Stream 1 holds two three-float attributes, at bytes 0 and 12, which gives its stride of 24. The
// other elements come from stream 0.
const VertexLayout gLayout9 = {
    "9", 32, 24, false, {attr(6, 3, 0, 1), attr(7, 3, 12, 1), tex(0, 24), nrm(12), pos(0), end()}};
const VertexLayout gLayout10 = {"10", 44, 0, false, {col(12), attr(6, 2, 28), tex(0, 36), pos(0), end()}};
const VertexLayout gLayout11 = {"11", 28, 0, false, {attr(6, 2, 12), tex(0, 20), pos(0), end()}};
// In the screen layouts the position takes 16 bytes, but only its first three floats are sent.
const VertexLayout gLayout5W = {"5W", 24, 0, true, {tex(0, 16), pos(0), end()}};
const VertexLayout gLayout13W = {"13W", 20, 0, true, {packed(16), pos(0), end()}};
const VertexLayout gLayout14W = {"14W", 28, 0, true, {tex(0, 20), packed(16), pos(0), end()}};

constexpr DWORD S0 = D3DVSD_STREAM(0);
constexpr DWORD S1 = D3DVSD_STREAM(1);
constexpr DWORD F1(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT1); }
constexpr DWORD F2(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT2); }
constexpr DWORD F3(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT3); }
constexpr DWORD F4(DWORD r) { return D3DVSD_REG(r, D3DVSDT_FLOAT4); }
constexpr DWORD END = D3DVSD_END();

} // namespace

const VertexLayout gLayout6 = {
    "6", 48, 0, false, {nrm(12), tex(0, 24), tex(1, 32), tex(2, 40), pos(0), end()}};
// The stride stays 48 although the third coordinate pair is not sent, since its 8 bytes are still
// in each vertex.
const VertexLayout gLayout6_2 = {"6_2", 48, 0, false, {nrm(12), tex(0, 24), tex(1, 32), pos(0), end()}};

// The FVF rows must stay ahead of the declaration rows, because FindHandlerForFVF() stops at the
// first row whose fvf is 0. The null layout in the last row ends both lookups.
VertexRenderRow gVertexShaderRenderList[] = {
    {{END}, 0x104, &gLayout5W},
    {{END}, 0x044, &gLayout13W},
    {{END}, 0x244, &gLayout14W},
    {{END}, 0x144, &gLayout14W},
    {{S0, F3(0), F3(1), END}, 0, &gLayout2},
    {{S0, F3(0), F3(1), F2(2), END}, 0, &gLayout3},
    {{S0, F3(0), F3(1), F2(2), F1(3), END}, 0, &gLayout4},
    {{S0, F3(0), F2(4), END}, 0, &gLayout5},
    {{S0, F3(0), F3(1), F2(2), F2(3), F2(4), END}, 0, &gLayout6},
    {{S0, F3(0), F4(3), F3(1), F2(2), END}, 0, &gLayout7},
    {{S0, F3(0), F4(3), F3(1), F2(2), F1(4), F3(5), END}, 0, &gLayout8},
    {{S0, F3(0), F3(1), F2(2), S1, F3(3), F3(4), END}, 0, &gLayout9},
    {{S0, F3(0), F4(2), F2(3), F2(4), END}, 0, &gLayout10},
    {{S0, F3(0), F2(3), F2(4), END}, 0, &gLayout11},
    {{0}, 0, nullptr},
};

unsigned DXVertexRenderer::countTokens(const DWORD* declaration)
{
    unsigned n = 0;
    // The bound stops the scan when a declaration has no end token; a null declaration counts as
    // 0.
    while (declaration && n < 1000 && declaration[n] != END)
        ++n;
    return n;
}

const VertexRenderRow* DXVertexRenderer::getEntryForDesc(const DWORD* declaration)
{
    if (!declaration)
        return nullptr;
    unsigned n = countTokens(declaration);
    for (const VertexRenderRow* row = gVertexShaderRenderList; row->layout; ++row) {
        if (row->fvf != 0)
            continue;
        // Comparing the counts first keeps memcmp inside both arrays and rejects mere prefixes:
        // S0, F3(0), F3(1) has 3 tokens and so does not match the 4-token row that adds F2(2).
        if (countTokens(row->tokens) == n && std::memcmp(row->tokens, declaration, n * sizeof(DWORD)) == 0)
            return row;
    }
    return nullptr;
}

const VertexRenderRow* DXVertexRenderer::FindHandlerForFVF(DWORD fvf)
{
    for (const VertexRenderRow* row = gVertexShaderRenderList; row->layout && row->fvf; ++row)
        if (row->fvf == fvf)
            return row;
    return nullptr;
}

void DXVertexRenderer::globalSetup(IDirect3DDeviceImp* device)
{
    static const DWORD row8[] = {S0, F3(0), F3(1), F2(2), F2(3), F2(4), END};
    // The cast is valid because the table itself is not const. The row is found by its
    // declaration, so moving it within the table does no harm.
    auto* row = const_cast<VertexRenderRow*>(getEntryForDesc(row8));
    if (row)
        row->layout = device->mCaps.MaxSimultaneousTextures > 2 ? &gLayout6 : &gLayout6_2;
}

void DXVertexRenderer::prepare(const VertexLayout& layout, unsigned buffer0, unsigned buffer1)
{
    using namespace Host;
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const E* e = layout.elements; e->kind != E::End; ++e) {
        // Each gl pointer call below records the buffer bound at that time, so the bind has to
        // come first. With a buffer bound, the pointer argument is a byte offset into it.
        gl::BindBuffer(GL_ARRAY_BUFFER, e->stream ? buffer1 : buffer0);
        GLsizei stride = static_cast<GLsizei>(e->stream ? layout.stride1 : layout.stride);
        const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(e->offset));
        switch (e->kind) {
        case E::Position:
            glVertexPointer(3, GL_FLOAT, stride, at);
            break;
        case E::Normal:
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, stride, at);
            break;
        case E::Color4f:
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, stride, at);
            break;
        case E::ColorPacked:
            glEnableClientState(GL_COLOR_ARRAY);
            // GL_BGRA as the size makes OpenGL read the bytes as blue, green, red, alpha, matching
            // the shifts in sendElement().
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at);
            break;
        case E::TexCoord:
            gl::ClientActiveTextureARB(GL_TEXTURE0_ARB + e->index);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(e->size, GL_FLOAT, stride, at);
            // The client texture unit is global state, so it goes back to unit 0 for code that
            // sets coordinates without selecting a unit.
            gl::ClientActiveTextureARB(GL_TEXTURE0_ARB);
            break;
        case E::Attrib:
            gl::EnableVertexAttribArrayARB(e->index);
            gl::VertexAttribPointerARB(e->index, e->size, GL_FLOAT, GL_FALSE, stride, at);
            break;
        case E::End:
            break;
        }
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer0);
}

namespace {

void sendElement(const E& e, const float* f, const uint8_t* bytes)
{
    using namespace Host;
    switch (e.kind) {
    case E::Normal:
        glNormal3fv(f);
        break;
    case E::Color4f:
        glColor4fv(f);
        break;
    case E::ColorPacked: {
        uint32_t c;
        std::memcpy(&c, bytes, 4);
        // Alpha is in the top byte, then red, green and blue: 0x80FF4020 gives red 1.0, green
        // about 0.25, blue about 0.13 and alpha about 0.5.
        glColor4f(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                  (c >> 24) / 255.0f);
        break;
    }
    case E::TexCoord:
        if (e.index == 0)
            glTexCoord2f(f[0], f[1]);
        else
            gl::MultiTexCoord2fARB(GL_TEXTURE0_ARB + e.index, f[0], f[1]);
        break;
    case E::Attrib:
        // The three-component call would set the fourth component to 1, so the zero has to be sent
        // explicitly.
        if (e.sendW0)
            gl::VertexAttrib4fARB(e.index, f[0], f[1], f[2], 0.0f);
        else if (e.size == 1)
            gl::VertexAttrib1fARB(e.index, f[0]);
        else if (e.size == 2)
            gl::VertexAttrib2fARB(e.index, f[0], f[1]);
        else if (e.size == 3)
            gl::VertexAttrib3fARB(e.index, f[0], f[1], f[2]);
        else
            gl::VertexAttrib4fARB(e.index, f[0], f[1], f[2], f[3]);
        break;
    case E::Position:
        glVertex3fv(f);
        break;
    case E::End:
        break;
    }
}

} // namespace

void DXVertexRenderer::draw(const VertexLayout& layout, unsigned mode, unsigned indexCount, const uint16_t* indices,
                            const uint8_t* data0, unsigned stride0, const uint8_t* data1, unsigned stride1,
                            unsigned vertexLimit0, unsigned vertexLimit1)
{
    // This has to return before glBegin, as a two-stream layout would otherwise read through a
    // null pointer.
    if (layout.stride1 && !data1)
        return;
    // A textured screen layout without a colour element would be tinted by whatever colour was set
    // last, so white is set. Of the layouts here, gLayout5W is the one that qualifies.
    if (layout.screen && layout.elements[0].kind == E::TexCoord && layout.elements[1].kind == E::Position)
        glColor3f(1, 1, 1);
    glBegin(mode);
    for (unsigned k = 0; k < indexCount; ++k) {
        unsigned index = indices[k];
        // Indices past the end of a buffer are skipped, never read.
        if (index >= vertexLimit0 || (layout.stride1 && index >= vertexLimit1))
            continue;
        for (const E* e = layout.elements; e->kind != E::End; ++e) {
            // The strides come from the caller here, while prepare() takes them from the layout.
            const uint8_t* vertex = e->stream ? data1 + index * stride1 : data0 + index * stride0;
            float f[4] = {};
            // A packed colour is copied as 4 bytes. Using its size of 4 would copy 16, which from
            // offset 16 of a 20-byte vertex runs 12 bytes past its end.
            std::memcpy(f, vertex + e->offset, (e->kind == E::ColorPacked ? 1 : e->size) * sizeof(float));
            sendElement(*e, f, vertex + e->offset);
        }
    }
    glEnd();
}

} // namespace Quorvel
