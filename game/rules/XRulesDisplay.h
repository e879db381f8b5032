#pragma once
// The game screen as the rules see it. The rules hand it what they changed
// while a command is applied with show; the screen (XGameMain) implements
// it and installs itself. With none installed the rules run headless and
// nothing is shown.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XUnit;

// One change for the 3-D view. Senders clear it (the constructor does) and
// set only what their kind uses; it lives on the sender's stack.
struct COMMAND_DATA {
    COMMAND_DATA();

    int nCommand;           // the kind, COMMAND_KIND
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
    // Kind 20: the message's stored camera position, the sender's; null
    // for every other kind.
    const D3DXVECTOR3* pCameraPosition;
};

// The kinds of COMMAND_DATA that the rules and the game screen send.
enum COMMAND_KIND {
    CD_MOVE = 1,
    CD_REMOVE = 4,
    CD_FIRE_ARROW = 6,
    CD_END_OF_PHASE = 7,        // clears the fire arrows
    CD_RAISE_FLAG = 10,         // a disclosed ally unveiled
    CD_BOMBING = 14,
    CD_CHANGE_BASE = 18,
    CD_PLANE = 19,              // a plane placed, taken away or lost
    CD_MESSAGE = 20,
    CD_END_OF_STATE = 129,
    CD_DISCLOSURE = 144,
    CD_SHOT = 149,              // a direct shot
    CD_BOMB = 150,              // a shell that arcs
    CD_PLAYER_MESSAGE = 162,
    CD_THOUGHTS = 164,
};

// The kinds of UPDATE_COUNTRY_REC.
enum UPDATE_COUNTRY_KIND {
    UC_ENTERED = 0,             // a unit entered, or the capital's colour was set
    UC_INVADED = 1,             // first attacked
    UC_BORDER_CHANGED = 2,      // after a unit left
    UC_CAPITAL_CAPTURED = 3,
    UC_CONTROL_TAKEN = 4,       // the border became one side's
    UC_DISCLOSED = 5,
    UC_LAST_INVADER_FELL = 6,   // in a hidden ally of the data's player
};

// A country change the rules report; shown later as a tip or warning.
struct UPDATE_COUNTRY_REC {
    int nType;              // UPDATE_COUNTRY_KIND
    unsigned nCountry;
    int nBorderColor;       // set for UC_ENTERED and UC_DISCLOSED only
    int nReserved;
};

class XRulesDisplay {
public:
    XRulesDisplay() = default;
    XRulesDisplay(const XRulesDisplay&) = delete;
    XRulesDisplay& operator=(const XRulesDisplay&) = delete;
    // Uninstalls the display when it is the installed one.
    virtual ~XRulesDisplay();

    // The installed display; none: headless.
    static XRulesDisplay* theDisplay;

    // Animates one change; the record stays the caller's.
    virtual void ExecuteCommand(COMMAND_DATA* data);
    // Hands the installed display one change; headless, nothing.
    static void Show(COMMAND_DATA& data);
    // Queues a country change for the screen's tips and warnings.
    virtual void UpdateCountry(UPDATE_COUNTRY_REC rec);
    // Makes or refreshes the unit's model.
    virtual void SetupUnit(XUnit* unit, bool b);
    virtual void MakeSound(int effect);
    // Drops the selection of an aviation base, if any.
    virtual void UnselectAviation(bool refreshHover);
    // Holds the caller until the view has played every queued animation.
    virtual void WaitForAnimations();
    // Keeps the player from ending the phase while combat is shown.
    virtual void DisableEndPhase();
    // Gives the keyboard back to the game screen.
    virtual void TakeFocus();
    // Whether units show the computer players' thoughts.
    virtual bool ShowsThoughts() const;
    // Switches the thoughts on or off (a computer player quiets them while
    // it reads another one's state).
    virtual void SetShowsThoughts(bool on);
    // Shows the map a human side's data has just loaded: the 3-D view
    // (loaded again when reload is set and it shows another map, or none),
    // the small map and the opening camera.
    virtual void ShowMap(XGameData* data, bool reload);
    // The computer player the human side hands its turns to: whether there
    // is one, and its whole turn, played on the calling thread.
    virtual bool HasComputerPlayer() const;
    virtual void PlayComputerTurn();

    // The modal progress bar a computer turn runs behind. The maximum is the
    // value that counts as 100 percent; Update shows value * 100 / maximum,
    // capped at 100.
    virtual void ShowProgressBar(int type, const char* text);
    virtual void SetProgressBarMax(int maxValue);
    virtual void UpdateProgressBar(int value);
    virtual void IncProgressBarValue();
    virtual void HideProgressBar();
};

} // namespace Windows
