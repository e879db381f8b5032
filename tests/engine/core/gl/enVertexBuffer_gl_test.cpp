// Vertex and index buffers on the emulated device: chunks, resizing,
// publishing the memory copy and device resets.
#include <cstring>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "include/stream.h"
#include "support/EngineGL.h"
#include "support/TestPictures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The head is 12 bytes: the four tag characters, then count and type, each written low byte first.
// The string's closing zero is not copied, so a tag needs at least four characters.
std::vector<unsigned char> chunk(const char* tag, uint32_t count, uint32_t type, uint32_t bodyBytes)
{
    std::vector<unsigned char> out(tag, tag + 4);
    for (uint32_t v : {count, type})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    // The body counts up from 0 and wraps at 256, so within the bodies used here no value repeats
    // and bytes read from a wrong offset would differ.
    for (uint32_t i = 0; i < bodyBytes; ++i)
        out.push_back(uint8_t(i));
    return out;
}

// The bytes the device buffer holds now.
std::vector<unsigned char> deviceBytes(enVertexBuffer& vb)
{
    BYTE* p = nullptr;
    // Offset 0 and size 0 lock the whole buffer. The pointer holds only until Unlock, so the bytes
    // are copied out first.
    vb.GetD3DBuffer()->Lock(0, 0, &p, 0);
    std::vector<unsigned char> out(p, p + vb.GetDesc().Size);
    vb.GetD3DBuffer()->Unlock();
    return out;
}

class Buffers : public EngineGL {};

} // namespace

TEST_F(Buffers, ChunksAreReadWhileTheyFitTheirData)
{
    // Type 10 is 20 bytes a vertex: 12 + 80 bytes, then what follows.
    std::vector<unsigned char> data = chunk("VB00", 4, 10, 80);
    // The extra byte plays the start of a following chunk: the cursor must stop at 12 + 4 * 20 =
    // 92, in front of it, and the byte must not reach the device buffer.
    data.push_back(0xEE);
    void* cursor = data.data();
    enVertexBuffer* vb = new enVertexBuffer();
    ASSERT_EQ(vb->CreateFromMemory(&cursor, data.size(), 3), 0);
    EXPECT_EQ(static_cast<unsigned char*>(cursor), data.data() + 92);
    EXPECT_EQ(vb->GetType(), 10u);
    EXPECT_EQ(vb->GetCount(), 4u);
    EXPECT_EQ(deviceBytes(*vb), std::vector<unsigned char>(data.begin() + 12, data.begin() + 92));

    // Each row spoils one thing. The count 0x40000000 times a stride that is a multiple of four
    // comes to 0 in 32 bits, so a size worked out in 32 bits would seem to fit the empty body.
    const struct {
        std::vector<unsigned char> bytes;
        int hr;
    } refused[] = {
        {chunk("IB00", 4, 10, 80), EN_E_FAIL},             // another tag
        {chunk("VB00", 5, 10, 80), EN_E_FAIL},             // a count past the data
        {chunk("VB00", 0x40000000, 12, 0), EN_E_FAIL},     // a count past any data
        {chunk("VB00", 1, 13, 64), EN_E_INVALIDARG},       // a type of no row
        {std::vector<unsigned char>{'V', 'B'}, EN_E_FAIL}, // a cut head
    };
    for (const auto& r : refused) {
        std::vector<unsigned char> bytes = r.bytes;
        void* at = bytes.data();
        // A refused chunk must leave the cursor where it was and make no device buffer; a new
        // object for each row keeps an earlier result from hiding that.
        enVertexBuffer* other = new enVertexBuffer();
        EXPECT_EQ(other->CreateFromMemory(&at, bytes.size(), 0), r.hr);
        EXPECT_EQ(at, bytes.data());
        EXPECT_EQ(other->GetD3DBuffer(), nullptr);
        SAFE_RELEASE(other);
    }
    // Three indices of two bytes fill the 6-byte body, so the vertex tag is the one thing wrong
    // for an index buffer.
    std::vector<unsigned char> ib = chunk("VB00", 3, 0, 6);
    void* at = ib.data();
    enIndexBuffer* indices = new enIndexBuffer();
    EXPECT_EQ(indices->CreateFromMemory(&at, ib.size(), 0), EN_E_FAIL);
    SAFE_RELEASE(indices);
    SAFE_RELEASE(vb);
}

TEST_F(Buffers, SavedChunksReadBackTheSame)
{
    enVertexBuffer* vb = new enVertexBuffer();
    ASSERT_EQ(vb->Create(1, 3), 0);
    float* v = nullptr;
    vb->apiLock(reinterpret_cast<void**>(&v));
    // Type 1 has eight floats a vertex, so three vertices are 24 floats or 96 bytes. Halves are
    // exact in a float and can be compared byte by byte later.
    for (int i = 0; i < 3 * 8; ++i)
        v[i] = float(i) * 0.5f;
    vb->apiUnlock(1);
    enIndexBuffer* ib = new enIndexBuffer();
    ASSERT_EQ(ib->Create(0, 5), 0);
    uint16_t* idx = nullptr;
    ib->apiLock(reinterpret_cast<void**>(&idx));
    for (uint16_t i = 0; i < 5; ++i)
        idx[i] = uint16_t(1000 + i);
    ib->apiUnlock(1);

    XMemoryStream stream;
    vb->saveToStream(&stream);
    ib->saveToStream(&stream);
    std::vector<unsigned char> bytes(size_t(stream.Size()));
    // After the two saves the position is past the data, so the stream goes back to the start
    // before it is read.
    stream.Seek(0, SEEK_MODE(0));
    stream.Read(bytes.data(), int(bytes.size()));
    // The vertex chunk is a 12-byte head and 3 * 32 bytes, the index chunk a 12-byte head and 5 *
    // 2 bytes: 130 in all, with no padding between them.
    ASSERT_EQ(bytes.size(), 12u + 96 + 12 + 10);
    void* at = bytes.data();
    enVertexBuffer* vb2 = new enVertexBuffer();
    enIndexBuffer* ib2 = new enIndexBuffer();
    ASSERT_EQ(vb2->CreateFromMemory(&at, bytes.size(), 0), 0);
    // The first read moved the cursor by 108 bytes, so the size passed here must be what is left,
    // 130 - 108 = 22.
    ASSERT_EQ(ib2->CreateFromMemory(&at, bytes.size() - 108, 0), 0);
    EXPECT_EQ(std::memcmp(vb2->GetData(), vb->GetData(), 96), 0);
    EXPECT_EQ(ib2->GetSize(), 5u);
    EXPECT_EQ(std::memcmp(ib2->GetData(), ib->GetData(), 10), 0);
    // The list needs its type spelled out, because the pointers are of two classes and meet only
    // in enResource.
    for (enResource* r : std::initializer_list<enResource*>{vb, ib, vb2, ib2})
        SAFE_RELEASE(r);
}

TEST_F(Buffers, PublishingResizingAndResetsKeepTheMemoryCopy)
{
    enVertexBuffer* vb = new enVertexBuffer();
    ASSERT_EQ(vb->Create(10, 10), 0);
    float* v = nullptr;
    vb->apiLock(reinterpret_cast<void**>(&v));
    // Ten vertices of type 10 are 200 bytes, which is 50 floats at five a vertex; the values run
    // from 1 to 50.
    for (int i = 0; i < 50; ++i)
        v[i] = float(i + 1);
    vb->apiUnlock(0);
    EXPECT_EQ(deviceBytes(*vb), std::vector<unsigned char>(200, 0)); // not yet published
    vb->apiUnlock(1);
    const std::vector<unsigned char> before = deviceBytes(*vb);
    EXPECT_EQ(std::memcmp(before.data(), vb->GetData(), 200), 0);

    // Growing doubles the buffer to 400 bytes. The first 200 must survive in the memory copy and
    // also be in the device buffer afterwards.
    ASSERT_EQ(vb->apiSetSize(20, 1), 0);
    EXPECT_EQ(vb->GetCount(), 20u);
    EXPECT_EQ(std::memcmp(vb->GetData(), before.data(), 200), 0);
    EXPECT_EQ(std::memcmp(deviceBytes(*vb).data(), before.data(), 200), 0);

    // A lost device takes the buffer; the restore shows the copy again.
    vb->grReleaseDeviceObjects();
    EXPECT_EQ(vb->GetD3DBuffer(), nullptr);
    EXPECT_EQ(vb->grRestoreDeviceObjects(), 0);
    EXPECT_EQ(std::memcmp(deviceBytes(*vb).data(), before.data(), 200), 0);

    D3DXVECTOR3 lo, hi;
    // The x values of the ten written vertices are 1, 6, 11 and so on up to 46; the ten added ones
    // are zero and pull the low corner down to 0.
    vb->apiGetBoundingBox(&lo, &hi);
    EXPECT_EQ(lo.x, 0.0f); // the zeroed tail
    EXPECT_EQ(hi.x, 46.0f);
    ASSERT_EQ(vb->apiSetSize(1, 0), 0);
    vb->apiLock(reinterpret_cast<void**>(&v));
    v[0] = 1, v[1] = 2, v[2] = 3;
    // The new position has not been published, so the box must come from the memory copy. With a
    // single vertex both corners are that vertex.
    vb->apiGetBoundingBox(&lo, &hi);
    EXPECT_EQ(lo, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(hi, D3DXVECTOR3(1, 2, 3));
    ASSERT_EQ(vb->apiSetSize(0, 0), 0);
    vb->apiGetBoundingBox(&lo, &hi);
    // With no vertices the low corner keeps its starting value, which is large so that ordinary
    // coordinates replace it.
    EXPECT_EQ(lo.x, 1e10f);
    EXPECT_EQ(vb->Create(13, 1), EN_E_INVALIDARG);
    SAFE_RELEASE(vb);
}

TEST_F(Buffers, SurfacesAreMadeAgainAfterALostDevice)
{
    for (int type : {EN_SURFACE_IMAGE, EN_SURFACE_DEPTH}) {
        enSurface* s = nullptr;
        ASSERT_EQ(engine->pResourceManager->CreateResourceSurface(&s, type, 16, 8, true), 0) << type;
        EXPECT_EQ(s->GetDesc().Width, 16u);
        EXPECT_EQ(s->GetDesc().Height, 8u);
        // A surface can be made again only once its device object is gone, hence the release
        // before the restore below.
        EXPECT_EQ(s->ReCreate(), EN_E_FAIL); // it exists
        s->grReleaseDeviceObjects();
        EXPECT_EQ(s->GetD3DSurface(), nullptr);
        EXPECT_EQ(s->grRestoreDeviceObjects(), 0);
        EXPECT_NE(s->GetD3DSurface(), nullptr);
        SAFE_RELEASE(s);
    }
    // The pointer starts as a non-null value, so finding null afterwards proves that the failed
    // call cleared it.
    enSurface* none = reinterpret_cast<enSurface*>(1);
    EXPECT_EQ(engine->pResourceManager->CreateResourceSurface(&none, 3, 16, 16, true), EN_E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Buffers, OnlyDefaultPoolTexturesGoWithALostDevice)
{
    enTexture* target = nullptr;
    ASSERT_EQ(engine->pResourceManager->CreateResourceTexture(&target, EN_TEXTURE_TYPE_RENDERTARGET, 128, 64, true), 0);
    EXPECT_EQ(target->GetLevelCount(), 1u);
    const std::string png = pngBytes(4, 4);
    void* data = const_cast<char*>(png.data());
    enTexture* picture = nullptr;
    ASSERT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&picture, EN_TEXTURE_TYPE_FIRST, &data,
                                                                        png.size(), true),
              0);
    // One call on the manager reaches both textures: the render target must lose its device
    // texture while the picture read from memory keeps its own.
    EXPECT_EQ(engine->pResourceManager->grReleaseDeviceObjects(), 0);
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    EXPECT_NE(picture->GetD3DTexture(), nullptr);
    EXPECT_EQ(engine->pResourceManager->grRestoreDeviceObjects(), 0);
    // The checks after this one read the new texture, and it must come back at 128 by 64 although
    // the restore call is given no size.
    ASSERT_NE(target->GetD3DTexture(), nullptr);
    EXPECT_EQ(target->GetWidth(), 128u);
    EXPECT_EQ(target->GetHeight(), 64u);
    EXPECT_EQ(target->grCreateDeviceObjects(0), EN_E_FAIL); // it exists
    SAFE_RELEASE(target);
    SAFE_RELEASE(picture);
}
