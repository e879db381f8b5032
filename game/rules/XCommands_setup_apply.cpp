// Applying the commands that place units: a purchase, a guerilla and a
// scenario's unit. A plane is no unit: it takes a strip of a capital or of
// a carrier.

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

// Reports a violated assumption with the line that found it.
#define SETUP_REPORT(expression) QV_assert_failed(expression, __FILE__, __LINE__)

namespace Windows {

namespace {

const int DISCLOSE_SOUND = 593;

// The type's record, or none (reported) for a stored type outside the table.
const UNIT* TypeRecord(UNIT_TYPE type)
{
    if (type >= 0 && type < UNIT_TYPE_COUNT)
        return &_units_data[type];
    SETUP_REPORT("unit");
    return nullptr;
}

bool IsPlane(const UNIT* info)
{
    return info->ability == UA_FLY;
}

void ShowPlane(unsigned base, bool human, int strip)
{
    if (!XRulesDisplay::theDisplay)
        return;
    COMMAND_DATA data;
    data.nCommand = CD_PLANE;
    data.nExecutor = base;
    data.nTarget = human ? 1 : 0;
    data.pos.x = strip;
    data.fParam = 1.0f;
    XRulesDisplay::theDisplay->ExecuteCommand(&data);
}

void ShowUnit(XUnit* unit)
{
    if (XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->SetupUnit(unit, false);
}

// A strip must lie on the base (0..count-1); reported when it does not.
bool IsStripOnBase(int nStrip, int count)
{
    if (nStrip < 0) {
        SETUP_REPORT("nStrip >= 0");
        return false;
    }
    if (nStrip >= count) {
        SETUP_REPORT("nStrip < nStrips");
        return false;
    }
    return true;
}

// Takes a strip of the country's capital; with firstFree a strip of -1
// becomes the first free one, written back. The count of planes there is
// checked first and only reported; false, with nothing taken, when the
// strip is off the base or taken.
bool TakeCapitalStrip(XGameData* gd, XCountry* country, int& nStrip, bool firstFree)
{
    const int nPlanes = gd->GetPlanesNumber((int)country->nID);
    if (!(nPlanes < MAX_CITY_PLANES && nPlanes >= 0))
        SETUP_REPORT("nPlanes < MAX_CITY_PLANES && nPlanes >= 0");
    if (firstFree && nStrip == -1)
        nStrip = gd->GetFreeStrip(XCountryList::GetCityID(country));
    if (!IsStripOnBase(nStrip, MAX_CITY_PLANES))
        return false;
    if (country->capital.bStrip[nStrip]) {
        SETUP_REPORT("!country->capital.bStrip[nStrip]");
        return false;
    }
    country->capital.bStrip[nStrip] = 1;
    return true;
}

// A new unit of the type with the given id (0: a new one from the player),
// put on (x, y), added to the model and facing the nearest border or enemy.
// unitID receives the unit's id. None, with nothing placed, when the hex
// is taken or its terrain does not suit the unit.
XUnit* PlaceNewUnit(XGameData* gd, const UNIT* info, unsigned& unitID, int x, int y)
{
    XUnit* unit = unitID ? new XUnit(info, unitID, gd, false) : new XUnit(info, gd, false);
    unitID = (unsigned)unit->GetID();
    if (gd->GetUnit(XPOS(x, y))) {
        SETUP_REPORT("!pGameData->GetUnit(XPOS(x, y))");
        delete unit;
        return nullptr;
    }
    if (!unit->IsTerrainSuitable(x, y)) {
        SETUP_REPORT("0");
        SETUP_REPORT("0");
        delete unit;
        return nullptr;
    }
    unit->ChangePos(x, y);
    gd->all_units->Add(unit);
    unit->look_at = unit->FindNearestBorderOrUnit();
    return unit;
}

// The keyboard goes back to the game screen after a purchase it showed.
void FocusGameScreen()
{
    if (XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->TakeFocus();
}

void Charge(int& pool, int cost)
{
    pool = XCountry::AddMoney(pool, -(long long)cost);
}

void LogSetup(const UNIT* info, unsigned unitID, int x, int y, const XCountry* country,
              const char* tail)
{
    XSmartLog::WriteDebug("SETUP %s (%d) at (%d, %d) %s%s", info->name.c_str(), (int)unitID, x, y,
                          country ? country->GetName() : "", tail);
}

// The side a bought unit joins: a plane the capital's, a placed unit the
// side its id names, a new one the player's.
COLOR BuyerColour(const XGameData* gd, const UNIT* info, unsigned cid, unsigned unitID)
{
    if (IsPlane(info)) {
        const XCountry* country = gd->GetCountry((int)cid);
        return country ? country->colCapitalColor : gd->player->color;
    }
    if (unitID != 0)
        return unitID < (unsigned)GREEN_ID_BASE ? RED : GREEN;
    return gd->player->color;
}

// A side buys only the types of its own race; a refusal is logged.
bool OwnRace(const XGameData* gd, const UNIT* info, unsigned cid, unsigned unitID, bool log)
{
    if (gd->GOD_MODE)
        return true;
    const COLOR c = BuyerColour(gd, info, cid, unitID);
    if (c == (info->race == ALIENS ? RED : GREEN))
        return true;
    if (log)
        XSmartLog::WriteError("Refused to buy a %s (type %d) for the side of colour %d: not its race",
                              info->name.c_str(), (int)info->type, (int)c);
    return false;
}

} // namespace

// ---------------------------------------------------------------- purchase

bool XSetupCmd::CanBeMade() const
{
    const UNIT* info = TypeRecord(type);
    if (!info || !pGameData)
        return false;
    if (!OwnRace(pGameData, info, cid, unit_id, true))
        return false;
    COLOR c = pGameData->player->color;
    if (unit_id != 0)
        c = unit_id < (unsigned)GREEN_ID_BASE ? RED : GREEN;
    return pGameData->CanSetupNewUnitHere(x, y, info, c);
}

bool XSetupCmd::ApplyCommand(bool show)
{
    const UNIT* info = TypeRecord(type);
    if (!info || !OwnRace(pGameData, info, cid, unit_id, true))
        return false;
    if (pGameData->GetTerritoryID(x, y) != (int)cid)
        SETUP_REPORT("pGameData->GetTerritoryID(x, y) == cid");
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        return false;
    }
    if (IsPlane(info)) {
        if (country->colCapitalColor != RED && country->colCapitalColor != GREEN)
            SETUP_REPORT("country->colCapitalColor == RED || country->colCapitalColor == GREEN");
        // Paid only once the plane has a strip.
        if (!TakeCapitalStrip(pGameData, country, nStrip, true))
            return false;
        Charge(country->PhasePool(phase), info->cost);
        if (show)
            ShowPlane((unsigned)XCountryList::GetCityID(country),
                      country->colCapitalColor != RED, nStrip);
        LogSetup(info, 0, x, y, country, "");
        return true;
    }
    XUnit* unit = PlaceNewUnit(pGameData, info, unit_id, x, y);
    if (!unit)
        return false;
    nPlacedUnit = unit_id;
    Charge(country->PhasePool(phase), info->cost);
    if (show) {
        ShowUnit(unit);
        FocusGameScreen();
    }
    UpdateUnitPosition(XPOS(x, y), unit, show);
    LogSetup(info, unit_id, x, y, country, "");
    return true;
}

// ---------------------------------------------------------------- guerilla

bool XSetupGuerillaCmd::CanBeMade() const
{
    const UNIT* info = TypeRecord(type);
    return info && pGameData && OwnRace(pGameData, info, cid, unit_id, true) &&
           pGameData->CanSetupGuerillaHere(x, y, info);
}

bool XSetupGuerillaCmd::ApplyCommand(bool show)
{
    const UNIT* info = TypeRecord(type);
    if (!info || !OwnRace(pGameData, info, cid, unit_id, true))
        return false;
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        return false;
    }
    if (IsPlane(info)) {
        if (!TakeCapitalStrip(pGameData, country, nStrip, true))
            return false;
        Charge(country->am.amGuerilla, info->cost);
        if (show)
            ShowPlane((unsigned)XCountryList::GetCityID(country),
                      country->colAttackedBy == RED, nStrip);
        LogSetup(info, 0, x, y, country, "");
        return true;
    }
    XUnit* unit = PlaceNewUnit(pGameData, info, unit_id, x, y);
    if (!unit)
        return false;
    nPlacedUnit = unit_id;
    Charge(country->am.amGuerilla, info->cost);
    if (show)
        ShowUnit(unit);
    UpdateUnitPosition(XPOS(x, y), unit, show);
    LogSetup(info, unit_id, x, y, country, "          GUERILLA");
    return true;
}

// ---------------------------------------------------------------- scenario set-up

bool XDumbSetupCmd::ApplyCommand(bool show)
{
    const UNIT* info = TypeRecord(type);
    if (!info)
        return true;
    if (IsPlane(info)) {
        if (pGameData->IsCapital(x, y))
            PlaceCapitalPlane(info, show);
        else
            PlaceCarrierPlane(info, show);
        return true;
    }
    if (unit_id != 0 && pGameData->all_units->Find(unit_id)) {
        XSmartLog::WriteError("Scenario ERROR: several units with the same ID (%d)", (int)unit_id);
        SETUP_REPORT("0");
        return true;
    }
    XUnit* unit = unit_id ? new XUnit(info, unit_id, pGameData, false)
                          : new XUnit(info, pGameData, false);
    unit_id = (unsigned)unit->GetID();
    XUnit* there = pGameData->GetUnit(XPOS(x, y));
    if (!there)
        PlaceOnHex(unit, show);
    else if (there->m_info && there->m_info->capacity > 0)
        PlaceAboard(unit, there);
    else {
        XSmartLog::WriteError("Scenario ERROR: several units (%d, %d) in the same hex (%d, %d)",
                              unit->GetID(), there->GetID(), x, y);
        SETUP_REPORT("0");
        delete unit;
    }
    return true;
}

void XDumbSetupCmd::PlaceOnHex(XUnit* unit, bool show)
{
    if (!unit->IsTerrainSuitable(x, y)) {
        XSmartLog::WriteError("Can't setup scenario unit %d", unit->GetID());
        SETUP_REPORT("0");
        SETUP_REPORT("0");
        XSmartLog::WriteError("Can't setup scenario unit %d", unit->GetID());
        delete unit;
        return;
    }
    unit->ChangePos(x, y);
    pGameData->all_units->Add(unit);
    nPlacedUnit = unit_id;
    unit->look_at = unit->FindNearestBorderOrUnit();
    if (show)
        ShowUnit(unit);
    UpdateUnitPosition(XPOS(x, y), unit, show);
}

void XDumbSetupCmd::PlaceAboard(XUnit* unit, XUnit* transport)
{
    // Boarding costs movement in play; a unit set up aboard starts fresh.
    const int mp = unit->mp_left;
    if (!unit->GoIn(transport)) {
        XSmartLog::WriteError("Scenario ERROR: transport is full. Can't load %d to %d",
                              unit->GetID(), transport->GetID());
        delete unit;
        return;
    }
    unit->mp_left = mp;
    pGameData->all_units->Add(unit);
    nPlacedUnit = unit_id;
}

void XDumbSetupCmd::PlaceCapitalPlane(const UNIT* info, bool show)
{
    const int cid_cid = pGameData->IsCapital(x, y);
    if (cid_cid != (int)cid)
        SETUP_REPORT("cid_cid == cid");
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        return;
    }
    if (!TakeCapitalStrip(pGameData, country, nStrip, false))
        return;
    if (show)
        ShowPlane((unsigned)XCountryList::GetCityID(country), type == U_FIGHTER, nStrip);
    LogSetup(info, unit_id, x, y, country, "");
}

void XDumbSetupCmd::PlaceCarrierPlane(const UNIT* info, bool show)
{
    XUnit* unit = pGameData->GetUnit(XPOS(x, y));
    const bool carrier = unit && (unit->GetType() == U_CARRIER || unit->GetType() == U_CARRIER_A);
    if (!carrier) {
        SETUP_REPORT("unit && unit->IsCarrier()");
        return;
    }
    const int nPlanes = unit->GetPlanesNumber();
    if (!(nPlanes < MAX_CARRIER_PLANES && nPlanes >= 0))
        SETUP_REPORT("nPlanes < MAX_CARRIER_PLANES && nPlanes >= 0");
    if (!IsStripOnBase(nStrip, MAX_CARRIER_PLANES))
        return;
    if (unit->bStrip[nStrip]) {
        SETUP_REPORT("!unit->bStrip[nStrip]");
        return;
    }
    unit->bStrip[nStrip] = true;
    if (show)
        ShowPlane((unsigned)unit->GetID(), unit->GetColor() != RED, nStrip);
    XSmartLog::WriteDebug("SETUP %s (%d) on carrier %d (%d, %d)", info->name.c_str(),
                          (int)unit_id, unit->GetID(), x, y);
}

// ---------------------------------------------------------------- country state

namespace {

// A defeated ally: its side's enemy attacked it, took its contribution and
// owes nothing more there.
void MarkDefeated(XCountry* country)
{
    const COLOR enemy = XGameData::GetOpponentColor(country->colSecretAlly);
    country->am.amContribution = 0;
    country->colAttackedBy = enemy;
    country->bDisclosed = 1;
    country->am.amDisclosure = 0;
    country->colContributionTakenBy = enemy;
    country->am.amGuerilla = 0;
}

// The record of one disclosure for the screen.
COMMAND_DATA DisclosureRecord(COMMAND_KIND kind, const XCountry* country)
{
    COMMAND_DATA data;
    data.nCommand = kind;
    data.nExecutor = (unsigned)XCountryList::GetCityID(country);
    data.nParam = country->colSecretAlly;
    return data;
}

void ShowDisclosure(const XGameData* gd, const XCountry* country, int border)
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (!screen)
        return;
    // The other side's allies and every ally in a replay are unveiled.
    if (!country->isAlly(gd->player->color) || gd->game_type == GT_REPLAY) {
        COMMAND_DATA unveil = DisclosureRecord(CD_RAISE_FLAG, country);
        screen->ExecuteCommand(&unveil);
    }
    COMMAND_DATA disclose = DisclosureRecord(CD_DISCLOSURE, country);
    screen->ExecuteCommand(&disclose);
    if (gd->player->GetType() == PT_HUMAN && gd->game_phase == GPH_DISCLOSE)
        screen->MakeSound(DISCLOSE_SOUND);
    screen->UpdateCountry({UC_DISCLOSED, country->nID, border, 0});
}

} // namespace

bool XMoneyCmd::ApplyCommand(bool)
{
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        return true;
    }
    if (!(nWhatKind >= MT_RESOURCES && nWhatKind <= MT_DEFEAT)) {
        SETUP_REPORT("nWhatKind >= MT_RESOURCES && nWhatKind <= MT_DEFEAT");
        return true;
    }
    MONEY_REC& am = country->am;
    int* const columns[MONEY_COLUMN_COUNT] = {&am.amResources,   &am.amTotalRevenue,
                                              &am.amRevenueDoze, &am.amContribution,
                                              &am.amGuerilla,    &am.amDisclosure};
    // Held in range so that the country can be stored and read back.
    const int money = XCountry::AddMoney(value, 0);
    if (nWhatKind < MONEY_COLUMN_COUNT)
        *columns[nWhatKind] = money;
    else if (nWhatKind == MT_BANK)
        country->nBank = money;
    else
        MarkDefeated(country);
    return true;
}

bool XChangeCapColorCmd::ApplyCommand(bool show)
{
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        return true;
    }
    country->colCapitalColor = color;
    if (show && XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->UpdateCountry(
            {UC_ENTERED, cid, country->GetBorderColor(pGameData->logic_map), 0});
    return true;
}

bool XDiscloseCountryCmd::ApplyCommand(bool show)
{
    if (cid == 0)
        return false;
    XCountry* country = pGameData->GetCountry((int)cid);
    if (!country) {
        SETUP_REPORT("country");
        XSmartLog::WriteError("Can't disclose country 0");
        return false;
    }
    country->bJustDisclosed = 1;
    country->bDisclosed = 1;
    ++pGameData->disclosed_this_turn;
    if (country->colCapitalColor == NONE)
        country->colCapitalColor = country->colSecretAlly;
    XSmartLog::WriteDebug("Disclose %s", country->GetName());
    const int border = country->GetBorderColor(pGameData->logic_map);
    if (show)
        ShowDisclosure(pGameData, country, border);
    country->colBorder = border;
    return true;
}

} // namespace Windows
