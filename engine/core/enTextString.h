#pragma once
// One line of text in one font, laid out as two textured triangles per
// character (layout 10: position, texture coordinates). A camera-space
// string is placed by pixel and depth; a scene label floats in the world.
// The geometry is kept in system memory; the renderer draws it.

#include <cstdint>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/scene/enTransform.h"

namespace Windows {

class enFont;
struct IDirect3DDevice8;
struct IDirect3DBaseTexture8;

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

class enString : public enTransform {
public:
    static constexpr int TYPE_CODE = 9;
    static constexpr unsigned FLOATS_PER_VERTEX = 5;
    // A duplicated text holds at most this many characters.
    static constexpr unsigned DUPLICATE_LIMIT = 199;
    // Characters one 16-bit index list can draw.
    static constexpr unsigned MAX_LAID_OUT = 65535 / 6;

    static enTextView View;

    enString();
    ~enString() override;

    // 0, or 0x80070057 without a font.
    int Initialize(enFont* font, int cameraSpace, int material, EN_CENTERING_TYPE centering);
    int SetText(const char* text);
    void setDuplicatedText(const char* text, int count);
    int SetPosition(int x, int y, float depth);
    unsigned GetTextWidth() const;
    int getTextWidth(const char* text) const;
    void FillVB();
    D3DXMATRIX* getVisualizationTransform(D3DXMATRIX* out) const;
    // Prepares the group's matrices and counts a submission; 0.
    int Draw();
    int apiRenderEffect() { return bVisible ? Draw() : 0; }
    int apiUpdate(float) { return 0; }
    int apiApplyEffect() { return 0; }

    // Draws the laid-out text straight onto the device, in the emissive
    // colour with the font page's alpha; for use until the renderer queues
    // strings itself. The device's result.
    int DrawOnDevice(IDirect3DDevice8* device, IDirect3DBaseTexture8* page) const;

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
    const D3DCOLORVALUE& GetEmissive() const { return material.Emissive; }

    int bCameraSpace = 0;
    int bVisible = 1;
    int nEffectType = 0;
    int nMaterial = 0;
    EN_CENTERING_TYPE nCentering = EN_CENTERED;
    float fWidthScale = 1.0f;
    float fCharSpacing = 0.0f;
    D3DCOLOR dwColor = 0x0000FF00;
    // The label's placement in the world (scene labels).
    D3DXMATRIX worldTransform;
    // The group's matrices, written by Draw: transposed visualization and
    // world transforms.
    D3DXMATRIX groupMatrix1, groupMatrix2;
    unsigned nSubmitted = 0;

private:
    float width(const char* text, unsigned n) const;
    void growIndices(unsigned needed);

    enFont* pFont = nullptr;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    unsigned nTextCapacity = 0;
    char* pText = nullptr;
    unsigned nLength = 0;
    unsigned nLaidOut = 0;
    D3DXVECTOR3 localPosition{0.0f, 0.0f, 0.0f};
    D3DMATERIAL8 material{};
};

} // namespace Windows
