/*
 * Keeps the shared table of button layouts and turns mouse events into clicks for buttons built
 * from it. A press sets the pressed state, arms the button and notes the frame time;
 * onLeftButtonUp clicks for a release over the button, and Run, polled apart from the events,
 * catches one after the mouse has left. Both paths clear the armed flag before calling onClick, so
 * one release gives one click. BaseInit has to run before the first button is made, since the
 * constructor looks its key up in the table.
 */
#include "ui/XLocalButton.h"

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

XQuickHash<BUTTON_LOCAL_INFO> button_hash_table;

namespace {

// The left button went up in this frame.
bool leftWentUp()
{
    enEngine* engine = enEngine::theEngine;
    return engine && engine->pInput && engine->pInput->Mouse.isReleased(0);
}

} // namespace

void XLocalButton::BaseInit()
{
    // The log comes first because failed lookups in the table are written to it.
    XSmartLog::Init();
    button_hash_table.Restore(".\\local\\buttons.txt");
}

void XLocalButton::GetInfoForKey(const char* key, BUTTON_LOCAL_INFO* out)
{
    XQuickHash<BUTTON_LOCAL_INFO>::iterator it;
    if (!button_hash_table.FindHR(key, it)) {
        XSmartLog::WriteError("Record for '%s' key not found!", key);
        QV_assert_failed("0", __FILE__, __LINE__);
        return;
    }
    *out = it->record;
}

XLocalButton::XLocalButton(Functor0<int> click, const char* key)
    : onClick(std::move(click))
{
    // Zeroed so that a missing key gives a button of size 0 with empty picture names.
    BUTTON_LOCAL_INFO info{};
    GetInfoForKey(key, &info);
    rect = {0, 0, info.w, info.h};
    x = info.x;
    y = info.y;
    normal = CreateAlphaSprite(info.normal);
    over = CreateAlphaSprite(info.over);
    pressed = CreateAlphaSprite(info.pressed);
    if (info.disabled[0])
        disabled = CreateAlphaSprite(info.disabled);
    if (info.focused[0])
        focusedPicture = CreateAlphaSprite(info.focused);
}

XLocalButton::~XLocalButton()
{
    SAFE_RELEASE(normal);
    SAFE_RELEASE(pressed);
    SAFE_RELEASE(over);
    SAFE_RELEASE(disabled);
    SAFE_RELEASE(focusedPicture);
}

XLocalButton* XLocalButton::Create(Functor0<int> click, const char* key, XWin* parent, bool keep)
{
    auto* button = new XLocalButton(std::move(click), key);
    if (parent) {
        parent->Add(button, keep);
        // The record's position is relative: a parent at (100, 50) and a record at (10, 20) put
        // the button at (110, 70).
        button->MoveTo(parent->rect.left + button->x, parent->rect.top + button->y);
    }
    return button;
}

enComplexSprite* XLocalButton::CurrentPicture() const
{
    // Focus is asked before the state, so a focused button looks the same pressed or not.
    if (isFocused())
        return focusedPicture;
    switch (nState) {
    case STATE_NORMAL:
        return normal;
    case STATE_OVER:
        return over;
    case STATE_PRESSED:
        return pressed;
    case STATE_DISABLED:
        return disabled;
    default:
        return nullptr;
    }
}

int XLocalButton::onDraw()
{
    if (enComplexSprite* picture = CurrentPicture())
        picture->Draw(float(rect.left), float(rect.top));
    return 0;
}

int XLocalButton::onMouseIn()
{
    // Coming back disarms the press and leaves the state at over, so letting go now does not
    // click.
    bArmed = 0;
    if (nState != STATE_DISABLED)
        nState = STATE_OVER;
    return 0;
}

int XLocalButton::onMouseOut()
{
    if (nState == STATE_PRESSED)
        bArmed = 1;
    if (nState != STATE_DISABLED)
        nState = STATE_NORMAL;
    return 0;
}

int XLocalButton::onLeftButtonDown(XPoint*)
{
    if (nState == STATE_DISABLED || leftWentUp())
        return 0;
    nState = STATE_PRESSED;
    bArmed = 1;
    fPressTime = enTimer::m_lastFrameTime;
    return 1;
}

int XLocalButton::onLeftButtonUp(XPoint*)
{
    if (nState == STATE_PRESSED) {
        // The callback may drop the button's owner; this reference keeps the members valid for the
        // writes after it.
        XPtr<XWin> keep = this;
        bClickedOver = 1;
        bArmed = 0;
        // Moves the press out of the armed time: pressed at 10.0 and released at 10.2, it counts
        // as 2.2 seconds old for Run.
        fPressTime -= 2.0f;
        onClick();
        bClickedOver = 0;
    }
    if (nState != STATE_DISABLED)
        nState = STATE_OVER;
    return 1;
}

int XLocalButton::Run()
{
    const bool inTime = enTimer::m_lastFrameTime - fPressTime < ARMED_TIME;
    if (bArmed && inTime && leftWentUp() && nState != STATE_DISABLED) {
        XPtr<XWin> keep = this;
        // Normal before the callback, so an onLeftButtonUp for the same release finds no pressed
        // state and does not click again.
        nState = STATE_NORMAL;
        bArmed = 0;
        bClickedOver = 0;
        onClick();
    } else if (!inTime || !bArmed) {
        bArmed = 0;
    }
    return 0;
}

} // namespace Windows
