// Applying the commands that mark the structure of a turn: the end of a
// phase and the end of a side's turn.

#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The shots of the phase finish playing before their victims go; the
// player cannot end the next phase meanwhile.
void FinishCombatOnScreen()
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (!screen)
        return;
    screen->DisableEndPhase();
    screen->WaitForAnimations();
}

void ClearFireArrows()
{
    if (!XRulesDisplay::theDisplay)
        return;
    COMMAND_DATA data;
    data.nCommand = CD_END_OF_PHASE;
    data.fParam = 1.0f;
    XRulesDisplay::theDisplay->ExecuteCommand(&data);
}

} // namespace

bool XEndPhaseCmd::ApplyCommand(bool show)
{
    if (old_phase == GPH_COMBAT) {
        if (show)
            FinishCombatOnScreen();
        XSmartLog::WriteDebug("REMOVE DEAD!");
        pGameData->all_units->RemoveDead(show);
        if (show)
            ClearFireArrows();
    }
    if (new_phase == GPH_DEPLOYMENT)
        pGameData->CollectRevenue(color);
    XSmartLog::WriteDebug("%s", "");
    XSmartLog::WriteDebug("%s PHASE", XGameData::GetPhaseText(new_phase));
    XSmartLog::WriteDebug("%s", "");
    return true;
}

bool XEndTurnCmd::ApplyCommand(bool)
{
    for (int id = 1; id < XCountryList::SLOT_COUNT; ++id) {
        XCountry* country = pGameData->GetCountry(id);
        if (!country)
            continue;
        // Guerilla money not spent in the turn is forfeited.
        if (country->isMustSetupGuerilla(color))
            country->am.amGuerilla = 0;
        for (unsigned char& action : country->capital.nPlanesAction)
            action = 0;
    }
    pGameData->disclosed_this_turn = 0;
    for (XUnit* unit : *pGameData->all_units) {
        if (!unit)
            continue;
        if (unit->m_info)
            unit->mp_left = unit->m_info->mp;
        for (unsigned char& action : unit->nPlanesAction)
            action = 0;
    }
    XSmartLog::WriteDebug("----------------------------------------END TURN of %s",
                          color == RED ? "RED" : "GREEN");
    XSmartLog::WriteDebug("%s", "");
    return true;
}

} // namespace Windows
