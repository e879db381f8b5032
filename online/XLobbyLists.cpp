/*
 * Builds the rows of the lobby's lists by filtering the locally cached challenges and games from
 * one player's point of view. CollectEntries reloads both lists from XClientStorage, keeps what
 * the list state's test accepts, stores the seconds left with each entry and passes the result to
 * SortEntries. The tests and orderings rest on IsFirst and Opponent, which turn the records' first
 * and second player fields into mine and the opponent's. A name that is null or matches neither
 * player is treated as the second player's by the turn, state and acceptance helpers.
 */
#include "online/XLobbyLists.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <list>
#include <set>

#include "Shared/Elements/QVAssert.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"

namespace Windows {

namespace lobby {

namespace {

bool same(const char* field, const char* me)
{
    // A null name matches nobody, so strcmp never gets it.
    return me && std::strcmp(field, me) == 0;
}

} // namespace

long fixedNow = 0;

long Now()
{
    // 0 means not fixed, so the time 0 itself cannot be fixed.
    return fixedNow != 0 ? fixedNow : static_cast<long>(std::time(nullptr));
}

bool IsFirst(const GAME_RECORD& r, const char* me)
{
    return same(r.player1, me);
}

bool IsFirst(const CHALLENGE_RECORD& r, const char* me)
{
    return same(r.player1, me);
}

const char* Opponent(const GAME_RECORD& r, const char* me)
{
    // When me is neither player this gives player2.
    return same(r.player2, me) ? r.player1 : r.player2;
}

const char* Opponent(const CHALLENGE_RECORD& r, const char* me)
{
    return same(r.player2, me) ? r.player1 : r.player2;
}

unsigned MyTurns(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.turns1 : r.turns2;
}

unsigned OpponentTurns(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.turns2 : r.turns1;
}

int MyState(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.state1 : r.state2;
}

int OpponentState(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.state2 : r.state1;
}

const XTIME& MyLastTurn(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.last_turn1 : r.last_turn2;
}

const XTIME& OpponentLastTurn(const GAME_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? r.last_turn2 : r.last_turn1;
}

int MyAcceptBit(const CHALLENGE_RECORD& r, const char* me)
{
    return IsFirst(r, me) ? CHF_ACCEPTED_BY_FIRST : CHF_ACCEPTED_BY_SECOND;
}

bool AcceptedByMe(const CHALLENGE_RECORD& r, const char* me)
{
    return (r.flags & MyAcceptBit(r, me)) != 0;
}

bool AcceptedByOpponent(const CHALLENGE_RECORD& r, const char* me)
{
    return (r.flags & (IsFirst(r, me) ? CHF_ACCEPTED_BY_SECOND : CHF_ACCEPTED_BY_FIRST)) != 0;
}

namespace {

// For a challenge not flagged deleted this is the exact opposite of challengeInWaiting, so it
// stands in one of the two lists and not in both. A change to one test needs the matching change
// in the other.
bool challengeInCurrent(const CHALLENGE_RECORD& c, const char* me)
{
    if (c.flags & CHF_DELETED)
        return false;
    return c.pending != CHP_IN_STEP || !AcceptedByMe(c, me) || (c.flags & CHF_REJECTED);
}

bool challengeInWaiting(const CHALLENGE_RECORD& c, const char* me)
{
    return c.pending == CHP_IN_STEP && AcceptedByMe(c, me) && !(c.flags & CHF_REJECTED);
}

bool myMove(const GAME_RECORD& g, const char* me)
{
    const unsigned mine = MyTurns(g, me);
    const unsigned theirs = OpponentTurns(g, me);
    // The first player moves on equal counts, the second when behind: at 3-3 it is the first's
    // move, at 4-3 the second's. The zero test matters for the second player, who at 0-0 has a
    // move as well as the first.
    return IsFirst(g, me) ? (mine == 0 || mine <= theirs) : (mine == 0 || mine < theirs);
}

bool gameInCurrent(const GAME_RECORD& g, const char* me)
{
    // A game leaves this list when both states are past GPS_IN_PLAY. If just one is, it stays
    // whoever's move it is.
    if (g.state1 > GPS_IN_PLAY && g.state2 > GPS_IN_PLAY)
        return false;
    return myMove(g, me) || g.state1 != GPS_IN_PLAY || g.state2 != GPS_IN_PLAY;
}

bool gameInWaiting(const GAME_RECORD& g, const char* me)
{
    const unsigned mine = MyTurns(g, me);
    const unsigned theirs = OpponentTurns(g, me);
    // The opposite of myMove: at 4-3 the first player waits, at 4-4 the second does. At 0-0
    // neither waits.
    const bool due = IsFirst(g, me) ? theirs < mine : (theirs <= mine && mine != 0);
    // A game for which GetOutPack finds a pack is kept out of the list. The null argument asks
    // just whether there is one.
    return due && !XClientStorage::GetOutPack(g.id, nullptr);
}

} // namespace

void CollectEntries(BATTLENET_MENU_STATE state, int sortMode, const char* me,
                    std::vector<SORT_CHALLENGES>* challenges, std::vector<SORT_GAMES>* games)
{
    challenges->clear();
    games->clear();
    std::list<CHALLENGE_RECORD> storedChallenges;
    std::list<GAME_RECORD> storedGames;
    XClientStorage::RestoreChallengeList(&storedChallenges);
    XClientStorage::RestoreGamesList(&storedGames);
    switch (state) {
    case BMS_CURRENT:
        for (const CHALLENGE_RECORD& c : storedChallenges)
            if (challengeInCurrent(c, me))
                challenges->push_back({c, RestToDeadline(&c.issued, &c.deadline)});
        // The time left is reckoned from the opponent's last turn here and from mine in the
        // waiting list, that is, from the turn that passed the move on.
        for (const GAME_RECORD& g : storedGames)
            if (gameInCurrent(g, me))
                games->push_back({g, RestToDeadline(&OpponentLastTurn(g, me), &g.deadline)});
        break;
    case BMS_WAITING:
        for (const CHALLENGE_RECORD& c : storedChallenges)
            if (challengeInWaiting(c, me))
                challenges->push_back({c, RestToDeadline(&c.issued, &c.deadline)});
        for (const GAME_RECORD& g : storedGames)
            if (gameInWaiting(g, me))
                games->push_back({g, RestToDeadline(&MyLastTurn(g, me), &g.deadline)});
        break;
    case BMS_FINISHED: {
        // Games still in the stored list are left out by id, so that the finished list holds just
        // the others. A record that cannot be restored is skipped. Challenges stay empty in this
        // state.
        std::set<int> listed;
        for (const GAME_RECORD& g : storedGames)
            listed.insert(g.id);
        std::list<int> ids;
        XClientStorage::GetAvailGames(&ids, GAME_STATUS_ANY, true);
        for (int id : ids) {
            GAME_RECORD g{};
            if (listed.count(id) || !XClientStorage::RestoreGR(unsigned(id), &g))
                continue;
            games->push_back({g, 0.0});
        }
        break;
    }
    }
    SortEntries(state, sortMode, me, challenges, games);
}

// Each ordering is ascending, and an unknown mode keeps the order given. std::sort is not stable,
// so entries that compare equal may change places.
void SortEntries(BATTLENET_MENU_STATE state, int sortMode, const char* me,
                 std::vector<SORT_CHALLENGES>* challenges, std::vector<SORT_GAMES>* games)
{
    switch (sortMode) {
    case GSM_NAME:
        std::sort(challenges->begin(), challenges->end(), CHALLENGE_SORT_NAME{me});
        std::sort(games->begin(), games->end(), GAME_RECORD_SORT_NAME{me});
        break;
    case GSM_TIME:
        std::sort(challenges->begin(), challenges->end(), CHALLENGE_SORT_ISSUE{});
        if (state == BMS_CURRENT)
            std::sort(games->begin(), games->end(), GAME_RECORD_SORT_RECEIVE{me});
        else
            std::sort(games->begin(), games->end(), GAME_RECORD_SORT_SEND{me});
        break;
    case GSM_DEADLINE:
        std::sort(challenges->begin(), challenges->end(), CHALLENGE_SORT_DEADLINE{});
        // Finished games have no deadline.
        QV_ASSERT(state != BMS_FINISHED);
        // The entries all have 0 seconds left here, and sorting equal values could still shuffle
        // the folder order.
        if (state != BMS_FINISHED)
            std::sort(games->begin(), games->end(), GAME_RECORD_SORT_DEADLINE{});
        break;
    case GSM_ID:
        std::sort(challenges->begin(), challenges->end(), CHALLENGE_SORT_ID{});
        std::sort(games->begin(), games->end(), GAME_RECORD_SORT_ID{});
        break;
    default:
        break;
    }
}

} // namespace lobby

bool CHALLENGE_SORT_NAME::operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const
{
    // Compares bytes, so capitals come before small letters: "Zoe" precedes "adam". Like the other
    // orderings it uses a strict less-than, as std::sort requires; with <= equal entries would
    // break its contract.
    return std::strcmp(lobby::Opponent(a.record, me), lobby::Opponent(b.record, me)) < 0;
}

bool CHALLENGE_SORT_ISSUE::operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const
{
    return a.record.issued < b.record.issued;
}

bool CHALLENGE_SORT_DEADLINE::operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const
{
    // Uses the seconds stored when the entry was collected, so the clock moving on during the sort
    // cannot make comparisons contradict each other.
    return a.left < b.left;
}

bool CHALLENGE_SORT_ID::operator()(const SORT_CHALLENGES& a, const SORT_CHALLENGES& b) const
{
    return a.record.id < b.record.id;
}

bool GAME_RECORD_SORT_NAME::operator()(const SORT_GAMES& a, const SORT_GAMES& b) const
{
    return std::strcmp(lobby::Opponent(a.record, me), lobby::Opponent(b.record, me)) < 0;
}

bool GAME_RECORD_SORT_RECEIVE::operator()(const SORT_GAMES& a, const SORT_GAMES& b) const
{
    // The side is worked out for each record, since the same player may be first in one game and
    // second in the other.
    return lobby::OpponentLastTurn(a.record, me) < lobby::OpponentLastTurn(b.record, me);
}

bool GAME_RECORD_SORT_SEND::operator()(const SORT_GAMES& a, const SORT_GAMES& b) const
{
    return lobby::MyLastTurn(a.record, me) < lobby::MyLastTurn(b.record, me);
}

bool GAME_RECORD_SORT_DEADLINE::operator()(const SORT_GAMES& a, const SORT_GAMES& b) const
{
    return a.left < b.left;
}

bool GAME_RECORD_SORT_ID::operator()(const SORT_GAMES& a, const SORT_GAMES& b) const
{
    return a.record.id < b.record.id;
}

} // namespace Windows
