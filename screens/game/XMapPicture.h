#pragma once
// The picture of a map file as the game screen shows it: a texture and a
// sprite over it, made on first request from the map's picture section.

namespace Windows {

class XMap;
class enTexture;
class enComplexSprite;

class XMapPicture {
public:
    // The map must outlive the picture.
    explicit XMapPicture(XMap& map) : m_map(map) {}
    // Releases the texture and the sprite the owner has not released.
    ~XMapPicture();
    XMapPicture(const XMapPicture&) = delete;
    XMapPicture& operator=(const XMapPicture&) = delete;

    // Owned by the picture; none when the engine has no resource manager
    // or the picture cannot be read or decoded.
    enTexture* GetTexture();
    enComplexSprite* GetSprite();

    enTexture* texture = nullptr;
    enComplexSprite* sprite = nullptr;

private:
    XMap& m_map;
};

} // namespace Windows
