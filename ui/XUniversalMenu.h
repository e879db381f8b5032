#pragma once
// The vertical button menu behind every menu screen, with optional frame
// pictures above, between and below its items; and the logo window of the
// main menu.

#include <list>

#include "include/Functor.h"
#include "ui/XCtrlItem.h"
#include "ui/XItems.h"

namespace Windows {

class enComplexSprite;

enum MENU_TYPE {
    MT_BARE = 0,
    MT_TALL_HEADING = 1,
    MT_SHORT_HEADING = 2,
};

// One row of the menus' layout table; a null picture is not drawn.
struct MENU_DATA {
    int width;
    int topHeight;  // where the middle pictures begin
    const char* top;
    int bottomHeight;
    const char* bottom;
    const char* middle;  // one per item after the first
    int firstItemTop;    // from the menu's top
    int itemsLeft;       // from the menu's left
};
extern const MENU_DATA menu_data[3];

// A button added with a handler of its own.
struct MENU_REC {
    unsigned id;
    Functor0<int> handler;
};

class XUniversalMenu : public XSimpleContainer {
public:
    static const int KEY_UP = 200;
    static const int KEY_DOWN = 208;
    static const int KEY_RETURN = 28;
    static const int KEY_SPACE = 57;
    static const int KEY_LEFT_ALT = 56;
    static const int KEY_RIGHT_ALT = 184;

    explicit XUniversalMenu(MENU_TYPE type);
    ~XUniversalMenu() override;

    const char* GetWindowClassName() override { return "XUniversalMenu"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pt) override;
    int onLeftButtonUp(XPoint* pt) override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onLostFocus() override;
    int Run() override;
    int onItemSelected(XCtrlItem* item) override;
    int onItemActivated(XCtrlItem* item) override;

    // A picture item of the button record key, bound to handler.
    void AddButton(Functor0<int> handler, const char* key);
    // A text item on the blank record; handler becomes the menu's default
    // handler.
    void AddButton(const char* text, Functor1<int, XCtrlItem*> handler);
    void AddMenuItem(XCtrlItem* item);

    enComplexSprite* pTop = nullptr;
    enComplexSprite* pBottom = nullptr;
    std::list<enComplexSprite*> lstMiddle;
    std::list<MENU_REC> lstRecords;
    MENU_TYPE nType;
    Functor1<int, XCtrlItem*> defaultHandler;

    // The key repeat clock, shared by every menu (seconds).
    static float unit_menu_time;
};

// Draws the logo picture in the lower left corner of the screen.
class XOurLogo : public XWin {
public:
    XOurLogo();
    ~XOurLogo() override;

    const char* GetWindowClassName() override { return "XOurLogo"; }
    int onDraw() override;

    enComplexSprite* pLogo = nullptr;
};

} // namespace Windows
