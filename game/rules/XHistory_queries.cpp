// What the commands of a history say about the turn: who fired at whom,
// which planes bombed, which phase and turn it is, what was bought.

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// Checks the type number before the cast, so null means either another kind of command or an
// object of a different class under that number.
template <class T>
const T* As(const XBasicCmd* cmd, int type)
{
    return cmd->nType == type ? dynamic_cast<const T*>(cmd) : nullptr;
}

// The plane a command concerns: a bomb's strip, a transfer's destination
// strip, -1 for anything else.
int PlaneOf(const XBasicCmd* cmd)
{
    if (const auto* bomb = As<XBombCmd>(cmd, CMD_BOMB))
        return bomb->nStrip;
    if (const auto* transfer = As<XTransferCmd>(cmd, CMD_TRANSFER))
        return transfer->nDestinPlane;
    // A search for a given plane asks for 0 to 3, so -1 keeps moves, shots and the like from ever
    // matching one.
    return -1;
}

} // namespace

// The three set-up classes share no common base here, so each is read through its own cast. The
// outputs are written only on a match; callers must look at the result before using them.
bool XHistory::GetSetupFacts(const XBasicCmd* cmd, unsigned& cid, unsigned& unitID,
                             UNIT_TYPE& type)
{
    if (const auto* s = As<XSetupCmd>(cmd, CMD_SETUP)) {
        cid = s->cid, unitID = s->unit_id, type = s->type;
    } else if (const auto* g = As<XSetupGuerillaCmd>(cmd, CMD_SETUP_GUERILLA)) {
        cid = g->cid, unitID = g->unit_id, type = g->type;
    } else if (const auto* d = As<XDumbSetupCmd>(cmd, CMD_DUMB_SETUP)) {
        cid = d->cid, unitID = d->unit_id, type = d->type;
    } else {
        return false;
    }
    return true;
}

// The pointer stays owned by the history. Null means there is nothing to redo.
XBasicCmd* XHistory::GetNextCommand() const
{
    return next != hlist.end() ? *next : nullptr;
}

XFireCmd* XHistory::GetFireCmdFor(unsigned uid, int nWeapons) const
{
    QV_ASSERT(uid && nWeapons >=-1 && nWeapons <= 1);
    // Only -1 leads to a search; any other weapon number asserts and gives null before the list is
    // read.
    if (nWeapons != -1) {
        QV_ASSERT(0);
        return nullptr;
    }
    // Stops at the cursor, so an undone shot does not count. With several shots by the same unit
    // the earliest one is returned.
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if ((*it)->nType == CMD_FIRE && (*it)->GetActiveUnit() == uid)
            return dynamic_cast<XFireCmd*>(*it);
    return nullptr;
}

// Gives the target of the unit's earliest shot before the cursor, or 0 when there is none. The
// scan starts at the beginning of the history and does not stop at phase ends, unlike
// FindLastMatching.
unsigned XHistory::HasFired(unsigned uid) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if ((*it)->nType == CMD_FIRE && (*it)->GetActiveUnit() == uid)
            return (*it)->GetPassiveUnit();
    return 0;
}

unsigned XHistory::HasFired(unsigned uid, int nWeapons) const
{
    QV_ASSERT(nWeapons >= -1 && nWeapons <= 1);
    if (nWeapons != -1) {
        QV_ASSERT(0);
        return 0;
    }
    return HasFired(uid);
}

unsigned XHistory::GetVictim(unsigned uid) const
{
    return HasFired(uid);
}

// Victims are appended in the order of the bombings, repeats included. The result tests the list
// itself, so out has to come in empty for true to mean that this base has bombed.
bool XHistory::GetAllVictims(unsigned base, myList<int>* out) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if (const auto* bomb = As<XBombCmd>(*it, CMD_BOMB))
            if (bomb->base_id == base)
                out->push_back(static_cast<int>(bomb->victim_id));
    return !out->empty();
}

bool XHistory::GetAllVictims(unsigned base, myList<short>* out) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it) {
        const auto* bomb = As<XBombCmd>(*it, CMD_BOMB);
        if (!bomb || bomb->base_id != base)
            continue;
        // The order within a pair matters to the reader: strip 2 bombing unit 0x00050007 adds 2
        // and then 7.
        out->push_back(static_cast<short>(bomb->nStrip));
        out->push_back(static_cast<short>(bomb->victim_id));
    }
    return !out->empty();
}

void XHistory::GetAllCountries(myList<unsigned>* out) const
{
    // The first command of the history is never looked at.
    for (const_iterator it = next; it != hlist.begin() && std::prev(it) != hlist.begin();) {
        // The cursor stands one past the last applied command, so the walk steps back before it
        // reads.
        --it;
        if ((*it)->nType == CMD_END_PHASE)
            break;
        unsigned cid = 0, unitID = 0;
        UNIT_TYPE type = U_LBOT;
        if (GetSetupFacts(*it, cid, unitID, type) && cid != 0)
            out->push_back(cid);
    }
    // unique drops only equal neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7.
    out->sort();
    out->unique();
}

unsigned XHistory::HasBombedThisPlane(unsigned base, int strip) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if (const auto* bomb = As<XBombCmd>(*it, CMD_BOMB))
            if (bomb->base_id == base && bomb->nStrip == strip)
                return bomb->victim_id;
    return 0;
}

// Compares the victim too, so it also finds a later bombing by a strip whose first one had another
// target; the version without a victim reports just that first target.
bool XHistory::HasBombedThisPlane(unsigned base, int strip, unsigned victim) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if (const auto* bomb = As<XBombCmd>(*it, CMD_BOMB))
            if (bomb->base_id == base && bomb->nStrip == strip && bomb->victim_id == victim)
                return true;
    return false;
}

// nPlane below 0 matches any command of the unit.
XHistory::iterator XHistory::FindLastMatching(unsigned uid, int nPlane)
{
    // With the cursor at the start there is nothing to search, and asking is treated as a caller's
    // mistake: it asserts and reports not found.
    if (next == hlist.begin()) {
        QV_ASSERT(next != hlist.begin());
        return hlist.end();
    }
    for (iterator it = next; it != hlist.begin();) {
        --it;
        if ((*it)->nType == CMD_END_PHASE)
            break;
        // For unit 5 and plane 2, a later shot by unit 5 is passed over, because PlaneOf gives -1
        // for it, and the walk goes on to its bombing from strip 2.
        if ((*it)->GetActiveUnit() == uid && (nPlane < 0 || PlaneOf(*it) == nPlane))
            return it;
    }
    return hlist.end();
}

XHistory::iterator XHistory::FindLastCommandFor(unsigned uid)
{
    return FindLastMatching(uid, -1);
}

XHistory::iterator XHistory::FindLastCommandFor(unsigned uid, int nPlane)
{
    // Negative planes must be stopped here, since FindLastMatching would take them as matching
    // every command of the unit.
    if (!(nPlane >= 0 && nPlane < 4)) {
        QV_ASSERT(nPlane >= 0 && nPlane < 4);
        return hlist.end();
    }
    return FindLastMatching(uid, nPlane);
}

bool XHistory::HasRecentCommand(unsigned uid)
{
    return FindLastCommandFor(uid) != hlist.end();
}

bool XHistory::HasRecentCommand(unsigned uid, int nPlane)
{
    return FindLastCommandFor(uid, nPlane) != hlist.end();
}

GAME_PHASE XHistory::GetGamePhase() const
{
    for (auto it = hlist.rbegin(); it != hlist.rend(); ++it)
        if (const auto* end = As<XEndPhaseCmd>(*it, CMD_END_PHASE))
            return end->new_phase;
    return GPH_END_TURN;
}

// Looks ahead, not back: non-zero only when the next redo is an end of phase followed by a command
// played in the new phase. If another end of phase or turn follows, the new phase is empty and the
// answer is 0.
int XHistory::IsNewPhaseNow() const
{
    if (next == hlist.end())
        return 0;
    const auto* end = As<XEndPhaseCmd>(*next, CMD_END_PHASE);
    const_iterator after = std::next(const_iterator(next));
    if (!end || after == hlist.end())
        return 0;
    if ((*after)->nType == CMD_END_PHASE || (*after)->nType == CMD_END_TURN)
        return 0;
    return end->new_phase;
}

// The side that finished the first turn in the whole list, undone commands included. RED stands in
// when no turn has ended.
COLOR XHistory::WhoseTurnFirst() const
{
    for (const XBasicCmd* cmd : hlist)
        if (const auto* end = As<XEndTurnCmd>(cmd, CMD_END_TURN))
            return end->color;
    if (!hlist.empty())
        QV_ASSERT(hlist.size() == 0);
    return RED;
}

int XHistory::GetTurnNumber(COLOR col) const
{
    KeptTurns* kept = col >= 0 && col < 3 ? &aKeptTurns[col] : nullptr;
    // A kept count is good only while nChanges is the same, so code that alters the list or the
    // cursor must hold a Changing. A count kept at change 8 is recounted once one such change has
    // moved the counter to 10.
    if (kept && kept->turns >= 0 && kept->changes == nChanges)
        return kept->turns;
    int turns = 0;
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it)
        if (const auto* end = As<XEndTurnCmd>(*it, CMD_END_TURN))
            turns += end->color == col;
    if (kept)
        *kept = KeptTurns{nChanges, turns};
    return turns;
}

// Reads the last command of the whole list, wherever the cursor is.
bool XHistory::isWaitingForTurn(COLOR col) const
{
    if (hlist.empty())
        return false;
    const auto* end = As<XEndTurnCmd>(hlist.back(), CMD_END_TURN);
    return end && end->color == col;
}

void XHistory::CountAllEverBoughtUnits(UNIT_TABLE* table) const
{
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it) {
        unsigned cid = 0, unitID = 0;
        UNIT_TYPE type = U_LBOT;
        // The type indexes the table, so one out of range is skipped. Counts are added to what the
        // table already holds.
        if (GetSetupFacts(*it, cid, unitID, type) && type >= 0 && type < UNIT_TABLE::COUNT)
            ++table->count[type];
    }
}

int XHistory::GetMoneySpentForDeployment(unsigned cid)
{
    // A query: it leaves the game phase as it is.
    int spent = 0;
    for (iterator it = next; it != hlist.begin();) {
        --it;
        if ((*it)->nType == CMD_END_PHASE)
            return spent;
        // Only plain set-ups cost money here; the guerilla and dumb kinds add nothing. Two set-ups
        // costing 4 and 6 give 10.
        const auto* setup = As<XSetupCmd>(*it, CMD_SETUP);
        if (setup && setup->cid == cid && setup->type >= 0 && setup->type < UNIT_TYPE_COUNT)
            spent += _units_data[setup->type].cost;
    }
    // The turn's start: a game that opens in this phase.
    return spent;
}

void XHistory::ShowArrows(unsigned uid)
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (!screen)
        return;
    for (iterator it = hlist.begin(); it != next; ++it) {
        if ((*it)->GetActiveUnit() != uid)
            continue;
        const unsigned victim_id = (*it)->GetPassiveUnit();
        if ((*it)->nType == CMD_FIRE) {
            // A shot's victim must still be among the units, otherwise that one arrow is skipped
            // and the loop goes on. Bombings are drawn without this check.
            const bool found =
                pGameData && pGameData->all_units && pGameData->all_units->Find(victim_id);
            if (!found) {
                QV_assert_failed("myGameMain->pGameData->all_units->Find(victim_id)", __FILE__,
                                 __LINE__);
                continue;
            }
        } else if ((*it)->nType != CMD_BOMB) {
            continue;
        }
        COMMAND_DATA data;
        data.nCommand = CD_FIRE_ARROW;
        data.nExecutor = uid;
        data.nTarget = victim_id;
        data.fParam = 1.0f;
        screen->ExecuteCommand(&data);
    }
}

} // namespace Windows
