#pragma once
// Operations of other topics of the game controller that saving, loading,
// replays and undo call (the phases' UpdatePhase, UpdateHelpMessage,
// MoveCameraTo and ShowHotSeatWellcome; the panels' SelectCountry and speed
// control). Each hook is named after the controller's
// operation it stands for and is empty (or does the least the model needs)
// until that operation exists; then the call site calls it directly and
// the hook goes.

#include <functional>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameMain;

struct XSaveSeams {
    // UpdatePhase(phase, false); without it the model's phase is set.
    static std::function<void(XGameMain&, GAME_PHASE)> UpdatePhase;
    // Before a load: SelectCountry(0), HideCityMoney, the deployment marks
    // hidden, the small map, the right panel and the speed control detached.
    static std::function<void(XGameMain&)> ClearScreen;
    // After a load: the purchase list replaced, the small map and the right
    // panel attached again.
    static std::function<void(XGameMain&)> RestoreScreen;
    // Outside combat after a load or a phase undo: ShowCityMoney (for the
    // listed countries, all with none), SelectCountry(0) and the purchase
    // list refilled for the phase.
    static std::function<void(XGameMain&, myList<unsigned>*)> ShowCityMoney;
    // ShowHotSeatWellcome.
    static std::function<void(XGameMain&)> ShowHotSeatWellcome;
    // MoveCameraTo(hex) and the wait until the camera stops.
    static std::function<void(XGameMain&, XPOS)> MoveCameraTo;
    // SelectCountry and DisplayCountryInfo for a country (0: none), and
    // after an undo in the placement phases the purchase list's marks.
    static std::function<void(XGameMain&, unsigned)> SelectCountry;
    // UpdateHelpMessage.
    static std::function<void(XGameMain&)> UpdateHelpMessage;
    // The speed control at the side moving first and turn 1 (replays).
    static std::function<void(XGameMain&, int)> StartReplaySpeed;
    // A wait of the given milliseconds with the frame loop running.
    static std::function<void(XGameMain&, int)> Delay;
};

} // namespace Windows
