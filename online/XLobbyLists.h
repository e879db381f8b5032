#pragma once
// The lobby's lists: which stored challenges and games each list state
// shows, the seconds left to their deadlines, and the orderings the lobby
// sorts them by. "Me" is the logged player's name, compared exactly with
// the records' player names.

#include <vector>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

enum BATTLENET_MENU_STATE {
    BMS_CURRENT = 0,
    BMS_WAITING = 1,
    BMS_FINISHED = 2,
};

// The lobby's sort modes ("misc"/"GamesSortMode").
enum GAMES_SORT_MODE {
    GSM_NAME = 0,
    GSM_TIME = 1,       // issue, receive or send time
    GSM_DEADLINE = 2,
    GSM_ID = 3,
};

struct SORT_CHALLENGES {
    CHALLENGE_RECORD record;
    double left;   // seconds left to the deadline
};

struct SORT_GAMES {
    GAME_RECORD record;
    double left;   // seconds left to the deadline; 0 in the finished list
};

namespace lobby {

// The online screens' time, in seconds since 1970: fixedNow when it is
// not 0 (tests fix the time), else time().
long Now();
extern long fixedNow;

bool IsFirst(const GAME_RECORD& r, const char* me);
bool IsFirst(const CHALLENGE_RECORD& r, const char* me);
// The second player's name unless that is me, else the first's.
const char* Opponent(const GAME_RECORD& r, const char* me);
const char* Opponent(const CHALLENGE_RECORD& r, const char* me);
unsigned MyTurns(const GAME_RECORD& r, const char* me);
unsigned OpponentTurns(const GAME_RECORD& r, const char* me);
int MyState(const GAME_RECORD& r, const char* me);
int OpponentState(const GAME_RECORD& r, const char* me);
const XTIME& MyLastTurn(const GAME_RECORD& r, const char* me);
const XTIME& OpponentLastTurn(const GAME_RECORD& r, const char* me);
// My acceptance bit of a challenge: 2 as its first player, else 4.
int MyAcceptBit(const CHALLENGE_RECORD& r, const char* me);
bool AcceptedByMe(const CHALLENGE_RECORD& r, const char* me);
bool AcceptedByOpponent(const CHALLENGE_RECORD& r, const char* me);


// The entries of a list state from the local cache, in the stored lists'
// order, sorted by the mode. Sorting the finished list by deadline is
// reported to the assertion handler and leaves it in folder order.
void CollectEntries(BATTLENET_MENU_STATE state, int sortMode, const char* me,
                    std::vector<SORT_CHALLENGES>* challenges, std::vector<SORT_GAMES>* games);
void SortEntries(BATTLENET_MENU_STATE state, int sortMode, const char* me,
                 std::vector<SORT_CHALLENGES>* challenges, std::vector<SORT_GAMES>* games);

} // namespace lobby

// Orderings, each ascending.
struct CHALLENGE_SORT_NAME {
    const char* me;
    bool operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const;
};
struct CHALLENGE_SORT_ISSUE {
    bool operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const;
};
struct CHALLENGE_SORT_DEADLINE {
    bool operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const;
};
struct CHALLENGE_SORT_ID {
    bool operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const;
};
struct GAME_RECORD_SORT_NAME {
    const char* me;
    bool operator()(const SORT_GAMES& a, const SORT_GAMES& b) const;
};
// By the opponent's last turn.
struct GAME_RECORD_SORT_RECEIVE {
    const char* me;
    bool operator()(const SORT_GAMES& a, const SORT_GAMES& b) const;
};
// By my last turn.
struct GAME_RECORD_SORT_SEND {
    const char* me;
    bool operator()(const SORT_GAMES& a, const SORT_GAMES& b) const;
};
struct GAME_RECORD_SORT_DEADLINE {
    bool operator()(const SORT_GAMES& a, const SORT_GAMES& b) const;
};
struct GAME_RECORD_SORT_ID {
    bool operator()(const SORT_GAMES& a, const SORT_GAMES& b) const;
};

} // namespace Windows
