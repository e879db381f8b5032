#pragma once
// What the online screens need of the screens above them: the open
// profile, the game screen and the front end's windows. The program's
// installer (screens/frontend/XOnlineLinks) installs the one implementation
// at start; a use while none is installed is an error, logged.

#include <string>

#include "ui/XCtrlItem.h"

namespace Windows {

class XGameData;
class XSimpleListCtrl;
class XWin;

class XOnlineHost {
public:
    XOnlineHost() = default;
    XOnlineHost(const XOnlineHost&) = delete;
    XOnlineHost& operator=(const XOnlineHost&) = delete;
    // Uninstalls the host when it is the installed one.
    virtual ~XOnlineHost();

    // Installs the host (null: none).
    static void Install(XOnlineHost* host);
    // The installed host, null when none (no error: for checks).
    static XOnlineHost* Installed();
    // The installed host; without one an ERROR line names `use` and the
    // answer is null.
    static XOnlineHost* Get(const char* use);
    // The logged player's name, never null ("" without a host).
    static const char* Me();

    // The logged player's name, "me" in the online records; "" when no
    // player is logged in.
    virtual const char* LoggedPlayerName() = 0;
    // The open profile's online name and password; false when it has none.
    virtual bool ProfileLogin(std::string* name, std::string* password) = 0;
    // Rewrites the open profile's four fields; false when nothing was
    // written.
    virtual bool UpdateProfile(const char* alias, const char* password, const char* email, const char* country) = 0;
    // Removes the logged player's profile with its folder and opens the
    // profile "default".
    virtual void RemoveProfile() = 0;

    // A new game controller with its exiting flag cleared, not yet in the
    // window tree; null when the game screen cannot make one.
    virtual XWin* MakeController() = 0;
    // Sets the controller's game up with its one side (the controller owns
    // it from then on), adds the controller to the game window, gives it
    // the focus and runs the game; the progress bar is hidden on the way.
    virtual void RunGame(XWin* controller, XGameData* side) = 0;
    // The menu's demo battle in the 3-D view again.
    virtual void BeginMenuDemo() = 0;
    // A window showing the picture of the map file (".\maps\<name>"), as
    // large as the picture; made smaller, it shows the picture's middle.
    // Null when the map has no picture.
    virtual XWin* MakeMapPreview(const char* mapFile) = 0;
    // The profile selection, to be added where an online screen was.
    virtual XWin* MakePlayerSelection() = 0;
    // The window new screens go to when an online screen has no parent.
    virtual XWin* GameWindow() = 0;
    // The scenario list of a folder with its selection handler, and the
    // selection by file name (null: its default entry).
    virtual XSimpleListCtrl* MakeScenarioList(const char* folder, ItemHandler onSelect) = 0;
    virtual void SelectScenario(XSimpleListCtrl* list, const char* file) = 0;

private:
    static XOnlineHost* theHost;
};

} // namespace Windows
