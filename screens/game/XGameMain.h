#pragma once
// The controller of one game on screen. It is the rules' display: the rules
// and the computer players reach it through XRulesDisplay to show what
// their commands did; while no view is attached the calls change only the
// controller's own state.

#include "game/rules/XRulesDisplay.h"
#include "include/helpers.h"
#include "ui/XWin.h"

namespace Windows {

class XAITemplate;
class XBasicCmd;
class XCombatSpeedCtrl;
class XGameData;
class XHelpMessageCtrl;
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
    // Makes or refreshes the unit's 3-D model. Units have no models: it
    // does nothing.
    void SetupUnit(XUnit* unit, bool b) override;
    // Plays a variant of the effect (PlaySoundEffect).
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

    // ---- Phases, end of turn and hand-over
    // Phases are GAME_PHASE values. Unselects, records the change as an end
    // of phase when record is set (never for the movement display), stores
    // the phase in the model and shows it on the panel and the help line.
    void UpdatePhase(int phase, bool record);
    // A side's turn begins: the guerilla phase when guerillas are owed,
    // else combat.
    void onBeginGuerilla();
    // The end handlers answer false when the player stays in the phase.
    bool onEndGuerilla();
    void onBeginCombat();
    bool onEndCombat();
    void onBeginDeployment();
    bool onEndDeployment();
    void onBeginDisclose();
    bool onEndDisclose();
    // The player ends the turn: the end commands, the hand-over to the
    // computer, the other hot-seat side or the online cache, and the
    // received turn's display. A refused hand-over takes the end commands
    // back and tells the player.
    void onBeginEndTurn();
    void onEndEndTurn();
    // The movement display's driver, every frame: replays the received
    // turn command by command with animation and starts the next turn at
    // its end.
    void onNoAnimation();
    // The rest of the received turn at once, without animation.
    void onSkipMovement();
    // Hot seat: the arriving side's model goes on screen.
    void SwapHotSeatSides();
    // The end of the received turn: it joins the game history and the
    // next turn starts.
    void FinishMovementDisplay();
    // Takes the end-of-turn commands back after a refused hand-over.
    void TakeBackEndOfTurn(int phaseBefore);
    // Seconds of still camera counted while an animation runs.
    float fStillTime = 0.0f;
    // The turn's end is being handed over; a second end press adds nothing.
    int bEndingTurn = 0;

    // ---- Keys, hover and hex clicks

    // ---- Country panel, money and country selection

    // ---- Country-change tips and warnings

    // ---- Replays

    // ---- Combat actions

    // ---- Saved games

    // ---- Victory, restart and exit

    // ---- Undo and rollback

    // ---- Capitals, city money and unit models

    // ---- Camera moves, sounds, music and help line
    void MoveCameraTo(int x, int y);
    // A unit or a city by id; 0 does nothing.
    void MoveCameraTo(unsigned id);
    void MoveCameraTo(XUnit* unit);
    void MoveCameraTo(class XCountry* country);
    // The centre of the player's enemies on the country's land, or its
    // capital without any.
    XPOS FindAgressorsCenter(XCountry* country);
    // Holds the game's logic until the camera stands still.
    void WaitForCamera();
    // The N key: the next unit or plane that can still act.
    void SelectNextUnmovedUnfired();
    // A variant of the effect's family, never the one played last; 755
    // (none) when silent.
    int PlaySoundEffect(int effect);
    // The map's play list from "music.ini".
    void PlayMusicForThisPlanet();
    void UpdateHelpMessage();
    int onHelp();
    void ShowUnitCard(XUnit* unit);
    void ShowUnitCard(int type);
    void UpdateForcesStats();
    int onSendMessage();
    void ShowHotSeatWellcome();
    void ShowAllHexes();
    void HideAllHexes();
    // "camera.tmp": the main camera's transform on one line.
    void SaveCameraPosition();
    void ReportPlanes();
    int onResize() override;
    // Rows of speech_phrases: the family's first effect, its variant
    // count and the variant played last.
    struct SPEECH_PHRASE {
        int nBase;
        int nCount;
        int nLast;
    };
    static constexpr int SPEECH_PHRASES_COUNT = 27;
    static SPEECH_PHRASE speech_phrases[SPEECH_PHRASES_COUNT];
    static constexpr int NO_SOUND = 755;

    // ---- Placement and disclosure

    // ---- Statistics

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
