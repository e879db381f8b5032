// The country changes the rules report, shown between animations: the
// country's colours, a sound and a tip or warning; a change of control can
// decide the game.
#include <algorithm>
#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "screens/game/XGameMain.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

// Must keep the same value as KIND_LOWER_FLAG in XGameMain_units.cpp, because both are sent to the
// map as nCommand.
const int CD_LOWER_FLAG = 11;

// The sounds of the tips.
enum {
    SND_INVADED = 673,
    SND_CAPITAL_TAKEN = 731,
    SND_ALLY_NEAR = 688,
    SND_ALLY_FIRED_ON = 666,
    SND_NO_INDEMNITY = 710,
    SND_INDEMNITY = 702,
    SND_ENEMY_INDEMNITY = 717,
    SND_CONTROL_LOST = 725,
};

// The text of key formatted with the country's name.
void nameText(char* out, size_t size, const char* key, const XCountry& c)
{
    std::snprintf(out, size, XWin::GetFormatString(key, "%s"), c.GetName());
}

void nameAndMoneyText(char* out, size_t size, const char* key, const XCountry& c, int money)
{
    // The "%s%d" passed to GetFormatString lists the arguments in the order they follow, name
    // first and then money, so the two must be changed together.
    std::snprintf(out, size, XWin::GetFormatString(key, "%s%d"), c.GetName(), money);
}

void lowerCountryFlag(XGameMain& g, XCountry& c)
{
    COMMAND_DATA cmd;
    cmd.nCommand = CD_LOWER_FLAG;
    // The executor is the city id, not nID: capital models are set up under their city id, so the
    // flag is found only through it.
    cmd.nExecutor = unsigned(XCountryList::GetCityID(&c));
    g.ExecuteCommand(&cmd);
}

void showInvadedTip(XGameMain& g, const XCountry& c, COLOR own, COLOR enemy)
{
    char text[512];
    // A country secretly on our side can only have been attacked by the enemy here, and the text
    // then depends on whether that alliance is already public. In the other branch the country
    // must be nobody's secret ally, so the invasion of an enemy ally is not expected and is
    // asserted.
    if (c.colSecretAlly == own) {
        QV_ASSERT(c.colAttackedBy == enemy);
        g.MakeSound(SND_INVADED);
        nameText(text, sizeof text, c.isDisclosed() ? "tip_011" : "tip_012", c);
    } else {
        QV_ASSERT(c.colSecretAlly == NONE);
        g.MakeSound(SND_INVADED);
        nameText(text, sizeof text, "tip_013", c);
    }
    g.MessageBoxA(STDDT_ENEMY_ACTION_B, text, nullptr);
}

void showCapitalTip(XGameMain& g, XCountry& c, bool showing, COLOR own, COLOR enemy)
{
    char text[512];
    char text2[512];
    if (!showing) {
        g.MakeSound(SND_CAPITAL_TAKEN);
        nameText(text, sizeof text, "tip_006", c);
        // Emptied first, because one path below writes nothing: we control the territory but have
        // no guerilla money to place or were not the attacker. The message box would otherwise
        // read an uninitialised buffer.
        text2[0] = 0;
        if (c.GetTerrCtrl(g.pGameData->logic_map) == own) {
            if (c.colAttackedBy == own && c.am.amGuerilla != 0)
                std::snprintf(text2, sizeof text2, "%s", XGameMain::GetString("tip_027"));
        } else {
            std::snprintf(text2, sizeof text2, "%s", XGameMain::GetString("tip_028"));
        }
        // Outside the movement show the capture is reported as our own action without a look at
        // the capital's colour. During the show a tip appears only if the enemy now holds the
        // capital.
        g.MessageBoxA(STDDT_YOUR_ACTION_B, text, text2);
    } else if (c.colCapitalColor == enemy) {
        nameText(text, sizeof text, "tip_014", c);
        g.MessageBoxA(STDDT_ENEMY_ACTION_LOW, text, nullptr);
    }
}

// An enemy ally made known: a sound when one of ours borders it, and in a
// deathmatch a message when it was the enemy's last hidden ally.
void showDisclosedTip(XGameMain& g, const XCountry& c, COLOR own, COLOR enemy)
{
    XGameData* data = g.pGameData;
    char text[512];
    myList<int> neighbours;
    data->GetNeighborsOf(int(c.nID), neighbours);
    for (int id : neighbours) {
        const XCountry* n = data->GetCountry(id);
        // A neighbour counts as ours only while nobody has taken its contribution.
        if (n && n->colSecretAlly == own && n->colContributionTakenBy == NONE) {
            g.MakeSound(SND_ALLY_NEAR);
            // One match is enough, so the sound plays once however many of our allies border the
            // country.
            break;
        }
    }
    nameAndMoneyText(text, sizeof text, "tip_017", c, c.am.amContribution);
    g.MessageBoxA(STDDT_ENEMY_ACTION, text, nullptr);
    // The hidden allies are counted after the disclosure, so a count of zero means that this
    // country was the last one.
    if (data->country_list->GetHiddenAllyCount(enemy) == 0 && data->script_type == SCT_DEATHMATCH) {
        nameText(text, sizeof text, "tip_038", c);
        g.MessageBoxA(STDDT_MESSAGE, text, nullptr);
    }
}

// The indemnity (or the lack of one) of a country whose control changed.
void showControlTip(XGameMain& g, XCountry& c, COLOR own, COLOR enemy)
{
    XGameData* data = g.pGameData;
    char text[512];
    char text2[512];
    const int remaining = c.am.amTotalRevenue;
    const int contribution = c.am.amContribution;
    // With neither revenue nor contribution there is no money to report, so no tip, sound or flag
    // change follows, whoever took control.
    if (remaining == 0 && contribution == 0)
        return;
    const bool indemnity = data->CanTakeIndemnityRightNow(int(c.nID));
    // Anything but an enemy border is handled here, including a border that belongs to neither
    // side. Below this block the enemy is known to be in control.
    if (c.GetBorderColor(data->logic_map) != enemy) {
        if (!indemnity) {
            if (!c.isDisclosed())
                g.MakeSound(SND_NO_INDEMNITY);
            nameText(text, sizeof text, "tip_005", c);
            text2[0] = 0;
            if (remaining != 0)
                std::snprintf(text2, sizeof text2, XGameMain::GetFormatString("tip_026", "%d"),
                              std::min(remaining, c.am.amRevenueDoze));
            g.MessageBoxA(STDDT_YOUR_ACTION_D, text, text2);
        } else {
            g.MakeSound(SND_INDEMNITY);
            nameAndMoneyText(text, sizeof text, "tip_004", c, contribution);
            g.MessageBoxA(STDDT_YOUR_ACTION_C, text, nullptr);
            lowerCountryFlag(g, c);
        }
        return;
    }
    if (indemnity) {
        g.MakeSound(SND_ENEMY_INDEMNITY);
        if (contribution == 0)
            nameText(text, sizeof text, "tip_016", c);
        else
            nameAndMoneyText(text, sizeof text, "tip_015", c, contribution);
        g.MessageBoxA(STDDT_ENEMY_ACTION_C, text, nullptr);
        lowerCountryFlag(g, c);
    }
    // Played in addition to the indemnity sound above, not instead of it. When no indemnity can be
    // taken, this sound is the only sign of the enemy's control.
    if (c.colSecretAlly != own)
        g.MakeSound(SND_CONTROL_LOST);
}

// A change of control that decides the game: the end button is pressed on
// the next pass and the victory shown then; later reports wait.
bool stopWhenDecided(XGameMain& g)
{
    XGameData* data = g.pGameData;
    // The tests run from left to right, so the scenario is asked only when it exists and the game
    // is not a deathmatch.
    if (data->script_type == SCT_DEATHMATCH || !data->scenario || data->scenario->CheckForVictory(true) == CHV_NONE)
        return false;
    g.bGameDecided = 1;
    g.DisableEndPhase();
    // Running animations finish before the end button is requested, so the decisive move is seen
    // to its end.
    g.WaitForAnimations();
    g.bPressEndButton = 1;
    XWin::RegisterRunOnce(&g);
    return true;
}

// One report's tip or warning; false when it decided the game.
bool showCountryTip(XGameMain& g, const UPDATE_COUNTRY_REC& rec, XCountry& c)
{
    XGameData* data = g.pGameData;
    const COLOR own = data->player->color;
    const COLOR enemy = XGameData::GetOpponentColor(own);
    const bool showing = data->game_phase == GPH_SHOW_MOVEMENT;
    char text[512];
    switch (rec.nType) {
    case UC_INVADED:
        if (showing)
            showInvadedTip(g, c, own, enemy);
        break;
    case UC_BORDER_CHANGED:
        if (showing)
            break;
        nameText(text, sizeof text, "warning_001", c);
        g.MessageBoxA(STDDT_MESSAGE, text, nullptr);
        break;
    case UC_CAPITAL_CAPTURED:
        showCapitalTip(g, c, showing, own, enemy);
        break;
    case UC_DISCLOSED:
        if (showing && c.isDisclosedAlly(enemy))
            showDisclosedTip(g, c, own, enemy);
        break;
    case UC_LAST_INVADER_FELL:
        QV_ASSERT(data->game_phase != GPH_SHOW_MOVEMENT);
        g.MakeSound(SND_ALLY_FIRED_ON);
        break;
    case UC_CONTROL_TAKEN:
        // Victory is checked before the indemnity tip, so a deciding change of control shows no
        // tip of its own.
        if (stopWhenDecided(g))
            return false;
        showControlTip(g, c, own, enemy);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

// Works through the queue in order of arrival. Each report refreshes the country's colours first
// and then shows its tip, so the map already has the new state when a message box opens.
void XGameMain::ProcessUpdatedCountry()
{
    while (!lstUpdatedCountries.empty()) {
        // Copied by value, because the queue entry is popped before the record is used for the
        // last time.
        const UPDATE_COUNTRY_REC rec = lstUpdatedCountries.front();
        XGameData* data = pGameData;
        XCountry* country = data ? data->GetCountry(int(rec.nCountry)) : nullptr;
        if (country)
            RefreshColor(rec.nCountry, true);
        // Popped before any message box opens, so the same report cannot be shown a second time. A
        // report without a game or a known country is dropped here too.
        lstUpdatedCountries.pop_front();
        if (!country)
            continue;
        // A replay shows no tips, but the flag must still come down when an indemnity falls due,
        // since showControlTip, which lowers it otherwise, is not reached.
        if (data->game_type & GT_REPLAY) {
            if (rec.nType == UC_CONTROL_TAKEN && data->CanTakeIndemnityRightNow(int(country->nID)))
                lowerCountryFlag(*this, *country);
            continue;
        }
        // Returning here leaves the remaining reports in the queue for a later call.
        if (!showCountryTip(*this, rec, *country))
            return;
    }
}

} // namespace Windows
