#include "screens/game/XGameMain_seams.h"

namespace Windows {

std::function<void(XGameMain&, GAME_PHASE)> XGameMainSeams::UpdatePhase;
std::function<void(XGameMain&, XGameData*, XAITemplate*)> XGameMainSeams::SetupGame;
std::function<void(XGameMain&)> XGameMainSeams::ClearScreen;
std::function<void(XGameMain&)> XGameMainSeams::RestoreScreen;
std::function<void(XGameMain&)> XGameMainSeams::RemoveModels;
std::function<void(XGameMain&)> XGameMainSeams::SetupModels;
std::function<void(XGameMain&, unsigned, bool)> XGameMainSeams::SetupCapital;
std::function<void(XGameMain&)> XGameMainSeams::RefreshColors;
std::function<void(XGameMain&, myList<unsigned>*)> XGameMainSeams::ShowCityMoney;
std::function<void(XGameMain&)> XGameMainSeams::HideCityMoney;
std::function<void(XGameMain&)> XGameMainSeams::ShowHotSeatWellcome;
std::function<void(XGameMain&, XPOS)> XGameMainSeams::MoveCameraTo;
std::function<bool(XGameMain&, unsigned)> XGameMainSeams::IsUnitVisible;
std::function<void(XGameMain&)> XGameMainSeams::ShowSelectionIfPossible;
std::function<void(XGameMain&)> XGameMainSeams::UpdateCityMoney;
std::function<void(XGameMain&, unsigned)> XGameMainSeams::SelectCountry;
std::function<void(XGameMain&)> XGameMainSeams::UpdateHelpMessage;
std::function<void(XGameMain&, int)> XGameMainSeams::StartReplaySpeed;
std::function<void(XGameMain&, int)> XGameMainSeams::Delay;

} // namespace Windows
