/*
 * Works out who holds a country and moves its money into its bank. Control is built in layers:
 * GetTerrCtrl reads the living units on the land and falls back on the capital's colour, then
 * GetBorderColor and isTotalControl compare its answer with that colour. Revenue and contribution
 * go through AddMoney, which keeps the bank within its limits.
 */
#include "game/rules/XCountry.h"

#include <cstring>

#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"
#include "include/XTextTable.h"

namespace Windows {

// The columns must stay in MONEY_TYPE order and the rows in ECON_TYPE order, because SetMoneyFrom
// indexes the table with those values directly.
const int XCountry::Money[ECON_TYPE_COUNT][MONEY_COLUMN_COUNT] = {
    // resources, total revenue, revenue doze, contribution, guerilla, disclosure
    {15, 20, 2, 8, 4, 8},       // ET_LOW
    {25, 30, 3, 12, 6, 12},     // ET_MEDIUM
    {40, 40, 4, 18, 8, 18},     // ET_HIGH
};

CAPITAL::CAPITAL() : capital_size(0)
{
    for (int i = 0; i < CAPITAL_STRIPS; ++i) {
        nPlanesAction[i] = 0;
        bStrip[i] = 0;
    }
}

XCountry::XCountry()
{
    // The record stores all 20 name bytes: none may be left unset.
    std::memset(szKeyName, 0, sizeof szKeyName);
    std::memset(szName, 0, sizeof szName);
    SetMoneyFrom(ET_HIGH);
}

void XCountry::SetMoneyFrom(ECON_TYPE type)
{
    const int* row = Money[type];
    am.amResources = row[MT_RESOURCES];
    am.amTotalRevenue = row[MT_TOTAL_REVENUE];
    am.amRevenueDoze = row[MT_REVENUE_DOZE];
    am.amContribution = row[MT_CONTRIBUTION];
    am.amGuerilla = row[MT_GUERILLA];
    am.amDisclosure = row[MT_DISCLOSURE];
}

void XCountry::MakeDisplayName()
{
    // The lookup key drops dots and turns spaces into underscores, so "St. Lucia" is looked up as
    // "St_Lucia".
    char key[COUNTRY_NAME_SIZE];
    int n = 0;
    for (const char* p = szKeyName; *p && n < COUNTRY_NAME_SIZE - 1; ++p) {
        if (*p == '.')
            continue;
        key[n++] = *p == ' ' ? '_' : *p;
    }
    key[n] = 0;
    const char* text = GetLocalText(key);
    // Longer texts are cut to the field.
    const char* source = (text && *text) ? text : szKeyName;
    // The length is at most 19, so the memset below has at least one byte to clear and szName is
    // always terminated.
    const std::size_t length = strnlen(source, COUNTRY_NAME_SIZE - 1);
    std::memcpy(szName, source, length);
    std::memset(szName + length, 0, COUNTRY_NAME_SIZE - length);
}

bool XCountry::IsCapital(int x, int y) const
{
    return capital.capital_position[0] == XPOS(x, y);
}

int XCountry::GetTerrCtrl(const XLogicMap* map) const
{
    if (isVirgin())
        return NONE;
    int candidate = NONE;
    // Dead units are ignored, and the first living unit of a second colour settles the answer as
    // contested. One living RED unit alone gives RED even when the capital is GREEN.
    for (const XPOS& p : lstLand) {
        const XUnit* unit = map->GetUnit(p.x, p.y);
        if (!unit || unit->hp_left <= 0)
            continue;
        if (candidate == NONE)
            candidate = unit->GetColor();
        else if (candidate != unit->GetColor())
            return -1;
    }
    return candidate != NONE ? candidate : colCapitalColor;
}

int XCountry::GetBorderColor(const XLogicMap* map) const
{
    if (isVirgin())
        return NONE;
    const int ctrl = GetTerrCtrl(map);
    if (ctrl == -1)
        return -1;
    // Units of one colour facing a capital of the other show as contested: RED on the land with a
    // GREEN capital gives -1.
    return ctrl == colCapitalColor ? ctrl : -1;
}

bool XCountry::isTotalControl(COLOR c, const XLogicMap* map) const
{
    // The guerillas have not been placed yet.
    if (WasAttackedBy(c) && am.amGuerilla != 0)
        return false;
    const int ctrl = GetTerrCtrl(map);
    if (ctrl == -1 || ctrl == NONE)
        return false;
    // Holding the land is not enough; the capital must have the same colour.
    return ctrl == c && colCapitalColor == c;
}

int XCountry::AddMoney(long long a, long long b)
{
    // The operands are 64-bit, so two int amounts cannot overflow before the clamp: 99999990 + 40
    // comes out as 100000000.
    const long long sum = a + b;
    if (sum > MAX_MONEY)
        return MAX_MONEY;
    return sum < -MAX_MONEY ? -MAX_MONEY : (int)sum;
}

void XCountry::CollectRevenue()
{
    // Leaving here keeps amRevenueDoze as it was; with nothing left, the step below would lower it
    // to 0.
    if (am.amTotalRevenue == 0)
        return;
    // The last instalment shrinks to what is left: with 3 remaining and a doze of 4, 3 is paid and
    // the doze stays at 3.
    if ((unsigned)am.amTotalRevenue < (unsigned)am.amRevenueDoze)
        am.amRevenueDoze = am.amTotalRevenue;
    am.amTotalRevenue = AddMoney(am.amTotalRevenue, -(long long)am.amRevenueDoze);
    nBank = AddMoney(nBank, am.amRevenueDoze);
    XSmartLog::WriteDebug("$$$ Revenue %d for %s (%d now in bank, %d rest)", am.amRevenueDoze,
                          szKeyName, nBank, am.amTotalRevenue);
}

void XCountry::CollectContribution()
{
    nBank = AddMoney(nBank, am.amContribution);
    XSmartLog::WriteDebug("$$$ Contribution %d for %s (%d now in bank)", am.amContribution,
                          szKeyName, nBank);
    // Cleared after the log line has used it, so a second call adds nothing to the bank.
    am.amContribution = 0;
}

void XCountry::GetTerritoryFor(myList<XPOS>& out, UNIT_ABILITY ua) const
{
    // Naval units get only the coast and amphibious ones get land and coast; the remaining classes
    // get only land.
    if (ua != UA_NAVAL)
        out.insert(out.end(), lstLand.begin(), lstLand.end());
    if (ua == UA_AMPHIBIOUS || ua == UA_NAVAL)
        out.insert(out.end(), lstCoast.begin(), lstCoast.end());
}

} // namespace Windows
