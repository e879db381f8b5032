#pragma once
// Playing turns the way the game screen and the computer players do, for
// the hand-over tests: scripted commands, the phase ends, showing a received
// turn, and a comparable picture of one side's model.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/stream.h"
#include "support/HistoryAccess.h"
#include "support/Bytes.h"

namespace korvane_test {

// One side's model as stored: every unit's record by id (the sides may add
// units in another order) and the country list.
struct Model {
    std::map<int, std::string> units;
    std::string countries;

    bool operator==(const Model& o) const { return units == o.units && countries == o.countries; }
};

inline Model Snapshot(Windows::XGameData& side)
{
    Model m;
    for (Windows::XUnit* unit : *side.all_units) {
        Windows::XMemoryStream s;
        unit->Store(&s);
        m.units[unit->GetID()] = streamBytes(s);
    }
    Windows::XMemoryStream s;
    side.country_list->Store(&s);
    m.countries = streamBytes(s);
    return m;
}

// Added as the game screen adds a player's command, without animation.
inline void Issue(Windows::XGameData& side, Windows::XBasicCmd* cmd)
{
    side.turn_history->Add(cmd, false, true);
}

inline void EndPhase(Windows::XGameData& side, Windows::GAME_PHASE next)
{
    Issue(side, new Windows::XEndPhaseCmd(side.game_phase, next, side.player->color));
    side.game_phase = next;
}

inline void EndTurn(Windows::XGameData& side)
{
    EndPhase(side, Windows::GPH_END_TURN);
    Issue(side, new Windows::XEndTurnCmd(side.player->color));
}

// Moves the unit to the farthest hex it can reach this turn; false when it
// cannot move at all.
inline bool MoveFarthest(Windows::XGameData& side, unsigned id)
{
    Windows::XUnit* unit = side.GetUnit(id);
    if (!unit)
        return false;
    Windows::myTable<bool> prohibited;
    side.BuildStdProhibitedTbl(prohibited, side.player->color);
    Windows::myList<Windows::PandR> reach;
    side.GetAvailMovement(reach, unit, prohibited, 0, false);
    const Windows::XPOS from = unit->GetPos();
    for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
        if (it->x == from.x && it->y == from.y)
            continue;
        auto* move = new Windows::XMoveCmd(id, from.x, from.y, it->x, it->y);
        move->pGameData = &side;
        if (!move->CanBeMade()) {
            delete move;
            continue;
        }
        Issue(side, move);
        return unit->GetPos().x == it->x && unit->GetPos().y == it->y;
    }
    return false;
}

// A whole turn from the guerilla phase: the units move in combat, then
// deployment, disclosure and the end of the turn.
inline void PlayTurn(Windows::XGameData& side, const std::vector<unsigned>& movers)
{
    side.game_phase = Windows::GPH_GUERILLA;
    EndPhase(side, Windows::GPH_COMBAT);
    for (unsigned id : movers)
        EXPECT_TRUE(MoveFarthest(side, id)) << "unit " << id;
    EndPhase(side, Windows::GPH_DEPLOYMENT);
    EndPhase(side, Windows::GPH_DISCLOSE);
    EndTurn(side);
}

// What the screen does with a received turn: every command is replayed
// from the cursor, then the turn joins the game history. False when a
// command fails.
inline bool ShowReceivedTurn(Windows::XGameData& side)
{
    Windows::XHistory* turn = side.turn_history;
    bool ok = korvane_test::Cursor(*turn) == korvane_test::Commands(*turn).begin();
    while (turn->CanRedo())
        ok = turn->RedoNext(false) && ok;
    Windows::XHistory* game = side.game_history;
    korvane_test::Commands(*game).splice(korvane_test::Commands(*game).end(), korvane_test::Commands(*turn));
    korvane_test::Cursor(*game) = korvane_test::Commands(*game).end();
    korvane_test::Cursor(*turn) = korvane_test::Commands(*turn).end();
    return ok;
}

} // namespace korvane_test
