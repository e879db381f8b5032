#pragma once
// The help viewer: a modal 768 x 512 window with a chapter menu on its
// left, a line view of the chosen chapter of its markup on its right, the
// unit encyclopedia as a fourth page, and an OK button.

#include "ui/XDialog.h"
#include "ui/XTextProc.h"

namespace Windows {

class enComplexSprite;
class XLocalButton;
class XMultiLineCtrl;
class XUniversalMenu;

class XHelpCtrl : public XDialog {
public:
    static const int WIDTH = 768, HEIGHT = 512;
    static const int VIEW_W = 387, VIEW_H = 330;
    static const int VIEW_X = 234, VIEW_Y = 80;
    static const int MENU_X = 22, MENU_Y = 80;
    // Below the text view and below the unit page's own buttons.
    static const int OK_X = 370, OK_Y = 458;
    static const int CARD_X = 225, CARD_Y = 50;
    static const int KEY_ESCAPE = 1;

    // Makes the unit page's card (one reference for the caller). The card
    // lives above the toolkit: the game screen installs its maker; without
    // one the units page stays empty.
    typedef XWin* (*UnitCardMaker)();
    static UnitCardMaker makeUnitCard;

    XHelpCtrl(const char* textOrFile, TEXT_PROC_MODE mode);
    ~XHelpCtrl() override;

    const char* GetWindowClassName() override { return "XHelpCtrl"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    // Lays the named chapter out from the view's top.
    void ChangeChapter(const char* name);
    void FillChapters();
    int on1();
    int on2();
    int on3();
    int on4();
    int onClose();

    XMultiLineCtrl* view = nullptr;
    XTextProc* markup = nullptr;
    enComplexSprite* pLeft = nullptr;
    enComplexSprite* pRight = nullptr;
    XUniversalMenu* menu = nullptr;
    XWin* unitCard = nullptr;
    XLocalButton* okButton = nullptr;

private:
    void removeUnitCard();
};

} // namespace Windows
