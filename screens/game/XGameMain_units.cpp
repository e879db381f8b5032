// The models of capitals and units on the 3-D map, the country colours and
// the money labels over the cities in the buying phases.
#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"

namespace Windows {

namespace {

// Record kinds of this topic beside the rules' own.
enum : int {
    // These numbers go into nCommand beside the CD_ values, so they must not collide with them and
    // must match what the 3-D view expects.
    KIND_CAPITAL_COLOUR = 9,
    KIND_LOWER_FLAG = 11,
    KIND_SHOW_MONEY = 166,
    KIND_HIDE_MONEY = 167,
    KIND_UPDATE_MONEY = 168,
};

// The capital model of each economic class.
const int CAPITAL_MODELS[ECON_TYPE_COUNT] = {148, 417, 418};
const int COAST_TERRAIN = 4;

// Without a 3-D view the command is dropped, so capitals, flags and labels can be updated without
// a check in each caller.
void SendToView(COMMAND_DATA& data)
{
    if (X3DViewport::World)
        X3DViewport::World->DoCommand(&data);
}

void SendCity(int kind, unsigned city, int param = 0)
{
    COMMAND_DATA data;
    data.nCommand = kind;
    data.nExecutor = city;
    data.nParam = param;
    data.fParam = 1.0f;
    SendToView(data);
}

void SendMoney(int kind, unsigned city, int amount)
{
    COMMAND_DATA data;
    data.nCommand = kind;
    data.nExecutor = city;
    // The amount travels in pos.x, not in nParam as the parameter of SendCity does.
    data.pos.x = amount;
    data.fParam = 1.0f;
    SendToView(data);
}

COLOR PlayerColour(const XGameData* data)
{
    return data && data->player ? data->player->color : NONE;
}

bool IsPlane(const XUnit* unit)
{
    return unit->GetType() == U_FIGHTER || unit->GetType() == U_FIGHTER_A;
}

// The country the purchase list is set to, 0 for none.
unsigned PurchaseCountry(XGameMain& game)
{
    return game.PurchaseListCountry();
}

void PaintTerritory(unsigned id, COLOR colour)
{
    if (X3DViewport::World)
        X3DViewport::World->ChangeTerritoryColor(id, colour, colour);
}

void ShowMarker(unsigned id, bool visible)
{
    if (X3DViewport::World)
        X3DViewport::World->SetTerritoryMarkerVisibility(id, visible ? 1 : 0);
}

} // namespace

// Turns the capital towards the first neighbouring coast hex in the order of pShifts: with coast
// on sides 2 and 4 it faces side 2. Without a map or a coast it faces side 0, even if that hex
// lies off the map.
XPOS XGameMain::GetCapitalOrientation(XLogicMap* map, int x, int y)
{
    const XPOS first(x + XLogicMap::pShifts[0].x, y + XLogicMap::pShifts[0].y);
    if (!map)
        return first;
    for (int side = 0; side < 6; ++side) {
        const XPOS p(x + XLogicMap::pShifts[side].x, y + XLogicMap::pShifts[side].y);
        // The range test has to come first, because a capital at the map's edge has neighbours
        // that GetTerrain must not be asked for.
        if (map->IsValidXY(p.x, p.y) && map->GetTerrain(p) == COAST_TERRAIN)
            return p;
    }
    return first;
}

// Sends the capital's whole look in one go: the model first, then flag, planes and, if wanted, the
// money label. The later commands address the model by its city id, so it has to be set up before
// them.
void XGameMain::SetupCapital(int cityId, bool showMoney)
{
    if (!pGameData || !pGameData->country_list)
        return;
    XCountry* country = pGameData->country_list->GetCountryByCityID(cityId);
    if (!country)
        return;
    const XPOS at = country->capital.capital_position[0];
    COMMAND_DATA data;
    data.nCommand = CD_SETUP;
    data.nExecutor = (unsigned)cityId;
    data.pos = at;
    data.pos2 = GetCapitalOrientation(pGameData->logic_map, at.x, at.y);
    const int econ = country->nEconType;
    // An economic class outside the table falls back to ET_HIGH instead of reading past the array.
    data.nParam = CAPITAL_MODELS[econ >= 0 && econ < ECON_TYPE_COUNT ? econ : ET_HIGH];
    data.fParam = 1.0f;
    SendToView(data);

    const COLOR player = PlayerColour(pGameData);
    // A flag is raised only for a country that is not truly neutral, whose contribution nobody has
    // taken and whose indemnity is not due at this moment.
    if (country->colContributionTakenBy == NONE && !country->isTrueNeutral() &&
        !pGameData->CanTakeIndemnityRightNow((int)country->nID)) {
        if (country->isDisclosed()) {
            SendCity(CD_RAISE_FLAG, cityId, country->colSecretAlly);
            SendCity(CD_DISCLOSURE, cityId, country->colSecretAlly);
        } else if (country->isAlly(player) && pGameData->game_type != GT_REPLAY) {
            SendCity(CD_RAISE_FLAG, cityId, country->colSecretAlly);
        }
    }
    if (pGameData->GetPlanesNumber((int)country->nID) > 0) {
        for (int strip = 0; strip < MAX_CITY_PLANES; ++strip) {
            // Strips are tested one by one, since planes need not fill them from the front: with
            // strips 0 and 2 in use, two commands go out with those numbers.
            if (!country->capital.bStrip[strip])
                continue;
            COMMAND_DATA plane;
            plane.nCommand = CD_PLANE;
            plane.nExecutor = (unsigned)cityId;
            // Picks the side of the plane model: 0 for red, 1 for any other colour. SetupUnit does
            // the same for carriers.
            plane.nTarget = country->colCapitalColor != RED ? 1 : 0;
            plane.pos.x = strip;
            plane.nParam = 0;
            plane.fParam = 1.0f;
            SendToView(plane);
        }
    }
    const GAME_PHASE phase = pGameData->game_phase;
    // Money labels belong to these three phases, so in the others the request is ignored.
    if (showMoney && (phase == GPH_GUERILLA || phase == GPH_DISCLOSE || phase == GPH_DEPLOYMENT))
        ShowCityMoney(country);
}

void XGameMain::SetupCapitals()
{
    if (!pGameData || !pGameData->country_list)
        return;
    myList<XCountry*> countries;
    pGameData->country_list->GetCountries(countries);
    for (XCountry* c : countries)
        SetupCapital(XCountryList::GetCityID(c), false);
}

void XGameMain::RemoveCapitals()
{
    if (!pGameData || !pGameData->country_list)
        return;
    myList<XCountry*> countries;
    pGameData->country_list->GetCountries(countries);
    for (XCountry* c : countries)
        RemoveCapital(XCountryList::GetCityID(c));
}

void XGameMain::RemoveCapital(int cityId)
{
    SendCity(CD_REMOVE, cityId);
}

void XGameMain::RefreshColor(unsigned countryId, bool withCapital)
{
    XCountry* country = pGameData && pGameData->country_list ? (*pGameData->country_list)[(int)countryId] : nullptr;
    if (!country) {
        QV_ASSERT(country);
        return;
    }
    int border = country->GetBorderColor(pGameData->logic_map);
    // Until a turn is through, hot seat keeps the opponent's hold hidden.
    if ((pGameData->game_type & GT_HOT_SEAT) && pGameData->game_history &&
        pGameData->game_history->GetCommands().empty() && pGameData->opponent &&
        border == pGameData->opponent->color)
        border = -1;
    if (X3DViewport* view = X3DViewport::World) {
        // A border of -1 belongs to neither side alone, so the capital's colour is sent together
        // with its opponent's. A held border is sent as one colour with NONE beside it.
        if (border == -1)
            view->BorderColorChanged(countryId, country->colCapitalColor,
                                     XGameData::GetOpponentColor(country->colCapitalColor));
        else
            view->BorderColorChanged(countryId, (COLOR)border, NONE);
    }
    // Stores the border as it was drawn, so in hot seat this can be the masked -1 and not the
    // actual holder.
    country->colBorder = border;
    if (withCapital)
        SendCity(KIND_CAPITAL_COLOUR, XCountryList::GetCityID(country), country->colCapitalColor);
}

void XGameMain::SetupUnit(XUnit* unit, bool)
{
    // A unit inside another has no model of its own, so callers can pass all units without sorting
    // out the passengers.
    if (!unit || unit->IsInside() || !unit->m_info)
        return;
    COMMAND_DATA data;
    data.nCommand = CD_SETUP;
    data.nExecutor = (unsigned)unit->GetID();
    data.pos = unit->GetPos();
    data.pos2 = unit->look_at;
    data.nParam = (int)unit->m_info->unit_res_id;
    const int hp = unit->m_info->hp;
    // Health goes out as a fraction: 3 of 4 hit points give 0.75. A type with no hit points counts
    // as full, which avoids a division by zero.
    data.fParam = hp > 0 ? (float)unit->hp_left / (float)hp : 1.0f;
    data.nParam2 = hp;
    ExecuteCommand(&data);
    if (!IsCarrier(unit))
        return;
    for (int strip = 0; strip < MAX_CARRIER_PLANES; ++strip) {
        if (!unit->bStrip[strip])
            continue;
        COMMAND_DATA plane;
        plane.nCommand = CD_PLANE;
        plane.nExecutor = (unsigned)unit->GetID();
        plane.nTarget = unit->GetColor() != RED ? 1 : 0;
        plane.pos.x = strip;
        plane.nParam = 0;
        plane.fParam = 1.0f;
        ExecuteCommand(&plane);
    }
}

void XGameMain::RemoveUnit(unsigned id)
{
    // Capitals share the id range and the remove command with units, so this test keeps a
    // capital's model from being removed as a unit.
    if (XGameData::IsCapital(id))
        return;
    SendCity(CD_REMOVE, id);
}

// Clears units, planes and flags but leaves the capital models standing; RemoveCapitals takes
// those away.
void XGameMain::RemoveUnits()
{
    if (!pGameData)
        return;
    if (pGameData->country_list) {
        myList<XCountry*> countries;
        pGameData->country_list->GetCountries(countries);
        for (XCountry* c : countries) {
            const int city = XCountryList::GetCityID(c);
            SendCity(KIND_LOWER_FLAG, city);
            const int planes = pGameData->GetPlanesNumber((int)c->nID);
            for (int i = 0; i < planes; ++i) {
                COMMAND_DATA plane;
                plane.nCommand = CD_PLANE;
                plane.nExecutor = (unsigned)city;
                // A 1 here takes a plane away, where the set-up code sends 0. No strip is named,
                // so the command is sent once for each plane.
                plane.nParam = 1;
                plane.fParam = 1.0f;
                SendToView(plane);
            }
        }
    }
    if (pGameData->all_units) {
        for (XUnit* unit : *pGameData->all_units) {
            // Passengers have no model to remove.
            if (unit->IsInside())
                continue;
            QV_ASSERT(!IsPlane(unit));
            RemoveUnit((unsigned)unit->GetID());
        }
    }
    COMMAND_DATA arrows;
    arrows.nCommand = CD_END_OF_PHASE;
    arrows.fParam = 1.0f;
    SendToView(arrows);
}

void XGameMain::SetupUnits()
{
    if (!pGameData || !pGameData->all_units)
        return;
    for (XUnit* unit : *pGameData->all_units)
        SetupUnit(unit, false);
}

// Returns the amount for the current phase and draws a label only if it is above 0. A result of 0
// means that the country has nothing to place, and -1 that the phase does not concern it or that
// there is no game or country.
int XGameMain::ShowCityMoney(XCountry* country)
{
    if (!pGameData || !country)
        return -1;
    const COLOR player = PlayerColour(pGameData);
    int amount = -1;
    switch (pGameData->game_phase) {
    case GPH_GUERILLA:
        amount = country->isMustSetupGuerilla(player) ? country->am.amGuerilla : 0;
        break;
    case GPH_DISCLOSE:
        // A country disclosed just now is no longer a hidden ally, so it is tested separately to
        // keep its label for the rest of the phase.
        if (country->isHiddenAlly(player) || (country->bJustDisclosed && country->isAlly(player)))
            amount = country->am.amDisclosure;
        break;
    case GPH_DEPLOYMENT:
        // Money in the bank counts only under our total control, and not while the opponent still
        // has guerillas to set up there.
        if (!pGameData->IsMyTotalControl(country) ||
            country->isMustSetupGuerilla(XGameData::GetOpponentColor(player)))
            amount = 0;
        else
            amount = country->nBank;
        break;
    default:
        break;
    }
    if (amount > 0) {
        XSmartLog::WriteDebug("DRAW_CITY_CTRL: %s, $%d", country->GetName(), amount);
        SendMoney(KIND_SHOW_MONEY, XCountryList::GetCityID(country), amount);
    }
    return amount;
}

// Takes ownership of the list and deletes it, so it must come from new and must not be used after
// the call. A null list is replaced by an empty one.
void XGameMain::ShowCityMoney(myList<XCountry*>* countries)
{
    if (!countries)
        countries = new myList<XCountry*>();
    XSmartLog::WriteDebug("SHOW_CITY_MONEY");
    if (pGameData && pGameData->country_list) {
        const COLOR player = PlayerColour(pGameData);
        const unsigned selected = PurchaseCountry(*this);
        myList<XCountry*> all;
        pGameData->country_list->GetCountries(all);
        for (XCountry* c : all) {
            if (ShowCityMoney(c) <= 0)
                continue;
            PaintTerritory(c->nID, player);
            // The country chosen in the purchase list is painted like the others but gets no
            // marker and no highlight on the small map.
            if (c->nID != selected) {
                ShowMarker(c->nID, true);
                countries->push_back(c);
            }
        }
    }
    if (pSmallMap)
        pSmallMap->HighlightCountries(*countries);
    delete countries;
    // Runs last, because it replaces the amounts just drawn by what is left in each country's pool
    // for this phase.
    UpdateCityMoney();
}

void XGameMain::ShowCityMoney(const myList<unsigned>& countryIds)
{
    auto* list = new myList<XCountry*>();
    if (pGameData && pGameData->country_list) {
        const COLOR player = PlayerColour(pGameData);
        for (unsigned id : countryIds) {
            XCountry* c = (*pGameData->country_list)[(int)id];
            // Only countries whose pool is used up are handled here; those with money left get
            // their labels from the call at the end.
            if (!c || c->PhasePool(pGameData->game_phase) != 0)
                continue;
            const int city = XCountryList::GetCityID(c);
            // The single-country version draws nothing for an amount of 0, so the label is created
            // directly and then set to 0.
            SendMoney(KIND_SHOW_MONEY, city, 0);
            SendMoney(KIND_UPDATE_MONEY, city, 0);
            PaintTerritory(c->nID, player);
            ShowMarker(c->nID, true);
            list->push_back(c);
        }
    }
    // Hands the list over for deletion; it must not be touched after this line.
    ShowCityMoney(list);
    UpdateCityMoney();
}

// Works out the qualifying countries afresh on each call and rewrites their labels with what is
// left. It creates no labels, so ShowCityMoney has to come first.
void XGameMain::UpdateCityMoney()
{
    XSmartLog::WriteDebug("UPDATE_CITY_MONEY");
    if (!pGameData || !pGameData->country_list)
        return;
    const COLOR player = PlayerColour(pGameData);
    const COLOR opponent = XGameData::GetOpponentColor(player);
    const unsigned selected = PurchaseCountry(*this);
    const GAME_PHASE phase = pGameData->game_phase;
    myList<XCountry*> all, highlighted;
    pGameData->country_list->GetCountries(all);
    for (XCountry* c : all) {
        bool qualifies = false;
        switch (phase) {
        case GPH_GUERILLA:
            // The selected country stays in even when it no longer has to set up guerillas, so
            // that its label can drop to 0 after the last purchase.
            qualifies = c->isMustSetupGuerilla(player) || c->nID == selected;
            break;
        case GPH_DISCLOSE:
            qualifies = (c->isHiddenAlly(player) && c->am.amDisclosure > 0) ||
                        (c->bJustDisclosed && c->isAlly(player));
            break;
        case GPH_DEPLOYMENT:
            qualifies = pGameData->IsMyTotalControl(c) && !c->isMustSetupGuerilla(opponent);
            break;
        default:
            break;
        }
        if (!qualifies)
            continue;
        const int amount = c->PhasePool(phase);
        XSmartLog::WriteDebug("SETMONEY_CITY_CTRL: %s, $%d", c->GetName(), amount);
        SendMoney(KIND_UPDATE_MONEY, XCountryList::GetCityID(c), amount);
        PaintTerritory(c->nID, player);
        // A country with nothing left keeps its updated label and colour but is left out of the
        // highlight list.
        if (c->nID != selected && amount > 0) {
            ShowMarker(c->nID, true);
            highlighted.push_back(c);
        }
    }
    if (pSmallMap)
        pSmallMap->HighlightCountries(highlighted);
}

void XGameMain::HideCityMoney()
{
    XSmartLog::WriteDebug("HIDE_CITY_MONEY");
    if (pGameData && pGameData->country_list) {
        myList<XCountry*> all;
        pGameData->country_list->GetCountries(all);
        for (XCountry* c : all) {
            XSmartLog::WriteDebug("REMOVE_CITY_CTRL: %s", c->GetName());
            // Sent for each country without regard to whether a label was drawn, since no record
            // of the drawn labels is kept here.
            SendCity(KIND_HIDE_MONEY, XCountryList::GetCityID(c));
            ShowMarker(c->nID, false);
        }
    }
    // Passing an empty list clears the highlights on the small map.
    if (pSmallMap)
        pSmallMap->HighlightCountries(myList<XCountry*>());
}

// Brings the selection back after a rebuild, which may have removed what was selected. An existing
// unit is selected again; failing that, a base is kept only if it still has planes and its slot
// still has a strip.
void XGameMain::ShowSelectionIfPossible()
{
    XUnit* unit = pGameData && pGameData->all_units ? pGameData->all_units->Find(nSelectedUnit) : nullptr;
    if (unit) {
        SelectUnit(static_cast<unsigned>(unit->GetID()));
    } else if (nSelectedBase == 0) {
        UnselectUnit();
    } else if (pGameData && pGameData->GetPlanesTotalForBase((int)nSelectedBase) > 0 &&
               pGameData->GetStripNo(nSelectedBase, nSelectedSlot) >= 0) {
        ShowAvailRange_Aviation();
    } else {
        UnselectAviation(true);
    }
}

} // namespace Windows
