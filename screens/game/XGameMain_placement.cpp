// The player's actions outside the combat phase: buying and placing
// guerillas and units, planes in a capital after a question, disclosing a
// hidden ally, and whether the disclosure phase may end.

#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "ui/XDialog.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

// The country the purchase list is set to, 0 for none.
unsigned PurchaseCountry(const XGameMain& g)
{
    // A game screen without a purchase list reads the same as a list with no country set, so
    // callers need only the test against 0.
    return g.pPurchaseList ? g.pPurchaseList->GetCountry() : 0;
}

// The type the purchase list has chosen; U_EOF for none.
UNIT_TYPE PurchaseType(const XGameMain& g)
{
    const UNIT* unit = g.pPurchaseList ? g.pPurchaseList->GetSelectedUnit() : nullptr;
    return unit ? unit->type : U_EOF;
}

// The range test comes first because PurchaseType gives U_EOF when nothing is chosen, and that
// value must not be looked up with XUnit::Get.
bool IsPlane(UNIT_TYPE type)
{
    return type >= 0 && type < U_EOF && XUnit::Get(type)->ability == UA_FLY;
}

} // namespace

// Any answer but cancel counts as yes. Whatever the answer, the list's selection is then set to
// U_LBOT_A for a RED player and U_LBOT for another, so a caller must read the chosen type before
// calling this and keep its own copy.
bool XGameMain::ConfirmPlanePurchase()
{
    const int answer = AskGameDialog(STDDT_PURCHASE_PLANE, nullptr, nullptr);
    if (pPurchaseList && pGameData)
        pPurchaseList->SelectUnit(pGameData->player->color == RED ? U_LBOT_A : U_LBOT);
    return answer != STDDB_CANCEL;
}

// The cost may use up the money exactly: with 5 available a unit costing 5 passes, while one
// costing 6 is logged and the player is told. A null country or unit is refused silently.
// pGameData must be set; the click handlers test it first.
bool XGameMain::CanPayFor(const XCountry* country, const UNIT* unit)
{
    if (!country || !unit)
        return false;
    const int money = pGameData->GetAvailPhaseMoney(country);
    if (money >= unit->cost)
        return true;
    XSmartLog::WriteWarning("Purchase refused: %s costs %d, the country has %d", unit->name.c_str(),
                            unit->cost, money);
    AskGameDialog(STDDT_MESSAGE, XWin::GetString("warning_no_money"), nullptr);
    return false;
}

// Buying takes two clicks: the first selects a country that still owes guerillas, the next one
// inside that same country places the chosen type.
void XGameMain::HandlePhase_Guerilla(int x, int y, unsigned)
{
    if (!pGameData)
        return;
    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    const unsigned selected = PurchaseCountry(*this);
    // With country 12 selected, a click in 15 buys nothing: 15 becomes the selected country if it
    // must still set up guerillas, otherwise its information is shown and 12 stays selected.
    if (selected == 0 || (int)selected != territory) {
        if (country && country->isMustSetupGuerilla(pGameData->player->color)) {
            SelectCountry((unsigned)territory);
            if (pPurchaseList)
                pPurchaseList->UpdateInfo(GPH_GUERILLA, (unsigned)territory);
        } else {
            DisplayCountryInfo((unsigned)territory, true);
        }
        return;
    }
    const UNIT_TYPE type = PurchaseType(*this);
    if (!country || type == U_EOF || !pGameData->CanSetupGuerillaHere(x, y, XUnit::Get(type)))
        return;
    int strip = -1;
    if (IsPlane(type)) {
        // Only a plane gets a strip number; for other types the command carries -1.
        strip = pGameData->GetFreeStrip((unsigned)XCountryList::GetCityID(country));
        if (!ConfirmPlanePurchase())
            return;
    }
    // Money is tested after the plane question, so a cancelled plane brings no money warning. Up
    // to here nothing has entered the history.
    if (!CanPayFor(country, XUnit::Get(type)))
        return;
    AddToHistory(new XSetupGuerillaCmd((unsigned)territory, 0, type, x, y, strip));

    GetAvailSetup(country, type, true, true);
    DisplayCountryInfo((unsigned)territory, true);
    UpdateCityMoney();
    // A country with no guerillas left to place is deselected, so the next click picks a country
    // afresh.
    if (country->am.amGuerilla == 0)
        SelectCountry(0);
    myList<XCountry*> owed;
    pGameData->GetGuerillaList(&owed);
    // The question is asked only once no country is left in the list; an answer other than OK
    // keeps the phase open.
    if (owed.empty() && AskGameDialog(STDDT_TIP_OK_CANCEL, nullptr, nullptr) == STDDB_OK)
        onEndGuerilla();
}

// Handles clicks in both phases: it filters out countries that cannot buy, hands a click inside
// the selected country to PlaceBoughtUnit, and otherwise tries to select one. A result of 2 comes
// only from PlaceBoughtUnit and means the phase has just been ended.
int XGameMain::HandlePhase_DeployDisclose(int x, int y, unsigned)
{
    if (!pGameData)
        return 0;
    const COLOR colour = pGameData->player->color;
    const GAME_PHASE phase = pGameData->game_phase;
    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    // During disclosure, a country disclosed earlier takes no purchase; bJustDisclosed is what
    // lets a disclosed one through.
    if (phase == GPH_DISCLOSE && country && country->isDisclosed() && !country->bJustDisclosed)
        return 1;
    if (phase == GPH_DEPLOYMENT && country && !country->isTotalControl(colour, pGameData->logic_map))
        return 0;

    const unsigned selected = PurchaseCountry(*this);
    if (selected != 0 && country && (int)selected == territory)
        return PlaceBoughtUnit(country, x, y);

    if (phase == GPH_DISCLOSE) {
        // While a country is selected, a click elsewhere does not change the selection. The camera
        // goes back to the selected country with an explanation, and both are skipped once the
        // explanation need not be shown.
        if (XCountry* chosen = pGameData->GetCountry((int)selected)) {
            if (!XOriginalDialogBox::CheckIfNeedShow("ExplainWrongDsclClicks"))
                return 1;
            MoveCameraTo(chosen);
            char text[512];
            std::snprintf(text, sizeof text, XWin::GetFormatString("warning_056", "%s%s"), chosen->GetName(),
                          chosen->GetName());
            AskGameDialog(STDDT_PHASE_NOTE, text, nullptr);
            return 1;
        }
        if (country && country->am.amDisclosure > 0 && pGameData->IsDisclosedAlly(country))
            SelectCountry((unsigned)territory);
        return 0;
    }
    QV_ASSERT(pGameData->game_phase == GPH_DEPLOYMENT);
    // A country not under total control has already returned above, so the else branch serves a
    // click on no country or on one whose nBank is below 1.
    if (country && country->nBank >= 1 && country->isTotalControl(colour, pGameData->logic_map)) {
        SelectCountry((unsigned)territory);
        UpdateCityMoney();
    } else {
        DisplayCountryInfo((unsigned)territory, true);
    }
    return 0;
}

// The caller guarantees a game and that the country is the selected one. Refusals and an ordinary
// purchase both return 1; 2 means the player chose to end the phase here.
int XGameMain::PlaceBoughtUnit(XCountry* country, int x, int y)
{
    const COLOR colour = pGameData->player->color;
    const GAME_PHASE phase = pGameData->game_phase;
    const int territory = (int)country->nID;
    const UNIT_TYPE type = PurchaseType(*this);
    if (type == U_EOF || !pGameData->CanSetupNewUnitHere(x, y, XUnit::Get(type), colour))
        return 1;
    int strip = -1;
    if (IsPlane(type)) {
        strip = pGameData->GetFreeStrip((unsigned)XCountryList::GetCityID(country));
        if (!ConfirmPlanePurchase())
            return 1;
    }
    if (!CanPayFor(country, XUnit::Get(type)))
        return 1;
    AddToHistory(new XSetupCmd(type, (unsigned)territory, x, y, phase, strip));

    bool mayEnd = false, spent = false;
    // This is more than a question: if a just disclosed ally still has something in its pool, the
    // call selects that ally and returns 0.
    if (phase == GPH_DISCLOSE)
        mayEnd = CanFinishDisclosePhase() != 0;
    if (phase == GPH_DEPLOYMENT) {
        myList<XCountry*> left;
        pGameData->GetAvailRevenueList(left);
        // Deployment counts as spent when no country is left in the revenue list, not merely when
        // this one has run out.
        spent = left.empty();
    }
    GetAvailSetup(country, type, false, true);
    DisplayCountryInfo((unsigned)territory, true);
    const int money = pGameData->GetAvailPhaseMoney(country);
    QV_ASSERT(pGameData->GetAvailPhaseMoney(country) >= 0);
    // A country with exactly 0 left is deselected; with 1 or more it stays selected for another
    // purchase and only the money labels are renewed.
    if (money == 0) {
        SelectCountry(0);
        DisplayCountryInfo((unsigned)territory, true);
    } else {
        UpdateCityMoney();
    }
    if (mayEnd) {
        const int dialog = pGameData->GetTurnNumber() == 0 ? STDDT_TIP_DONTFIRE_A : STDDT_TIP_DONTFIRE_B;
        if (AskGameDialog(dialog, nullptr, nullptr) == STDDB_DONTFIRE) {
            onEndDisclose();
            return 2;
        }
    } else if (spent) {
        if (AskGameDialog(STDDT_TIP_DONTFIRE_C, nullptr, nullptr) == STDDB_DONTFIRE) {
            onEndDeployment();
            return 2;
        }
    }
    return 1;
}

// Discloses a hidden ally after a question, then selects it for buying. The limit on disclosures
// is tested before the question, so the player is never asked about one that would be refused.
void XGameMain::HandlePhase_Disclose(int x, int y, unsigned)
{
    if (!pGameData)
        return;
    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    // With a country already selected, the click only moves the selection to the clicked territory
    // and discloses nothing.
    if (PurchaseCountry(*this) != 0) {
        SelectCountry((unsigned)territory);
        return;
    }
    if (!country || !pGameData->IsHiddenAlly(country))
        return;
    if (!pGameData->CanDiscloseMore()) {
        AskGameDialog(STDDT_MESSAGE, XWin::GetString("warning_017"), nullptr);
        return;
    }
    char text[512];
    std::snprintf(text, sizeof text, XWin::GetFormatString("tip_029", "%d"), country->am.amContribution);
    if (AskGameDialog(STDDT_SURE_DISCLOSE, text, nullptr) != STDDB_DISCLOSE)
        return;
    pGameData->DiscloseCountry(territory);
    SelectCountry((unsigned)territory);
}

// Looks for a just disclosed ally with an unspent pool, and the lowest id wins: if 4 and 9 both
// qualify, 4 is selected and the result is 0. Only when there is none does MustDiscloseMore
// decide. Without a game the answer is 1.
int XGameMain::CanFinishDisclosePhase()
{
    if (!pGameData)
        return 1;
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        XCountry* country = pGameData->GetCountry(id);
        if (country && country->bJustDisclosed && pGameData->IsDisclosedAlly(country) &&
            country->PhasePool(pGameData->game_phase) > 0) {
            SelectCountry((unsigned)id);
            return 0;
        }
    }
    return !pGameData->MustDiscloseMore();
}

int XGameMain::onChangeUnit(UNIT* unit, bool show)
{
    if (!unit || !pGameData)
        return 0;
    const unsigned cid = PurchaseCountry(*this);
    // Units that do not fly, and calls with show off, go through GetAvailSetup. A plane being
    // shown is instead bought at once, as below.
    if (unit->ability != UA_FLY || !show)
        return GetAvailSetup(pGameData->GetCountry((int)cid), unit->type,
                             pGameData->game_phase == GPH_GUERILLA, show);
    HideAvailSetup();
    QV_ASSERT(cid);
    XCountry* pCountry = pGameData->GetCountry((int)cid);
    QV_ASSERT(pCountry);
    if (!pCountry)
        return 0;
    // A plane needs no click on the map: the first capital position stands in for one, so the
    // purchase passes the same tests, question and payment as a real click. Its result is dropped.
    const XPOS capital = pCountry->capital.capital_position[0];
    HandlePhase_DeployDisclose(capital.x, capital.y, 0);
    return 0;
}

} // namespace Windows
