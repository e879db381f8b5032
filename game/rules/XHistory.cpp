/*
 * Keeps the commands of a game or turn in order and replays them on the model. The list owns its
 * commands, and the cursor `next` divides it: commands before it count as done, those from it on
 * form a tail that can be redone or dropped. Redoing goes through Apply, which tests a command
 * marked bUntrusted with Admits before its first use. Moving the cursor does not change the model,
 * so stepping back takes effect there only through a replay. Whatever removes a command must keep
 * `next` off the erased element.
 */
#include "game/rules/XHistory.h"

#include <iterator>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Without game data or a country list no ID counts as a capital, which lets histories bound to no
// side use these tests.
bool IsCapitalID(const XGameData* gd, unsigned id)
{
    return gd && gd->country_list && gd->country_list->GetCountryByCityID(static_cast<int>(id));
}

// A capital, or a carrier that exists.
bool IsBaseID(const XGameData* gd, unsigned id)
{
    if (IsCapitalID(gd, id))
        return true;
    const XUnit* unit = gd && gd->all_units ? gd->all_units->Find(id) : nullptr;
    return unit && (unit->GetType() == U_CARRIER || unit->GetType() == U_CARRIER_A);
}

// The hex a purchase or guerilla set-up places on; false for any other
// command.
bool GetSetupHex(const XBasicCmd* cmd, XPOS& hex)
{
    // Both the type number and the actual class must agree before the coordinates are read.
    if (const auto* s = cmd->nType == CMD_SETUP ? dynamic_cast<const XSetupCmd*>(cmd) : nullptr)
        hex = XPOS(s->x, s->y);
    else if (const auto* g = cmd->nType == CMD_SETUP_GUERILLA
                                 ? dynamic_cast<const XSetupGuerillaCmd*>(cmd)
                                 : nullptr)
        hex = XPOS(g->x, g->y);
    else
        return false;
    return true;
}

} // namespace

// The cursor is initialised from the list, so hlist must be declared before next in the class.
XHistory::XHistory(XGameData* gd) : pGameData(gd), next(hlist.end())
{
}

XHistory::~XHistory()
{
    for (XBasicCmd* cmd : hlist)
        delete cmd;
}

// Takes ownership of cmd and binds it to this history's game data before testing it, since the
// test may need the model.
void XHistory::Add(XBasicCmd* cmd, bool show, bool clearTail)
{
    const Changing changing(this);
    if (!cmd)
        return;
    cmd->pGameData = pGameData;
    const bool nResult = cmd->CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        XSmartLog::WriteError("Can't add a command No. %d. It cannot be made", cmd->nType);
    }
    cmd->ApplyCommand(show);
    // Dropping the undone tail first puts the new command directly behind the last one done.
    if (clearTail)
        ClearTillTheEnd();
    hlist.push_back(cmd);
    next = hlist.end();
}

void XHistory::ClearTillTheEnd()
{
    const Changing changing(this);
    // Erasing invalidates the cursor's element, so the cursor is replaced by the successor each
    // time.
    while (next != hlist.end())
        next = Erase(next);
}

const XBasicCmd* XHistory::GetPreviousCommand() const
{
    return next == hlist.begin() ? nullptr : *std::prev(const_iterator(next));
}

// Moves the cursor only; the model keeps the effects of the commands.
void XHistory::Rewind()
{
    const Changing changing(this);
    next = hlist.begin();
}

// Splicing moves the list elements themselves, so no command is copied or deleted and `turn` ends
// up empty. Its cursor is reset because it could otherwise still point at an element now in this
// list. `turn` must be a different history from this one.
void XHistory::AppendTurn(XHistory& turn)
{
    const Changing changing(this);
    const Changing changingTurn(&turn);
    hlist.splice(hlist.end(), turn.hlist);
    next = hlist.end();
    turn.next = turn.hlist.end();
}

// Does not repair `next`. ClearTillTheEnd assigns the result to it, RedoTillNextIfPossible stops
// short of it, and the Remove methods first drop the tail, which leaves it at the end.
XHistory::iterator XHistory::Erase(iterator it)
{
    const Changing changing(this);
    XBasicCmd* cmd = *it;
    iterator after = hlist.erase(it);
    delete cmd;
    return after;
}

// A phase change is a barrier: single steps back stop right behind it.
bool XHistory::CanBack() const
{
    if (next == hlist.begin())
        return false;
    const_iterator before = std::prev(const_iterator(next));
    return (*before)->nType != CMD_END_PHASE;
}

void XHistory::Back()
{
    const Changing changing(this);
    if (!CanBack()) {
        QV_ASSERT(CanBack());
        return;
    }
    --next;
}

// Answers the type of the last command done, or 0 if there is none or it is the first in the list.
int XHistory::CanUndoPhase() const
{
    if (next == hlist.begin())
        return 0;
    const_iterator before = std::prev(const_iterator(next));
    if (before == hlist.begin())
        return 0;
    return (*before)->nType;
}

// For a set-up, a change from phase A to B and a move, the move finds B by looking back, while the
// set-up finds nothing behind it and gets A by looking ahead. With no phase change either way the
// result is 0.
GAME_PHASE XHistory::PhaseAt(const_iterator it) const
{
    // Back to the phase change before it within its turn; a turn's first
    // phase is named by the change that ends it.
    for (const_iterator back = it; back != hlist.begin();) {
        --back;
        if ((*back)->nType == CMD_END_TURN)
            break;
        if (const auto* end = dynamic_cast<const XEndPhaseCmd*>(*back))
            return end->new_phase;
    }
    for (const_iterator ahead = it; ahead != hlist.end(); ++ahead) {
        if (const auto* end = dynamic_cast<const XEndPhaseCmd*>(*ahead))
            return end->old_phase;
    }
    return (GAME_PHASE)0;
}

// A received set-up is paid by the country its record names, from the pool
// of its own phase: that must be the hex's country and the phase the turn
// is in, and the money is tested in that phase.
bool XHistory::AdmitsSetup(const_iterator it, unsigned cid, const XPOS& hex) const
{
    const XBasicCmd* cmd = *it;
    const GAME_PHASE phase = PhaseAt(it);
    const auto* purchase = cmd->nType == CMD_SETUP ? dynamic_cast<const XSetupCmd*>(cmd) : nullptr;
    if (pGameData->GetTerritoryID(hex.x, hex.y) != (int)cid || (purchase && purchase->phase != phase))
        return false;
    // CanBeMade judges by the phase in the game data, so the command's own phase is put there for
    // the test and the shown one is put back afterwards.
    const GAME_PHASE shown = pGameData->game_phase;
    pGameData->game_phase = phase;
    const bool makeable = cmd->CanBeMade();
    pGameData->game_phase = shown;
    return makeable;
}

bool XHistory::Admits(const_iterator it) const
{
    const XBasicCmd* cmd = *it;
    unsigned cid = 0;
    unsigned unitID = 0;
    UNIT_TYPE type = U_LBOT;
    // Commands that are not set-ups, and CMD_DUMB_SETUP, have no paying country or new unit to
    // compare, so the ordinary test decides.
    if (!GetSetupFacts(cmd, cid, unitID, type) || cmd->nType == CMD_DUMB_SETUP)
        return cmd->CanBeMade();
    XPOS hex;
    if (!pGameData || !GetSetupHex(cmd, hex) || !AdmitsSetup(it, cid, hex))
        return false;
    // A unit's set-up names a unit still to be made, of a side that is
    // given, never one taken from this side's own counter.
    const UNIT* record = type >= 0 && type < UNIT_TYPE_COUNT ? &_units_data[type] : nullptr;
    if (!record || record->ability == UA_FLY)
        return true;
    // An ID of 0 or one already in use is refused.
    return unitID != 0 && pGameData->all_units && !pGameData->all_units->Find(unitID);
}

bool XHistory::Apply(iterator it, bool show)
{
    XBasicCmd* cmd = *it;
    if (cmd->bUntrusted) {
        if (!Admits(it)) {
            XSmartLog::WriteError("Refused a command No. %d of a received turn", cmd->nType);
            return false;
        }
        // An admitted command is not tested again in later replays.
        cmd->bUntrusted = false;
    }
    return cmd->ApplyCommand(show);
}

bool XHistory::RedoNext(bool show)
{
    const Changing changing(this);
    if (!CanRedo()) {
        QV_ASSERT(CanRedo());
        return false;
    }
    const iterator it = next;
    // The cursor moves on before the command is applied, so a refused command is passed over and
    // loops such as RedoFromCurrentTillEnd still come to an end.
    ++next;
    return Apply(it, show);
}

// Stops with the cursor on the change that ends `phase`, leaving that change unapplied. A change
// standing first in the list is applied even if it matches.
void XHistory::RedoFromBeginTillEndPhase(bool show, GAME_PHASE phase)
{
    const Changing changing(this);
    next = hlist.begin();
    while (next != hlist.end()) {
        const auto* end = dynamic_cast<const XEndPhaseCmd*>(*next);
        if (end && end->old_phase == phase && next != hlist.begin())
            return;
        RedoNext(show);
    }
}

void XHistory::RedoFromCurrentTillEnd(bool show)
{
    while (CanRedo())
        RedoNext(show);
}

// Starts from the first command and resets nothing itself, so the model must be in its starting
// state.
bool XHistory::RedoAll(bool show)
{
    const Changing changing(this);
    next = hlist.end();
    return RedoTillNext(show);
}

bool XHistory::RedoTillNext(bool show)
{
    lstCapitalsToRefresh.clear();
    for (iterator it = hlist.begin(); it != next; ++it) {
        if (!Apply(it, show)) {
            XSmartLog::WriteError("Could not apply command!");
            return false;
        }
    }
    return true;
}

// Replays up to the cursor and deletes what can no longer be made. If the first of three orders,
// for units 7, 9 and 7, fails, both orders of unit 7 go and that of unit 9 is still tried.
// Capitals touched by deleted transfers are collected for the caller.
bool XHistory::RedoTillNextIfPossible(bool)
{
    const Changing changing(this);
    lstCapitalsToRefresh.clear();
    iterator it = hlist.begin();
    while (it != next) {
        XBasicCmd* cmd = *it;
        if (cmd->bUntrusted ? Admits(it) : cmd->CanBeMade()) {
            cmd->bUntrusted = false;
            cmd->ApplyCommand(false);
            ++it;
            continue;
        }
        // Read before Erase, which deletes the command.
        const unsigned uid = cmd->GetActiveUnit();
        const bool transfer = cmd->nType == CMD_TRANSFER && uid != 0;
        if (transfer) {
            if (!IsBaseID(pGameData, uid))
                QV_assert_failed("pGameData->IsBase(uid)", __FILE__, __LINE__);
            if (IsCapitalID(pGameData, cmd->GetPassiveUnit()))
                lstCapitalsToRefresh.push_back(cmd->GetPassiveUnit());
        }
        it = Erase(it);
        // With no active unit, no later order can depend on this one.
        if (uid == 0)
            continue;
        // The later orders of the same unit or base depended on this one.
        for (iterator later = it; later != next;) {
            if ((*later)->GetActiveUnit() != uid) {
                ++later;
                continue;
            }
            if (transfer && IsCapitalID(pGameData, (*later)->GetPassiveUnit()))
                lstCapitalsToRefresh.push_back((*later)->GetPassiveUnit());
            // If the erased order is the one the outer loop would visit next, `it` has to move to
            // its successor or it would point at a deleted element.
            const bool first = later == it;
            later = Erase(later);
            if (first)
                it = later;
        }
    }
    if (lstCapitalsToRefresh.size() >= 2) {
        // unique drops only equal neighbours, hence the sort: 5, 3, 5 becomes 3, 5, 5 and then 3,
        // 5.
        lstCapitalsToRefresh.sort();
        lstCapitalsToRefresh.unique();
    }
    return true;
}

// Dropping the tail first limits the search to commands already done. The remaining commands are
// not replayed here.
int XHistory::RemoveLastCommand(unsigned uid)
{
    ClearTillTheEnd();
    iterator it = FindLastCommandFor(uid);
    if (it == hlist.end()) {
        QV_ASSERT(0);
        return 0;
    }
    Erase(it);
    return 0;
}

int XHistory::RemoveLastCommand(unsigned uid, int nPlane)
{
    ClearTillTheEnd();
    iterator itCmd = FindLastCommandFor(uid, nPlane);
    if (itCmd == hlist.end()) {
        QV_ASSERT(itCmd != hlist.end());
        return 0;
    }
    Erase(itCmd);
    return 0;
}

// Finds the command by its address, not its content. After a result of 1 it has been deleted and
// the caller's pointer must not be used.
int XHistory::RemoveCommand(XBasicCmd* cmd)
{
    if (!cmd)
        return 0;
    ClearTillTheEnd();
    for (iterator it = hlist.begin(); it != hlist.end(); ++it) {
        if (*it == cmd) {
            Erase(it);
            return 1;
        }
    }
    return 0;
}

} // namespace Windows
