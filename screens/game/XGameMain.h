#pragma once
// The controller of one game on screen. It is the rules' display: the rules
// and the computer players reach it through XRulesDisplay to show what
// their commands did; while no view is attached the calls change only the
// controller's own state.

#include <string>

#include "game/rules/XRulesDisplay.h"
#include "include/helpers.h"
#include "ui/XStdDialog.h"
#include "ui/XWin.h"

namespace Windows {

class XAITemplate;
class XBasicCmd;
class XCombatSpeedCtrl;
class XCountry;
class XGameData;
class XHelpMessageCtrl;
class XLogicMap;
class XMemoryStream;
class XPassangersInfoCtrl;
class XRightPanelCtrl;
class XSelectNewUnitCtrl;
class XSmallMap;
class XTextCtrl;
class XUnit;

class XGameMain : public XWin, public XRulesDisplay {
public:
    // Installs itself as the rules' display.
    XGameMain();
    ~XGameMain() override;

    // The controller of the game on screen; none outside games.
    static XGameMain* theGameMain;

    // Record kinds the screen sends to the view beside the rules' own.
    static constexpr int CD_SETUP = 3;
    static constexpr int CD_HOLD = 170;     // the view waits fParam seconds
    // The button flag of a message's OK.
    static constexpr unsigned MESSAGE_OK_BUTTON = 0x4;

    // Sets the playback time-out by kind (a move its unit type's move
    // time, a shot its fire time, a transfer 5 s, a fire arrow leaves it,
    // others 0.3 s) and hands the record to the 3-D view, a set-up
    // followed by a hold of 0.3 s; messages go to ShowMessageRecord.
    void ExecuteCommand(COMMAND_DATA* data) override;
    // A message record: only while the moves of the other side are shown
    // and not in a replay, the camera goes to the record's place and the
    // text is shown; otherwise nothing happens.
    void ShowMessageRecord(const COMMAND_DATA& data);
    // Queues the record for the screen's tips and warnings.
    void UpdateCountry(UPDATE_COUNTRY_REC rec) override;
    // Makes or refreshes the unit's 3-D model (a unit aboard has none) and
    // a carrier's planes on its strips; the flag has no effect.
    void SetupUnit(XUnit* unit, bool b) override;
    // Plays the engine's sound effect. The screen has no sound: it does
    // nothing.
    void MakeSound(int effect) override;
    // Drops the selection of an aviation base, if any.
    void UnselectAviation(bool refreshHover) override;
    // Runs XInvisibleAnimationDialog.
    void WaitForAnimations() override;
    // Disables the right panel's end-phase button, when there is a panel.
    void DisableEndPhase() override;
    void TakeFocus() override;
    // bShowAI.
    bool ShowsThoughts() const override;
    void SetShowsThoughts(bool on) override;
    // Loads the data's map into the 3-D view when needed and connects it to
    // the data's logic map and countries, clears the small map's highlight,
    // puts the engine's camera at its opening place over the terrain and
    // gives the small map the map.
    void ShowMap(XGameData* data, bool reload) override;
    // pAI.
    bool HasComputerPlayer() const override;
    void PlayComputerTurn() override;

    // How the screen hands a player's command to the rules: tested, applied
    // with animation, appended after dropping the undone tail, and owned by
    // the turn history from then on.
    void AddToHistory(XBasicCmd* cmd);

    // Makes pAI, owned, for pAI_GameData: the second computer player when
    // "misc"/"UseNewAi" (a RED computer side) or "misc"/"UseNewAi2" (any
    // other) is set, else the first. Replaces a player made before.
    void CreateComputerPlayer();

    // The model at the start of the turn: the country list, then the units.
    void SaveBeginOfTurnState();
    // Puts the model back as the snapshot holds it; false when there is no
    // snapshot or it does not read back.
    bool RestoreBeginOfTurnState();

    // Each topic of the controller keeps its operations, and any state of
    // its own, in a block below, and its code in XGameMain_<topic>.cpp.

    // ---- Set-up and start
    // The controller's first state (also the constructor's): the panels
    // it owns, laid out over the screen, every flag and selection cleared.
    void InitFirst();
    // Takes both sides of a new game, a replay or an online game; the
    // controller owns them from then on (bOwnsSides). Makes the computer
    // player of a local game against the computer, then puts the
    // capitals and units on the map. Returns 1.
    int SetupGame(XGameData* pData, XGameData* pData2);
    // The same for a game read from a save file; the models are already
    // on the map. Returns 1.
    int SetupLoadedGame(XGameData* pData, XGameData* pData2);
    // Starts play once after SetupGame: music, the phase, the briefing.
    void RunGame();
    // Replays the mission briefing from the in-game menu.
    void ShowMissionObjectives();
    // Every game-screen dialog: the help line is cleared around it.
    int MessageBoxA(STD_DIALOG_TYPE type, const char* text, const char* text2);
    // RefreshColor for every country there is.
    void RefreshColors(bool withCapital);
    // Adds the purchase list (afresh) / takes it off the screen.
    void ShowDeployCtrl();
    void HideDeployCtrl();
    // Deletes the computer player, then each side's model once (a side may
    // be held under two names), and clears the four pointers.
    void FreeSides();
    // The briefing of a script: its name with the last four characters
    // (the extension) replaced by ".msc"; empty for a shorter name.
    static std::string BriefingFileName(const char* script);
    // 1 once SetupGame or SetupLoadedGame gave the controller the sides:
    // the destructor then frees them (FreeSides).
    int bOwnsSides = 0;

    int onDraw() override;
    // The mouse goes to the 3-D view, which finds the hex.
    int onLeftButtonDown(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    int onMouseWheel(XPoint* pos) override;
    int Run() override;
    // Presses the end button when asked to (bPressEndButton).
    int RunOnce() override;
    // The whole screen of the current layout, from (0, 0).
    int onResize() override;

    // What the start needs of the other topics of the game screen; each
    // step is passed over while it is not installed.
    struct StartSteps {
        void (*playMusic)(XGameMain&) = nullptr;            // the planet's music
        void (*greetHotSeat)(XGameMain&) = nullptr;         // the hot-seat greeting
        void (*beginGuerilla)(XGameMain&) = nullptr;
        void (*beginDisclose)(XGameMain&) = nullptr;
        void (*updatePhase)(XGameMain&, int phase) = nullptr;
        void (*showReceivedTurn)(XGameMain&) = nullptr;     // the movement display of a received turn
        void (*setHelpLine)(XGameMain&) = nullptr;
        void (*noAnimation)(XGameMain&) = nullptr;          // movement display, queued country changes
        void (*updateForcesStats)(XGameMain&) = nullptr;
        bool (*saveState)(XGameMain&, const char* file) = nullptr;
        bool (*loadState)(XGameMain&, const char* file) = nullptr;
        void (*runBriefing)(XGameMain&, const char* file) = nullptr;    // the briefing player, modal
        void (*unloadUnit)(XGameMain&) = nullptr;           // the passengers panel's handler
        void (*pressEndButton)(XGameMain&) = nullptr;       // the right panel's end button
        const char* (*rankKey)(int rank) = nullptr;         // an online rank's text key
    };
    static StartSteps steps;

    // ---- Phases, end of turn and hand-over

    // ---- Keys, hover and hex clicks

    // ---- Country panel, money and country selection
    // The country to buy and place units for (0: none): the purchase list
    // shown or hidden, the country's decorations and the panel's blinking.
    void SelectCountry(unsigned country);
    // Shows a country in the right panel's country panel and refreshes the
    // purchase list; the country shown last is not shown again unless force.
    void DisplayCountryInfo(unsigned country, bool force);
    unsigned nShownCountry = 0;

    // ---- Country-change tips and warnings
    // Works off lstUpdatedCountries, oldest first: refreshes each country's
    // colours and shows its tip or warning; a change of control that
    // decides the game stops it, leaving the later reports queued.
    void ProcessUpdatedCountry();

    // ---- Replays

    // ---- Combat actions

    // ---- Saved games

    // ---- Victory, restart and exit
    // Victory dialog buttons (bits) and the results they give.
    enum {
        VB_SAVE_REPLAY = 0x01, VB_PLAY_AGAIN = 0x02, VB_EXIT = 0x04, VB_CONTINUE = 0x08,
        VB_PLAY_NEXT = 0x10, VB_STATISTICS = 0x20, VB_OK = 0x40, VB_REVENGE = 0x80,
    };
    // Asks the scenario whether the game is decided and shows the outcome:
    // 0 when play goes on, 1 when the screen was left or restarted.
    int CheckForVictory();
    // The current scenario again from its script with the same sides; a
    // script that no longer opens goes back to the menu with a message.
    void RestartGame();
    // Takes the game screen down once and opens the screen that follows;
    // 0 when an exit is under way already. This controller may be gone on
    // return.
    int onExitThisGame(bool goOn, bool revenge, bool toLobbyList);
    // onExitThisGame(false, false, true), then the menu demo scene.
    void ExitFromGame();
    // The in-game menu; leaves the game when it says so. 1.
    int onMainMenu();
    // The victory dialog for the playing side, run and freed; its result.
    int ShowVictoryDialog(int buttons, bool victory, int score);
    // Takes the right panel and the small map off the screen while the
    // outcome is shown, and puts them back on the controller.
    int bRightPanelDetached = 0;
    int bSmallMapDetached = 0;
    void DetachPanels();
    void AttachPanels();

    // ---- Undo and rollback

    // ---- Capitals, city money and unit models
    // The hex a capital model at (x, y) faces: its first neighbour of
    // terrain 4, else its first neighbour.
    static XPOS GetCapitalOrientation(XLogicMap* map, int x, int y);
    void SetupCapitals();
    void SetupCapital(int cityId, bool showMoney);
    void RemoveCapitals();
    void RemoveCapital(int cityId);
    // The country's border colours and, with withCapital, its capital colour.
    void RefreshColor(unsigned countryId, bool withCapital);
    // Ids of capitals are passed over.
    void RemoveUnit(unsigned id);
    void RemoveUnits();
    void SetupUnits();
    void HideCityMoney();
    // The label of the country's money for the phase, when above 0; the
    // amount (-1 outside the buying phases).
    int ShowCityMoney(XCountry* country);
    // Takes the list (null: an empty one) and frees it.
    void ShowCityMoney(myList<XCountry*>* countries);
    void ShowCityMoney(const myList<unsigned>& countryIds);
    void UpdateCityMoney();
    void ShowSelectionIfPossible();
    // What the capitals and money need of the selection and the purchase
    // list; each is passed over while it is not installed.
    struct MapSteps {
        unsigned (*purchaseCountry)(XGameMain&) = nullptr;  // the purchase list's country, 0: none
        void (*selectUnit)(XGameMain&, XUnit* unit) = nullptr;
        void (*unselectUnit)(XGameMain&) = nullptr;
        void (*showAviationRange)(XGameMain&) = nullptr;
    };
    static MapSteps mapSteps;

    // ---- Camera moves, sounds, music and help line

    // ---- Placement and disclosure

    // ---- Statistics
    // The statistics dialog with its spoken comment, run and freed. 1.
    int onStats();

    // ---- State

    // 1 while the game screen is being left for the menus.
    static int isExitingFromGame;
    // Defaults 1, 1, 1, 1, 0; the fourth is the text-tips flag
    // ("dialogs"/"ShowTextTips").
    static int settings[5];
    static char hotseat_name1[256];
    static char hotseat_name2[256];
    // The campaign mission being played.
    static char mission_name[256];

    int bRollingBack = 0;
    int bUndoing = 0;
    XUnit* pPassangersUnit = nullptr;       // null: the passengers panel shows a city's planes
    int bAutoEndPressed = 0;
    int bGameDecided = 0;
    int nReplayPhase = 0;
    XPOS posPassangers;
    unsigned nSelectedBase = 0;     // 0: no aviation selected
    int nSelectedSlot = 0;
    int nWeapon = -1;
    XMemoryStream* pBeginOfTurnState = nullptr;
    int bAllHexesShown = 0;
    float fCommandTimeout = 0.3f;
    int nMiniMapOffset = 0;
    unsigned nLastActor = 0;
    unsigned nLastTransport = 0;
    char szReplayName1[32] = {};
    char szReplayName2[32] = {};
    int bBalanceReached = 0;
    int bPressEndButton = 0;
    int bPlaybackPaused = 0;
    int bSaved = 0;
    XTextCtrl* pDebugText = nullptr;
    int bShowAI = 0;                // "Misc"/"ShowAI"
    XRightPanelCtrl* pRightPanel = nullptr;
    XSmallMap* pSmallMap = nullptr;
    XCombatSpeedCtrl* pSpeedCtrl = nullptr;
    XSelectNewUnitCtrl* pPurchaseList = nullptr;
    XGameData* pGameData = nullptr;
    XTextCtrl* pTopText1 = nullptr;
    XTextCtrl* pTopText2 = nullptr;
    XPassangersInfoCtrl* pPassengersPanel = nullptr;
    XHelpMessageCtrl* pHelpMessage = nullptr;
    unsigned nSelectedUnit = 0;     // 0: none
    char szReplayFile[260] = {};
    myList<UPDATE_COUNTRY_REC> lstUpdatedCountries;
    myList<XPOS> lstAvailMovement;
    XGameData* pAI_GameData = nullptr;      // the computer side
    XGameData* pHotSeatGameData = nullptr;  // in hot seat, the side not on screen
    XAITemplate* pAI = nullptr;
};

} // namespace Windows
