/*
 * Puts the main menu in the lower right corner of the screen and turns its buttons into a new
 * window, a modal dialog or the end of the program. An entry that leads to another window adds it
 * to the menu's parent, or to the front end's game window without a parent, and takes the menu
 * out. Settings and credits run modally and leave the menu in place. Loading and replaying ask for
 * a file first; a cancelled choice only gives the focus back to the buttons. When the load or
 * replay itself fails, a fresh menu is added, as the old one has already been removed.
 */
#include "screens/frontend/XFirstMenu.h"

#include <algorithm>
#include <cstring>

#include "Shared/Elements/UserFolders.h"
#include "engine/core/framework/enEngine.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "screens/frontend/XCredits.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XDialog.h"
#include "ui/XEditCtrl.h"
#include "ui/XFileDialog.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

const char* const XCopyright::BUILT_IN_SITE = "www.korvane.org";

namespace {

const unsigned long NOTICE_COLOUR = 0xE0A01C;
const unsigned long LINK_HOVER = 0xFF0000FF;
// Also the height of the strip: the notice's rectangle runs from here to the lower edge of the
// screen.
const int NOTICE_ABOVE_BOTTOM = 13;
const int BUILT_IN_SHIFT = 36;

// A missing text and an empty one both give the built-in address. The link's text and the shift in
// onResize both come from here, so they agree.
const char* siteText()
{
    const char* text = XWin::TestString("game_site");
    return text && *text ? text : XCopyright::BUILT_IN_SITE;
}

// Opens the file and closes it again just to learn whether that works; a null or empty path counts
// as unreadable.
bool canRead(const char* path)
{
    XFileStream file;
    if (!path || !*path || !file.Open(path, XFS_READ))
        return false;
    file.Close();
    return true;
}

} // namespace

XCopyright::XCopyright()
{
    const char* notice = TestString("fe_copyright");
    pNotice = new XTextCtrl(notice ? notice : "", NOTICE_COLOUR, XWin::font10);
    Add(pNotice);
    pLink = new XHyperLink(siteText(), XWin::font10, NOTICE_COLOUR, LINK_HOVER);
    Add(pLink);
    // Has to come after both children are made, since onResize uses them without a null test.
    onResize();
}

XCopyright::~XCopyright() = default;

int XCopyright::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    rect = {0, screen->screenHeight - NOTICE_ABOVE_BOTTOM, screen->screenWidth, screen->screenHeight};
    pNotice->MoveTo(4, screen->screenHeight - NOTICE_ABOVE_BOTTOM);
    const char* text = siteText();
    // Aligned to the right with 4 pixels to spare: on a screen 1024 wide, a link 100 wide starts
    // at 920, or at 884 with the built-in address.
    int x = screen->screenWidth - pLink->rect.Width() - 4;
    if (std::strcmp(text, BUILT_IN_SITE) == 0)
        x -= BUILT_IN_SHIFT;
    pLink->MoveTo(x, screen->screenHeight - NOTICE_ABOVE_BOTTOM);
    return 0;
}

XFirstMenu::XFirstMenu()
{
    auto* logo = new XOurLogo();
    Add(logo);
    logo->MoveTo(rect.left, rect.top);
    pMenu = new XUniversalMenu(MT_TALL_HEADING);
    Add(pMenu);
    pMenu->MoveTo(rect.left, rect.top);
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onSingle), "mm_single");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onHotSeat), "mm_hotseat");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onMulti), "mm_multi");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onLoadGame), "mm_load");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onReplay), "mm_replay");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onOptions), "mm_options");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onCredits), "mm_credits");
    pMenu->AddButton(Functor0<int>(this, &XFirstMenu::onExit), "mm_exit");
    // The button column of this toolkit is wider than the menu's own width.
    rect.right = rect.left + std::max(WIDTH, pMenu->rect.Width());
    // The buttons start at the top of the rectangle, so the extra 30 pixels are left below them.
    rect.bottom = rect.top + pMenu->rect.Height() + 30;
    // pCopyright is still null during this call, which is why onResize tests it; the notice places
    // itself in its own constructor.
    onResize();
    focusButtons();
    pCopyright = new XCopyright();
    Add(pCopyright);
}

XFirstMenu::~XFirstMenu() = default;

int XFirstMenu::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    if (pCopyright)
        pCopyright->onResize();
    return 0;
}

void XFirstMenu::focusButtons()
{
    XWin::ChangeFocus(pMenu);
}

void XFirstMenu::switchTo(XWin* next)
{
    // Holds a reference across Remove, so that the menu is not destroyed while its own method is
    // still running.
    XPtr<XWin> self(this);
    if (XWin* window = parent ? parent.get() : XFrontEnd::GameWindow())
        window->Add(next, false);
    Remove();
}

int XFirstMenu::onSingle()
{
    switchTo(new XTrainWithAIMenu());
    return 0;
}

int XFirstMenu::onHotSeat()
{
    switchTo(new XHotSeatMenu());
    return 0;
}

int XFirstMenu::onMulti()
{
    switchTo(new XSelectPlayerDialog());
    return 0;
}

int XFirstMenu::onLoadGame()
{
    XPtr<XWin> self(this);
    XPtr<XFileDialog> dialog(new XFileDialog("*.*", SavedGamesFolder().c_str(), 37));
    dialog->DoModal(false);
    // Room for the longest folder, the longest name and the closing zero.
    char file[XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 1] = {};
    if (dialog->nResult != 0 || !dialog->GetSelectedFileName(file, sizeof file)) {
        focusButtons();
    } else {
        enVuzazuProfile::WriteInt("misc", "menu2", 1);
        // Looked up before Remove, while the menu still has its parent; the fallback menu below
        // needs the window afterwards.
        XWin* window = parent ? parent.get() : XFrontEnd::GameWindow();
        Remove();
        if (!XTrainWithAIMenu::onLoadGame(file) && window)
            window->Add(new XFirstMenu(), false);
    }
    dialog->Invalidate();
    return 0;
}

int XFirstMenu::onReplay()
{
    XPtr<XWin> self(this);
    XPtr<XFileDialog> dialog(new XFileDialog("*.*", ReplaysFolder().c_str(), 21));
    dialog->DoModal(false);
    char file[XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 1] = {};
    const bool chosen = dialog->nResult == 0 && dialog->GetSelectedFileName(file, sizeof file);
    // Tested while the menu is still in place, so an unreadable file costs no more than a
    // cancelled dialog.
    if (!chosen || !canRead(file)) {
        focusButtons();
    } else {
        XWin* window = parent ? parent.get() : XFrontEnd::GameWindow();
        Remove();
        XPtr<XGameMain> game(new XGameMain());
        // The replay is set up before the controller joins the window, so a refused one was never
        // added and only has to be invalidated.
        if (game->ShowReplay(file)) {
            if (window)
                window->Add(game.get(), false);
            XWin::ChangeFocus(game.get());
        } else {
            // Refused (its message was shown): back to this menu, the
            // demo battle behind it again once the controller (which takes
            // the view's map with it) is gone.
            game->Invalidate();
            game = nullptr;
            if (X3DViewport::World && !X3DViewport::World->isMenuDemoRunning())
                X3DViewport::World->beginMenuDemoMode();
            if (window)
                window->Add(new XFirstMenu(), false);
        }
    }
    dialog->Invalidate();
    return 0;
}

int XFirstMenu::onOptions()
{
    XPtr<XSettingsDialog> dialog(new XSettingsDialog());
    dialog->DoModal(true);
    return 0;
}

int XFirstMenu::onCredits()
{
    XPtr<XCredits> dialog(new XCredits());
    dialog->DoModal(true);
    return 0;
}

int XFirstMenu::onExit()
{
    // The menu goes first, then the engine is told; without an engine only the removal happens.
    Remove();
    if (enEngine::theEngine)
        enEngine::theEngine->quitRequested();
    return 0;
}

} // namespace Windows
