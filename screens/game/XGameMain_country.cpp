// The country panel, the money display and the country that buys.

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCountryCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"

namespace Windows {

namespace {

// Whether the player may buy for the country in the phase.
bool buysIn(const XGameData* data, const XCountry* country, GAME_PHASE phase)
{
    const COLOR me = data->player ? data->player->color : NONE;
    // Each buying phase has its own test of the country, and in any other phase nobody buys.
    switch (phase) {
    case GPH_DISCLOSE: return data->IsHiddenAlly(country);
    case GPH_DEPLOYMENT: return data->IsAlly(country);
    case GPH_GUERILLA: return country->isMustSetupGuerilla(me);
    default: return false;
    }
}

bool isBuyingPhase(GAME_PHASE phase)
{
    return phase == GPH_GUERILLA || phase == GPH_DISCLOSE || phase == GPH_DEPLOYMENT;
}

} // namespace

void XGameMain::DisplayCountryInfo(unsigned country, bool force)
{
    // The same country is not drawn twice unless force is set, which callers use when its data may
    // have changed.
    if (country == nShownCountry && !force)
        return;
    nShownCountry = country;
    const XCountry* shown = pGameData && country ? pGameData->GetCountry(int(country)) : nullptr;
    if (shown && pPurchaseList && isBuyingPhase(pGameData->game_phase)) {
        const GAME_PHASE phase = pGameData->game_phase;
        // A country already chosen in the purchase list stays the buyer while another one is
        // shown. Only with none chosen can the shown country become the buyer, and then only if
        // buysIn allows it.
        unsigned buyer = pPurchaseList->GetCountry();
        if (buyer == 0)
            buyer = buysIn(pGameData, shown, phase) ? country : 0;
        pPurchaseList->UpdateInfo(phase, buyer);
    }
    if (pRightPanel && pRightPanel->GetCountryCtrl())
        pRightPanel->GetCountryCtrl()->Setup(country, pGameData);
}

void XGameMain::SelectCountry(unsigned country)
{
    const GAME_PHASE phase = pGameData ? pGameData->game_phase : GPH_COMBAT;
    if (country) {
        ShowDeployCtrl();
        if (X3DViewport::World)
            X3DViewport::World->switchVegetationTransparency(country, 1);
    } else {
        // Read before the list is told of the new choice below, because afterwards it no longer
        // names the country whose vegetation must be restored.
        const unsigned previous = pPurchaseList ? pPurchaseList->GetCountry() : 0;
        if (previous && X3DViewport::World)
            X3DViewport::World->switchVegetationTransparency(previous, 0);
        HideDeployCtrl();
    }
    if (pPurchaseList)
        pPurchaseList->SelectCountry(phase, country);
    // The country is read back from the list, so the panel shows what the list actually holds. It
    // is forced, since the number may be unchanged while the phase or the money is not.
    DisplayCountryInfo(pPurchaseList ? pPurchaseList->GetCountry() : country, true);
    XCountryCtrl* panel = pRightPanel ? pRightPanel->GetCountryCtrl() : nullptr;
    if (country) {
        if (X3DViewport::World)
            X3DViewport::World->SetTerritoryMarkerVisibility(country, 0);
        if (panel)
            panel->SetPhase(phase);
    } else {
        UpdateCityMoney();
        if (panel)
            panel->SetPhase(GAME_PHASE(0));
    }
}

} // namespace Windows
