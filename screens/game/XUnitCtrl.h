#pragma once
// The right panel's unit card: five numbers with their icons, the name and
// the icon of the unit under the cursor, of the selected unit or of the
// selected aircraft.

#include "game/rules/RulesTypes.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XIcon;
class XTextCtrl;
class XTextCtrlEx;
class XUnit;

class XUnitInfoCtrl : public XWin {
public:
    // The size of the card's backdrop.
    static constexpr int WIDTH = 122, HEIGHT = 108;
    static constexpr int ROWS = 5;
    static constexpr int ICON_X = 7, TEXT_X = 32;
    static constexpr unsigned long TEXT_COLOUR = 0x800000;
    // The name, its lines centred under the picture's window, clear of the
    // numbers (lines are measured wider than the small font draws them).
    static constexpr int NAME_X = 34, NAME_Y = 79, NAME_W = 88, NAME_H = 29;
    static constexpr int PICTURE_X = 50, PICTURE_Y = 13;

    XUnitInfoCtrl();
    ~XUnitInfoCtrl() override;

    const char* GetWindowClassName() override { return "XUnitInfoCtrl"; }
    int onDraw() override;

    // Rows 1 to 4; the type's cost, name and icon unless type is the
    // no-unit type.
    void SetupInfo(int hitPoints, int movement, int damage, int range, UNIT_TYPE type);

    // The value text of row 0..4.
    const char* GetValue(int row) const;
    const char* GetName() const { return szName; }
    enComplexSprite* GetPicture() const { return pPicture; }

    XTextCtrl* pValue[ROWS] = {};
    XTextCtrlEx* pName = nullptr;
    XIcon* pIcon[ROWS] = {};
    enComplexSprite* pPicture = nullptr;
    enComplexSprite* pBackground = nullptr;

private:
    void setValue(int row, int value);
    char szName[64] = {};
};

class XUnitCtrl : public XWin {
public:
    static constexpr int INFO_X = 4, INFO_Y = 0;

    XUnitCtrl();
    ~XUnitCtrl() override;

    const char* GetWindowClassName() override { return "XUnitCtrl"; }

    // A unit's numbers; with null the selected aircraft's; without either
    // nothing changes.
    void Setup(XUnit* unit);
    XUnitInfoCtrl* GetInfo() const { return pInfo; }

    XUnitInfoCtrl* pInfo = nullptr;
};

} // namespace Windows
