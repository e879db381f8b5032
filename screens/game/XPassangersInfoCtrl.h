#pragma once
// The passenger panel: a row of cells over a transport, a carrier or a city
// with aircraft, opened at the cursor. The player picks a passenger or an
// aircraft; the choice goes to the controller's selection handler.

#include <list>

#include "game/rules/RulesTypes.h"
#include "include/Functor.h"
#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class XCountry;
class XGameData;
class XUnit;
struct UNIT;

// One cell: a unit type's face and a mark for its state.
class XSelectDesantButton : public XWin {
public:
    static constexpr int EMPTY_FLAG = 0x800;
    static constexpr int RIGHT_FLAG = 0x400;
    static constexpr int INDEX_MASK = 0x7F;
    enum { MOUSE_IDLE = 0, MOUSE_LEFT = 1, MOUSE_OVER = 2, MOUSE_RIGHT = 3 };

    XSelectDesantButton(const UNIT* type, int index, Functor1<int, int> onSelect,
                        Functor1<int, int> onMouseIn, Functor1<int, int> onMouseOut, bool enabled,
                        int state, bool empty);
    ~XSelectDesantButton() override;

    const char* GetWindowClassName() override { return "XSelectDesantButton"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onLeftButtonUp(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onRightButtonUp(XPoint* pos) override;
    int onMouseIn() override;
    int onMouseOut() override;

    // The mark drawn now: 0 "8126.tga", 1 "8127.tga", 2 "8128.tga", -1 none.
    int Mark() const;
    bool IsEmpty() const { return bEmpty; }
    bool IsEnabled() const { return bEnabled; }
    int GetState() const { return nState; }
    int GetIndex() const { return nIndex; }
    const UNIT* GetUnitType() const { return pType; }

    enComplexSprite* pFace = nullptr;
    enComplexSprite* pMarks[3] = {};
    int nMouseState = MOUSE_IDLE;
    Functor1<int, int> onSelect;
    Functor1<int, int> onMouseInHandler;
    Functor1<int, int> onMouseOutHandler;
    const UNIT* pType = nullptr;
    int nIndex = 0;
    bool bEnabled = true;
    int nState = 0;
    bool bEmpty = false;
};

// Made once per game and reused: its owner adds it with keep = true, since
// closing takes it off its parent.
class XPassangersInfoCtrl : public XDialog {
public:
    static constexpr int MIN_CELLS = 3, MAX_CELLS = 5;
    static constexpr int HEIGHT = 105;
    static constexpr int CELL_X = 14, CELL_STEP = 78, CELL_Y = 25;
    static constexpr int GAP = 40;
    static constexpr int BOTTOM_STRIP = 130;
    // Movement points a passenger needs to leave its transport.
    static constexpr int MIN_MP = 10;

    XPassangersInfoCtrl(XGameData* data, Functor1<int, int> onSelect);
    ~XPassangersInfoCtrl() override;

    const char* GetWindowClassName() override { return "XPassangersInfoCtrl"; }
    // Lets the cells go first, while the panel still holds them.
    void Invalidate() override;
    int onDraw() override;
    int onRightButtonDown(XPoint* pos) override;
    int Run() override;

    // Fill the panel for a transport or a city; 1.
    int Show(XUnit* transport);
    int Show(unsigned countryIndex);

    void ClearButtons();
    void ShowButtons();
    // Places the panel for a mouse at (mx, my).
    void PlaceAt(int mx, int my);
    int GetRightLimit(int y) const;
    int GetBottomLimit(int x) const;
    int OnSelectItem(int code);
    int OnUnitMouseIn(int index);
    int OnUnitMouseOut(int index);
    // The unit value behind a cell: an id (1 or more) or an aircraft slot.
    int ValueOf(int index) const;
    // Width for a cells count (3..5).
    static int WidthFor(int cells);
    void SizeSet(int cells);
    // Closes the panel: ends its loop and takes it off its parent.
    void Close();

    const std::list<XSelectDesantButton*>& GetCells() const { return lstCells; }
    int GetCellsCount() const { return nCells; }
    int GetOccupied() const { return nOccupied; }
    bool IsCityMode() const { return bCityMode; }
    bool IsCloseRequested() const { return bClose; }

    std::list<XSelectDesantButton*> lstCells;
    XUnit* pTransport = nullptr;
    int nOccupied = 0;
    bool bCityMode = false;
    bool bUnitInCity = false;
    int nPlanesInCity = 0;
    Functor1<int, int> onSelect;
    int nCells = MIN_CELLS;
    enComplexSprite* pBackground[3] = {};
    bool bClose = false;
    int nPressX = 0, nPressY = 0;
    XCountry* pCountry = nullptr;
    unsigned nCountryIndex = 0;

private:
    void addCell(const UNIT* type, int index, bool enabled, int state, bool empty);
};

} // namespace Windows
