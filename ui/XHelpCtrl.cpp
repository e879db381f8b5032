/*
 * Shows one page at a time beside a chapter menu: on1 to on3 lay a chapter of the markup out in
 * view through ChangeChapter, while on4 empties the view and puts the unit card over the page. The
 * view and the card are added as kept windows, so this class must remove and invalidate them
 * itself. A non-null unitCard means that the units page is open, and ChangeChapter takes it down
 * before filling the view.
 */
#include "ui/XHelpCtrl.h"

#include "engine/core/render/enComplexSprite.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XScrollBar.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

XHelpCtrl::UnitCardMaker XHelpCtrl::makeUnitCard = nullptr;

XHelpCtrl::XHelpCtrl(const char* textOrFile, TEXT_PROC_MODE mode)
{
    rect = {0, 0, WIDTH, HEIGHT};
    // Centres the window first, since the children below are placed from rect.
    onResize();

    view = new XMultiLineCtrl(VIEW_W, VIEW_H);
    Add(view, true);
    view->MoveTo(rect.left + VIEW_X, rect.top + VIEW_Y);

    menu = new XUniversalMenu(MT_BARE);
    Add(menu);
    menu->MoveTo(rect.left + MENU_X, rect.top + MENU_Y);

    markup = new XTextProc(textOrFile, mode);
    FillChapters();
    // Needs view and markup, so it comes after both are made.
    ChangeChapter("Controls");

    pLeft = CreateAlphaSprite("Help_background_left.tga");
    pRight = CreateAlphaSprite("Help_background_right.tga");

    okButton = new XLocalButton(Functor0<int>(this, &XHelpCtrl::onClose), "mt_OK");
    Add(okButton);
    okButton->MoveTo(rect.left + OK_X, rect.top + OK_Y);
}

XHelpCtrl::~XHelpCtrl()
{
    // The view and the card are kept: they go with the viewer.
    for (XWin* kept : {static_cast<XWin*>(view), unitCard}) {
        if (!kept)
            continue;
        // Each step has its own test, so a window already taken out of its parent or already
        // invalid does not go through it twice.
        if (kept->parent)
            kept->Remove();
        if (kept->isValid)
            kept->Invalidate();
    }
    delete markup;
    SAFE_RELEASE(pLeft);
    SAFE_RELEASE(pRight);
}

void XHelpCtrl::FillChapters()
{
    menu->AddButton(Functor0<int>(this, &XHelpCtrl::on1), "hm_controls");
    menu->AddButton(Functor0<int>(this, &XHelpCtrl::on2), "hm_rules");
    menu->AddButton(Functor0<int>(this, &XHelpCtrl::on3), "hm_tips");
    menu->AddButton(Functor0<int>(this, &XHelpCtrl::on4), "hm_units");
}

void XHelpCtrl::removeUnitCard()
{
    if (!unitCard)
        return;
    XWin* card = unitCard;
    // Cleared before the window is taken down, so code reached from Remove or Invalidate finds no
    // card.
    unitCard = nullptr;
    if (card->parent)
        card->Remove();
    if (card->isValid)
        card->Invalidate();
}

void XHelpCtrl::ChangeChapter(const char* name)
{
    XSmartLog::WriteDebug("%s", name ? name : "");
    XSmartLog::WriteDebug("!!!!NEW CHAPTER!!!!");
    removeUnitCard();
    view->KillAllItems();
    view->NewLine();
    view->UpdateMLView();
    markup->ParseData(name, view);
    view->SetFirstVisible(0);
    if (XScrollBar* bar = view->GetScrollBar()) {
        // Set up after ParseData because the figure comes from the finished line count: 40 lines
        // give 39.
        bar->SetupScrollBar(view->GetCount() - 1, 0, 1);
        bar->onPressedFirst();
    }
    view->UpdateMLView();
}

int XHelpCtrl::on1()
{
    ChangeChapter("Controls");
    return 0;
}

int XHelpCtrl::on2()
{
    ChangeChapter("Rules");
    return 0;
}

int XHelpCtrl::on3()
{
    ChangeChapter("TIPS");
    return 0;
}

int XHelpCtrl::on4()
{
    // Pressing the button again keeps the open card instead of making a second one.
    if (unitCard)
        return 0;
    view->KillAllItems();
    view->NewLine();
    view->UpdateMLView();
    if (!makeUnitCard)
        return 0;
    // The maker hands over one reference, which removeUnitCard or the destructor gives up later.
    unitCard = makeUnitCard();
    if (!unitCard)
        return 0;
    Add(unitCard, true);
    unitCard->MoveTo(rect.left + CARD_X, rect.top + CARD_Y);
    return 0;
}

int XHelpCtrl::onClose()
{
    BreakLoop();
    return 0;
}

int XHelpCtrl::onDraw()
{
    if (pLeft)
        pLeft->Draw(float(rect.left), float(rect.top));
    // The right picture starts at 512 and covers the remaining 256 of the 768 pixels.
    if (pRight)
        pRight->Draw(float(rect.left + 512), float(rect.top));
    return XDialog::onDraw();
}

int XHelpCtrl::onAnyKeyDown()
{
    // Esc leaves; every other key stops here.
    if (isKeyDown(KEY_ESCAPE))
        BreakLoop();
    return 0;
}

int XHelpCtrl::onGetFocus()
{
    if (menu)
        ChangeFocus(menu);
    return 1;
}

int XHelpCtrl::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    // On a 1024 x 768 screen both offsets come to 128.
    MoveTo((screen->screenWidth - WIDTH) / 2, (screen->screenHeight - HEIGHT) / 2);
    return 0;
}

} // namespace Windows
