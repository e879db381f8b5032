/*
 * Links the rules to the installed display and gives each overridable call a default that does
 * nothing or answers false. Show forwards a change to theDisplay, or drops it when there is none.
 */
#include "game/rules/XRulesDisplay.h"

#include <cstring>

namespace Windows {

XRulesDisplay* XRulesDisplay::theDisplay = nullptr;

COMMAND_DATA::COMMAND_DATA()
    : nCommand(0), nExecutor(0), nTarget(0), nParam(0), fParam(0.0f), nParam2(0), nParam3(0),
      nParam4(0), pCameraPosition(nullptr)
{
    // An empty first character is enough to make each text an empty string; the rest of the
    // buffers stays unset.
    szText[0] = 0;
    szText2[0] = 0;
    std::memset(matCamera.m, 0, sizeof(matCamera.m));
}

XRulesDisplay::~XRulesDisplay()
{
    // Another display may have been installed since; destroying this one must not remove it.
    if (theDisplay == this)
        theDisplay = nullptr;
}

void XRulesDisplay::Show(COMMAND_DATA& data)
{
    if (theDisplay)
        theDisplay->ExecuteCommand(&data);
}

// A display shows nothing of what it does not override.
void XRulesDisplay::ExecuteCommand(COMMAND_DATA*) {}
void XRulesDisplay::UpdateCountry(UPDATE_COUNTRY_REC) {}
void XRulesDisplay::SetupUnit(XUnit*, bool) {}
void XRulesDisplay::MakeSound(int) {}
void XRulesDisplay::UnselectAviation(bool) {}
void XRulesDisplay::WaitForAnimations() {}
void XRulesDisplay::DisableEndPhase() {}
void XRulesDisplay::TakeFocus() {}

bool XRulesDisplay::ShowsThoughts() const
{
    return false;
}

void XRulesDisplay::SetShowsThoughts(bool) {}

void XRulesDisplay::ShowMap(XGameData*, bool) {}

bool XRulesDisplay::HasComputerPlayer() const
{
    return false;
}

void XRulesDisplay::PlayComputerTurn() {}

void XRulesDisplay::ShowProgressBar(int, const char*) {}
void XRulesDisplay::SetProgressBarMax(int) {}
void XRulesDisplay::UpdateProgressBar(int) {}
void XRulesDisplay::IncProgressBarValue() {}
void XRulesDisplay::HideProgressBar() {}

} // namespace Windows
