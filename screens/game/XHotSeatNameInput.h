#pragma once
// Asks for player names: when a replay of a game against the computer is
// written and no name is known (the computer's side filled and locked, the
// player's side to type in), and at the start of a hot-seat game (both
// fields empty and open, the first one asked). The result is 0 for start
// (both names given) and 1 for back.

#include "ui/XDialog.h"

namespace Windows {

class XTextInputCtrl;

class XHotSeatNameInput : public XDialog {
public:
    static const int WIDTH = 512, HEIGHT = 300;
    static const int NAME_LENGTH = 20;
    static const int SIDE_ALIENS = 1, SIDE_HUMANS = 2;

    // side: the slot being asked (SIDE_ALIENS or SIDE_HUMANS); the other
    // slot shows otherName and cannot be edited, and the dialog is titled
    // for a replay with a "Save" button. Without otherName both slots
    // start empty and can be edited (a hot-seat start).
    XHotSeatNameInput(int side, const char* otherName);
    ~XHotSeatNameInput() override;

    const char* GetWindowClassName() override { return "XHotSeatNameInput"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    int onStart();
    int onBack();
    // The name typed for the asked side.
    const char* GetName() const;
    // The names typed for the aliens' and the humans' side.
    const char* GetAliensName() const;
    const char* GetHumansName() const;

    enComplexSprite* pBack = nullptr;
    int nSide = SIDE_HUMANS;
    XTextInputCtrl* pAliensName = nullptr;
    XTextInputCtrl* pHumansName = nullptr;

private:
    XTextInputCtrl* Asked() const;
    void Centre();
};

} // namespace Windows
