/*
 * Runs a dialog with one name field per side and two buttons. The constructor settles which side
 * is asked and whether the other field is filled and locked. Button presses and the Enter and
 * Escape keys end alike in onStart or onBack, which set nResult and then break the modal loop. The
 * names stay in the fields, so the caller must read them while the dialog still exists.
 */
#include "screens/game/XHotSeatNameInput.h"

#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "ui/XEditCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;
const int FIELD_WIDTH = 150;
const int FIELD_W = 142, FIELD_H = 20;
const int FIELD_Y = 153;
const int ALIENS_FIELD_X = 70, HUMANS_FIELD_X = 255;
const int BUTTON_Y = 205;
const int START_X = 130, BACK_X = 270;

// Positions are absolute: the offset is added to the parent's current corner, so the parent's rect
// must be set before a field is made.
XTextInputCtrl* MakeField(XWin* parent, int x, int y)
{
    auto* field = new XTextInputCtrl(XHotSeatNameInput::NAME_LENGTH, FIELD_WIDTH);
    parent->Add(field);
    field->rect = {0, 0, FIELD_W, FIELD_H};
    field->MoveTo(parent->rect.left + x, parent->rect.top + y);
    return field;
}

} // namespace

XHotSeatNameInput::XHotSeatNameInput(int side, const char* otherName)
    : nSide(side == SIDE_ALIENS ? SIDE_ALIENS : SIDE_HUMANS)
{
    rect = {0, 0, WIDTH, HEIGHT};
    // With the other side's name given it names a replay's players: its
    // title and button say so.
    const bool forReplay = otherName != nullptr;
    pBack = CreateAlphaSprite(forReplay ? "replay_names_background.tga" : "hot_seat_background.tga");
    pAliensName = MakeField(this, ALIENS_FIELD_X, FIELD_Y);
    pHumansName = MakeField(this, HUMANS_FIELD_X, FIELD_Y);
    if (otherName) {
        // The locked field is the one opposite nSide: when the aliens are asked, otherName goes
        // into the humans' field.
        XTextInputCtrl* other = nSide == SIDE_ALIENS ? pHumansName : pAliensName;
        other->SetText(otherName);
        other->bEditable = false;
    }
    auto* start = new XLocalButton(Functor0<int>(this, &XHotSeatNameInput::onStart), forReplay ? "mb_save" : "mb_start");
    Add(start);
    start->MoveTo(rect.left + START_X, rect.top + BUTTON_Y);
    auto* back = new XLocalButton(Functor0<int>(this, &XHotSeatNameInput::onBack), "mb_back");
    Add(back);
    back->MoveTo(rect.left + BACK_X, rect.top + BUTTON_Y);
    Centre();
    ChangeFocus(Asked());
}

XHotSeatNameInput::~XHotSeatNameInput()
{
    SAFE_RELEASE(pBack);
}

XTextInputCtrl* XHotSeatNameInput::Asked() const
{
    return nSide == SIDE_ALIENS ? pAliensName : pHumansName;
}

const char* XHotSeatNameInput::GetName() const
{
    return Asked()->GetText();
}

const char* XHotSeatNameInput::GetAliensName() const
{
    return pAliensName->GetText();
}

const char* XHotSeatNameInput::GetHumansName() const
{
    return pHumansName->GetText();
}

void XHotSeatNameInput::Centre()
{
    const XScrData* screen = XScrData::GetScreenData();
    // On a 1024 by 768 screen this gives (1024 - 512) / 2 = 256 and (768 - 300) / 2 = 234.
    MoveTo((screen->screenWidth - WIDTH) / 2, (screen->screenHeight - HEIGHT) / 2);
}

int XHotSeatNameInput::onDraw()
{
    // The background goes first, so that what the base class draws lies over it.
    if (pBack)
        pBack->Draw(static_cast<float>(rect.left), static_cast<float>(rect.top));
    return XDialog::onDraw();
}

int XHotSeatNameInput::onAnyKeyDown()
{
    if (isKeyDown(KEY_ENTER))
        onStart();
    else if (isKeyDown(KEY_ESCAPE))
        onBack();
    return 0;
}

int XHotSeatNameInput::onGetFocus()
{
    ChangeFocus(Asked());
    return 1;
}

int XHotSeatNameInput::onResize()
{
    Centre();
    return 0;
}

int XHotSeatNameInput::onStart()
{
    // An empty field takes the focus and the loop goes on with nResult untouched. When both are
    // empty the aliens' field is asked first. Length alone is tested, so a name of blanks passes.
    if (pAliensName->GetTextLength() == 0) {
        ChangeFocus(pAliensName);
        return 0;
    }
    if (pHumansName->GetTextLength() == 0) {
        ChangeFocus(pHumansName);
        return 0;
    }
    nResult = 0;
    BreakLoop();
    return 0;
}

int XHotSeatNameInput::onBack()
{
    nResult = 1;
    BreakLoop();
    return 0;
}

} // namespace Windows
