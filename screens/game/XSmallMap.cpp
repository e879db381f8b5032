/*
 * Keeps the small map's picture and highlight list, has the renderer paint them into a texture
 * each frame, and turns presses on the window into camera moves. Init supplies the map that onDraw
 * requires; sprites are made lazily, because the renderer's textures may not exist yet when the
 * window is built. Highlights are held as country ids and looked up again in the current game's
 * list at every paint. Mouse wheel and moves are passed on to the 3-D viewport, when there is one.
 */
#include "screens/game/XSmallMap.h"

#include "Shared/Elements/vHelpers.h"
#include "Shared/WindowsCompat/Shell/CardSettings.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enTransform.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XMapPicture.h"
#include "ui/XScrData.h"

namespace Windows {

const int XSmallMap::SPRITE_MODES[XSmallMap::SPRITES] = {12, 27, 27};
int XSmallMap::disable = 0;

namespace {

// The two numbers of a layout text; 0 for each one missing.
void readPair(const char* key, int* a, int* b)
{
    *a = 0;
    *b = 0;
    const char* text = XWin::TestString(key);
    if (!text)
        return;
    // GetToken hands back the place to read on from, or null when the text has run out; in that
    // case b keeps the 0 set above.
    text = GetToken(text, a);
    if (text)
        GetToken(text, b);
}

} // namespace

XSmallMap::XSmallMap()
{
    const char* frame = TestString("mini_map_background");
    if (frame && frame[0])
        pFrame = CreateAlphaSprite(frame);
    readPair("mini_map_data", &nFrameDx, &nFrameDy);
    pNode = new enTransform();
}

XSmallMap::~XSmallMap()
{
    // The picture was built from a reference to the map, so it goes first, here and in Init.
    delete pPicture;
    delete pMap;
    for (enComplexSprite*& sprite : pSprites)
        SAFE_RELEASE(sprite);
    SAFE_RELEASE(pFrame);
    SAFE_RELEASE(pNode);
}

void XSmallMap::HighlightCountries(const myList<XCountry*>& countries)
{
    lstHighlightedIds.clear();
    for (const XCountry* c : countries)
        if (c)
            lstHighlightedIds.push_back(c->nID);
    BorderColorChanged();
}

myList<XCountry*> XSmallMap::HighlightedIn(const XCountryList* countries) const
{
    myList<XCountry*> out;
    if (!countries)
        return out;
    // An id that the given list no longer holds yields null and is skipped, so the result can be
    // shorter than the highlight list. The ids themselves stay, and such a country shows again if
    // a later list contains it.
    for (unsigned id : lstHighlightedIds)
        if (XCountry* c = (*countries)[int(id)])
            out.push_back(c);
    return out;
}

void XSmallMap::Init(char* map_name)
{
    szMapName = map_name ? map_name : "";
    delete pPicture;
    pPicture = nullptr;
    delete pMap;
    pMap = new XMap();
    if (!pMap->Assign(szMapName.c_str())) {
        XSmartLog::WriteError("Small map: can't open map '%s'", szMapName.c_str());
        delete pMap;
        pMap = nullptr;
    } else {
        pPicture = new XMapPicture(*pMap);
    }
    // The window gets its size even when the map failed to open, so ScreenToWorld still works on
    // it; only onDraw depends on pMap.
    rect.right = rect.left + SIZE;
    rect.bottom = rect.top + SIZE;
}

void XSmallMap::makeSprites()
{
    enRenderer* renderer = enEngine::currentRenderer();
    // The first sprite doubles as the "already made" mark, which is why the loop below checks all
    // textures before any sprite is created. Otherwise one missing texture would leave a partial
    // set that is never completed.
    if (!renderer || pSprites[0])
        return;
    for (int i = 0; i < SPRITES; ++i) {
        if (!renderer->pSmallMap[i])
            return;
    }
    for (int i = 0; i < SPRITES; ++i) {
        pSprites[i] = new enComplexSprite();
        pSprites[i]->Initialize(renderer->pSmallMap[i], nullptr);
        pSprites[i]->SetMaterial(SPRITE_MODES[i]);
    }
}

void XSmallMap::paint()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return;
    // theGameMain is used without a test here because onDraw returns before calling paint when it
    // is null. The game data may still be null, and each use below allows for that.
    XGameData* data = XGameMain::theGameMain->pGameData;
    XLogicMap* logic = data ? data->logic_map : nullptr;
    XCountryList* countries = data ? data->country_list : nullptr;
    renderer->DrawOriginalSmallMap(EN_SMALL_MAP_TEX_MAIN, pPicture ? pPicture->GetTexture() : nullptr);
    if (logic) {
        // Resolved by id each frame: the country list may have been
        // restored (undo) since the highlight was set.
        myList<XCountry*> highlighted = HighlightedIn(countries);
        renderer->DrawHighlightedCountriesOnSmallMap(EN_SMALL_MAP_TEX_MAIN, highlighted, logic);
        renderer->DrawBordersOnSmallMap(EN_SMALL_MAP_TEX_MAIN, countries, logic);
    }
    // The last step also hands the renderer its own target back, so it
    // runs without a game too.
    X3DViewport* view = X3DViewport::World;
    renderer->DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_MAIN, view ? view->pMap : nullptr,
                                     data ? data->all_units : nullptr, countries, logic);
    bBordersChanged = 0;
}

int XSmallMap::onDraw()
{
    // The setting is read once and the answer kept in a static, so a change of the setting has no
    // effect on drawing until disable is 0 again.
    if (disable == 0)
        disable = Quorvel::myCardSettings().get("smallMap") ? 1 : -1;
    if (disable == -1)
        return 0;
    if (!pMap || !XGameMain::theGameMain)
        return 0;
    makeSprites();
    paint();
    if (pSprites[0])
        pSprites[0]->Draw(float(rect.left), float(rect.top));
    if (pFrame)
        pFrame->Draw(float(rect.left + nFrameDx), float(rect.top + nFrameDy));
    return 0;
}

bool XSmallMap::ScreenToWorld(const XPoint& pos, const enMap* terrain, D3DXVECTOR3* out) const
{
    if (!terrain || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    const float width = float(terrain->nWidth) * terrain->fHexWidth;
    const float depth = float(terrain->nHeight) * terrain->fHexHeight;
    // With a 128 pixel window, a press 64 pixels right of the left edge gives half the terrain's
    // width. World z falls as the screen y grows: 32 pixels below the top edge gives minus a
    // quarter of the depth. The height comes last because it is looked up at the x and z just
    // found.
    out->x = float(pos.x - rect.left) * width / float(rect.Width());
    out->z = float(rect.top - pos.y) * depth / float(rect.Height());
    out->y = terrain->getLandLevel(out->x, out->z);
    return true;
}

int XSmallMap::onLeftButtonDown(XPoint* pos)
{
    X3DViewport* view = X3DViewport::World;
    enEngine* engine = enEngine::theEngine;
    D3DXVECTOR3 point;
    // ScreenToWorld stands last in this chain, so view is known to be set when its map is passed,
    // and point is filled whenever the code goes on.
    if (!pos || !view || !engine || !engine->pMainCamera || !ScreenToWorld(*pos, view->pMap, &point))
        return 0;
    enCommandData command;
    command.Command = ENCT_MOVE;
    // From a view lost by a scripted flight too: centred at a height and
    // pitch the player may choose.
    engine->pMainCamera->keepWithinLimits();
    engine->pMainCamera->getPointForCenteringOnPosition(&command.Point, &point);
    engine->pMainCamera->apiExecuteCommand(&command, 0);
    return 0;
}

int XSmallMap::onMouseWheel(XPoint* pos)
{
    X3DViewport* view = X3DViewport::World;
    return view ? view->onMouseWheel(pos) : 0;
}

int XSmallMap::onMouseMove(XPoint* pos, XPoint* delta)
{
    X3DViewport* view = X3DViewport::World;
    return view ? view->onMouseMove(pos, delta) : 0;
}

int XSmallMap::onResize()
{
    int dx = 0, dy = 0;
    readPair("mini_map_offset", &dx, &dy);
    // The horizontal offset counts from the right edge of the screen, so it has to be negative for
    // the map to be visible. On a 1024 wide screen, an offset of -140 puts the left edge at 884.
    MoveTo(XScrData::GetScreenData()->screenWidth + dx, dy);
    BorderColorChanged();
    return 0;
}

} // namespace Windows
