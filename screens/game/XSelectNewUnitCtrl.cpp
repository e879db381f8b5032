/*
 * Builds, draws and drives the column of unit types a player can buy. UpdateInfo takes the
 * country's money for the current phase and greys out each type that is too dear or that the game
 * will not place. A click runs from the item through its functor to SelectUnit, which moves the
 * highlight and passes the type to the game screen through ChangeUnit. The selection is kept
 * twice, as the items' static ut_selected and the list's pSelectedUnit, and the two must change
 * together. SelectCountry refreshes the list for a country and then selects the current type
 * again.
 */
#include "screens/game/XSelectNewUnitCtrl.h"

#include <algorithm>
#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"
#include "ui/XItems.h"
#include "ui/XScrData.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// The controller's answer for a type of the list: with show false whether
// the type may be placed in the buying country now; with show true it
// becomes the type to place.
int ChangeUnit(const UNIT* unit, bool show)
{
    XGameMain* game = XGameMain::theGameMain;
    if (!game || !unit)
        return 0;
    // onChangeUnit takes a pointer it may write through, so it gets a copy and the shared unit
    // table stays as it is.
    UNIT chosen = *unit;
    return game->onChangeUnit(&chosen, show);
}

const char* const ICONS[XUnitInfoCtrlItem::ROWS] = {"8401.tga", "8402.tga", "8400.tga", "8403.tga", "8404.tga"};
const char* const TIPS[XUnitInfoCtrlItem::ROWS] = {"tt_01", "tt_02", "tt_03", "tt_04", "tt_05"};
const int ICON_X = 7, ICON_Y0 = 10, VALUE_X = 32, VALUE_Y0 = 16, ROW_STEP = 18;
// The name, its lines centred under the picture's window, clear of the
// numbers (lines are measured wider than the small font draws them).
const int NAME_X = 34, NAME_Y = 79, NAME_W = 88, NAME_H = 29;
const int PICTURE_RIGHT = 114, PICTURE_Y = 14, OVERLAY_X = 6, OVERLAY_Y = 6;

XGameData* currentGame()
{
    return XGameMain::theGameMain ? XGameMain::theGameMain->pGameData : nullptr;
}

// The list's groups: ground types together, then one group per ability.
int groupOf(int ability)
{
    // All abilities up to UA_HEAVY share group 0. The number serves only for comparing in
    // OrderFor, not as an index.
    return ability <= UA_HEAVY ? 0 : ability - 1;
}

} // namespace

// One value for all items: each compares its own type with it when drawn, so changing it moves the
// highlight without touching the items. The start value holds until a list with at least one type
// is built.
UNIT_TYPE XUnitInfoCtrlItem::ut_selected = U_LBOT;

// ------------------------------------------------------------ XUnitInfoCtrlItem

XUnitInfoCtrlItem::XUnitInfoCtrlItem(UNIT_TYPE type, Functor1<int, UNIT_TYPE> select,
                                     Functor1<int, UNIT_TYPE> second)
    : onSelectType(std::move(select)), onSecond(std::move(second)), nType(type)
{
    rect = {0, 0, WIDTH, HEIGHT};
    const UNIT* unit = XUnit::Get(type);
    // A type missing from the table shows zeros. mp is divided as an integer, so 45 is shown as 4.
    const int values[ROWS] = {unit ? unit->hp : 0, unit ? unit->mp / 10 : 0, unit ? unit->wd : 0,
                              unit ? unit->max_wr : 0, unit ? unit->cost : 0};
    for (int i = 0; i < ROWS; ++i) {
        pIcons[i] = new XIcon(ICONS[i], GetString(TIPS[i]));
        Add(pIcons[i]);
        pIcons[i]->MoveTo(ICON_X, ICON_Y0 + ROW_STEP * i);
        // Sixteen characters hold any 32-bit value: the longest, -2147483648, needs 12 with its
        // zero.
        std::snprintf(szValues[i], sizeof szValues[i], "%d", values[i]);
        pValues[i] = CreateString(szValues[i], font13);
    }
    // Stays null for a type without an icon, and onDraw tests for that.
    pPicture = unit && !unit->icon.empty() ? CreateAlphaSprite(unit->icon.c_str()) : nullptr;
    pName = new XTextCtrlEx(XUnit::GetUnitName(type), VALUE_COLOUR, NAME_W, NAME_H, font10,
                            XTextCtrlEx::CENTER_LINES);
    Add(pName);
    pName->MoveTo(NAME_X, NAME_Y);
    pNormal = CreateAlphaSprite("822B.tga");
    pSelected = CreateAlphaSprite("822C.tga");
    pOver = CreateAlphaSprite("822D.tga");
    pUnavailable = CreateAlphaSprite("822E.tga");
}

XUnitInfoCtrlItem::~XUnitInfoCtrlItem()
{
    // Only the strings and sprites are released here. The icons and the name were given to Add as
    // child windows and are not touched.
    for (enString*& s : pValues)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pPicture);
    SAFE_RELEASE(pNormal);
    SAFE_RELEASE(pSelected);
    SAFE_RELEASE(pOver);
    SAFE_RELEASE(pUnavailable);
}

int XUnitInfoCtrlItem::Background() const
{
    // The order of the tests is the precedence: unavailable hides selected, and selected hides
    // hovered.
    if (bUnavailable)
        return 0;
    if (nType == ut_selected)
        return 1;
    if (nMouseState == MOUSE_OVER)
        return 2;
    // A pressed item should not get this far: onLeftButtonDown selects the type at once, so the
    // test for ut_selected has already returned 1.
    if (nMouseState == MOUSE_PRESSED)
        QV_assert_failed("0", __FILE__, __LINE__);
    return 0;
}

int XUnitInfoCtrlItem::onDraw()
{
    enComplexSprite* const backgrounds[3] = {pNormal, pSelected, pOver};
    if (enComplexSprite* back = backgrounds[Background()])
        back->Draw(float(rect.left), float(rect.top));
    // The picture is aligned by its right edge, so its width sets where it starts: one 64 wide
    // begins 50 pixels from the item's left side.
    if (pPicture)
        pPicture->Draw(float(rect.left + PICTURE_RIGHT) - pPicture->GetWidth(), float(rect.top + PICTURE_Y));
    for (int i = 0; i < ROWS; ++i)
        DrawStringRel(VALUE_X, VALUE_Y0 + ROW_STEP * i, pValues[i], VALUE_COLOUR);
    // Drawn over the background, picture and numbers, but before XWin::onDraw.
    if (bUnavailable && pUnavailable)
        pUnavailable->Draw(float(rect.left + OVERLAY_X), float(rect.top + OVERLAY_Y));
    return XWin::onDraw();
}

int XUnitInfoCtrlItem::onLeftButtonDown(XPoint*)
{
    // The type is selected on the press, not on the release. The state is set before the call
    // because SelectUnit puts the previously selected item back to idle; clicking the type already
    // selected therefore leaves it idle, not pressed.
    if ((nMouseState == MOUSE_IDLE || nMouseState == MOUSE_OVER) && !bUnavailable) {
        nMouseState = MOUSE_PRESSED;
        onSelectType(nType);
    }
    return 0;
}

int XUnitInfoCtrlItem::onLeftButtonUp(XPoint*)
{
    // Goes to idle even if the mouse is still over the item; the hover state returns with the next
    // onMouseIn.
    if (nMouseState == MOUSE_PRESSED)
        nMouseState = MOUSE_IDLE;
    return 0;
}

int XUnitInfoCtrlItem::onRightButtonDown(XPoint*)
{
    // Does not look at bUnavailable, so the card can be opened for greyed types too.
    if (XGameMain* game = XGameMain::OnScreen("the purchase list's unit card"))
        game->ShowUnitCard(int(nType));
    return 0;
}

int XUnitInfoCtrlItem::onMouseIn()
{
    if (nMouseState == MOUSE_IDLE)
        nMouseState = MOUSE_OVER;
    return 0;
}

int XUnitInfoCtrlItem::onMouseOut()
{
    // Leaving with the button down only clears the state. The selection made on the press stays.
    if (nMouseState == MOUSE_PRESSED || nMouseState == MOUSE_OVER)
        nMouseState = MOUSE_IDLE;
    return 0;
}

// ------------------------------------------------------------ XSelectNewUnitCtrl

std::vector<UNIT_SORT> XSelectNewUnitCtrl::OrderFor(RACE race)
{
    std::vector<UNIT_SORT> out;
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t) {
        const UNIT* unit = XUnit::Get(UNIT_TYPE(t));
        if (unit && unit->race == race)
            out.push_back({t, unit->hp, unit->cost, unit->ability});
    }
    // The sort must be stable to keep equal costs in the ascending type order of the loop above.
    // Types 3, 5 and 9 of one group costing 20, 10 and 20 come out as 5, 3, 9.
    std::stable_sort(out.begin(), out.end(), [](const UNIT_SORT& a, const UNIT_SORT& b) {
        const int ga = groupOf(a.ability), gb = groupOf(b.ability);
        return ga != gb ? ga < gb : a.cost < b.cost;
    });
    return out;
}

XSelectNewUnitCtrl::XSelectNewUnitCtrl()
{
    const int height = XScrData::GetScreenData()->screenHeight;
    rect = {0, 0, WIDTH, height};
    XGameData* game = currentGame();
    // Without a running game or a player the list falls back to the human types.
    const RACE race = game && game->player ? game->player->race : HUMANS;
    const std::vector<UNIT_SORT> order = OrderFor(race);
    nCount = int(order.size());

    pList = new XSimpleListCtrl(LIST_WIDTH, height, false);
    pList->flags = 0;
    Add(pList);
    pList->MoveTo(rect.left, rect.top);
    for (const UNIT_SORT& entry : order) {
        auto* item = new XUnitInfoCtrlItem(UNIT_TYPE(entry.type),
                                           Functor1<int, UNIT_TYPE>(this, &XSelectNewUnitCtrl::onSelectItem),
                                           Functor1<int, UNIT_TYPE>(this, &XSelectNewUnitCtrl::isCanPurchase));
        // Indexed by unit type and not by place in the list. Types not offered to this race stay
        // null, so every loop over pItems has to test for it.
        pItems[entry.type] = item;
        pList->AddItem(item);
        // Keeps the unstretched height. onResize always starts from it, so repeated resizing does
        // not make the items creep in size.
        nItemHeight = item->rect.Height();
    }
    if (!order.empty()) {
        // Only marks the first type as selected. The game is not told of it here; that happens
        // when SelectCountry calls SelectUnit.
        XUnitInfoCtrlItem::ut_selected = UNIT_TYPE(order.front().type);
        pSelectedUnit = XUnit::Get(XUnitInfoCtrlItem::ut_selected);
    }
    pBackground = CreateAlphaSprite("822f.tga");
    nCountry = 0;
    nMoney = 0;
    MoveTo(0, 0);
    // Comes last because it needs the items, their height and pList in place.
    onResize();
}

XSelectNewUnitCtrl::~XSelectNewUnitCtrl()
{
    SAFE_RELEASE(pBackground);
    while (!win_list.empty()) {
        XPtr<XWin> child = win_list.front();
        // When Remove returns 0 the entry is dropped by hand, so the loop cannot stay on the same
        // child for ever.
        if (!child->Remove())
            win_list.pop_front();
    }
}

XUnitInfoCtrlItem* XSelectNewUnitCtrl::GetItem(UNIT_TYPE type) const
{
    // Null both for a number outside the table and for a type this list does not offer.
    return type >= 0 && type < UNIT_TABLE::COUNT ? pItems[type] : nullptr;
}

int XSelectNewUnitCtrl::onResize()
{
    const int height = XScrData::GetScreenData()->screenHeight;
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + height;
    // Both conditions guard the divisions below: a zero height, or a screen lower than one item,
    // would divide by zero.
    if (nItemHeight > 0 && height >= nItemHeight) {
        // Stretches the items so that whole ones fill the column. With 768 pixels and items of
        // 108, seven fit and each becomes 109 high, leaving 5 pixels over instead of 12.
        const int fitted = height / (height / nItemHeight);
        for (XUnitInfoCtrlItem* item : pItems)
            if (item)
                item->rect.bottom = item->rect.top + fitted;
    }
    if (pList) {
        pList->rect.bottom = pList->rect.top + height;
        // Called after the items and the list have their new heights.
        pList->CreateChilds();
    }
    return 0;
}

int XSelectNewUnitCtrl::onDraw()
{
    // A height below 1 would make step 0 and the loop endless.
    if (pBackground && pBackground->GetHeight() >= 1.0f) {
        const int step = int(pBackground->GetHeight());
        for (int y = rect.top; y < rect.bottom; y += step)
            pBackground->Draw(float(rect.left), float(y));
    }
    return XWin::onDraw();
}

int XSelectNewUnitCtrl::onLeftButtonDown(XPoint*)
{
    return 0;
}

int XSelectNewUnitCtrl::onMouseWheel(XPoint* pos)
{
    // Passes the wheel on to the list, so it scrolls when the event reaches the column itself.
    return pList ? pList->onMouseWheel(pos) : 0;
}

int XSelectNewUnitCtrl::Run()
{
    return XWin::Run();
}

int XSelectNewUnitCtrl::isCanPurchase(UNIT_TYPE type)
{
    const UNIT* unit = XUnit::Get(type);
    // Looks only at the money, which is as fresh as the last UpdateInfo; a cost equal to it is
    // still affordable.
    return unit && nMoney >= unit->cost ? 1 : 0;
}

void XSelectNewUnitCtrl::UpdateInfo(GAME_PHASE, unsigned countryIndex)
{
    XGameData* game = currentGame();
    const XCountry* country = game ? game->GetCountry(int(countryIndex)) : nullptr;
    // For an unknown country the old money and greying stay as they were.
    if (!country)
        return;
    // Uses the game's own phase; the phase argument is ignored. In a phase not listed here nMoney
    // keeps its last value.
    switch (game->game_phase) {
    case GPH_GUERILLA: nMoney = country->am.amGuerilla; break;
    case GPH_DISCLOSE: nMoney = country->am.amDisclosure; break;
    case GPH_DEPLOYMENT: nMoney = country->nBank; break;
    default: break;
    }
    for (XUnitInfoCtrlItem* item : pItems) {
        if (!item)
            continue;
        const UNIT* unit = XUnit::Get(item->GetType());
        // With show false this only asks, so going through all types does not change the one to be
        // placed.
        const bool placeable = ChangeUnit(unit, false) != 0;
        // Both answers must be yes. With 50 in the bank, a type costing 60 is greyed even where it
        // may be placed.
        item->bUnavailable = !(placeable && isCanPurchase(item->GetType()));
    }
}

void XSelectNewUnitCtrl::SelectCountry(GAME_PHASE phase, unsigned countryIndex)
{
    // Runs before SelectUnit so that money and greying already belong to the new country when the
    // game is told of the type.
    UpdateInfo(phase, countryIndex);
    nCountry = countryIndex;
    if (!pSelectedUnit) {
        QV_assert_failed("selected_unit", __FILE__, __LINE__);
        return;
    }
    // The type is selected again even if it has just become unavailable; SelectUnit does not test
    // for that, and the game's answer is not used here.
    SelectUnit(pSelectedUnit->type);
}

int XSelectNewUnitCtrl::SelectUnit(UNIT_TYPE type)
{
    XUnitInfoCtrlItem* item = GetItem(type);
    if (!item) {
        QV_assert_failed("items[ut]", __FILE__, __LINE__);
        return 0;
    }
    // Must come before ut_selected is overwritten, or the new item would be reset and the old one
    // left in its hover or pressed state.
    if (XUnitInfoCtrlItem* previous = GetItem(XUnitInfoCtrlItem::ut_selected))
        previous->nMouseState = XUnitInfoCtrlItem::MOUSE_IDLE;
    pSelectedUnit = XUnit::Get(type);
    XUnitInfoCtrlItem::ut_selected = type;
    // The selection has already moved at this point and stays moved whatever the game answers.
    return ChangeUnit(pSelectedUnit, true);
}

int XSelectNewUnitCtrl::onSelectItem(UNIT_TYPE type)
{
    return SelectUnit(type);
}

} // namespace Windows
