/*
 * Draws a flat rectangle with up to two textures as a strip of two triangles. Initialize takes the
 * textures and makes the buffers, then fills the shading group that submit hands to the renderer.
 * The Draw and Tile methods work out corners and texture coordinates, and writeQuad stores them in
 * memory and in the vertex buffer. bQuadValid marks a stored quad that can be submitted again
 * without being rewritten.
 */
#include "engine/core/render/enComplexSprite.h"

#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "include/helpers.h"

namespace Windows {

namespace {

uint32_t colorByte(float f)
{
    // The negated test sends NaN to 0 along with negative values. Fractions are cut off, so 0.5
    // gives 127.
    if (!(f > 0.0f))
        return 0;
    return f >= 1.0f ? 255u : uint32_t(f * 255.0f) & 0xFF;
}

// The texture coordinates of a picture's right and bottom edges.
float uExtent(const enTexture* t)
{
    // A picture may cover only part of its texture, so its edge need not be at 1; a missing
    // texture counts as fully covered.
    return t ? t->GetUExtent() : 1.0f;
}

float vExtent(const enTexture* t)
{
    return t ? t->GetVExtent() : 1.0f;
}

void hold(enTexture*& slot, enTexture* texture)
{
    // Adding the new reference first keeps a texture alive when it is the one already in the slot.
    if (texture)
        intrusive_ptr_add_ref(texture);
    SAFE_RELEASE(slot);
    slot = texture;
}

} // namespace

enComplexSprite::enComplexSprite()
{
    nType = TYPE_CODE;
    emissive = {1.0f, 1.0f, 1.0f, 1.0f};
    std::memset(quad, 0, sizeof quad);
}

enComplexSprite::~enComplexSprite()
{
    SAFE_RELEASE(pFirst);
    SAFE_RELEASE(pSecond);
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
}

int enComplexSprite::Initialize(enTexture* first, enTexture* second)
{
    hold(pFirst, first);
    hold(pSecond, second);
    if (pFirst) {
        fWidth = (float)pFirst->GetWidth();
        fHeight = (float)pFirst->GetHeight();
    }
    // The buffers must exist before the group is filled, because the group copies their pointers.
    int hr = makeBuffers();
    apiFillShadingGroup();
    return hr;
}

// The quad's four vertices and the strip's indices 0 to 3; none without a
// device (the quad is then only kept in memory).
int enComplexSprite::makeBuffers()
{
    enResourceManager* rm = enEngine::drawingCache();
    if (!rm)
        return EN_S_OK;
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
    int hr = rm->CreateResourceVB(&pVB, 0, 4, false);
    if (hr < 0)
        return hr;
    hr = rm->CreateResourceIB(&pIB, 0, 4, false);
    if (hr < 0)
        return hr;
    void* data = nullptr;
    pIB->apiLock(&data);
    // The index data is written once here; later changes touch only the vertices.
    if (data)
        std::memcpy(data, indices, sizeof indices);
    pIB->apiUnlock(1);
    return hr;
}

void enComplexSprite::apiFillShadingGroup()
{
    // The group holds plain pointers without references of its own, so this has to run again after
    // a texture or buffer is replaced.
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.pTextures[0] = pFirst;
    g.pTextures[1] = pSecond;
    g.pVB = pVB;
    g.pIB = pIB;
    g.VertexShader = EN_VS_PRETRANSFORMED2;
    g.PrimitiveType = D3DPT_TRIANGLESTRIP;
    g.MinIndex = 0;
    g.NumVertices = 4;
    g.StartIndex = 0;
    g.PrimCount = 2;
}

void enComplexSprite::submit()
{
    // Counts the request even when there is no renderer or no buffers and nothing is passed on.
    ++nSubmitted;
    enRenderer* renderer = enEngine::currentRenderer();
    if (renderer && pVB && pIB)
        renderer->apiAddShadingGroup(&ShadingGroup, 1, 1);
}

void enComplexSprite::Replace1stTexture(enTexture* texture)
{
    if (texture == pFirst)
        return;
    hold(pFirst, texture);
    // The first texture alone sets the sprite's size; with null the former size stays.
    if (pFirst) {
        fWidth = (float)pFirst->GetWidth();
        fHeight = (float)pFirst->GetHeight();
    }
    apiFillShadingGroup();
}

void enComplexSprite::Replace2ndTexture(enTexture* texture)
{
    if (texture == pSecond)
        return;
    hold(pSecond, texture);
    apiFillShadingGroup();
}

D3DCOLOR enComplexSprite::QuadColor() const
{
    // Packs alpha in the top byte, then red, green and blue: white at alpha 0.5 becomes
    // 0x7FFFFFFF.
    return colorByte(emissive.a) << 24 | colorByte(emissive.r) << 16 | colorByte(emissive.g) << 8 |
           colorByte(emissive.b);
}

void enComplexSprite::writeQuad(float left, float top, float right, float bottom, float u0l, float v0t,
                                float u0r, float v0b, float u1r, float v1b)
{
    const D3DCOLOR c = QuadColor();
    // The corners run top left, top right, bottom left, bottom right, the order a strip needs for
    // indices 0 to 3. The second texture's coordinates start at 0 in the top left corner.
    quad[0] = {left, top, 0.7f, 0.5f, c, u0l, v0t, 0.0f, 0.0f};
    quad[1] = {right, top, 0.7f, 0.5f, c, u0r, v0t, u1r, 0.0f};
    quad[2] = {left, bottom, 0.7f, 0.5f, c, u0l, v0b, 0.0f, v1b};
    quad[3] = {right, bottom, 0.7f, 0.5f, c, u0r, v0b, u1r, v1b};
    ++nQuadWrites;
    void* data = nullptr;
    // The copy in quad is complete even if there is no buffer or the lock fails.
    if (pVB && pVB->apiLock(&data) == 0 && data) {
        std::memcpy(data, quad, sizeof quad);
        pVB->apiUnlock(1);
    }
}

int enComplexSprite::Draw(float x, float y)
{
    // A new position or alpha forces a rewrite; the values stored below are what the next call
    // compares with.
    if (bQuadValid && (x != fQuadX || y != fQuadY || emissive.a != fQuadAlpha))
        bQuadValid = false;
    if (!bQuadValid) {
        writeQuad(x, y, x + fWidth, y + fHeight, 0.0f, 0.0f, uExtent(pFirst), vExtent(pFirst), uExtent(pSecond),
                  vExtent(pSecond));
        fQuadX = x;
        fQuadY = y;
        fQuadAlpha = emissive.a;
        bQuadValid = true;
    }
    submit();
    return 0;
}

int enComplexSprite::Draw(float x, float y, const enRect* clip, const enRect* source)
{
    // The size test also protects the divisions by fWidth and fHeight below.
    if (!bQuadValid && fWidth > 0.0f && fHeight > 0.0f) {
        enRect s = source ? *source : enRect{0.0f, 0.0f, fWidth, fHeight};
        // The right and bottom cuts need the unclipped corner, since x and y may be moved first.
        // With x = 10, a width of 100 and a clip from 30 to 90, s runs from 20 to 80 and the quad
        // from 30 to 90.
        const float x0 = x, y0 = y;
        if (clip) {
            if (clip->left - x > 0.0f) {
                s.left += clip->left - x;
                x += clip->left - x0;
            }
            if (clip->top - y > 0.0f) {
                s.top += clip->top - y;
                y += clip->top - y0;
            }
            if (x0 + fWidth - clip->right > 0.0f)
                s.right -= x0 + fWidth - clip->right;
            if (y0 + fHeight - clip->bottom > 0.0f)
                s.bottom -= y0 + fHeight - clip->bottom;
        }
        // Converts picture units to texture coordinates: at extent 1 and width 100, 20 to 80
        // becomes 0.2 to 0.8. The second texture is not cut but spans the clipped quad with its
        // full extent.
        const float u = uExtent(pFirst) / fWidth, v = vExtent(pFirst) / fHeight;
        writeQuad(x, y, x + (s.right - s.left), y + (s.bottom - s.top), s.left * u, s.top * v, s.right * u,
                  s.bottom * v, uExtent(pSecond), vExtent(pSecond));
    }
    submit();
    return 0;
}

void enComplexSprite::Tile(const enRect* r)
{
    if (!r)
        return;
    if (!bQuadValid && fWidth > 0.0f && fHeight > 0.0f) {
        // Coordinates count how often the picture fits: a rectangle 256 wide with a picture 64
        // wide gives u = 4. The second texture uses the same counts, based on the first one's
        // size.
        const float u = (r->right - r->left) / fWidth, v = (r->bottom - r->top) / fHeight;
        writeQuad(r->left, r->top, r->right, r->bottom, 0.0f, 0.0f, u, v, u, v);
    }
    submit();
}

} // namespace Windows
