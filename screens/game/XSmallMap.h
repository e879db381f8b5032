#pragma once
// The small map of the whole planet in the game screen's corner. Each frame
// the renderer paints the map's picture, the highlighted countries, the
// borders and the units into a small-map texture, shown under a frame
// picture. A left press centres the main camera on the pressed point; the
// wheel and mouse moves act as over the 3-D view.

#include <string>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "include/helpers.h"
#include "ui/XWin.h"

namespace Windows {

class XCountry;
class XCountryList;
class XMap;
class XMapPicture;
class enComplexSprite;
class enMap;
class enTransform;

class XSmallMap : public XWin {
public:
    static constexpr int SIZE = 128;
    static constexpr int SPRITES = 3;
    // Shading modes of the three small-map sprites.
    static const int SPRITE_MODES[SPRITES];
    // 0 until the first draw of the run decides it: 1 when the card setting
    // "smallMap" is on, -1 when it is off (nothing is drawn then).
    static int disable;

    XSmallMap();
    ~XSmallMap() override;

    const char* GetWindowClassName() override { return "XSmallMap"; }

    // Highlights the countries of the list, kept by id so that a country
    // list replaced by an undo never leaves a stale entry.
    virtual void HighlightCountries(const myList<XCountry*>& countries);
    // Opens the named map for its picture and sizes the window 128 x 128;
    // a map that cannot be opened is logged and nothing is drawn.
    virtual void Init(char* map_name);
    void BorderColorChanged() { bBordersChanged = 1; }

    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onMouseWheel(XPoint* pos) override;
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    int onResize() override;

    // The world point under a screen point of the window: x and z scaled
    // from the window to the terrain's extent, y the land level there.
    // False without a terrain or with an empty window.
    bool ScreenToWorld(const XPoint& pos, const enMap* terrain, D3DXVECTOR3* out) const;
    // The highlighted countries that the list holds now, in highlight order.
    myList<XCountry*> HighlightedIn(const XCountryList* countries) const;

    // Owned; none until Init opens a map.
    XMap* pMap = nullptr;
    XMapPicture* pPicture = nullptr;
    // Made at the first draw that finds the renderer's small-map textures.
    enComplexSprite* pSprites[SPRITES] = {};
    enTransform* pNode = nullptr;
    int bBordersChanged = 0;
    enComplexSprite* pFrame = nullptr;
    myList<unsigned> lstHighlightedIds;
    int nFrameDx = 0, nFrameDy = 0;
    std::string szMapName;

private:
    void makeSprites();
    // Paints small-map texture 0 for the shown game.
    void paint();
};

} // namespace Windows
