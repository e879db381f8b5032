#pragma once
// The challenges' and the players list's rules without their windows: the
// filters and sort presses of the players list, the record a sent challenge
// makes, the edits the lobby's accept, reject and delete make to a stored
// challenge, accepting a game's result, and fetching the players list
// (request 38) into its six-day cache.

#include <list>
#include <string>
#include <vector>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

// The country filter's text that filters nothing.
inline constexpr const char* ALL_COUNTRIES = "All";

struct PLAYER_FILTER {
    bool lastLogin = true;            // hide players not seen for 7 days
    std::string country = ALL_COUNTRIES;
    int listAgeDays = 0;              // whole days since the list was fetched
    long now = 0;                     // the local clock, seconds
};

// Whether a player passes both filters: with lastLogin, (now - last
// login) / 86400 - listAgeDays is at most 7; with a country, the player's
// country is exactly that text.
bool PassesFilter(const PLAYER5_RECORD& player, const PLAYER_FILTER& filter);
// Sorts players by PLAYER5_RECORD::operator< (stably) and answers those that
// pass the filter, in that order.
std::vector<PLAYER5_RECORD> SortAndFilterPlayers(std::list<PLAYER5_RECORD>* players, const PLAYER_FILTER& filter);
// A press on the sort button of type (0 name, 1 wins, 2 rank): that order
// with direction 1 when another was active, else the direction flipped.
void PressPlayerSort(int type);

// The bit that marks a challenge accepted by me: 2 when I am its first
// player, 4 when I am its second, 0 when I am neither.
int MyChallengeBit(const CHALLENGE_RECORD& c, const char* me);

// A new challenge: with race 1 I am the first player (flag 2), with race 0
// the second (flag 4); the scenario's file name up to its first '.'; the
// deadline code of the days; pending change 2; the message cut to the
// record's text.
CHALLENGE_RECORD MakeChallenge(const char* me, const char* opponent, int race, const char* scenarioFile, int days,
                               const char* text);

// "./maps/<scenario>.map" of a challenge's or game's scenario name; false
// when the name is not one plain file name (no separator, not "." or "..",
// no ".." inside).
bool ScenarioMapPath(const char* scenario, std::string* path);

// Whether the map of a challenge's scenario is here: "./maps/<scenario>.map",
// or else the map the scenario's script "./scenarios/net/<scenario>.scn"
// names (a plain file name in "./maps/"). path takes the first path, or the
// bare name when it is not a plain one.
bool ScenarioMapAvailable(const char* scenario, std::string* path);

// The stored challenge's edits (see the lobby's handlers).
void ApplyAccept(CHALLENGE_RECORD* c, const char* me);
void ApplyReject(CHALLENGE_RECORD* c, const char* me, const char* reason);
// Deleting: a challenge the server never had (id 0) leaves the list, an
// uploaded one is marked deleted. False when it is not in the list.
bool ApplyDelete(std::list<CHALLENGE_RECORD>* list, const CHALLENGE_RECORD& selected);
// Accepting a game's result: a side still in play takes the result the
// other side's state implies (won when the other lost or surrendered, lost
// when the other claims a win). True when a state changed.
bool ApplyAcceptResult(GAME_RECORD* game);

// The entries equal to a selected challenge in its id, origin, both names,
// scenario, title and text.
bool SameChallenge(const CHALLENGE_RECORD& a, const CHALLENGE_RECORD& b);

// The players list. Fetch asks the server (request 38 with "nc_007") over a
// new connection dialog; players received are appended; false when the
// exchange failed (the list then holds nothing new). Refresh empties the
// list, fetches and stores it (pll.bin with its time stamp), also empty.
// Load reads the stored list and refreshes it when it cannot be read, is
// empty or is more than 6 days old.
namespace PlayersList {
bool Fetch(std::list<PLAYER5_RECORD>* players);
void Refresh(std::list<PLAYER5_RECORD>* players);
void Load(std::list<PLAYER5_RECORD>* players);
} // namespace PlayersList

} // namespace Windows
