/*
 * Lists the player profiles found on disk in one menu and puts the create, restore and back
 * actions in a second menu below it. The constructor fills the profile menu through
 * ListProfileFolders, places both menus, takes the dialog's own size from them, and only then lets
 * onResize put it into the bottom right corner. The button handlers leave through switchTo, which
 * hands the parent window to the next screen and takes this dialog out. Choosing a profile opens
 * it and sets the logged player name before the lobby is created.
 */
#include "screens/frontend/XSelectPlayerDialog.h"

#include <algorithm>
#include <cstring>

#include "Shared/Elements/FileSearch.h"
#include "Shared/Elements/UserFolders.h"
#include "include/stream.h"
#include "online/XLobbyMenu.h"
#include "screens/frontend/XAccountDialogs.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XPlayerProfile.h"
#include "ui/XCtrlItem.h"
#include "ui/XScrData.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int ACTIONS_OVERLAP = 12;
// The lobby that offers to connect at once.
const int LOBBY_CONNECT = 2;

bool fileExists(const std::string& path)
{
    XFileStream file;
    if (!file.Open(path.c_str(), XFS_READ))
        return false;
    file.Close();
    return true;
}

// The right edge of the rightmost window inside win.
int RightmostEdge(const XWin* win)
{
    // Starts from the left edge, so the window's own width does not count, only what lies inside
    // it. A window at 0 whose menu ends at 235 but holds a button ending at 260 gives 260; one
    // without children gives its left edge.
    int right = win->rect.left;
    for (const XPtr<XWin>& child : win->win_list)
        right = std::max({right, child->rect.right, RightmostEdge(child.get())});
    return right;
}

} // namespace

// Fills two parallel vectors: listed[i] belongs to folders[i]. If the search throws, the entries
// gathered so far stay and the result still tells whether there were any.
bool XSelectPlayerDialog::ListProfileFolders(std::vector<std::string>* folders, std::vector<bool>* listed)
{
    folders->clear();
    listed->clear();
    bool any = false;
    try {
        Quorvel::FileSearch search;
        const std::string profiles = ProfilesFolder();
        search.start((profiles + "/*").c_str());
        Quorvel::FileSearchResult entry{};
        while (search.next(&entry)) {
            if (!entry.isFolder || std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0 ||
                std::strcmp(entry.name, "default") == 0)
                continue;
            // Set for a folder even when it has no "profile.bin"; such a folder is reported but
            // gets no button in FillAvailPlayers.
            any = true;
            folders->push_back(entry.name);
            listed->push_back(fileExists(profiles + "/" + entry.name + "/profile.bin"));
        }
    } catch (const std::exception&) {
        // No profiles' folder: no profiles.
    }
    return any;
}

XSelectPlayerDialog::XSelectPlayerDialog()
{
    pProfiles = new XUniversalMenu(MT_TALL_HEADING);
    Add(pProfiles);
    pProfiles->MoveTo(rect.left, rect.top);
    // Filled before the actions menu is placed, because that placing reads the height of
    // pProfiles.
    const bool any = FillAvailPlayers();
    pActions = new XUniversalMenu(MT_SHORT_HEADING);
    Add(pActions);
    // The actions menu overlaps the lower end of the profile menu: with a profile menu 200 pixels
    // high it starts 188 below the dialog's top.
    pActions->MoveTo(rect.left, rect.top + pProfiles->rect.Height() - ACTIONS_OVERLAP);
    pActions->AddButton(Functor0<int>(this, &XSelectPlayerDialog::onCreateNewPlayer), "igm_createprof");
    pActions->AddButton(Functor0<int>(this, &XSelectPlayerDialog::onRestoreProfile), "igm_restoreprof");
    pActions->AddButton(Functor0<int>(this, &XSelectPlayerDialog::onBack), "mm_back");
    // With no profile folder the keyboard starts on the actions instead.
    XWin::ChangeFocus(any ? static_cast<XWin*>(pProfiles) : static_cast<XWin*>(pActions));
    // The buttons reach past their menus' own widths: the dialog is as wide
    // as the widest of them, so that the corner placing keeps them on screen.
    rect.right = rect.left + std::max(WIDTH, RightmostEdge(this) - rect.left);
    // Both edges must be final before onResize, which works out the corner position from Width and
    // Height.
    rect.bottom = pActions->rect.bottom;
    onResize();
}

XSelectPlayerDialog::~XSelectPlayerDialog() = default;

// The folder name given to the button is what onSelectPlayer later reads back from the item to
// open the profile.
bool XSelectPlayerDialog::FillAvailPlayers()
{
    std::vector<std::string> folders;
    std::vector<bool> listed;
    const bool any = ListProfileFolders(&folders, &listed);
    for (size_t i = 0; i < folders.size(); ++i)
        if (listed[i])
            pProfiles->AddButton(folders[i].c_str(), Functor1<int, XCtrlItem*>(this, &XSelectPlayerDialog::onSelectPlayer));
    return any;
}

int XSelectPlayerDialog::onDraw()
{
    return XWin::onDraw();
}

int XSelectPlayerDialog::onAnyKeyDown()
{
    if (XWin::isKeyDown(KEY_ESCAPE))
        return onBack();
    return XWin::onAnyKeyDown();
}

int XSelectPlayerDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    // Bottom right corner: on a 1024 by 768 screen a dialog of 235 by 300 goes to 789, 468.
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    return 0;
}

// Replaces this dialog by next in the same window; a null next leaves everything as it is.
void XSelectPlayerDialog::switchTo(XWin* next)
{
    if (!next)
        return;
    // Holds a reference through the call, since Remove may drop the last other one while this
    // method is still running.
    XPtr<XWin> self(this);
    // Done before Remove, while parent still names the window to use; without a parent the front
    // end's game window takes the new screen.
    if (XWin* window = parent ? parent.get() : XFrontEnd::GameWindow())
        window->Add(next, false);
    Remove();
}

int XSelectPlayerDialog::onSelectPlayer(XCtrlItem* item)
{
    // When the profile does not open, the dialog simply stays up.
    if (!item || !XPlayerProfile::OpenProfile(item->GetHashString()))
        return 0;
    // The login name, as creating and restoring log it in, so the cache
    // folder and the "me" of online records agree.
    XPlayerProfile::SetLoggedPlayerName(XPlayerProfile::profile.name[0] ? XPlayerProfile::profile.name
                                                                         : item->GetHashString());
    switchTo(new XLobbyMenu(LOBBY_CONNECT));
    return 0;
}

int XSelectPlayerDialog::onCreateNewPlayer()
{
    switchTo(new XCreateNewPlayeDialog());
    return 0;
}

int XSelectPlayerDialog::onRestoreProfile()
{
    switchTo(new XRestoreProfile());
    return 0;
}

int XSelectPlayerDialog::onBack()
{
    switchTo(new XFirstMenu());
    return 0;
}

} // namespace Windows
