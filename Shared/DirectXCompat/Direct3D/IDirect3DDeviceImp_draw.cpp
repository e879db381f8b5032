// Draw calls: the vertex layout of the draw, client arrays over buffer
// objects or vertices one by one, and (when the device records them)
// display lists of unchanging draws.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;

namespace {

// The channel is a function-local static, so it is built on the first call and every later call
// gets the same object.
Logging& drawLog()
{
    static Logging channel("code", "IDirect3DDeviceImp_draw", Logging::Error);
    return channel;
}

IDirect3DVertexBufferImp* vbImp(IDirect3DVertexBuffer8* vb)
{
    return static_cast<IDirect3DVertexBufferImp*>(vb);
}

// Vertices of the stream that lie wholly inside its memory.
unsigned vertexLimit(const VertexLayout& layout, unsigned stream, unsigned length, unsigned stride)
{
    // The extent of one vertex in this stream is the furthest end of its elements. Packed colours
    // take 4 bytes; other elements take 4 bytes per component.
    unsigned need = 0;
    for (const VertexElement* e = layout.elements; e->kind != VertexElement::End; ++e) {
        unsigned size = e->kind == VertexElement::ColorPacked ? 4u : e->size * 4u;
        if (e->stream == stream && e->offset + size > need)
            need = e->offset + size;
    }
    // The last vertex needs only its own extent, not a full stride behind it. With length 100,
    // need 24 and stride 32 the result is (100 - 24) / 32 + 1 = 3: vertex 2 ends at byte 88, while
    // vertex 3 would end at 120. A zero stride makes every index read the same place, hence one
    // vertex.
    if (length < need)
        return 0;
    return stride ? (length - need) / stride + 1 : 1;
}

unsigned bufferLength(IDirect3DVertexBufferImp* vb)
{
    return vb->IDirect3DResourceImp::mLength;
}

} // namespace

// Undoes what a failed draw left open: a list being recorded, a pushed
// texture matrix, a bound array object.
struct IDirect3DDeviceImp::DrawGuard {
    // These flags mirror open GL state. Whoever opens something sets its flag, and drawImmediate
    // clears recording again once it has closed the list itself.
    bool recording = false;
    bool textureMatrix = false;
    IDirect3DVertexBufferImp* locked = nullptr;
    // Successful draws pass through here too: the vertex buffer lock and the texture matrix have
    // no other release in these methods. The list is closed first, so that the unlock and the
    // matrix calls are not recorded into it.
    ~DrawGuard()
    {
        if (recording)
            glEndList();
        if (locked)
            locked->IRenderUnlock();
        if (textureMatrix) {
            glMatrixMode(GL_TEXTURE);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
    }
};

// Turns a primitive count into the number of indices GL has to read. Ten triangles need 30 indices
// as a list but 12 as a strip, since each strip triangle after the first adds one. A type without
// a case, such as a triangle fan, throws, which both draw calls turn into QV_D3D_FAIL. indexCount
// may be null.
void IDirect3DDeviceImp::DXPrim2GLPrim(D3DPRIMITIVETYPE type, unsigned* mode, UINT primCount, UINT* indexCount)
{
    UINT count = 0;
    // The cast to a plain integer lets the value 7 stand as a case beside the named types.
    switch (static_cast<uint32_t>(type)) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; count = primCount; break;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; count = primCount + 1; break;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; count = primCount * 3; break;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; count = primCount + 2; break;
    case 7: *mode = GL_QUADS; count = primCount * 4; break;
    default: throw osExcept("unknown primitive type", static_cast<int>(type), __FILE__, __LINE__);
    }
    if (indexCount)
        *indexCount = count;
}

// Returns true only when a matrix was really pushed; the caller stores the result in the guard,
// which pops it. Without a texture in stage 0, or without texture coordinates in the format, the
// stack stays untouched.
bool IDirect3DDeviceImp::pushTextureMatrix(DWORD fvf)
{
    ID3DXTextureImp* t = now.textures[0] ? static_cast<ID3DXTextureImp*>(static_cast<IDirect3DTexture8*>(now.textures[0])) : nullptr;
    if (!t || !(fvf & (D3DFVF_TEX1 | D3DFVF_TEX2)))
        return false;
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    t->UpdateMatrixAddress();
    // Leaves the model-view stack selected, as the guard does after its pop.
    glMatrixMode(GL_MODELVIEW);
    return true;
}

// Sends the vertices one by one from the buffers' memory. With a nonzero list the same calls are
// also recorded, so a later draw with an equal key can replay them through glCallList.
void IDirect3DDeviceImp::drawImmediate(const VertexLayout& layout, unsigned list, unsigned mode, UINT indexCount,
                                       const uint16_t* indices, IDirect3DVertexBufferImp* vb,
                                       IDirect3DVertexBufferImp* vb1, DrawGuard& guard)
{
    if (list) {
        // GL_COMPILE_AND_EXECUTE draws while it records, so the draw that builds the list shows on
        // the screen as well.
        glNewList(list, GL_COMPILE_AND_EXECUTE);
        guard.recording = true;
        if (QV_GL_ERRORS("glNewList")) {
            glEndList();
            guard.recording = false;
        }
    }
    // The strides come from the bound streams here, whereas drawArrays takes those of the layout.
    unsigned stride0 = now.streams[0].stride, stride1 = vb1 ? now.streams[1].stride : 0;
    // Screen layouts are already in pixels and need the temporary projection. They are never given
    // a list by DrawIndexedPrimitive, so these matrix changes do not end up in a recording.
    if (layout.screen)
        StartTemporary2D();
    // The two limits tell the renderer how many vertices each stream can supply from its memory.
    DXVertexRenderer::draw(layout, mode, indexCount, indices, vb->IGetRenderBuf(), stride0,
                           vb1 ? vb1->IGetRenderBuf() : nullptr, stride1,
                           vertexLimit(layout, 0, bufferLength(vb), stride0),
                           vb1 ? vertexLimit(layout, 1, bufferLength(vb1), stride1) : 0);
    if (layout.screen)
        CleanTemporary2D();
    if (guard.recording) {
        glEndList();
        guard.recording = false;
    }
}

// Draws from buffer objects through client arrays. It leaves the vertex buffer locked on return;
// the guard in DrawIndexedPrimitive unlocks it, on success and on a throw alike.
void IDirect3DDeviceImp::drawArrays(const VertexLayout& layout, unsigned mode, IDirect3DIndexBufferImp* ib,
                                    IDirect3DVertexBufferImp* vb, IDirect3DVertexBufferImp* vb1, UINT minIndex,
                                    UINT vertexCount, UINT startIndex, UINT indexCount, DrawGuard& guard)
{
    // A second stream's buffer may have moved: its pointers are set every draw.
    unsigned buffer1 = vb1 ? vb1->currentBufferObject() : 0;
    // Part1 stands on the left of the || so that it runs for every draw, even when a second stream
    // already forces the preparation.
    bool needPrepare = vb->IRenderLock_Part1() || vb1;
    // Set before Part2, so that a throw from there or from the range check below still unlocks the
    // buffer.
    guard.locked = vb;
    vb->IRenderLock_Part2(needPrepare);
    if (needPrepare)
        DXVertexRenderer::prepare(layout, vb->renderBufferObject(), buffer1);
    // An index must be valid in both streams, so the smaller limit counts.
    unsigned limit = vertexLimit(layout, 0, bufferLength(vb), layout.stride);
    if (vb1)
        limit = std::min(limit, vertexLimit(layout, 1, bufferLength(vb1), layout.stride1));
    // GL reads what the indices name: none may lie past the buffers.
    if (ib->mSequential ? static_cast<size_t>(startIndex) + indexCount > limit
                        : !ib->indicesBelow(startIndex, indexCount, limit))
        throw osExcept("index past the vertex buffer", static_cast<int>(limit), __FILE__, __LINE__);
    // In a sequential buffer index i holds the value i, so the run can be drawn without reading
    // indices at all.
    if (ib->mSequential) {
        glDrawArrays(mode, static_cast<GLint>(startIndex), static_cast<GLsizei>(indexCount));
    } else {
        ib->bindElements();
        // The range end is inclusive: minIndex 10 with 20 vertices gives 29. With no vertexCount
        // the range reaches to the last vertex that fits.
        UINT last = vertexCount ? minIndex + vertexCount - 1 : (limit ? limit - 1 : 0);
        // The final argument is a byte offset into the bound index buffer, at two bytes an index:
        // startIndex 30 becomes 60.
        Host::gl::DrawRangeElements(mode, minIndex, last, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                                    reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2));
    }
}

// Picks the layout, checks the ranges, then takes one of three ways: replay a list, send vertices
// one by one (while recording or for screen layouts), or draw from arrays. Errors thrown inside
// the try are logged and become QV_D3D_FAIL.
HRESULT IDirect3DDeviceImp::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                 UINT startIndex, UINT primCount)
{
    if (!Host::HostGL::loadEntryPoints())
        return QV_D3D_FAIL;
    CheckTextureMipmaps();
    // A clear put off for the back buffer has to happen before anything is drawn there, or it
    // would wipe out this draw.
    if (mClearWaits && now.mTarget == mBackBuffer)
        makeWaitingClear();
    // Declared outside the try, so it cleans up after the catch block has logged, and also on the
    // early return after a replay.
    DrawGuard guard;
    try {
        auto* ib = static_cast<IDirect3DIndexBufferImp*>(now.indices);
        IDirect3DVertexBufferImp* vb = vbImp(now.streams[0].vb);
        if (!ib)
            throw osExcept("NULL Index buffer!", 0, __FILE__, __LINE__);
        if (!vb)
            throw osExcept("NULL Vertex buffer!", 0, __FILE__, __LINE__);
        const VertexRenderRow* row = nullptr;
        DWORD fvf = 0;
        // A vertex program brings its own layout. Otherwise the format decides, and the buffer's
        // own format goes before the one set on the device.
        if (now.program) {
            row = now.program->mRow;
        } else {
            fvf = vb->mFVF ? vb->mFVF : now.fvf;
            row = DXVertexRenderer::FindHandlerForFVF(fvf);
            if (!row)
                throw osExcept("no renderer for given vertex fvf type", static_cast<int>(fvf), __FILE__, __LINE__);
        }
        const VertexLayout& layout = *row->layout;
        unsigned mode = 0;
        UINT indexCount = 0;
        DXPrim2GLPrim(type, &mode, primCount, &indexCount);
        // The sum is widened before it is doubled, and the range is checked in bytes: startIndex
        // 30 with 12 indices needs 84.
        size_t indexBytes = (static_cast<size_t>(startIndex) + indexCount) * 2;
        if (!ib->mBuffer || indexBytes > ib->mLength)
            throw osExcept("index range past the index buffer", static_cast<int>(startIndex + indexCount), __FILE__,
                           __LINE__);
        // A nonzero stride1 in the layout means that vertices are split over two streams, and then
        // the second one is required.
        IDirect3DVertexBufferImp* vb1 = layout.stride1 ? vbImp(now.streams[1].vb) : nullptr;
        if (layout.stride1 && !vb1)
            throw osExcept("NULL Vertex buffer!", 1, __FILE__, __LINE__);

        // The key holds what tells one recorded draw from another. The generations make a list
        // miss once a buffer's contents count as new, which for the second stream is checked only
        // here.
        DrawKey key;
        key.vb = vb;
        key.vbGeneration = vb->mGeneration;
        key.vb1 = vb1;
        key.vb1Generation = vb1 ? vb1->mGeneration : 0;
        key.stride = now.streams[0].stride;
        key.stride1 = vb1 ? now.streams[1].stride : 0;
        key.type = type;
        key.minIndex = minIndex;
        key.vertexCount = vertexCount;
        key.startIndex = startIndex;
        key.primCount = primCount;
        key.row = row;
        key.program = now.program;

        // Pushed before any list is opened or replayed, so the matrix applies to both but is not
        // part of the list.
        guard.textureMatrix = !now.program && pushTextureMatrix(fvf);
        // Lists are replayed only while the indices and the first vertex buffer are those of the
        // last recording.
        bool unchanged = mRecordLists && !ib->mChanged && ib->mRecordedVB == vb &&
                         ib->mRecordedGeneration == vb->mGeneration;
        if (unchanged) {
            if (unsigned list = ib->findList(key)) {
                glCallList(list);
                return 0;
            }
        }
        // If nothing changed but this key has no list, one is recorded at once, for instance for
        // another index range of the same buffers. After a change, AllowRecreateRegistration
        // decides by buffer and time in seconds.
        bool record = mRecordLists && !layout.screen && !ib->mSequential &&
                      (unchanged || ib->AllowRecreateRegistration(vb, std::time(nullptr)));
        unsigned list = record ? ib->newList(key) : 0;
        glColor3f(1, 1, 1);
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(ib->mBuffer) + startIndex;
        if (list || layout.screen)
            drawImmediate(layout, list, mode, indexCount, indices, vb, vb1, guard);
        else
            drawArrays(layout, mode, ib, vb, vb1, minIndex, vertexCount, startIndex, indexCount, guard);
        if (list) {
            ib->mChanged = false;
            ib->mRecordedVB = vb;
            ib->mRecordedGeneration = vb->mGeneration;
        }
    } catch (const std::exception& e) {
        drawLog().message("ERROR", e);
        return QV_D3D_FAIL;
    }
    return 0;
}

// Draws from the caller's memory by standing two shared buffers in for the bound ones: one pointed
// at the data, one holding 0, 1, 2 and so on. The previous bindings come back whatever the draw
// returns.
HRESULT IDirect3DDeviceImp::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primCount, const void* data, UINT stride)
{
    unsigned mode = 0;
    UINT indexCount = 0;
    try {
        DXPrim2GLPrim(type, &mode, primCount, &indexCount);
    } catch (const std::exception& e) {
        drawLog().message("ERROR", e);
        return QV_D3D_FAIL;
    }
    if (!data || indexCount == 0 || indexCount > 0xFFFF)
        return QV_D3D_FAIL;
    PrepareUnityBuffer(indexCount);
    // Marked as changed so that no list is replayed for data that may differ at each call.
    mUnityIndices->mChanged = true;
    mUnityVertices->pointAt(data, stride * indexCount);
    VertexBufInfo saved = now.streams[0];
    IDirect3DIndexBuffer8* savedIndices = now.indices;
    now.streams[0] = {mUnityVertices, stride};
    now.indices = mUnityIndices;
    HRESULT result = DrawIndexedPrimitive(type, 0, indexCount, 0, primCount);
    now.streams[0] = saved;
    now.indices = savedIndices;
    return result;
}

// Keeps one counting index buffer and replaces it only when too small. After a draw of 100 indices
// it has 200 bytes; 60 more indices reuse it, while 150 need 300 bytes and a new buffer.
HRESULT IDirect3DDeviceImp::PrepareUnityBuffer(UINT indexCount)
{
    if (mUnityIndices && mUnityIndices->mLength < 2 * indexCount) {
        mUnityIndices->Release();
        mUnityIndices = nullptr;
    }
    if (!mUnityIndices) {
        mUnityIndices = new IDirect3DIndexBufferImp(2 * indexCount, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                    D3DFMT_INDEX16, D3DPOOL_DEFAULT);
        mUnityIndices->mSequential = true;
        BYTE* bytes = nullptr;
        if (mUnityIndices->Lock(0, 0, &bytes, 0) == 0) {
            for (UINT i = 0; i < indexCount; ++i) {
                uint16_t v = static_cast<uint16_t>(i);
                std::memcpy(bytes + i * 2, &v, 2);
            }
        }
        mUnityIndices->Unlock();
    }
    return 0;
}

// Sets up pixel coordinates with the origin at the top left. Both stacks are pushed, so each call
// must be matched by CleanTemporary2D.
void IDirect3DDeviceImp::StartTemporary2D()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    D3DSURFACE_DESC desc{};
    if (now.mTarget)
        now.mTarget->GetDesc(&desc);
    double width = desc.Width, height = desc.Height;
    glOrtho(0, width, 0, height, -10, 10);
    // Replaces y by height - y, since GL counts upwards and Direct3D downwards. On a target 480
    // high, y = 0 becomes 480, the upper edge of the projection.
    const double flip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, height, 0, 1};
    glMultMatrixd(flip);
}

// Pops in reverse order and ends with the model-view stack selected, which the other drawing code
// expects.
void IDirect3DDeviceImp::CleanTemporary2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace Quorvel
