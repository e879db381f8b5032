#pragma once
// The screen of online play: the logged player's standing, one list of
// his games and challenges at a time (current, waiting, finished), a panel
// for the selected entry with the actions that fit it, and the buttons that
// refresh from the server, open the challenge and profile dialogs and go
// back to the player selection. It works on the local cache of online
// games; every contact with the server is the status refresh.

#include <string>

#include "online/XLobbyLists.h"
#include "ui/XWin.h"

namespace Windows {

class XAvailGameCtrl;
class XAvailGameCtrlItem;
class XCtrlItem;
class XGameInfoCtrl;
class XLocalButton;
class XRadioGroupCtrl;
class XTextCtrl;
class XTextCtrlEx;
class enComplexSprite;

class XLobbyMenu : public XWin {
public:
    // How the lobby starts.
    enum ENTRY {
        ENTRY_FROM_CACHE = 0,       // lists from the cache, no refresh
        ENTRY_REFRESH = 1,          // a profile restored: refresh at once
        ENTRY_ASK = 2,              // asks "ni_025" whether to connect now
        ENTRY_ASK_GAME_LEFT = 3,    // asks "ni_026"
        ENTRY_ASK_CHALLENGED = 4,   // asks "ni_031"
    };
    static constexpr int WIDTH = 750, HEIGHT = 600;
    // Automatic refresh intervals taken, in seconds.
    static constexpr int MIN_AUTOREFRESH = 20, MAX_AUTOREFRESH = 10000;

    explicit XLobbyMenu(int type);
    ~XLobbyMenu() override;

    const char* GetWindowClassName() override { return "XLobbyMenu"; }
    int onDraw() override;
    // The list tabs.
    int onLeftButtonDown(XPoint* pos) override;
    int onAnyKeyDown() override;
    int Run() override;
    int onIdle() override;
    int onResize() override;

    // Refreshes from the server (never inside another refresh), then
    // refills the list whatever the outcome.
    int onRefresh();
    // The status refresh; true when it reached its end.
    bool onRefreshGameStatus();
    void FillAvailGameList();
    int onItemSelected(XCtrlItem* item);
    // Selects the challenge entry with that id (game entries are passed
    // over) and handles it as a selection.
    void SelectItem(int challengeId, bool select);
    int onChangeSortMode(int mode);
    // Switches the list state and refills.
    void SetListState(BATTLENET_MENU_STATE state);

    int onOpenGame();
    // Asks for a file name in "./replays" and writes the selected game's
    // replay there; a replay that cannot be written is reported.
    int onCreateReplay();
    // The replay of a cached game as a file (".rep" added when the name
    // lacks it); false, logged, when the game's scenario or countries
    // cannot be read or the file cannot be written.
    static bool WriteReplay(const GAME_RECORD& game, const char* name);
    int onRepairGame();
    int onAcceptChallenge();
    int onRejectChallenge();
    int onDeleteChallenge();
    int onAcceptSurrender();
    int onChallenge();
    int onMyProfile();
    int onBack();
    // The automatic refresh: when the interval has passed, refreshes and
    // alerts the player (the new-turn sound and the window's flash) when
    // the games or their turn counts changed; true when it alerted.
    bool CheckForUpdate();

    BATTLENET_MENU_STATE GetListState() const { return nState; }
    XAvailGameCtrl* GetList() const { return pList; }
    XAvailGameCtrlItem* GetSelected() const;
    XGameInfoCtrl* GetInfo() const { return pInfo; }
    XRadioGroupCtrl* GetSortGroup() const { return pSortGroup; }
    bool SortGroupShown() const;
    // The action buttons shown now (first, second, replay, repair slots).
    XLocalButton* GetAction(int slot) const { return pActions[slot]; }
    XTextCtrlEx* GetStandingLine() const { return pStandingLine; }
    const std::string& GetStandingRow() const { return standingRow; }
    unsigned GetAutoRefresh() const { return nAutoRefresh; }

private:
    void buildStanding();
    void removePanel();
    void addAction(int slot, int (XLobbyMenu::*handler)(), const char* key, int x, int y);
    void showSortGroup(bool show);
    void replaceBy(XWin* next);
    bool askToConnect(const char* key);
    void openBroken(int id);

    enComplexSprite* pListPicture[3] = {};
    enComplexSprite* pRightUp = nullptr;
    enComplexSprite* pLeftDown = nullptr;
    enComplexSprite* pRightDown = nullptr;
    enComplexSprite* pCornerLeft = nullptr;
    enComplexSprite* pCornerRight = nullptr;
    enComplexSprite* pStandingBack = nullptr;
    int nSavedSpacing = 0;
    XAvailGameCtrl* pList = nullptr;
    XPtr<XWin> pSelected;
    XPtr<XRadioGroupCtrl> pSortGroup;
    BATTLENET_MENU_STATE nState = BMS_CURRENT;
    XGameInfoCtrl* pInfo = nullptr;
    XLocalButton* pActions[4] = {};
    unsigned long nLastRefresh = 0;
    unsigned nAutoRefresh = 0;
    XTextCtrlEx* pStandingLine = nullptr;
    std::string standingRow;
    static bool bRefreshing;
};

} // namespace Windows
