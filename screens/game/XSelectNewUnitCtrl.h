#pragma once
// The purchase list: a column of unit types along the screen's edge from
// which the player buys in the guerilla, disclosure and deployment phases.
// Types the buying country cannot have now are greyed out.

#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/Functor.h"
#include "ui/XCtrlItem.h"

namespace Windows {

class enComplexSprite;
class enString;
class XIcon;
class XSimpleListCtrl;
class XTextCtrlEx;
struct UNIT;

struct UNIT_SORT {
    int type;
    int hp;
    int cost;
    int ability;
};

// One type of the list with its numbers.
class XUnitInfoCtrlItem : public XCtrlItem {
public:
    static constexpr int WIDTH = 122, HEIGHT = 108;
    static constexpr int ROWS = 5;
    static constexpr unsigned long VALUE_COLOUR = 0xFF800000;
    enum { MOUSE_IDLE = 0, MOUSE_PRESSED = 1, MOUSE_OVER = 2 };

    XUnitInfoCtrlItem(UNIT_TYPE type, Functor1<int, UNIT_TYPE> onSelect,
                      Functor1<int, UNIT_TYPE> second);
    ~XUnitInfoCtrlItem() override;

    const char* GetWindowClassName() override { return "XUnitInfoCtrlItem"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onLeftButtonUp(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onMouseIn() override;
    int onMouseOut() override;

    // The background drawn now: 0 normal, 1 selected, 2 hovered.
    int Background() const;
    // The value strings' texts, rows 0..4.
    const char* GetValue(int row) const { return szValues[row]; }
    UNIT_TYPE GetType() const { return nType; }
    bool IsUnavailable() const { return bUnavailable; }

    static UNIT_TYPE ut_selected;

    Functor1<int, UNIT_TYPE> onSelectType;
    Functor1<int, UNIT_TYPE> onSecond;
    XIcon* pIcons[ROWS] = {};
    enString* pValues[ROWS] = {};
    enComplexSprite* pPicture = nullptr;
    XTextCtrlEx* pName = nullptr;
    enComplexSprite* pNormal = nullptr;
    enComplexSprite* pSelected = nullptr;
    enComplexSprite* pOver = nullptr;
    enComplexSprite* pUnavailable = nullptr;
    int nMouseState = MOUSE_IDLE;
    bool bUnavailable = false;
    UNIT_TYPE nType = U_LBOT;

private:
    char szValues[ROWS][16] = {};
};

class XSelectNewUnitCtrl : public XWin {
public:
    // The list fills the column.
    static constexpr int WIDTH = 140, LIST_WIDTH = WIDTH;

    XSelectNewUnitCtrl();
    ~XSelectNewUnitCtrl() override;

    const char* GetWindowClassName() override { return "XSelectNewUnitCtrl"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onMouseWheel(XPoint* pos) override;
    int Run() override;
    int onResize() override;

    // Money and availability for a country of the current game.
    void UpdateInfo(GAME_PHASE phase, unsigned countryIndex);
    // UpdateInfo, the country kept, and the selected type selected again.
    void SelectCountry(GAME_PHASE phase, unsigned countryIndex);
    // Selects a type as a click does; the controller's answer.
    int SelectUnit(UNIT_TYPE type);
    int onSelectItem(UNIT_TYPE type);
    int isCanPurchase(UNIT_TYPE type);

    // The offered types of a race in list order: ground types first, then
    // by ability, each group by cost with ties in type order.
    static std::vector<UNIT_SORT> OrderFor(RACE race);

    XUnitInfoCtrlItem* GetItem(UNIT_TYPE type) const;
    unsigned GetCountry() const { return nCountry; }
    int GetMoney() const { return nMoney; }
    int GetCount() const { return nCount; }
    int GetItemHeight() const { return nItemHeight; }
    const UNIT* GetSelectedUnit() const { return pSelectedUnit; }
    XSimpleListCtrl* GetList() const { return pList; }

    XSimpleListCtrl* pList = nullptr;
    enComplexSprite* pBackground = nullptr;
    XUnitInfoCtrlItem* pItems[UNIT_TABLE::COUNT] = {};
    unsigned nCountry = 0;
    int nMoney = 0;
    int nCount = 0;
    int nItemHeight = 0;
    const UNIT* pSelectedUnit = nullptr;
};

} // namespace Windows
