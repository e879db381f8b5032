/*
 * Turns a line of text into textured quads, keeps them in memory and copies them to device buffers
 * when those exist. Initialize must come first, since SetText fails without a font; SetText makes
 * room, and FillVB then writes the quads and publishes them. SetPosition turns a pixel and a depth
 * into a camera-space point and lays the text out again, because the size of a pixel depends on
 * depth. All strings share one static View, and Draw builds the matrices from it before handing
 * the shading group to the renderer.
 */
#include "engine/core/text/enTextString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/text/enFont.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const unsigned INITIAL_CHARACTERS = 10;
const float HITPOINT_LABEL_NEAR = 450.0f;
const int HITPOINT_LABEL_TYPE = 78;

// Grows the buffer to room entries when it holds fewer, then copies bytes
// from the layout into it and publishes them.
template <class Buffer>
void publishTo(Buffer* buffer, uint32_t size, uint32_t room, const void* from, size_t bytes)
{
    // If growing fails, the copy is skipped, because the bytes could overrun the smaller buffer.
    if (size < room && buffer->apiSetSize(room, 0) < 0)
        return;
    void* data = nullptr;
    buffer->apiLock(&data);
    if (data)
        std::memcpy(data, from, bytes);
    buffer->apiUnlock(1);
}

// A float width in whole pixels: 0 when negative, bounded above.
unsigned wholePixels(float w)
{
    // Written as a negated test so that NaN also gives 0.
    if (!(w > 0.0f))
        return 0;
    // The bound keeps the conversion in range, as converting a float too large for unsigned is
    // undefined. It also fits an int.
    return w >= 2.0e9f ? 2000000000u : unsigned(w);
}

} // namespace

enTextView enString::View;

namespace {

// Every live string, in creation order, for restoreStrings.
std::vector<enString*>& liveStrings()
{
    // Built on first use, so a string constructed during static initialisation already finds the
    // list.
    static std::vector<enString*> strings;
    return strings;
}

} // namespace

void enString::setView(const D3DVIEWPORT8& viewport, const enCamera* camera)
{
    // SetPosition and FillVB divide by these sizes, so an empty viewport leaves the old View in
    // place.
    if (viewport.Width == 0 || viewport.Height == 0)
        return;
    View.fWidth = float(viewport.Width);
    View.fHeight = float(viewport.Height);
    if (camera) {
        View.projection = camera->ProjectionMatrix;
        View.view = camera->ViewMatrix;
    }
}

void enString::restoreStrings()
{
    // Only the quads are redone; localPosition keeps what the last SetPosition computed from the
    // View of that time.
    for (enString* s : liveStrings())
        s->FillVB();
}

enTextView::enTextView()
{
    // A usable projection from the start: SetPosition and FillVB divide by its _11 and _22 even if
    // setView has not run yet.
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4.0f, 800.0f / 600.0f, 1.0f, 10000.0f);
    D3DXMatrixIdentity(&view);
}

enString::enString()
{
    nType = TYPE_CODE;
    D3DXMatrixIdentity(&worldTransform);
    D3DXMatrixIdentity(&ShadingGroup.Matrices[1]);
    D3DXMatrixIdentity(&ShadingGroup.Matrices[2]);
    liveStrings().push_back(this);
}

enString::~enString()
{
    auto& live = liveStrings();
    // The constructor registered this string, so the search finds it. Leaving the list keeps
    // restoreStrings from reaching a destroyed string.
    live.erase(std::find(live.begin(), live.end(), this));
    delete[] pText;
    SAFE_RELEASE(pFont);
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
}

int enString::apiRenderEffect()
{
    const enBoundingBox* box = pOwner ? pOwner->getBoundingBox() : nullptr;
    if (box) {
        D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
        box->getProjectionPoint(&p, ENPROJPOINT_TOP);
        // An owner with a box makes the label visible even if it was hidden before.
        bVisible = 1;
        if (bCameraSpace) {
            D3DXVECTOR3 q(0.0f, 0.0f, 0.0f);
            box->getPositionByLocalPositionTypeCameraSpace(&q, EN_LOCALPOSITION_TYPE(9));
            SetPosition(int(p.x), int(p.y), q.z);
        }
    }
    return bVisible ? Draw() : 0;
}

void enString::SetColor(D3DCOLOR color)
{
    dwColor = color;
    // The colour is packed as alpha, red, green, blue from the top byte down: 0x0000FF00 becomes
    // red 0, green 1, blue 0, alpha 0.
    ShadingGroup.MaterialColors.Emissive = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                         float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
}

int enString::Initialize(enFont* font, int cameraSpace, int materialType, EN_CENTERING_TYPE centering)
{
    if (!font)
        return EN_E_INVALIDARG;
    nCentering = centering;
    nMaterial = materialType;
    ShadingGroup.Material = materialType;
    bCameraSpace = cameraSpace;
    // The new reference is taken before the old one is dropped, so passing the font already held
    // cannot destroy it in between.
    intrusive_ptr_add_ref(font);
    SAFE_RELEASE(pFont);
    pFont = font;
    // The spacing is copied here; a later SetCharSpacing on the font does not reach this string
    // until it is initialised again.
    fCharSpacing = float(font->GetCharSpacing());
    vertices.assign(size_t(INITIAL_CHARACTERS) * 6 * FLOATS_PER_VERTEX, 0.0f);
    const int hr = makeBuffers();
    if (hr < 0)
        return hr;
    SetColor(0x0000FF00);
    SetPosition(0, 0, 10.0f);
    // Emptying the list makes growIndices fill and publish it again, which the newly made index
    // buffer needs.
    indices.clear();
    growIndices(INITIAL_CHARACTERS * 6);
    apiFillShadingGroup();
    return EN_S_OK;
}

// Room for ten characters; none without a device (the layout is then only
// kept in memory).
int enString::makeBuffers()
{
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
    enResourceManager* rm = enEngine::drawingCache();
    if (!rm)
        return EN_S_OK;
    int hr = rm->CreateResourceVB(&pVB, 10, INITIAL_CHARACTERS * 6, false);
    if (hr >= 0)
        hr = rm->CreateResourceIB(&pIB, 0, INITIAL_CHARACTERS * 6, false);
    // The string ends up with both buffers or neither.
    if (hr < 0) {
        SAFE_RELEASE(pVB);
        SAFE_RELEASE(pIB);
    }
    return hr;
}

void enString::publishVertices()
{
    if (pVB)
        publishTo(pVB, pVB->GetCount(), GetVertexRoom(), vertices.data(),
                  size_t(nLaidOut) * 6 * FLOATS_PER_VERTEX * sizeof(float));
}

void enString::publishIndices()
{
    if (pIB)
        publishTo(pIB, pIB->GetSize(), GetIndexRoom(), indices.data(), indices.size() * sizeof(uint16_t));
}

void enString::apiFillShadingGroup()
{
    // The group holds plain copies of the pointers and counts, so this must run again after the
    // buffers are remade or nLaidOut changes. Five characters give 30 vertices and 10 triangles.
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.ShaderParams[0] = 0.0f;
    g.pTextures[0] = pFont ? pFont->GetTexture() : nullptr;
    g.pVB = pVB;
    g.pIB = pIB;
    g.NumVertices = 6 * nLaidOut;
    g.PrimCount = 2 * nLaidOut;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.VertexShader = EN_VS_3DORIENTEDSPRITE;
    g.MinIndex = 0;
    g.StartIndex = 0;
}

void enString::growIndices(unsigned needed)
{
    const size_t old = indices.size();
    if (old >= needed)
        return;
    // The first call takes exactly what is needed; later ones add at least 30 entries, so short
    // additions do not grow it each time. From 60, a need of 66 gives 90 and a need of 120 gives
    // 120.
    indices.resize(std::max<size_t>(old == 0 ? needed : old + 30, needed));
    // Characters share no vertices, so index i simply names vertex i.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    publishIndices();
}

int enString::SetText(const char* text)
{
    if (!pFont)
        return EN_E_FAIL;
    if (!text)
        text = "";
    const unsigned n = unsigned(std::strlen(text));
    // The capacity counts the terminating zero and never shrinks, so a shorter text reuses the old
    // storage.
    if (n + 1 > nTextCapacity) {
        delete[] pText;
        nTextCapacity = n + 1;
        pText = new char[nTextCapacity];
    }
    nLength = n;
    std::memcpy(pText, text, size_t(n) + 1);
    // nLength keeps the full length, which the width uses, while only nLaidOut characters get
    // quads.
    nLaidOut = std::min(n, MAX_LAID_OUT);
    const unsigned room = GetVertexRoom();
    // Must precede FillVB, which writes through a raw pointer without checking the room. With room
    // for 60 vertices, 12 characters need 72 and get 90.
    if (room < 6 * nLaidOut)
        vertices.resize(size_t(std::max(room + 30, 6 * nLaidOut)) * FLOATS_PER_VERTEX, 0.0f);
    growIndices(6 * nLaidOut);
    FillVB();
    apiFillShadingGroup();
    return EN_S_OK;
}

void enString::setDuplicatedText(const char* text, int count)
{
    char buffer[DUPLICATE_LIMIT + 1] = {};
    size_t used = 0;
    const size_t step = text ? std::strlen(text) : 0;
    // An empty or null text has step 0 and ends the loop at once, which leaves an empty string.
    for (int i = 0; i < count && step > 0 && used < DUPLICATE_LIMIT; ++i) {
        // The last copy is cut to fit: 50 characters repeated five times give 199, and the
        // buffer's final zero ends them.
        const size_t take = std::min(step, DUPLICATE_LIMIT - used);
        std::memcpy(buffer + used, text, take);
        used += take;
    }
    SetText(buffer);
}

float enString::width(const char* text, unsigned n) const
{
    const float k = fWidthScale;
    // Each character, the last included, carries one spacing. With spacing 2, scale 1 and advances
    // 8 and 10, the width is 4 + 18 = 22. Callers check pFont first.
    float w = fCharSpacing * k * float(n);
    for (unsigned i = 0; i < n; ++i)
        w = std::fma(pFont->GetGlyph((unsigned char)text[i]).g[8], k, w);
    return w;
}

unsigned enString::GetTextWidth() const
{
    return pFont && pText ? wholePixels(width(pText, nLength)) : 0;
}

int enString::getTextWidth(const char* text) const
{
    if (!pFont || !text)
        return 0;
    return int(std::min(wholePixels(width(text, unsigned(std::strlen(text)))), 0x7FFFFFFFu));
}

int enString::SetPosition(int x, int y, float depth)
{
    const D3DXMATRIX& p = View.projection;
    // Maps the pixel's centre to the range -1 to 1, then undoes the projection at this depth. With
    // the default View, x = 600 at depth 10 gives 0.50125 / 1.8107 * 10, about 2.77. Y is negated
    // because pixel rows count downward.
    const float X = ((float(x) + 0.5f) * 2.0f / View.fWidth - 1.0f) / p._11 * depth;
    const float Y = -((float(y) + 0.5f) * 2.0f / View.fHeight - 1.0f) / p._22 * depth;
    localPosition = D3DXVECTOR3(X, Y, depth);
    FillVB();
    return EN_S_OK;
}

void enString::FillVB()
{
    if (!pFont || !pText)
        return;
    const D3DXMATRIX& p = View.projection;
    const float z = localPosition.z;
    // e and f are the units per pixel across and down. World labels use a fixed half unit per
    // pixel.
    float e = 0.5f, f = 0.5f, g = 0.5f, h = 1.0f;
    if (bCameraSpace) {
        // g is half the width of the view at depth z, so e makes one font pixel cover one screen
        // pixel there.
        g = z / p._11;
        e = 2.0f * g / View.fWidth;
        f = 2.0f * (z / p._22) / View.fHeight;
        h = View.fWidth;
    }
    float x0 = 0.0f, y0 = 0.0f;
    if (nCentering == EN_CENTERED) {
        // Starts half the text's width to the left and half the height of W above the origin; a
        // width of 22 starts at -11 * e.
        x0 = -(float(GetTextWidth()) * e * 0.5f);
        y0 = pFont->GetGlyph('W').g[9] * e * 0.5f;
    }
    // In camera space this reduces to fCharSpacing * e; with the world values it equals
    // fCharSpacing.
    const float t = ((h * 0.5f + fCharSpacing) * 2.0f / h - 1.0f) * g;
    float x = x0;
    float* out = vertices.data();
    for (unsigned i = 0; i < nLaidOut; ++i) {
        const float* G = pFont->GetGlyph((unsigned char)pText[i]).g;
        const float r = x + G[8] * e, b = y0 - G[9] * f;
        // Two triangles: top-left, top-right, bottom-left, then bottom-left, top-right,
        // bottom-right. G[3], G[2] and G[5], G[4] are swapped because the font stores those two
        // corners with v first.
        const float quad[6][4] = {{x, y0, G[0], G[1]}, {r, y0, G[3], G[2]}, {x, b, G[5], G[4]},
                                  {x, b, G[5], G[4]},  {r, y0, G[3], G[2]}, {r, b, G[6], G[7]}};
        for (const auto& v : quad) {
            *out++ = v[0];
            *out++ = v[1];
            *out++ = 0.0f;
            *out++ = v[2];
            *out++ = v[3];
        }
        x = x + (G[8] * e + t);
    }
    publishVertices();
}

D3DXMATRIX* enString::getVisualizationTransform(D3DXMATRIX* out) const
{
    // localPosition is already in camera space, so the view matrix is left out.
    if (bCameraSpace) {
        D3DXMATRIX local;
        D3DXMatrixTranslation(&local, localPosition.x, localPosition.y, localPosition.z);
        return D3DXMatrixMultiply(out, &local, &View.projection);
    }
    *out = worldTransform;
    if (nEffectType == HITPOINT_LABEL_TYPE) {
        D3DXMATRIX inverse;
        // The last row of the inverted view matrix is the camera's position in the world.
        D3DXMatrixInverse(&inverse, nullptr, &View.view);
        const D3DXVECTOR3 d(out->_41 - inverse._41, out->_42 - inverse._42, out->_43 - inverse._43);
        const float distance = D3DXVec3Length(&d);
        if (distance < HITPOINT_LABEL_NEAR) {
            D3DXMATRIX s;
            // Shrinking in step with the distance stops a near label from growing on the screen:
            // at 225 it is drawn at half size. The scale is multiplied in first, so the label
            // shrinks about its own origin.
            const float k = distance / HITPOINT_LABEL_NEAR;
            D3DXMatrixScaling(&s, k, k, k);
            D3DXMatrixMultiply(out, &s, out);
        }
    }
    D3DXMatrixMultiply(out, out, &View.view);
    return D3DXMatrixMultiply(out, out, &View.projection);
}

int enString::Draw()
{
    if (nEffectType == HITPOINT_LABEL_TYPE && enEngine::theEngine && !enEngine::theEngine->Params.DrawHitpoints)
        return EN_S_OK;
    if (nLength == 0 || !pFont)
        return EN_S_OK;
    D3DXMATRIX world, vis;
    if (bCameraSpace)
        D3DXMatrixTranslation(&world, localPosition.x, localPosition.y, localPosition.z);
    else
        world = worldTransform;
    D3DXMatrixTranspose(&ShadingGroup.Matrices[2], &world);
    D3DXMatrixTranspose(&ShadingGroup.Matrices[1], getVisualizationTransform(&vis));
    // Counts every draw that passes the checks above, even when no renderer or buffers exist to
    // take it.
    ++nSubmitted;
    enRenderer* renderer = enEngine::currentRenderer();
    if (renderer && pVB && pIB)
        renderer->apiAddShadingGroup(&ShadingGroup, 1, 1);
    return EN_S_OK;
}

} // namespace Windows
