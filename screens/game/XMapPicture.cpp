/*
 * Turns a map file's picture into a texture and a sprite on demand, keeping both for later calls
 * and releasing them in the destructor.
 */
#include "screens/game/XMapPicture.h"

#include <vector>

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The map picture's sprite is drawn over the scene with this material.
const int MAP_SPRITE_MATERIAL = 4;

} // namespace

XMapPicture::~XMapPicture()
{
    SAFE_RELEASE(sprite);
    SAFE_RELEASE(texture);
}

enTexture* XMapPicture::GetTexture()
{
    if (texture)
        return texture;
    enEngine* engine = enEngine::theEngine;
    if (!engine || !engine->pResourceManager) {
        XSmartLog::WriteError("Map '%s': no resource manager for its picture", m_map.path);
        return nullptr;
    }
    std::vector<char> buffer;
    // A failed read leaves the member null, so nothing is remembered and the next request tries
    // again.
    if (!m_map.ReadPicture(buffer))
        return nullptr;
    void* data = buffer.data();
    // A negative result means failure; it is logged, and the member is returned as the call left
    // it.
    if (engine->pResourceManager->CreateResourceTextureFromMemory(
            &texture, EN_TEXTURE_TYPE_SPRITE, &data, buffer.size(), true) < 0)
        XSmartLog::WriteError("Map '%s': can't decode its picture", m_map.path);
    return texture;
}

enComplexSprite* XMapPicture::GetSprite()
{
    if (sprite)
        return sprite;
    // The sprite is built over the texture, so without one none is made and a later call starts
    // over.
    enTexture* picture = GetTexture();
    if (!picture)
        return nullptr;
    sprite = new enComplexSprite();
    sprite->Initialize(picture, nullptr);
    sprite->SetMaterial(MAP_SPRITE_MATERIAL);
    return sprite;
}

} // namespace Windows
