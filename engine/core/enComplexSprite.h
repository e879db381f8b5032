#pragma once
// A flat picture on the screen: one screen-aligned quad with up to two
// textures. It keeps the textures, the size and the material; it draws
// nothing.

#include "engine/scene/enTransform.h"

namespace Windows {

class enTexture;

class enComplexSprite : public enTransform {
public:
    static const int TYPE_CODE = 19;

    enComplexSprite() = default;
    // Releases both textures.
    ~enComplexSprite() override;

    // Holds a reference to each texture given; the size is the first one's
    // in pixels. Answers 0.
    int Initialize(enTexture* first, enTexture* second);

    // The entry of the engine's material table the sprite is drawn with.
    void SetMaterial(int material) { nMaterial = material; }
    int GetMaterial() const { return nMaterial; }

    enTexture* GetFirstTexture() const { return pFirst; }
    enTexture* GetSecondTexture() const { return pSecond; }
    float GetWidth() const { return fWidth; }
    float GetHeight() const { return fHeight; }

private:
    enTexture* pFirst = nullptr;
    enTexture* pSecond = nullptr;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    int nMaterial = 0;
};

} // namespace Windows
