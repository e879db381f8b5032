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
class XGameData;
class XMemoryStream;
class XRightPanelCtrl;
class XSmallMap;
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

    XMemoryStream* pBeginOfTurnState = nullptr;
    float fCommandTimeout = 0.3f;
    int bShowAI = 0;                // "Misc"/"ShowAI"
    unsigned nSelectedBase = 0;     // 0: no aviation selected
    int nSelectedSlot = 0;
    XSmallMap* pSmallMap = nullptr;
    XRightPanelCtrl* pRightPanel = nullptr;    // not owned; none without a panel
    XGameData* pGameData = nullptr;
    myList<UPDATE_COUNTRY_REC> lstUpdatedCountries;
    XGameData* pAI_GameData = nullptr;    // the computer side; not owned
    XAITemplate* pAI = nullptr;
};

} // namespace Windows
