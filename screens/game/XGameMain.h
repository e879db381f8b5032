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
    // theGameMain for a control that acts on it; without one the control
    // (named by what) is logged as an error and gets null.
    static XGameMain* OnScreen(const char* what);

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
    // A new purchase list for the side on screen (its race's types), shown
    // again in the current phase when the old one was shown.
    void RenewPurchaseList();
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
    // Lets the panels go before the window tree frees the children, so
    // none of the controller's panel pointers is left dangling.
    void Invalidate() override;
    void DropPanels();
    // The small map dropped and a new one made in its place.
    void RenewSmallMap();

    // ---- Panels on the screen (XGameMain_panels.cpp)
    // The purchase list is on the controller; its country (0: none or not
    // shown).
    bool PurchaseListShown() const;
    unsigned PurchaseListCountry() const;
    // The purchase list on the screen, filled for the phase with no country
    // chosen.
    void ShowPurchaseList(int phase);
    // The right panel on or off the controller; the phase's caption with
    // the roll-back button hidden.
    void ShowRightPanel(bool show);
    void ShowRightPanelPhase();
    // The playback speed control: shown with its stored speed ("misc"/
    // "combat_speed") as the time scale, removed with the time scale back
    // at 1.
    bool SpeedCtrlShown() const;
    void ShowSpeedCtrl();
    void HideSpeedCtrl();
    // The money labels of every country, or none.
    void ShowCityMoney(bool show);
    // Every unit and capital model off the map, and back on it.
    void RemoveUnitModels();
    void PlaceUnitModels();
    // The reachable hexes of the selected unit, or of the selected plane.
    void ShowSelectionRange();
    // The 3-D view highlights the hexes (none: clears the highlight).
    void SetMoveHighLight(const myList<XPOS>& hexes);
    // The local game's autosave, "autosave.svg" in the saved games' folder.
    void AutoSave();
    // Leaves an online game for the lobby, which uploads the stored turn.
    void LeaveForLobby();
    // The purchase list as a phase's start leaves it: shown, with no
    // country chosen, in the phases that buy units.
    void ShowPhasePurchaseList();
    // Before a load: no country chosen, no money labels nor placement
    // marks, the small map, the right panel and the speed control taken
    // off. After it: the purchase list for the phase, the small map and the
    // right panel back.
    void ClearScreenForLoad();
    void RestoreScreenAfterLoad();
    // A buying phase after a load or a phase undo: the money labels (of the
    // listed countries; null: all), no country chosen, the purchase list.
    void ShowBuyingPhase(myList<unsigned>* countries);
    // The country to buy for, shown in the country panel (0: none, the
    // purchase list as the phase starts it).
    void ShowCountryChoice(unsigned country);
    void MoveCameraAndWait(XPOS hex);
    // A wait of the given milliseconds with the frame loop running.
    void Delay(int milliseconds);
    // The right panel's roll-back button shown or hidden.
    void ShowRollBack(bool on);
    // The passengers panel is on the screen; shown over the mouse for a
    // unit's passengers or a city's planes, run until it closes.
    bool PassengersShown() const;
    void RunPassengersPanel(XUnit* unit);
    void RunPassengersPanel(unsigned country);
    // The hex under the mouse in the 3-D view; false off the map.
    bool HexUnderMouse(XPOS& hex);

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
    // The game screen's key table, after the window's own key handling.
    int onAnyKeyDown() override;
    // Hover over hex (x, y): the panels, the cursor (0..10) and the attacker
    // marks; 0 for a hex off the map or without a model, else 1.
    int OnMouseMove(int x, int y);
    // With left Shift held marks the enemies that could attack the hex;
    // always clears the marks before. (-10, -10) only clears.
    void ShowPotentialAttackers(const XPOS& pos);
    // A click on a hex; clickedUnit is the unit model's id the click hit, 0
    // for none; bAlt while either Alt key is held. Returns 0.
    int onHexSelectedLeft(XPOS pos, unsigned clickedUnit, bool bAlt);
    int onHexSelectedRight(XPOS pos, unsigned clickedUnit);
    // Selection of a unit in the combat phase (cities and planes are not
    // selected; a unit of the other colour is kept without marks).
    void SelectUnit(unsigned id);
    void UnselectUnit();
    // The reachable hexes of the unit, and of the selected plane's base.
    void ShowAvailRange(unsigned id);
    void ShowAvailRange_Aviation();
    void HideAvailRange();
    // The hexes where the unit type (UNIT_TYPE) can be set up for the
    // country; with show the 3-D view highlights them. Their number.
    int GetAvailSetup(class XCountry* country, int type, bool guerilla, bool show);
    void HideAvailSetup();
    // Appends the highlight entry of a hex, coloured by its terrain.
    void addHexToHighLight(int x, int y, std::list<struct enSimpleEffectsContainerData>& list);
    // The passengers panel's choice: a passenger's id (1 and up), or -slot-1
    // of the transport's planes, or -slot of a city's planes.
    int UnloadUnit(int value);
    // The living unit of the id in the model on screen; a missing one is
    // logged with `where` and gives null.
    XUnit* FindUnitOrLog(unsigned id, const char* where) const;
    // A game dialog (STD_DIALOG_TYPE) with its two texts: the pressed
    // button (STD_DIALOG_BUTTON). The help line is cleared around it.
    int AskGameDialog(int type, const char* text, const char* text2);
    // The right click's take-back of a disclosure made this turn.
    void UndoDisclosureOf(class XCountry* country);
    // The turn history holds a command of the unit (of the base's plane on
    // the strip) in this phase; false for an empty history.
    bool HasRecentCommandOf(unsigned id, int plane = -1) const;
    // The ids ShowPotentialAttackers marked.
    myList<unsigned> lstMarkedAttackers;
    int bLeftAltWasDown = 0;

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
    // The player writes the game on screen as a replay: the file dialog
    // on "./replays", the names (asking for the player's with
    // XHotSeatNameInput when none is known), then WriteReplay.
    void onCreateReplay();
    // Writes the replay of the game on screen (XReplayFile.h) to path, with
    // ".rep" added unless the name holds it, through a temporary file; 0,
    // reported, when it cannot be written.
    int WriteReplay(const char* path);
    // Drops the game on screen and shows the replay in path. A replay that
    // cannot be opened or is damaged is refused with a message and leaves
    // no model. 1 when the replay is being shown.
    int ShowReplay(char* path);

    // ---- Combat actions
    // A left click on (x, y) in the combat phase; node is the scene node's
    // id under the cursor. 0 when the click decided the game (or Fire
    // refused), else 1.
    int HandlePhase_Combat(int x, int y, unsigned node, bool bAlt);
    // 0 nothing selected, no unit clicked; 1 a unit clicked; 2 a unit
    // selected; 3 both.
    int GetLogicalNode(unsigned selected, unsigned clicked);
    // Moves the unit as far towards target as it may go this turn, asking
    // before each unattacked foreign country it enters.
    void MoveUnit(unsigned id, XPOS target);
    // Only the main weapon (-1) fires; any other index adds nothing, 0.
    int Fire(unsigned attacker, unsigned victim, int weapon);
    void SelectAviation(unsigned base, int slot);
    unsigned GetSelectedAviationBase();
    // The selected plane as a unit record for the unit panel; 0 without one.
    int GetSelectedPlaneProps(struct UNIT* out);
    bool IsAviationSelected() const { return nSelectedBase != 0; }
    // The passengers panel for a unit, for the unit on a hex, for a city's
    // planes; 1 when it was shown.
    int ShowPassangers(XUnit* unit, int x, int y);
    int ShowPassangers(int x, int y);
    int ShowPassangers(unsigned country, int x, int y);
    // The invasion question for a country about to be entered; true on
    // "mt_invade".
    bool ConfirmInvasion(class XCountry* country);
    // The parts of HandlePhase_Combat: a plane selected and an enemy
    // clicked; a unit selected and an empty hex or a unit clicked.
    int BombWithSelectedPlane(unsigned victim, int x, int y);
    int CombatClickOnEmptyHex(XUnit* selected, int x, int y);
    int CombatClickOnUnit(XUnit* selected, XUnit* clicked, int x, int y);
    // Moves the selected plane to the base, asking first when it has bombed.
    int TransferSelectedPlane(unsigned destination);
    // After a fire or a bombing: ends the turn when the kill decided the
    // game (returns 0), tells of a country left without defenders.
    int AfterKill(unsigned victim, int hpBefore, bool bombing, int x, int y);
    // The rest of AddToHistory once the command is in the history.
    void AfterPlayerCommand(unsigned actor);
    // The rest of UnselectAviation once the base is unmarked.
    void AfterUnselectAviation();

    // ---- Saved games
    // The game on screen as saved-game records (XSavedGame.h); false when
    // there is none or a part of it cannot be stored.
    bool GetSavedGame(struct SAVED_GAME& out);
    // Appends the records of the game on screen to the packet.
    void SaveGame(class XPacket& packet);
    // Writes the game on screen through a temporary file renamed over
    // path: 1. 0, reported (log and "warning_018"), when it cannot be
    // written; an old file at path is then left as it was.
    int SaveGame(char* path);
    // The player's save through the file dialog ("./savegame"); 0 in the
    // phases no turn is played in, else 1.
    int onSaveGame();
    // Reads and checks the whole file, builds both sides and the computer
    // player from it and only then replaces the game on screen: 1. 0 when
    // the file cannot be opened (silently) or is refused (with a message);
    // the game on screen is then as it was.
    int LoadGame(char* path);
    // The main menu's load into a controller made for it: the same reading
    // and checks, but a camera record with the default mark leaves the
    // camera where showing the map put it, and once the game is set up
    // `shown` puts the controller on screen before the planet's music, the
    // phase and the position are shown. 1, or 0 as LoadGame.
    int LoadGameFromMenu(const char* path, void (*shown)(XGameMain&));
    // The two loads' common road.
    int LoadSavedGame(const char* path, void (*shown)(XGameMain&), bool fromMenu);
    // The player's load through the file dialog; 0.
    int onLoadGame();
    // Frees both sides, the computer player and the turn's snapshot.
    void FreeGameModel();
    // After the model was replaced or rebuilt: selections, panels and
    // scene nodes that name a unit no longer present are dropped.
    void ForgetGoneUnits();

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
    // A unit (kind 0) or a capital (kind 1) as it was just before an undo
    // or a rollback; fields that do not belong to the kind are 0.
    struct UNDO_DATA {
        int kind = 0;
        int id = 0;                 // unit id or city id
        int mp = 0;
        int hp = 0;
        int x = 0, y = 0;
        int fired = 0;
        int victim = 0;
        int aboard = 0;
        int planes = 0;
        short planeAction[4] = {};
        int stripUsed[4] = {};
        int planeVictim[4] = {};
        int capitalFree = 0;
        int indemnity = 0;
        int disclosed = 0;
    };
    // Units in unit-list order, then capitals in country-list order.
    void CreateUndoList(myList<UNDO_DATA>& list);
    bool AreAnyDifferences(XUnit* unit, UNDO_DATA* rec);
    bool AreAnyDifferences(UNDO_DATA* rec);
    // Bring the 3-D models in line with the rebuilt model.
    void ResetupUnits(myList<UNDO_DATA>& list);
    void ResetupCapitals(myList<UNDO_DATA>& list, bool placementPhase);
    void ResetupDeadUnits();
    // Takes back the unit's last command of the turn, or exactly the given
    // command(s). 0.
    int RollbackFor(unsigned unitID, XBasicCmd* cmd, XBasicCmd* second);
    // Takes back the last command of the plane in the base's slot. 0.
    int RollbackFor(unsigned baseID, int slot);
    // One command back, or back over the last phase change. 0.
    int Undo();
    // weapons -1: every weapon.
    void UndoFire(unsigned unitID, int weapons);
    void UndoBomb(unsigned baseID, int slot);
    // The selected unit's or plane's last command.
    void Rollback();
    // The model of the turn's start with the turn history applied again
    // up to its cursor (all: the commands that can still be made); the
    // country-change queue is cleared first.
    void RebuildTurn(bool upToCursor);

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
    void HandlePhase_Guerilla(int x, int y, unsigned node);
    // 0 not placed, 1 handled, 2 the phase was ended.
    int HandlePhase_DeployDisclose(int x, int y, unsigned node);
    void HandlePhase_Disclose(int x, int y, unsigned node);
    // The purchase in the selected country (the part of
    // HandlePhase_DeployDisclose); its result.
    int PlaceBoughtUnit(class XCountry* country, int x, int y);
    // Non-zero when the disclosure phase may end; else selects the first
    // country disclosed this turn that still has money.
    int CanFinishDisclosePhase();
    // The purchase list's change of type or country; without show the
    // number of hexes where the type can be set up.
    int onChangeUnit(struct UNIT* unit, bool show);
    // The plane purchase question; the purchase list goes back to the light
    // unit either way. True to buy.
    bool ConfirmPlanePurchase();
    // Refuses, with a message, a purchase the country's money for the phase
    // does not cover; true when it may go on.
    bool CanPayFor(const class XCountry* country, const struct UNIT* unit);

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

private:
    template <class T>
    void RunPassengers(T what);
};

} // namespace Windows
