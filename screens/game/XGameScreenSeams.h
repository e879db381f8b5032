#pragma once
// The operations of the game screen's other parts that its keys, hex clicks
// and purchases call: the right panel, the speed control, the purchase list,
// the passengers panel, the country panel, capitals, undo, phases, camera
// and help line, saved games, the in-game menu and the 3-D view's picking
// and highlights. The table starts with entries that reach the controller's
// own panels, list and view where they exist; the operations of undo,
// phases, camera, help line, saved games and the menu are installed by their
// parts. An entry left empty is skipped (a query answers its default), so
// the screen runs headless; tests put recorders in its place.

#include <functional>
#include <list>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XUnit;
struct UNIT;
struct enSimpleEffectsContainerData;

struct XGameScreenSeams {
    // Right panel.
    std::function<void(XUnit*)> ShowUnitInfo;           // null: the selected plane, or nothing
    std::function<void()> PressEndButton;
    std::function<bool()> IsUndoEnabled;
    std::function<bool()> IsRollBackEnabled;
    std::function<void(bool)> ShowRollBack;             // false hides it

    // Playback speed control.
    std::function<bool()> IsSpeedCtrlShown;
    std::function<void()> SpeedCtrlKeys;

    // Purchase list.
    std::function<bool()> IsPurchaseListShown;
    std::function<unsigned()> PurchaseCountry;          // 0: none
    std::function<const UNIT*()> PurchaseUnit;          // the type to buy
    std::function<void(UNIT_TYPE)> PurchaseSelectUnit;
    std::function<void(GAME_PHASE, unsigned)> PurchaseUpdateInfo;

    // Passengers panel: Show runs it modally and returns once it closes.
    std::function<bool()> IsPassengersShown;
    std::function<void(XUnit*)> ShowPassengersOf;
    std::function<void(unsigned)> ShowCityPlanes;
    std::function<void()> ClosePassengers;

    // Country panel and capitals.
    std::function<void(unsigned)> SelectCountry;
    std::function<void(unsigned, bool)> DisplayCountryInfo;
    std::function<void()> UpdateCityMoney;
    std::function<void(bool)> RefreshColors;

    // Undo and rollback.
    std::function<void()> Undo;
    std::function<void()> Rollback;
    std::function<void(unsigned, int)> RollbackFor;     // unit, or base and plane slot
    std::function<void(unsigned, int)> UndoFire;        // unit, weapon
    std::function<void(unsigned, int)> UndoBomb;        // base, plane slot
    // The type id of the command the last undo took back; 0 when none.
    std::function<int()> LastUndoneType;

    // Phases.
    std::function<void()> EndGuerilla;
    std::function<void()> EndDisclose;
    std::function<void()> EndDeployment;

    // Camera, help line and small services.
    std::function<void()> UpdateHelpMessage;
    std::function<void()> ClearHelpMessage;
    std::function<void()> Help;
    std::function<void(unsigned)> MoveCameraToCountry;
    std::function<void()> WaitForCamera;
    std::function<void()> ShowAllHexes;
    std::function<void()> HideAllHexes;
    std::function<void()> SendMessage;
    std::function<void()> SaveCameraPosition;
    std::function<void()> SelectNextUnmovedUnfired;
    std::function<void()> ReportPlanes;
    std::function<void(XUnit*)> ShowUnitCard;

    // Saved games and the in-game menu.
    std::function<void()> SaveGame;
    std::function<void()> LoadGame;
    std::function<void()> MainMenu;

    // Game dialogs (the standard dialog type and its two texts): the pressed
    // button. Empty: XStdDialog::Show.
    std::function<int(int, const char*, const char*)> AskDialog;

    // 3-D view: the hex under the mouse (false off the map) and the
    // highlighted hexes (an empty list clears them).
    std::function<bool(XPOS&)> HexUnderMouse;
    std::function<void(std::list<enSimpleEffectsContainerData>*)> SetMoveHighLight;
};

// The one table of the game screen.
XGameScreenSeams& GameSeams();

} // namespace Windows
