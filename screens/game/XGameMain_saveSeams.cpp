/*
 * Defines the static hooks of XSaveSeams, which start out as empty std::function objects shared by
 * the whole program; a caller must test a hook before invoking it, because calling an empty
 * std::function throws std::bad_function_call.
 */
#include "screens/game/XGameMain_saveSeams.h"

namespace Windows {

std::function<void(XGameMain&, GAME_PHASE)> XSaveSeams::UpdatePhase;
std::function<void(XGameMain&)> XSaveSeams::ClearScreen;
std::function<void(XGameMain&)> XSaveSeams::RestoreScreen;
std::function<void(XGameMain&, myList<unsigned>*)> XSaveSeams::ShowCityMoney;
std::function<void(XGameMain&)> XSaveSeams::ShowHotSeatWellcome;
std::function<void(XGameMain&, XPOS)> XSaveSeams::MoveCameraTo;
std::function<void(XGameMain&, unsigned)> XSaveSeams::SelectCountry;
std::function<void(XGameMain&)> XSaveSeams::UpdateHelpMessage;
std::function<void(XGameMain&, int)> XSaveSeams::StartReplaySpeed;
std::function<void(XGameMain&, int)> XSaveSeams::Delay;

} // namespace Windows
