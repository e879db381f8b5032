#pragma once
// The picture push button, laid out from the button table. It clicks when
// the left button goes up over it after a press, or anywhere within half a
// second of the press after the mouse left it.

#include "include/Functor.h"
#include "include/XQuickHash.h"
#include "ui/LocalInfo.h"
#include "ui/XWin.h"

namespace Windows {

class XLocalButton : public XWin {
public:
    enum { STATE_NORMAL = 0, STATE_OVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };
    // Seconds after a press within which letting go off the button clicks.
    static constexpr float ARMED_TIME = 0.5f;

    // Built at (0, 0) with the record's size; a missing key leaves an
    // empty record (logged and asserted).
    XLocalButton(Functor0<int> onClick, const char* key);
    ~XLocalButton() override;
    // Makes the button, adds it to parent and moves it to the parent's
    // corner plus the record's (x, y).
    static XLocalButton* Create(Functor0<int> onClick, const char* key, XWin* parent, bool keep);

    // Starts the game's log and loads the button table.
    static void BaseInit();
    // Copies the record of key into out; a missing key is logged and
    // asserted, and out stays as it was.
    static void GetInfoForKey(const char* key, BUTTON_LOCAL_INFO* out);

    const char* GetWindowClassName() override { return "XLocalButton"; }
    int onDraw() override;
    int onMouseIn() override;
    int onMouseOut() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onLeftButtonUp(XPoint* pos) override;
    int Run() override;

    // The picture drawn now (by focus and state); null draws nothing.
    enComplexSprite* CurrentPicture() const;

    enComplexSprite* normal = nullptr;
    enComplexSprite* pressed = nullptr;
    enComplexSprite* over = nullptr;
    enComplexSprite* disabled = nullptr;
    enComplexSprite* focusedPicture = nullptr;
    int bClickedOver = 0;
    int x = 0, y = 0;
    float fPressTime = 0.0f;
    int bArmed = 0;
    // 0 normal, 1 mouse over, 2 pressed, 3 disabled (set by owners).
    int nState = STATE_NORMAL;
    Functor0<int> onClick;
};

// The button layouts, loaded by XLocalButton::BaseInit.
extern XQuickHash<BUTTON_LOCAL_INFO> button_hash_table;

} // namespace Windows
