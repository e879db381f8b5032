#pragma once
// The lobby's handlers of a selected challenge or finished game: accept,
// reject or delete the challenge, accept the game's result. Each edits the
// stored lists (chl.bin, info.bin and gml.bin) that the next refresh
// uploads, asking the player what it needs, and tells the lobby what to do
// next; after an accept or a reject the lobby selects the challenge again.

#include "online/cache/XOnlineRecords.h"

namespace Windows {

class XLobbyMenu;

namespace ChallengeActions {

enum NEXT {
    NEXT_NOTHING,
    NEXT_REFRESH,   // refresh now ("mt_connectnow")
    NEXT_REFILL,    // refill the list from the cache
};

// The stored challenge of that id gets my accept flag, unless the map of
// its scenario is missing here ("warning_055"); then "ni_031".
NEXT Accept(int id, const char* me);
// Asks the reason ("ni_050"); unless cancelled, the stored challenge of
// that id is rejected with it, then "ni_031".
NEXT Reject(int id, const char* me);
// Removes a challenge the server never had, marks an uploaded one deleted;
// asks "ni_030" first for one of the waiting list or one never uploaded.
NEXT Delete(const CHALLENGE_RECORD& selected, bool waitingList);
// The game's stored record takes the result its opponent's state implies
// and replaces every entry of its id in the stored games list.
NEXT AcceptResult(int gameId);

// Whether the lobby offers AcceptResult for a game: its states are not
// both 1 and mine is not 5.
bool CanAcceptResult(const GAME_RECORD& game, const char* me);

// The lobby's buttons on its selected entry (a challenge for the first
// three, a game for the last): the action above and what follows it.
int AcceptSelected(XLobbyMenu& lobby);
int RejectSelected(XLobbyMenu& lobby);
int DeleteSelected(XLobbyMenu& lobby);
int AcceptSelectedResult(XLobbyMenu& lobby);

} // namespace ChallengeActions

} // namespace Windows
