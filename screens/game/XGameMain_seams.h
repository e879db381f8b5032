#pragma once
// Operations of other topics of the game controller that saving, loading,
// replays and undo call. Each hook is named after the controller's
// operation it stands for and is empty (or does the least the model needs)
// until that operation exists; then the call site calls it directly and
// the hook goes.

#include <functional>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XAITemplate;
class XGameData;
class XGameMain;

struct XGameMainSeams {
    // UpdatePhase(phase, false); without it the model's phase is set.
    static std::function<void(XGameMain&, GAME_PHASE)> UpdatePhase;
    // SetupGame(data, ai): the screen around a new model (replays).
    static std::function<void(XGameMain&, XGameData*, XAITemplate*)> SetupGame;
    // Before a load: SelectCountry(0), HideCityMoney, the deployment marks
    // hidden, the small map, the right panel and the speed control detached.
    static std::function<void(XGameMain&)> ClearScreen;
    // After a load: the purchase list replaced, the small map and the right
    // panel attached again.
    static std::function<void(XGameMain&)> RestoreScreen;
    // RemoveUnits and RemoveCapitals.
    static std::function<void(XGameMain&)> RemoveModels;
    // SetupCapitals and SetupUnits.
    static std::function<void(XGameMain&)> SetupModels;
    // SetupCapital(city id, placement phase).
    static std::function<void(XGameMain&, unsigned, bool)> SetupCapital;
    // RefreshColors(true).
    static std::function<void(XGameMain&)> RefreshColors;
    // Outside combat after a load or a phase undo: ShowCityMoney (for the
    // listed countries, all with none), SelectCountry(0) and the purchase
    // list refilled for the phase.
    static std::function<void(XGameMain&, myList<unsigned>*)> ShowCityMoney;
    static std::function<void(XGameMain&)> HideCityMoney;
    // ShowHotSeatWellcome.
    static std::function<void(XGameMain&)> ShowHotSeatWellcome;
    // MoveCameraTo(hex) and the wait until the camera stops.
    static std::function<void(XGameMain&, XPOS)> MoveCameraTo;
    // Whether the unit's model is in view.
    static std::function<bool(XGameMain&, unsigned)> IsUnitVisible;
    // After an undo or rollback: the last-action marker cleared and
    // ShowSelectionIfPossible.
    static std::function<void(XGameMain&)> ShowSelectionIfPossible;
    // In the placement phases after an undo: UpdateCityMoney and the
    // purchase list's setup marks; SelectCountry and DisplayCountryInfo
    // for a country (0: none).
    static std::function<void(XGameMain&)> UpdateCityMoney;
    static std::function<void(XGameMain&, unsigned)> SelectCountry;
    // UpdateHelpMessage.
    static std::function<void(XGameMain&)> UpdateHelpMessage;
    // The speed control at the side moving first and turn 1 (replays).
    static std::function<void(XGameMain&, int)> StartReplaySpeed;
    // A wait of the given milliseconds with the frame loop running.
    static std::function<void(XGameMain&, int)> Delay;
};

} // namespace Windows
