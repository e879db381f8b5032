/*
 * Draws a caption centred on a strip of tiles with a closing piece. The constructor sizes the
 * strip to the text and the destructor releases the string and the sprites.
 */
#include "ui/XToolTip.h"

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"

namespace Windows {

XToolTip::XToolTip(const char* caption)
{
    text = CreateString(caption, font10);
    const int width = text ? static_cast<int>(text->GetTextWidth()) : 0;
    // Even a width of 0 gets one tile; 40 gives 56 / 16 = 3 tiles, 48 pixels.
    nTiles = (width + TILE) / TILE;
    rect = {0, 0, TILE * nTiles, TILE};
    for (int i = 0; i < nTiles; ++i)
        tiles.push_back(CreateAlphaSprite("850e.tga"));
    end = CreateAlphaSprite("850f.tga");
}

XToolTip::~XToolTip()
{
    for (enComplexSprite*& tile : tiles)
        SAFE_RELEASE(tile);
    SAFE_RELEASE(end);
    SAFE_RELEASE(text);
}

int XToolTip::onDraw()
{
    for (int i = 0; i < nTiles; ++i)
        tiles[i]->Draw(float(rect.left + TILE * i), float(rect.top));
    // Starts at the right edge of rect, so it lies outside it.
    end->Draw(float(rect.left + TILE * nTiles), float(rect.top));
    if (text) {
        const int width = static_cast<int>(text->GetTextWidth());
        DrawString(rect.left + (rect.Width() - width) / 2, rect.top - 3, text, 0xFF000000);
    }
    return XWin::onDraw();
}

} // namespace Windows
