// Rules queries of one side's game data: whose hex, who controls a country,
// where units may be bought, revenue, disclosure, forbidden hexes, statistics.

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Lists and map lookups may still hand over units without hit points, so zero or less counts as
// dead. Null counts as not alive too, which lets callers pass a lookup result straight in.
bool IsAlive(const XUnit* unit)
{
    return unit && unit->hp_left > 0;
}

// A capital's colour belongs to the race that plays it.
bool IsRaceColor(RACE race, COLOR c)
{
    // Aliens match red and every other race matches green, so a capital of neither colour matches
    // no race at all.
    return c == (race == ALIENS ? RED : GREEN);
}

// Countries under the side's total control where its enemy owes no guerillas.
void GetPayingCountries(const XGameData& gd, myList<XCountry*>& out, bool (*test)(const XCountry*))
{
    // The test is a plain function pointer, so only lambdas without captures can be passed.
    // Matches are appended in order of country id, and whatever the list already holds is kept.
    const COLOR own = gd.player->color;
    const COLOR enemy = XGameData::GetOpponentColor(own);
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        XCountry* country = gd.GetCountry(id);
        if (country && country->isTotalControl(own, gd.logic_map) &&
            !country->isMustSetupGuerilla(enemy) && test(country))
            out.push_back(country);
    }
}

} // namespace

// ---------------------------------------------------------------- sides, hexes, units

COLOR XGameData::GetOpponentColor(COLOR c)
{
    if (c == RED)
        return GREEN;
    if (c == GREEN)
        return RED;
    // A colour that is neither red nor green has no opponent and comes back unchanged.
    return c;
}

bool XGameData::IsEnemy(const XUnit* unit) const
{
    // Any colour but the player's own counts as hostile, and hit points are not looked at, so
    // callers that want living enemies must test for that as well.
    return unit && unit->GetColor() != player->color;
}

bool XGameData::IsValidXY(int x, int y) const
{
    return logic_map->IsValidXY(x, y);
}

XCountry* XGameData::GetCountry(int id) const
{
    return (*country_list)[id];
}

XCountry* XGameData::GetCountry(const XPOS& p) const
{
    // The bounds test must come before the territory lookup. Territory 0 belongs to no country, so
    // it gives null just as a position off the map does.
    if (!IsValidXY(p.x, p.y))
        return nullptr;
    const int id = GetTerritoryID(p.x, p.y);
    return id ? GetCountry(id) : nullptr;
}

XUnit* XGameData::GetUnit(unsigned id) const
{
    return all_units->Find(id);
}

XUnit* XGameData::GetUnit(const XPOS& p) const
{
    return IsValidXY(p.x, p.y) ? logic_map->GetUnit(p.x, p.y) : nullptr;
}

void XGameData::GetMyUnits(myList<XUnit*>& out) const
{
    all_units->GetUnits(out, player->color);
}

void XGameData::GetEnUnits(myList<XUnit*>& out) const
{
    all_units->GetUnits(out, GetOpponentColor(player->color));
}

void XGameData::GetAliveEnUnits(myList<XUnit*>& out) const
{
    GetEnUnits(out);
    // The filter runs over the whole list, so dead units the caller had put there earlier are
    // removed too.
    out.remove_if([](const XUnit* unit) { return !IsAlive(unit); });
}

int XGameData::IsCapital(int x, int y) const
{
    const XCountry* country = GetCountry(XPOS(x, y));
    // The result serves both as a yes or no and as the country's id, which works because country
    // ids start at 1.
    return country && country->IsCapital(x, y) ? (int)country->nID : 0;
}

bool XGameData::IsCapital(unsigned id)
{
    // City ids lie CITY_ID_STEP apart, one for each country id from 1 to LAST_COUNTRY_ID. Country
    // 3, for instance, has FIRST_CITY_ID + 3 * CITY_ID_STEP, and an id between two such values is
    // refused. The lower bound is tested first, so the unsigned subtraction cannot wrap.
    const unsigned first = XCountryList::FIRST_CITY_ID + XCountryList::CITY_ID_STEP;
    const unsigned last = XCountryList::FIRST_CITY_ID + XCountryList::CITY_ID_STEP * LAST_COUNTRY_ID;
    return id >= first && id <= last && (id - XCountryList::FIRST_CITY_ID) % XCountryList::CITY_ID_STEP == 0;
}

int XGameData::CountEnemiesInTheCountry(const XCountry* country) const
{
    int count = 0;
    for (const XPOS& p : country->lstLand) {
        const XUnit* unit = logic_map->GetUnit(p.x, p.y);
        if (IsAlive(unit) && IsEnemy(unit))
            ++count;
    }
    return count;
}

void XGameData::GetNeighborsOf(int id, myList<int>& out) const
{
    const XCountry* country = GetCountry(id);
    if (country) {
        for (const XPOS& p : country->lstLand) {
            for (int s = 0; s < 6; ++s) {
                const XPOS n(p.x + XLogicMap::pShifts[s].x, p.y + XLogicMap::pShifts[s].y);
                const int t = logic_map->GetTerritory(n);
                if (t != 0 && t != id)
                    out.push_back(t);
            }
        }
    }
    // A neighbour is pushed once for every hex side it shares with the country, so repeats are
    // normal. Since unique drops only adjacent repeats, the sort has to come first: 7, 4, 7
    // becomes 4, 7, 7 and then 4, 7.
    out.sort();
    out.unique();
}

// ---------------------------------------------------------------- alliances and control

bool XGameData::IsAlly(const XCountry* country) const
{
    return country->isAlly(player->color);
}

bool XGameData::IsHiddenAlly(const XCountry* pCountry) const
{
    QV_ASSERT(pCountry);
    // The pointer is tested again after the assertion, so a null country still gives false if
    // execution goes on.
    return pCountry && pCountry->isHiddenAlly(player->color);
}

bool XGameData::IsDisclosedAlly(const XCountry* country) const
{
    return country->isDisclosedAlly(player->color);
}

bool XGameData::IsDisclosedEnemy(const XCountry* country) const
{
    return country->isDisclosedEnemy(player->color);
}

bool XGameData::IsMyTotalControl(const XCountry* country) const
{
    return country->isTotalControl(player->color, logic_map);
}

bool XGameData::IsMyTerritoryControl(const XCountry* country) const
{
    return country->GetTerrCtrl(logic_map) == player->color;
}

bool XGameData::IsEnemyTotalControl(const XCountry* country) const
{
    COLOR enemy = RED;
    if (player->color == RED)
        enemy = GREEN;
    else if (player->color != GREEN)
        QV_ASSERT(0);
    return country->isTotalControl(enemy, logic_map);
}

bool XGameData::IsMixedControl(const XCountry* country) const
{
    // Mixed is what remains when neither side has total control, except that a virgin country is
    // left out; without that first test, untouched countries would count as mixed.
    return !country->isVirgin() && !country->isTotalControl(RED, logic_map) &&
           !country->isTotalControl(GREEN, logic_map);
}

bool XGameData::IsFlagDestroyed(int id) const
{
    const XCountry* country = GetCountry(id);
    // An undisclosed country is ruled out first, because the lines below rely on its secret ally
    // being set.
    if (!country || !country->isDisclosed())
        return false;
    QV_ASSERT(country->colSecretAlly != NONE);
    const COLOR ally = country->colSecretAlly;
    // The border must have gone to the ally's opponent, and the ally must owe no guerillas there.
    // With a red ally, a green border gives true, but only once red has no guerillas left to
    // place.
    return country->GetBorderColor(logic_map) == GetOpponentColor(ally) &&
           !country->isMustSetupGuerilla(ally);
}

bool XGameData::CanTakeIndemnityRightNow(int id) const
{
    const XCountry* country = GetCountry(id);
    QV_ASSERT(country);
    if (!country)
        return false;
    // The taker is the opponent of the country's ally, not necessarily this side's player. After
    // that side has taken the contribution once, the answer is false. IsFlagDestroyed goes first,
    // so the ally's colour is read only for a disclosed country.
    return IsFlagDestroyed(id) &&
           !country->WasContributionTakenBy(GetOpponentColor(country->colSecretAlly));
}

// ---------------------------------------------------------------- money, set-up, guerillas

int XGameData::GetAvailPhaseMoney(const XCountry* country) const
{
    if (!country)
        return 0;
    // Which pool is read depends on the current game phase, so the same country can offer
    // different sums at different times in a turn.
    return country->PhasePool(game_phase);
}

bool XGameData::CanSetupNewUnitHere(int x, int y, const UNIT* unit, COLOR c) const
{
    if (!unit)
        return false;
    const int id = GetTerritoryID(x, y);
    XCountry* country = GetCountry(id);
    // Planes are handled before the occupied hex test because a city holds them by number, so a
    // unit standing on the chosen hex does not stop the purchase. On territory 0 a plane falls
    // through to the rules for other units.
    if (unit->ability == UA_FLY && id != 0) {
        // Planes go to the capital, whatever hex of the country was chosen.
        if (!country)
            return false;
        // GOD_MODE waives only the price here; the limit on planes and the match between race and
        // capital colour still hold.
        return GetPlanesNumber(id) < MAX_CITY_PLANES && IsRaceColor(unit->race, country->colCapitalColor) &&
               (GetAvailPhaseMoney(country) >= unit->cost || GOD_MODE);
    }
    // A hex takes one unit at most, and GOD_MODE does not lift this.
    if (GetUnit(XPOS(x, y)))
        return false;
    if (!country && !GOD_MODE)
        return false;
    if (country && !GOD_MODE) {
        if (GetAvailPhaseMoney(country) < unit->cost)
            return false;
        // A country disclosed just now accepts units even without total control. CollectRevenue
        // ends that exception by clearing the flag.
        if (!country->isTotalControl(c, logic_map) && !country->bJustDisclosed)
            return false;
    }
    return unit->CanGetTo(logic_map, x, y);
}

bool XGameData::CanSetupGuerillaHere(int x, int y, const UNIT* unit) const
{
    if (!unit)
        return false;
    const int id = GetTerritoryID(x, y);
    XCountry* country = GetCountry(id);
    // Signed on purpose: an overdrawn guerilla pool buys nothing.
    const bool affordable = country && unit->cost <= country->am.amGuerilla;
    if (unit->ability == UA_FLY && id != 0) {
        if (GOD_MODE)
            return true;
        return country && GetPlanesNumber(id) < MAX_CITY_PLANES && affordable &&
               country->colCapitalColor == player->color;
    }
    // The country is tested on its own because GOD_MODE can stand in for the price, and then the
    // affordable flag no longer proves that there is a country.
    return !GetUnit(XPOS(x, y)) && country && (affordable || GOD_MODE) &&
           unit->CanGetTo(logic_map, x, y);
}

void XGameData::GetGuerillaList(myList<XCountry*>* out) const
{
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        XCountry* country = GetCountry(id);
        if (country && country->isMustSetupGuerilla(player->color))
            out->push_back(country);
    }
}

void XGameData::CollectRevenue(COLOR c)
{
    const COLOR enemy = GetOpponentColor(c);
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        XCountry* country = GetCountry(id);
        if (!country)
            continue;
        // A pool set below zero (by a script) has nothing to pay.
        if (country->isTotalControl(c, logic_map) && !country->isMustSetupGuerilla(enemy)) {
            // Revenue and contribution are tested separately, so an empty revenue pool does not
            // hold back a contribution that is due.
            if (country->am.amTotalRevenue > 0)
                country->CollectRevenue();
            if (country->isDisclosedEnemy(c) && country->am.amContribution > 0) {
                country->CollectContribution();
                // The taker is recorded because CanTakeIndemnityRightNow asks the country whether
                // that side has already been paid.
                country->colContributionTakenBy = c;
            }
        }
        // This stands outside the control test on purpose: the set-up exception must end for every
        // secret ally of this colour, including those it does not control.
        if (country->colSecretAlly == c)
            country->bJustDisclosed = 0;
    }
}

void XGameData::GetRevenueList(myList<XCountry*>& out) const
{
    // Control and guerilla debts are checked as in CollectRevenue, and one positive pool is enough
    // to list the country.
    GetPayingCountries(*this, out, [](const XCountry* country) {
        return country->am.amTotalRevenue > 0 || country->am.amContribution > 0;
    });
}

void XGameData::GetAvailRevenueList(myList<XCountry*>& out) const
{
    // An overdrawn bank has nothing to spend.
    GetPayingCountries(*this, out, [](const XCountry* country) { return country->nBank > 0; });
}

// ---------------------------------------------------------------- disclosure

int XGameData::CanDiscloseMore() const
{
    // With an allowance of 3, one disclosure made and 5 hidden allies, min(2, 5) leaves 2; with a
    // single hidden ally it leaves 1.
    const int hidden = country_list->GetHiddenAllyCount(player->color);
    const int allowance =
        GetTurnNumber() == 0 ? scenario->nFirstDisclosures : scenario->nFurtherDisclosures;
    // Each disclosure both uses the allowance and leaves one hidden ally
    // fewer, so it is taken off the allowance only.
    const int left = std::min(allowance - disclosed_this_turn, hidden);
    // More disclosures than the allowance make the difference negative, which is reported as 0.
    return left > 0 ? left : 0;
}

int XGameData::MustDiscloseMore() const
{
    if (!scenario->bFirstDisclosureObligatory || GetTurnNumber() != 0)
        return 0;
    // The duty applies on turn 0 only, and it is capped by the hidden allies left, so a side is
    // not asked for more countries than it can disclose.
    return CanDiscloseMore();
}

int XGameData::DiscloseCountry(int id)
{
    // The disclosure is entered as a command in the turn's history instead of being written to the
    // country here. The allowance is not checked, so callers should consult CanDiscloseMore first.
    turn_history->Add(new XDiscloseCountryCmd((unsigned)id, player->color),
                      player->GetType() != PT_AI, true);
    return 1;
}

// ---------------------------------------------------------------- country counts and tables

void XGameData::GetCCs(COLOR c, int& mine, int& theirs, bool full) const
{
    mine = 0;
    theirs = 0;
    const COLOR other = c == RED ? GREEN : RED;
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        const XCountry* country = GetCountry(id);
        // The economy type indexes the Money table below, so a value outside its range must be
        // skipped before the lookup.
        if (!country || country->nEconType < 0 || country->nEconType >= ECON_TYPE_COUNT)
            continue;
        const int weight = XCountry::Money[country->nEconType][MT_DISCLOSURE];
        const int border = country->GetBorderColor(logic_map);
        if (border == c)
            mine += weight;
        else if (border == other)
            theirs += weight;
        if (!full)
            continue;
        // A border of -1 is split between both sides, and the shift drops the odd unit: a weight
        // of 5 gives 2 to each.
        if (border == -1) {
            mine += weight >> 1;
            theirs += weight >> 1;
        }
        // A hidden ally counts on top of the border share. With weight 4, a border of -1 and a
        // hidden ally of c, mine grows by 2 + 4 = 6 and theirs by 2.
        if (country->isHiddenAlly(c))
            mine += weight;
        if (country->isHiddenAlly(other))
            theirs += weight;
    }
}

void XGameData::BuildStdProhibitedTbl(myTable<bool>& table, COLOR c) const
{
    // The four builders share one tblProhibitedKept and differ only in the blocking rule and the
    // last flag.
    tblProhibitedKept.Build(*this, table, c, XProhibitedTables::BR_ANY_UNIT, true);
}

void XGameData::BuildSoftProhibitedTbl(myTable<bool>& table, COLOR c) const
{
    tblProhibitedKept.Build(*this, table, c, XProhibitedTables::BR_FOREIGN_OR_FIXED, true);
}

void XGameData::BuildVerySoftProhibitedTbl(myTable<bool>& table, COLOR c) const
{
    tblProhibitedKept.Build(*this, table, c, XProhibitedTables::BR_FIXED, true);
}

void XGameData::BuildSoftBusyTbl(myTable<bool>& table, COLOR c) const
{
    tblProhibitedKept.Build(*this, table, c, XProhibitedTables::BR_FOREIGN_OR_FIXED, false);
}

// ---------------------------------------------------------------- statistics

void XGameData::GetAliveUnitStats(UNIT_TABLE* table) const
{
    *table = UNIT_TABLE();
    for (const XUnit* unit : *all_units) {
        const UNIT_TYPE type = unit->GetType();
        if (IsAlive(unit) && type >= 0 && type < UNIT_TABLE::COUNT)
            ++table->count[type];
        if (type == U_CARRIER || type == U_CARRIER_A) {
            const int nPlanes = GetPlanesTotalForBase(unit->GetID());
            QV_ASSERT(nPlanes >= 0 && nPlanes <= MAX_CARRIER_PLANES);
            // Based planes are added as a number under the fighter type of the carrier's colour: a
            // red carrier with 3 planes adds 3 to U_FIGHTER_A.
            table->count[unit->GetColor() == RED ? U_FIGHTER_A : U_FIGHTER] += nPlanes;
        }
    }
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        const XCountry* country = GetCountry(id);
        if (!country)
            continue;
        const int nPlanes = GetPlanesNumber(id);
        // Leaving here when there are no planes keeps the capital colour assertion from firing for
        // countries whose capital has no colour.
        if (nPlanes == 0)
            continue;
        QV_ASSERT(nPlanes >= 0 && nPlanes <= MAX_CITY_PLANES);
        QV_ASSERT(country->colCapitalColor != NONE);
        table->count[country->colCapitalColor == RED ? U_FIGHTER_A : U_FIGHTER] += nPlanes;
    }
}

void XGameData::GetCasualtyUnitStats(UNIT_TABLE* table) const
{
    UNIT_TABLE placed;
    // Both histories are needed, because units bought this turn are already among the living.
    // Leaving out the current turn would make losses too low, even negative. With 5 bought and 3
    // alive, 2 are lost.
    game_history->CountAllEverBoughtUnits(&placed);
    turn_history->CountAllEverBoughtUnits(&placed);
    UNIT_TABLE alive;
    GetAliveUnitStats(&alive);
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t)
        table->count[t] = placed.count[t] - alive.count[t];
}

float XGameData::GetLostRatio() const
{
    UNIT_TABLE lost;
    GetCasualtyUnitStats(&lost);
    int own = 0;
    int enemy = 0;
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t) {
        // Losses are weighed by unit price and assigned by the unit type's race, not by colour.
        const UNIT& type = _units_data[t];
        (type.race == player->race ? own : enemy) += lost.count[t] * type.cost;
    }
    XSmartLog::WriteDebug("SCORE    my deads : %d", own);
    XSmartLog::WriteDebug("SCORE enemy deads : %d", enemy);
    // Adding 1 to both sums avoids division by zero and gives 1.0 when nobody has lost anything.
    // Enemy losses of 29 against 9 of our own give 30 / 10 = 3.0, so higher is better for this
    // side.
    return (float)(enemy + 1) / (float)(own + 1);
}

void XGameData::GetCountryStats(COLOR c, COUNTRY_STATS* stats) const
{
    // The caller must supply an array of ECON_TYPE_COUNT records, which are all reset before
    // counting.
    for (int e = 0; e < ECON_TYPE_COUNT; ++e)
        stats[e] = COUNTRY_STATS();
    const COLOR other = GetOpponentColor(c);
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        const XCountry* country = GetCountry(id);
        if (!country || country->nEconType < 0 || country->nEconType >= ECON_TYPE_COUNT)
            continue;
        COUNTRY_STATS& rec = stats[country->nEconType];
        const int border = country->GetBorderColor(logic_map);
        // Border counts ignore alliances, so one country can be added here and again in one of the
        // ally counts.
        if (border == c)
            ++rec.nBorder;
        if (!country->isAlly(c))
            continue;
        // An ally falls into exactly one of three counts. A disclosed ally with an enemy border is
        // lost only when c owes no guerillas there; until then it still counts as disclosed.
        if (!country->isDisclosed())
            ++rec.nHiddenAllies;
        else if (border == other && !country->isMustSetupGuerilla(c))
            ++rec.nLostAllies;
        else
            ++rec.nDisclosedAllies;
    }
}

} // namespace Windows
