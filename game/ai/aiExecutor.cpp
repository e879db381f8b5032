/*
 * Turns planned moves, shots, transfers and bombings into commands and passes them through Issue,
 * which tests them against the rules. A move plan is a chain linked by pParent, played from the
 * oldest step to the newest, with the shots after the moves. OptimizedExecute first sends units
 * straight to their last hex where no other unit's route is disturbed, rewrites the plan to match
 * and leaves the rest to the stepwise path. The units, positions and targets share one index
 * throughout.
 */
#include "game/ai/aiExecutor.h"

#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiFire.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The steps after the root up to the move, oldest first.
std::vector<const aiMove*> StepsOf(const aiMove* move)
{
    std::vector<const aiMove*> steps;
    // The root has no parent and holds only the starting positions, so it is left out. Each step
    // goes in at the front because the chain is walked from the newest back.
    for (const aiMove* m = move; m && m->pParent; m = m->pParent)
        steps.insert(steps.begin(), m);
    return steps;
}

unsigned IdOf(const aiUnit* u)
{
    return static_cast<unsigned>(u->GetID());
}

void Fit(myTable<bool>& t, int w, int h)
{
    if (t.width() != w || t.height() != h)
        t.resize(w, h);
}

} // namespace

// Takes over the command: an accepted one passes to the history, a refused one is deleted here, so
// a caller must not touch it afterwards. A refusal also counts as a departure from the plan.
bool aiExecutor::Issue(XBasicCmd* cmd) const
{
    // CanBeMade comes after this because the command needs the game data to test itself.
    cmd->pGameData = pData;
    if (!cmd->CanBeMade()) {
        XSmartLog::WriteError("Computer player: command %d refused by the rules; left out", cmd->GetType());
        delete cmd;
        ++nDepartures;
        return false;
    }
    pHistory->Add(cmd, false, false);
    ++nIssued;
    return true;
}

void aiExecutor::Step(const myVector<aiMyUnit*>& units, const aiMove* step) const
{
    const aiMove* parent = step->pParent;
    const int count = units.size() < step->vecPos.size() ? units.size() : step->vecPos.size();
    for (int k = 0; k < count; ++k) {
        // The planned order matters when one unit must clear a hex before another enters it. It is
        // used only when it covers the units exactly; otherwise they go by index.
        const int i = step->vecOrder.size() == count ? step->vecOrder[k] : k;
        if (i < 0 || i >= count || i >= parent->vecPos.size())
            continue;
        aiMyUnit* u = units[i];
        const XPOS from = parent->vecPos[i];
        const XPOS to = step->vecPos[i];
        if (from == to || !u->GetUnit())
            continue;
        // A passenger has no move of its own: it is unloaded from whatever unit stands on its
        // previous hex, with transport id 0 if none is found.
        if (u->IsInside()) {
            XUnit* transport = pData->GetUnit(from);
            Issue(new XUnloadCmd(IdOf(u), transport ? transport->GetID() : 0, to.x, to.y));
            continue;
        }
        XUnit* there = pData->GetUnit(to);
        if (there) {
            if (!(there->m_info && there->m_info->capacity > 0))
                QV_assert_failed("pTargetUnit->IsTransport()", "aiExecutor", __LINE__);
            // Any group's member may end its move on an own transport with
            // room (the tactical search counts that hex as free): it boards.
            if (there->GetColor() != u->GetUnit()->GetColor())
                QV_assert_failed("pTargetUnit is own", "aiExecutor", __LINE__);
            Issue(new XLoadCmd(IdOf(u), there->GetID()));
            continue;
        }
        Issue(new XMoveCmd(IdOf(u), from.x, from.y, to.x, to.y));
    }
}

void aiExecutor::Execute(const myVector<aiMyUnit*>& units, const aiMove* move) const
{
    for (const aiMove* step : StepsOf(move))
        Step(units, step);
}

void aiExecutor::Shoot(aiMyUnit* shooter, aiFire* fire, int i) const
{
    aiEnUnit* target = fire->vecTargets[i];
    if (!target)
        return;
    // Earlier shots may have killed the target, or the shooter may be gone by now. Either way no
    // command is made and the departure is counted.
    if (target->IsDead() || !shooter->GetUnit()) {
        ++nDepartures;
        return;
    }
    Issue(new XFireCmd(IdOf(target), IdOf(shooter)));
    // GetBestFire gives no target to a unit with this mark, so it is not planned to shoot again.
    shooter->bFired = 1;
}

void aiExecutor::Execute(const myVector<aiMyUnit*>& units, aiFire* fire) const
{
    Execute(units, fire->pMove);
    for (int i = 0; i < units.size() && i < fire->vecTargets.size(); ++i)
        Shoot(units[i], fire, i);
}

bool aiExecutor::InvadesOnTheWay(aiMyUnit* unit, const XPOS& to, const myTable<bool>& prohibited) const
{
    myList<PandR> path;
    pData->GetOptimalPathAndCost(path, unit->GetUnit(), to, IMPASSABLE_COST, prohibited);
    const XCountry* final = pData->GetCountry(to);
    for (const PandR& p : path) {
        const XCountry* c = pData->GetCountry(XPOS(p.x, p.y));
        // Entering the destination's own country is intended and does not count. Neither do
        // allies, countries already attacked or hexes without a country.
        if (c && !pData->IsAlly(c) && !c->WasAttacked() && !AreSameID(c, final))
            return true;
    }
    return false;
}

void aiExecutor::OptimizedExecute(const myVector<aiMyUnit*>& units, aiFire* fire) const
{
    static myTable<int> tblTraces;
    static myTable<bool> tblIsProhibited;
    const int w = pData->logic_map->GetWidth(), h = pData->logic_map->GetHeight();
    if (tblTraces.width() != w || tblTraces.height() != h)
        tblTraces.resize(w, h);
    // For each hex, counts how often the steps of units not yet sent ahead end there. The table is
    // static to save the allocation, hence the reset on each call.
    tblTraces.fill(0);
    const std::vector<const aiMove*> trace = StepsOf(fire->pMove);
    const int count = units.size() < fire->pMove->vecPos.size() ? units.size() : fire->pMove->vecPos.size();
    auto addTrace = [&](int i, int delta) {
        for (const aiMove* step : trace)
            tblTraces(step->vecPos[i].x, step->vecPos[i].y) += delta;
    };
    for (int i = 0; i < count; ++i)
        addTrace(i, 1);
    Fit(tblIsProhibited, w, h);
    pData->BuildStdProhibitedTbl(tblIsProhibited, pData->player->color);
    std::vector<char> handled(count, 0);
    for (;;) {
        // Each round picks one unit and then starts again from the first, because a unit that has
        // left may free the way for another. A round marks its unit as handled, so the loop ends
        // after at most count picks.
        int chosen = -1;
        for (int i = 0; i < count && chosen < 0; ++i) {
            aiMyUnit* u = units[i];
            const XPOS final = fire->pMove->vecPos[i];
            // A passenger leaves its transport by unloading, in the steps.
            if (handled[i] || !u->GetUnit() || u->IsInside() || u->GetPos() == final)
                continue;
            bool crossed = false;
            for (const aiMove* step : trace) {
                // Another unit standing on one of the planned hexes may be a transport to board or
                // a blocker still to move, so such a unit is left to the steps.
                const XUnit* there = pData->GetUnit(step->vecPos[i]);
                crossed = crossed || (there && there->GetID() != u->GetID());
            }
            if (crossed)
                continue;
            // Its own trace comes off first, so what remains on the final hex belongs to others.
            // If A ends on a hex that B passes, the count there is 2, less A's own leaves 1, and A
            // waits. Once B has gone its trace stays off, A finds 0 and may go.
            addTrace(i, -1);
            if (tblTraces(final.x, final.y) < 1)
                chosen = i;
            else
                addTrace(i, 1);
        }
        if (chosen < 0)
            break;
        handled[chosen] = 1;
        aiMyUnit* u = units[chosen];
        const XPOS final = fire->pMove->vecPos[chosen];
        if (InvadesOnTheWay(u, final, tblIsProhibited)) {
            // The trace goes back because this unit will still walk the steps, and the others must
            // keep out of its way.
            addTrace(chosen, 1);
            continue;
        }
        Issue(new XMoveCmd(IdOf(u), u->GetPos().x, u->GetPos().y, final.x, final.y));
        // The whole chain now shows the unit where it stands, so Step sees no change of hex and
        // issues no second move. Its trace must already be off, since addTrace reads these same
        // positions.
        for (aiMove* m = fire->pMove; m; m = m->pParent)
            if (chosen < m->vecPos.size())
                m->vecPos[chosen] = u->GetPos();
        if (chosen < fire->vecTargets.size()) {
            Shoot(u, fire, chosen);
            // Cleared so that the closing Execute does not fire the same shot twice.
            fire->vecTargets[chosen] = nullptr;
        }
        // The move and the shot may have changed what is prohibited, and the next path check needs
        // the present state.
        pData->BuildStdProhibitedTbl(tblIsProhibited, pData->player->color);
    }
    Execute(units, fire);
}

void aiExecutor::TransferPlanes(const myList<std::pair<aiMyPlane*, const XCountry*>>& transfers) const
{
    // A plane bound for a base whose own planes leave later in the list
    // waits until they have left.
    myList<std::pair<aiMyPlane*, const XCountry*>> waiting;
    for (const auto& t : transfers)
        if (!Transfer(t.first, t.second, true))
            waiting.push_back(t);
    // The second try no longer waits: the command is made even without a free strip, and the test
    // in Issue decides.
    for (const auto& t : waiting)
        Transfer(t.first, t.second, false);
}

bool aiExecutor::Transfer(const aiMyPlane* plane, const XCountry* to, bool canWait) const
{
    const XCountry* from = pData->GetCountry(plane->GetPos());
    if (!from || !to)
        return true;
    const int source = XCountryList::GetCityID(from);
    const int n = pData->GetFirstReadyPlaneForBase(static_cast<unsigned>(source));
    const int destination = XCountryList::GetCityID(to);
    const int strip = pData->GetFreeStrip(static_cast<unsigned>(destination));
    // Only this case returns false. A missing country returns true, so that transfer is dropped
    // and not tried again.
    if (strip < 0 && canWait)
        return false;
    Issue(new XTransferCmd(static_cast<unsigned>(source), static_cast<unsigned>(destination),
                           pData->player->color, n, strip));
    return true;
}

void aiExecutor::BombByPlanes(const myVector<aiMyUnit*>& planes, aiFire* fire) const
{
    for (int i = 0; i < planes.size() && i < fire->vecTargets.size(); ++i) {
        aiEnUnit* target = fire->vecTargets[i];
        if (!target)
            continue;
        if (target->IsDead()) {
            // An earlier bomb may have killed it; the cleared entry shows the caller that this
            // plane had no target.
            fire->vecTargets[i] = nullptr;
            continue;
        }
        const XCountry* c = pData->GetCountry(planes[i]->GetPos());
        if (!c)
            continue;
        const unsigned base = static_cast<unsigned>(XCountryList::GetCityID(c));
        const int plane = pData->GetFirstReadyPlaneForBase(base);
        Issue(new XBombCmd(base, pData->GetStripNo(base, plane), IdOf(target)));
    }
}

} // namespace Windows
