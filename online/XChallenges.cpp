/*
 * Holds the rules for challenges, game results and the players list, working on plain records so
 * that the windows only pass data in and show what comes out. MakeChallenge creates a record, and
 * the Apply functions edit records in memory; storing a changed challenge or game is left to the
 * caller. The players list goes from the cache or the server into a list that SortAndFilterPlayers
 * orders and copies from. That order depends on static sort settings in PLAYER5_RECORD, which
 * PressPlayerSort changes for all users of the record.
 */
#include "online/XChallenges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "include/xpacket.h"
#include "game/rules/XScriptParser.h"
#include "online/XConnectionDialog.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"
#include "online/net/XOnlineRequests.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

// Clears the whole field first, so no old bytes stay behind the text and the last byte is always a
// terminator. The source must not lie inside the field, as it would be wiped before the copy.
template <size_t N>
void copyText(char (&to)[N], const char* from)
{
    std::memset(to, 0, N);
    if (from)
        std::strncpy(to, from, N - 1);
}

template <size_t N>
std::string textOf(const char (&field)[N])
{
    // A field filled to its last byte has no terminator, so the length is bounded by the array.
    return std::string(field, strnlen(field, N));
}

} // namespace

bool PassesFilter(const PLAYER5_RECORD& player, const PLAYER_FILTER& filter)
{
    if (filter.lastLogin) {
        const long seen = XTime(player.last_login).GetStandardTime();
        // The list's age is taken off because nobody's login is newer than the fetch. A login 10
        // days ago in a list 3 days old gives 7 and passes; 11 days ago gives 8 and is hidden. The
        // division drops part days.
        if ((filter.now - seen) / 86400 - filter.listAgeDays > 7)
            return false;
    }
    if (filter.country != ALL_COUNTRIES && textOf(player.country) != filter.country)
        return false;
    return true;
}

std::vector<PLAYER5_RECORD> SortAndFilterPlayers(std::list<PLAYER5_RECORD>* players, const PLAYER_FILTER& filter)
{
    // Reorders the caller's list itself; players that compare equal keep the order of the previous
    // sort.
    players->sort();
    std::vector<PLAYER5_RECORD> shown;
    for (const PLAYER5_RECORD& p : *players)
        if (PassesFilter(p, filter))
            shown.push_back(p);
    return shown;
}

void PressPlayerSort(int type)
{
    if (PLAYER5_RECORD::sort_type != type) {
        PLAYER5_RECORD::sort_type = type;
        PLAYER5_RECORD::direction = 1;
    } else {
        PLAYER5_RECORD::direction = PLAYER5_RECORD::direction == 1 ? 0 : 1;
    }
}

int MyChallengeBit(const CHALLENGE_RECORD& c, const char* me)
{
    if (!me)
        return 0;
    if (textOf(c.player1) == me)
        return CHF_ACCEPTED_BY_FIRST;
    if (textOf(c.player2) == me)
        return CHF_ACCEPTED_BY_SECOND;
    return 0;
}

CHALLENGE_RECORD MakeChallenge(const char* me, const char* opponent, int race, const char* scenarioFile, int days,
                               const char* text)
{
    // Zeroing leaves the id at 0, which is how ApplyDelete later recognises a challenge that was
    // never uploaded.
    CHALLENGE_RECORD c{};
    if (race == 1) {
        copyText(c.player1, me);
        copyText(c.player2, opponent);
        c.flags = CHF_ACCEPTED_BY_FIRST;
    } else {
        copyText(c.player1, opponent);
        copyText(c.player2, me);
        c.flags = CHF_ACCEPTED_BY_SECOND;
    }
    copyText(c.title, "poetic name");
    std::string scenario = scenarioFile ? scenarioFile : "";
    // Cuts at the first dot, so "duel.v2.scn" becomes "duel"; a name without a dot is kept whole.
    scenario = scenario.substr(0, scenario.find('.'));
    copyText(c.scenario, scenario.c_str());
    c.pending = CHP_CREATED;
    copyText(c.text, text);
    // Not a calendar date: the chosen number of days is carried in the day field, so 7 days is
    // stored as day 7 of month 0 in 2000.
    c.deadline = XTIME{2000, 0, days, 0, 0, 0};
    return c;
}

bool ScenarioMapPath(const char* scenario, std::string* path)
{
    // On failure path is left untouched, which is why ScenarioMapAvailable fills it in itself.
    if (!scenario || !scenario[0] || std::strpbrk(scenario, "/\\") || std::strstr(scenario, ".."))
        return false;
    if (std::strcmp(scenario, ".") == 0)
        return false;
    *path = std::string("./maps/") + scenario + ".map";
    return true;
}

namespace {

bool opens(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

bool ScenarioMapAvailable(const char* scenario, std::string* path)
{
    if (!ScenarioMapPath(scenario, path)) {
        *path = scenario ? scenario : "";
        return false;
    }
    if (opens(*path))
        return true;
    XScriptParser script;
    const std::string file = std::string("./scenarios/net/") + scenario + ".scn";
    if (!script.OpenScript(file.c_str()))
        return false;
    // The script names the map with its extension, so none is added. The name gets the same
    // separator and ".." checks before it becomes part of a path. When this map is found, path
    // still holds the first one tried.
    const char* map = script.GetMapInfo();
    if (!map || !map[0] || std::strpbrk(map, "/\\") || std::strstr(map, ".."))
        return false;
    return opens(std::string("./maps/") + map);
}

void ApplyAccept(CHALLENGE_RECORD* c, const char* me)
{
    c->pending = CHP_CREATED;
    // For someone who is neither player the bit is 0 and no acceptance is added, though the other
    // edits still happen.
    c->flags |= MyChallengeBit(*c, me);
    c->flags &= ~CHF_REJECTED;
    std::memset(c->text, 0, sizeof c->text);
}

void ApplyReject(CHALLENGE_RECORD* c, const char* me, const char* reason)
{
    c->pending = CHP_CHANGED;
    // Only my own acceptance is withdrawn; the other player's bit stays.
    c->flags &= ~MyChallengeBit(*c, me);
    c->flags |= CHF_REJECTED;
    copyText(c->text, reason);
}

bool SameChallenge(const CHALLENGE_RECORD& a, const CHALLENGE_RECORD& b)
{
    // Flags, pending state and deadline are left out, so a stored entry still matches after its
    // flags have changed. A changed text does break the match.
    return a.id == b.id && a.origin == b.origin && textOf(a.player1) == textOf(b.player1) &&
           textOf(a.player2) == textOf(b.player2) && textOf(a.scenario) == textOf(b.scenario) &&
           textOf(a.title) == textOf(b.title) && textOf(a.text) == textOf(b.text);
}

bool ApplyDelete(std::list<CHALLENGE_RECORD>* list, const CHALLENGE_RECORD& selected)
{
    // Only the first match is edited, so of two identical entries one remains as it was.
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const CHALLENGE_RECORD& c) { return SameChallenge(c, selected); });
    if (it == list->end())
        return false;
    if (it->id == 0) {
        list->erase(it);
    } else {
        it->pending = CHP_CHANGED;
        it->flags |= CHF_DELETED;
    }
    return true;
}

bool ApplyAcceptResult(GAME_RECORD* game)
{
    const int before1 = game->state1, before2 = game->state2;
    if (game->state1 == GPS_IN_PLAY) {
        // Relies on the order of the states: those above GPS_WON count as defeats. With side 1 in
        // play and side 2 at GPS_WON, side 1 becomes GPS_LOST, side 2 stays and the answer is
        // true.
        if (game->state2 > GPS_WON)
            game->state1 = GPS_WON;
        else if (game->state2 == GPS_WON)
            game->state1 = GPS_LOST;
    }
    if (before2 == GPS_IN_PLAY) {
        if (game->state1 > GPS_WON)
            game->state2 = GPS_WON;
        else if (game->state1 == GPS_WON)
            game->state2 = GPS_LOST;
    }
    return game->state1 != before1 || game->state2 != before2;
}

namespace PlayersList {

bool Fetch(std::list<PLAYER5_RECORD>* players)
{
    XConnectionDialog* dialog = new XConnectionDialog(false);
    bool ok = false;
    if (dialog->IsConnected()) {
        XPacket request, reply;
        BuildPlayersListRequest(&request);
        std::list<PLAYER5_RECORD> received;
        if (dialog->SentPacket(&request, &reply, XWin::GetString("nc_007"))) {
            // The players read before a bad record are kept.
            ok = ReadPlayersList(&reply, &received) != 0;
            players->splice(players->end(), received);
            if (!ok)
                dialog->ReplyUnreadable("the players list");
        }
    }
    dialog->Remove();
    return ok;
}

void Refresh(std::list<PLAYER5_RECORD>* players)
{
    // Fetch appends, so without this the old players would appear twice.
    players->clear();
    Fetch(players);
    XClientStorage::StorePlayersList(players);
}

void Load(std::list<PLAYER5_RECORD>* players)
{
    players->clear();
    // The tests run in this order, so the age matters only for a list that was read and has
    // players.
    if (!XClientStorage::RestorePlayersList(players) || players->empty() ||
        XClientStorage::IsShouldUpdatePlayerList())
        Refresh(players);
}

} // namespace PlayersList

} // namespace Windows
