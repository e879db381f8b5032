#pragma once
// The controller of one game on screen. The rules and the computer players
// reach it through theGameMain to show what their commands did; while no
// screen is attached the calls change only the controller's own state.

#include "Shared/DirectXCompat/D3DXMath.h"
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

// Effect types of the engine; the engine's own header lists them.
enum EN_EFFECT_TYPE : int;

// One command for the 3-D view. Senders clear it (the constructor does) and
// set only what their kind uses; it lives on the sender's stack.
struct COMMAND_DATA {
    COMMAND_DATA();

    int nCommand;           // the kind
    unsigned nExecutor;     // acting unit, city or base
    unsigned nTarget;       // second unit or base, or a small flag
    XPOS pos;
    XPOS pos2;
    int nParam;             // value
    float fParam;           // playback speed, or life / damage as a fraction
    myList<XPOS> lstPath;   // the hexes of a move, start excluded
    int nParam2;            // damage of a shot
    int nParam3;
    char szText[256];
    char szText2[32];
    int nParam4;
    D3DXMATRIX matCamera;
};

// Kinds the rules send that the screen itself looks at.
enum {
    CD_MOVE = 1,
    CD_REMOVE = 4,
    CD_MESSAGE = 20,
    CD_END_OF_STATE = 129,
    CD_SHOT = 149,
    CD_BOMB = 150,
    CD_PLAYER_MESSAGE = 162,
    CD_THOUGHTS = 164,
};

// A country change the rules report; shown later as a tip or warning.
struct UPDATE_COUNTRY_REC {
    int nType;
    unsigned nCountry;
    int nBorderColor;       // set for kinds 0 and 5 only
    int nReserved;
};

class XGameMain : public XWin {
public:
    XGameMain();
    ~XGameMain() override;

    // The controller of the game on screen; none outside games.
    static XGameMain* theGameMain;

    // Sets the playback time-out by kind and hands the record to the 3-D
    // view; messages are shown only while the opponent's turn is replayed.
    virtual void ExecuteCommand(COMMAND_DATA* data);
    // Queues the record for the screen's tips and warnings.
    virtual void UpdateCountry(UPDATE_COUNTRY_REC rec);
    // Makes or refreshes the unit's 3-D model.
    virtual void SetupUnit(XUnit* unit, bool b);
    virtual void MakeSound(EN_EFFECT_TYPE id);
    // Drops the selection of an aviation base, if any.
    virtual void UnselectAviation(bool refreshHover);

    // How the screen hands a player's command to the rules: tested, applied
    // with animation, appended after dropping the undone tail, and owned by
    // the turn history from then on.
    void AddToHistory(XBasicCmd* cmd);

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
    XAITemplate* pAI = nullptr;
};

} // namespace Windows
