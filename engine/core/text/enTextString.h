#pragma once
// One line of text in one font, laid out as two textured triangles per
// character (layout 10: position, texture coordinates). A camera-space
// string is placed by pixel and depth; a scene label floats in the world.
// The layout is kept in memory and copied into the string's vertex and
// index buffers, which its shading group hands to the renderer.

#include <cstdint>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enFont;
class enCamera;
class enVertexBuffer;
class enIndexBuffer;

enum EN_CENTERING_TYPE : int { EN_CENTERED = 0, EN_TOPLEFT = 1 };

// The screen that camera-space strings are laid out for: the main camera's
// viewport in pixels and its projection. Whoever owns the camera sets it.
struct enTextView {
    float fWidth = 800.0f;
    float fHeight = 600.0f;
    D3DXMATRIX projection;
    D3DXMATRIX view;
    enTextView();
};

class enString : public enEffect {
public:
    static constexpr int TYPE_CODE = 9;
    static constexpr unsigned FLOATS_PER_VERTEX = 5;
    // A duplicated text holds at most this many characters.
    static constexpr unsigned DUPLICATE_LIMIT = 199;
    // Characters one 16-bit index list can draw.
    static constexpr unsigned MAX_LAID_OUT = 65535 / 6;

    static enTextView View;
    // Takes the viewport's size and the camera's projection and view
    // (none: they stay).
    static void setView(const D3DVIEWPORT8& viewport, const enCamera* camera);
    // Lays every string out again, for a viewport that may have changed.
    static void restoreStrings();

    enString();
    ~enString() override;

    // 0, 0x80070057 without a font, or the failure of making a buffer
    // (through the engine's resource cache, when there is one).
    int Initialize(enFont* font, int cameraSpace, int material, EN_CENTERING_TYPE centering);
    int SetText(const char* text);
    void setDuplicatedText(const char* text, int count);
    int SetPosition(int x, int y, float depth);
    unsigned GetTextWidth() const;
    int getTextWidth(const char* text) const;
    void FillVB();
    D3DXMATRIX* getVisualizationTransform(D3DXMATRIX* out) const;
    // Writes the group's matrices and hands it to the renderer; 0.
    int Draw() override;
    // A label with an owner follows the owner's box on the screen first.
    int apiRenderEffect() override;
    int apiUpdate(float) override { return 0; }
    int apiApplyEffect() { return 0; }
    // Writes the group's texture, buffers, shader and counts.
    void apiFillShadingGroup();

    // Sets the colour field and the emissive colour together.
    void SetColor(D3DCOLOR color);

    const char* GetText() const { return pText ? pText : ""; }
    unsigned GetLength() const { return nLength; }
    unsigned GetTextCapacity() const { return nTextCapacity; }
    unsigned GetVertexRoom() const { return unsigned(vertices.size() / FLOATS_PER_VERTEX); }
    unsigned GetIndexRoom() const { return unsigned(indices.size()); }
    const std::vector<float>& GetVertices() const { return vertices; }
    const std::vector<uint16_t>& GetIndices() const { return indices; }
    // Characters laid out (the text's length, bounded by MAX_LAID_OUT).
    unsigned GetLaidOut() const { return nLaidOut; }
    enFont* GetFont() const { return pFont; }
    const D3DXVECTOR3& GetLocalPosition() const { return localPosition; }
    const D3DCOLORVALUE& GetEmissive() const { return ShadingGroup.MaterialColors.Emissive; }
    enVertexBuffer* GetVertexBuffer() const { return pVB; }
    enIndexBuffer* GetIndexBuffer() const { return pIB; }

    int nMaterial = 0;
    EN_CENTERING_TYPE nCentering = EN_CENTERED;
    float fWidthScale = 1.0f;
    float fCharSpacing = 0.0f;
    D3DCOLOR dwColor = 0x0000FF00;
    // The label's placement in the world (scene labels).
    D3DXMATRIX worldTransform;
    enShadingGroup ShadingGroup;
    unsigned nSubmitted = 0;

private:
    float width(const char* text, unsigned n) const;
    void growIndices(unsigned needed);
    int makeBuffers();
    // Copies the layout (or the indices) into the device buffer, growing it.
    void publishVertices();
    void publishIndices();

    enFont* pFont = nullptr;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    unsigned nTextCapacity = 0;
    char* pText = nullptr;
    unsigned nLength = 0;
    unsigned nLaidOut = 0;
    D3DXVECTOR3 localPosition{0.0f, 0.0f, 0.0f};
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;
};

} // namespace Windows
