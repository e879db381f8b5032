// Joint moves, the move search with its desirability and task placement,
// and the fire search of the first computer player.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/ai/AITestGame.h"
#include "game/ai/aiFire.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMoveOptimizer2.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A group's units and the enemies that matter, with the tables a search
// is given, on the fixture's game.
struct Search {
    explicit Search(AITestGame& game) : data(game.data)
    {
        data.BuildSoftProhibitedTbl(soft, GREEN);
        data.BuildStdProhibitedTbl(std, GREEN);
        data.BuildStdProhibitedTbl(enemyStd, RED);
    }
    ~Search()
    {
        for (int i = 0; i < mine.size(); ++i)
            delete mine[i];
        for (int i = 0; i < enemies.size(); ++i)
            delete enemies[i];
    }
    void Units(std::initializer_list<XUnit*> own, std::initializer_list<XUnit*> en)
    {
        Units(std::vector<XUnit*>(own), en);
    }
    void Units(const std::vector<XUnit*>& own, std::initializer_list<XUnit*> en)
    {
        mine.resize(static_cast<int>(own.size()));
        int i = 0;
        for (XUnit* u : own)
            mine[i++] = new aiMyUnit(u);
        enemies.resize(static_cast<int>(en.size()));
        targets.resize(enemies.size());
        threats.resize(enemies.size());
        i = 0;
        for (XUnit* u : en) {
            enemies[i] = new aiEnUnit(u);
            targets[i] = threats[i] = true;
            ++i;
        }
    }
    // The moves of one call from a root of the units where they stand.
    myList<aiMove*> Generate(int n = 10, double tolerance = 0.2)
    {
        root = std::make_unique<aiMove>(mine);
        optimizer = std::make_unique<aiMoveOptimizer2>(mine, enemies, targets, threats, &data, data.logic_map,
                                                       nullptr);
        myList<aiMove*> out;
        optimizer->GenerateGoodMoves(out, root.get(), n, 0.0, tolerance, soft, std, enemyStd);
        return out;
    }

    XGameData& data;
    myTable<bool> soft, std, enemyStd;
    myVector<aiMyUnit*> mine;
    myVector<aiEnUnit*> enemies;
    myVector<bool> targets, threats;
    std::unique_ptr<aiMove> root;
    std::unique_ptr<aiMoveOptimizer2> optimizer;
};

void DeleteAll(myList<aiMove*>& moves)
{
    delete_all_from_stlc(moves);
    moves.clear();
}

// The moves' estimates, hexes and points, one line a move.
std::string MovesText(const myList<aiMove*>& moves)
{
    std::ostringstream text;
    for (const aiMove* m : moves) {
        text << m->dFinalEst << ' ' << m->dPosEst << ' ' << m->dNegEst;
        for (int i = 0; i < m->vecPos.size(); ++i)
            text << ' ' << m->vecPos[i].x << ',' << m->vecPos[i].y << ':' << m->vecMP[i];
        text << '\n';
    }
    return text.str();
}

aiMove* MoveOf(std::initializer_list<XPOS> hexes, aiMove* parent, int mp = 0)
{
    myVector<XPOS> pos(static_cast<int>(hexes.size()));
    myVector<int> points(static_cast<int>(hexes.size()));
    int i = 0;
    for (const XPOS& h : hexes) {
        points[i] = mp;
        pos[i++] = h;
    }
    return new aiMove(pos, points, parent, 0.0, 0.0, 0.0);
}

} // namespace

TEST(aiMoveStorage, KeepsOnlyMovesItHasNotSeen)
{
    aiMove root(myVector<aiMyUnit*>{});
    aiMoveStorage storage;
    myList<aiMove*> generated{MoveOf({XPOS(1, 1)}, &root), MoveOf({XPOS(1, 1)}, &root)}, fresh;
    storage.GetNewMoves(fresh, generated);
    EXPECT_EQ(fresh.size(), 2u);    // equal moves in one list are not compared
    storage.Add(fresh);

    myList<aiMove*> again{MoveOf({XPOS(1, 1)}, &root), MoveOf({XPOS(1, 1)}, &root, 10)};
    fresh.clear();
    storage.GetNewMoves(fresh, again);
    ASSERT_EQ(fresh.size(), 1u);    // the repeat is deleted, other points make a new move
    EXPECT_EQ(again.size(), 1u);
    storage.Add(fresh);
    EXPECT_EQ(storage.Moves().size(), 3u);
    EXPECT_FALSE(root.CanBeRoot());
    EXPECT_TRUE(storage.Moves().back()->CanBeRoot());
}

TEST(aiMoveOptimizer2, AnImmobileGroupYieldsOneStayMove)
{
    AITestGame game;
    XUnit* a = game.place(U_GTOWER, 2, 2);
    XUnit* b = game.place(U_LBOT, 2, 4);
    b->mp_left = 0;
    Search search(game);
    search.Units({a, b}, {game.enemy(U_LBOT_A, 4, 4)});
    myList<aiMove*> moves = search.Generate();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves.front()->vecPos[0], XPOS(2, 2));
    EXPECT_EQ(moves.front()->vecPos[1], XPOS(2, 4));
    EXPECT_EQ(moves.front()->pParent, search.root.get());
    DeleteAll(moves);
}

TEST(aiMoveOptimizer2, UnitsStepOneHexNeverShareOrSwapHexes)
{
    for (int level : {1, 3}) {
        AITestGame game;
        ailevel = level;
        XUnit* a = game.place(U_TANK, 2, 2);
        XUnit* b = game.place(U_TANK, 2, 4);
        XUnit* c = game.place(U_LBOT, 3, 3);
        Search search(game);
        search.Units({a, b, c}, {game.enemy(U_LBOT_A, 2, 8), game.enemy(U_LBOT_A, 4, 8)});
        myList<aiMove*> moves = search.Generate();
        ASSERT_FALSE(moves.empty()) << level;
        const XPOS start[] = {a->GetPos(), b->GetPos(), c->GetPos()};
        for (const aiMove* m : moves) {
            ASSERT_EQ(m->vecOrder.size(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_LE(XLogicMap::GetDistance(m->vecPos[i], start[i]), 1);
                for (int j = i + 1; j < 3; ++j) {
                    EXPECT_NE(m->vecPos[i], m->vecPos[j]);
                    EXPECT_FALSE(m->vecPos[i] == start[j] && m->vecPos[j] == start[i]) << level;
                }
            }
        }
        for (auto it = moves.begin(); std::next(it) != moves.end(); ++it)
            EXPECT_GE((*it)->dFinalEst, (*std::next(it))->dFinalEst);
        DeleteAll(moves);
    }
    ailevel = 3;
}

TEST(aiMoveOptimizer2, TwoUnitsWantingOneHexAreBothPlaced)
{
    // Only one free hex lies in reach of the enemy; both want it.
    AITestGame game;
    ailevel = 1;
    XUnit* a = game.place(U_LBOT, 2, 2);
    XUnit* b = game.place(U_LBOT, 2, 6);
    Search search(game);
    search.Units({a, b}, {game.enemy(U_LBOT_A, 2, 4)});
    myList<aiMove*> moves = search.Generate();
    ASSERT_FALSE(moves.empty());
    const aiMove* best = moves.front();
    EXPECT_NE(best->vecPos[0], best->vecPos[1]);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(XLogicMap::GetDistance(best->vecPos[i], XPOS(2, 4)), 1) << i;
    DeleteAll(moves);
    ailevel = 3;
}

TEST(aiMoveOptimizer2, RealizableOnlyWhenTheUnitsCanStepOneAfterAnother)
{
    AITestGame game;
    XUnit* a = game.place(U_LBOT, 2, 2);
    XUnit* b = game.place(U_LBOT, 2, 4);
    Search search(game);
    search.Units({a, b}, {});
    aiMove root(search.mine);
    aiMoveOptimizer2 optimizer(search.mine, search.enemies, search.targets, search.threats, &game.data,
                               game.data.logic_map, nullptr);
    std::unique_ptr<aiMove> follow(MoveOf({XPOS(2, 4), XPOS(2, 6)}, &root));
    ASSERT_TRUE(optimizer.IsRealizable(follow.get()));
    EXPECT_EQ(follow->vecOrder[0], 1);      // b leaves first
    EXPECT_EQ(follow->vecOrder[1], 0);
    std::unique_ptr<aiMove> swap(MoveOf({XPOS(2, 4), XPOS(2, 2)}, &root));
    EXPECT_FALSE(optimizer.IsRealizable(swap.get()));
}

// The optimizer keeps searches and tables from call to call; each call must
// answer as a fresh optimizer given the same root and tables does, also
// after the caller's tables change around the units.
TEST(aiMoveOptimizer2, AKeptOptimizerAnswersAsAFreshOne)
{
    AITestGame game(16, 16);
    XUnit* units[] = {game.place(U_TANK, 4, 4), game.place(U_TANK, 4, 6), game.place(U_LBOT, 5, 5),
                      game.place(U_LBOT, 6, 4), game.place(U_GTOWER, 3, 7)};
    Search search(game);
    search.Units({units[0], units[1], units[2], units[3], units[4]},
                 {game.enemy(U_LBOT_A, 6, 10), game.enemy(U_TANK_A, 9, 5)});
    myTable<bool> closed = search.std;
    closed(5, 7) = closed(6, 6) = closed(3, 5) = true;
    // The enemies boxed in: their fire reaches only their own range.
    myTable<bool> enemyClosed = search.enemyStd;
    for (const XPOS& e : {XPOS(6, 10), XPOS(9, 5)})
        for (int s = 0; s < 6; ++s)
            enemyClosed(e.x + XLogicMap::pShifts[s].x, e.y + XLogicMap::pShifts[s].y) = true;
    const struct {
        const myTable<bool>* std;
        const myTable<bool>* enemy;
    } tables[] = {{&search.std, &search.enemyStd}, {&closed, &search.enemyStd}, {&search.std, &search.enemyStd},
                  {&search.std, &enemyClosed}};
    aiMoveOptimizer2 kept(search.mine, search.enemies, search.targets, search.threats, &game.data,
                          game.data.logic_map, game.east);
    const auto generate = [&](aiMoveOptimizer2& o, aiMove* root, int t) {
        myList<aiMove*> out;
        o.GenerateGoodMoves(out, root, 8, 2.0, 0.2, search.soft, *tables[t].std,
                            const_cast<myTable<bool>&>(*tables[t].enemy));
        return out;
    };
    aiMove start(search.mine);
    // The same hexes with fewer points left.
    myVector<int> few(start.vecMP.size());
    for (int i = 0; i < few.size(); ++i)
        few[i] = start.vecMP[i] / 2;
    aiMove tired(start.vecPos, few, &start, 0.0, 0.0, 0.0);
    // The first root under every set of tables, the same hexes with fewer
    // points, then the moves found.
    myList<aiMove*> roots{&start, &start, &start, &start, &tired}, owned;
    for (int step = 0; step < 16 && !roots.empty(); ++step) {
        aiMove* root = roots.front();
        roots.pop_front();
        const int t = step < 4 ? step : step == 4 ? 3 : 0;
        myList<aiMove*> got = generate(kept, root, t);
        aiMoveOptimizer2 fresh(search.mine, search.enemies, search.targets, search.threats, &game.data,
                               game.data.logic_map, game.east);
        myList<aiMove*> expected = generate(fresh, root, t);
        ASSERT_EQ(got.size(), expected.size()) << step;
        for (auto g = got.begin(), e = expected.begin(); g != got.end(); ++g, ++e) {
            EXPECT_EQ((*g)->dFinalEst, (*e)->dFinalEst) << step;
            EXPECT_EQ((*g)->dPosEst, (*e)->dPosEst) << step;
            EXPECT_EQ((*g)->dNegEst, (*e)->dNegEst) << step;
            for (int i = 0; i < (*g)->vecPos.size(); ++i) {
                EXPECT_EQ((*g)->vecPos[i], (*e)->vecPos[i]) << step << " " << i;
                EXPECT_EQ((*g)->vecMP[i], (*e)->vecMP[i]) << step << " " << i;
            }
        }
        DeleteAll(expected);
        for (aiMove* m : got)
            if (m->CanBeRoot())
                roots.push_back(m);
        owned.insert(owned.end(), got.begin(), got.end());
    }
    DeleteAll(owned);
}

// A group's searches under other threat flags share one optimizer: after
// each change of the flags it answers as a fresh optimizer does.
TEST(aiMoveOptimizer2, AKeptOptimizerFollowsTheThreatFlags)
{
    AITestGame game(16, 16);
    Search search(game);
    search.Units({game.place(U_TANK, 4, 4), game.place(U_TANK, 4, 6), game.place(U_LBOT, 5, 5)},
                 {game.enemy(U_LBOT_A, 6, 8), game.enemy(U_TANK_A, 8, 5)});
    const auto generate = [&](aiMoveOptimizer2& o) {
        aiMove root(search.mine);
        myList<aiMove*> out;
        o.BeginSearch();
        o.GenerateGoodMoves(out, &root, 8, 2.0, 0.2, search.soft, search.std, search.enemyStd);
        const std::string moves = MovesText(out);
        DeleteAll(out);
        return moves;
    };
    aiMoveOptimizer2 kept(search.mine, search.enemies, search.targets, search.threats, &game.data,
                          game.data.logic_map, game.east);
    std::set<std::string> answers;
    for (const auto& flags : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true},
                              std::pair{false, false}}) {
        search.threats[0] = flags.first;
        search.threats[1] = flags.second;
        aiMoveOptimizer2 fresh(search.mine, search.enemies, search.targets, search.threats, &game.data,
                               game.data.logic_map, game.east);
        const std::string expected = generate(fresh);
        EXPECT_EQ(generate(kept), expected) << flags.first << flags.second;
        answers.insert(expected);
    }
    EXPECT_GT(answers.size(), 1u);   // the flags matter here
}

// Asked to count first, a search whose ways alone pass the combination
// cap is given up before any placement, which the enumeration would have
// overflowed too; one under the cap answers as without the count, and the
// optimizer answers as a fresh one afterwards.
TEST(aiMoveOptimizer2, ASearchSureToOverflowIsGivenUpUnplaced)
{
    // Six units far enough apart never to share a hex, each in the
    // enemies' fire: with every neighbour a way, 7^6 combinations.
    AITestGame game(20, 16);
    std::vector<XUnit*> own, en;
    for (int k = 0; k < 6; ++k) {
        own.push_back(game.place(U_TANK, 2 + 6 * (k % 3), k < 3 ? 6 : 12));
        en.push_back(game.enemy(U_LBOT_A, 2 + 3 * k, 9));
    }
    Search search(game);
    search.Units({own[0], own[1], own[2], own[3], own[4], own[5]}, {en[0], en[1], en[2], en[3], en[4], en[5]});
    aiMove root(search.mine);
    int givenUp = 0, answered = 0;
    for (double tolerance : {100.0, 0.2, 0.0, -1.0}) {
        const auto generate = [&](bool countFirst, bool& overflow) {
            aiMoveOptimizer2 o(search.mine, search.enemies, search.targets, search.threats, &game.data,
                               game.data.logic_map, game.east);
            myList<aiMove*> out;
            overflow = o.GenerateGoodMoves(out, &root, 8, 2.0, tolerance, search.soft, search.std,
                                           search.enemyStd, countFirst);
            std::string moves = MovesText(out);
            DeleteAll(out);
            // The same optimizer again, without the count.
            o.GenerateGoodMoves(out, &root, 8, 2.0, tolerance, search.soft, search.std, search.enemyStd);
            moves += "again\n" + MovesText(out);
            DeleteAll(out);
            return moves;
        };
        bool plainOverflow = false, countedOverflow = false;
        const std::string plain = generate(false, plainOverflow);
        const std::string counted = generate(true, countedOverflow);
        if (countedOverflow) {
            ++givenUp;
            EXPECT_TRUE(plainOverflow) << tolerance;   // holds for this group
            EXPECT_EQ(counted.substr(0, 6), "again\n") << tolerance;
            EXPECT_EQ(counted.substr(6), plain.substr(plain.find("again\n") + 6)) << tolerance;
        } else {
            ++answered;
            EXPECT_FALSE(plainOverflow) << tolerance;
            EXPECT_EQ(counted, plain) << tolerance;
        }
    }
    EXPECT_GT(givenUp, 0);
    EXPECT_GT(answered, 0);
}

// While a search cannot reach its combination cap, a branch whose best
// completion stays below the worst kept candidate is left out: the moves
// are those of the search that enumerates every branch.
TEST(aiMoveOptimizer2, BranchesBelowTheKeptCandidatesAreLeftOutUnchanged)
{
    // Units in the enemies' fire are enumerated, those out of it placed.
    AITestGame game(20, 16);
    XUnit* own[] = {game.place(U_TANK, 4, 7),  game.place(U_LBOT, 8, 7),  game.place(U_TANK, 12, 7),
                    game.place(U_TANK, 3, 2),  game.place(U_LBOT, 6, 2),  game.place(U_HBOT, 9, 2),
                    game.place(U_TANK, 12, 2)};
    Search search(game);
    search.Units({own[0], own[1], own[2], own[3], own[4], own[5], own[6]},
                 {game.enemy(U_LBOT_A, 5, 9), game.enemy(U_TANK_A, 10, 10)});
    aiMove root(search.mine);
    long long pruned = 0;
    for (const int n : {1, 3, 8})
        for (const double tolerance : {0.2, 0.0, 1.0}) {
            const auto generate = [&](bool countFirst) {
                aiMoveOptimizer2 o(search.mine, search.enemies, search.targets, search.threats, &game.data,
                                   game.data.logic_map, game.east);
                myList<aiMove*> out;
                o.GenerateGoodMoves(out, &root, n, 2.0, tolerance, search.soft, search.std, search.enemyStd,
                                    countFirst);
                const std::string moves = MovesText(out);
                DeleteAll(out);
                if (countFirst)
                    pruned += o.Pruned();
                else
                    EXPECT_EQ(o.Pruned(), 0) << n << " " << tolerance;
                return moves;
            };
            const std::string plain = generate(false);
            EXPECT_FALSE(plain.empty()) << n << " " << tolerance;
            EXPECT_EQ(generate(true), plain) << n << " " << tolerance;
        }
    EXPECT_GT(pruned, 0);
}

// Desirability tables are kept per thread for the next search, which resets
// only the cells their last build wrote: a search on recycled tables finds
// what one on new tables (a new thread has none) finds.
TEST(aiMoveOptimizer2, RecycledTablesAnswerAsNewOnes)
{
    AITestGame game(16, 16);
    XUnit* first[] = {game.place(U_TANK, 2, 2), game.place(U_LBOT, 3, 3), game.place(U_TANK, 2, 4)};
    XUnit* second[] = {game.place(U_TANK, 4, 10), game.place(U_LBOT, 5, 11), game.place(U_HBOT, 4, 12)};
    XUnit* en[] = {game.enemy(U_LBOT_A, 9, 9), game.enemy(U_TANK_A, 10, 4)};
    const auto moves = [&](XUnit* const (&units)[3]) {
        Search search(game);
        search.Units({units[0], units[1], units[2]}, {en[0], en[1]});
        aiMoveOptimizer2 o(search.mine, search.enemies, search.targets, search.threats, &game.data,
                           game.data.logic_map, game.east);
        aiMove root(search.mine);
        myList<aiMove*> out;
        o.GenerateGoodMoves(out, &root, 8, 2.0, 0.2, search.soft, search.std, search.enemyStd);
        const std::string text = MovesText(out);
        DeleteAll(out);
        return text;
    };
    std::string fresh;
    std::thread([&] { fresh = moves(second); }).join();
    ASSERT_FALSE(fresh.empty());
    moves(first);
    EXPECT_EQ(moves(second), fresh);
}

// A unit's tables are read only within its reach, so the target's pull is
// laid there alone: each hex of the reach holds what the whole map's fills
// from the target's land and capital give.
TEST(aiMoveOptimizer2, TheTargetsPullOnTheReachIsTheWholeFills)
{
    AITestGame game(16, 16);
    Search search(game);
    search.Units({game.place(U_TANK, 5, 9), game.place(U_TANK, 2, 11)}, {});
    aiMoveOptimizer2 o(search.mine, search.enemies, search.targets, search.threats, &game.data,
                       game.data.logic_map, game.east);
    aiMove root(search.mine);
    myList<aiMove*> out;
    o.GenerateGoodMoves(out, &root, 4, 0.0, 0.2, search.soft, search.std, search.enemyStd);
    EXPECT_FALSE(out.empty());
    DeleteAll(out);

    XLogicMap* map = game.data.logic_map;
    const XCountry* target = game.east;
    const XPOS capital = target->capital.capital_position[0];
    for (int i = 0; i < search.mine.size(); ++i) {
        const aiMyUnit* u = search.mine[i];
        const UNIT_ABILITY ua = u->GetAbility();
        const auto costs = [&](const myList<XPOS>& starts, int a) {
            myList<PandR> fill;
            map->GetNearestAreas(fill, ua, starts, a, 8421504, true, search.soft, true, false);
            myTable<int> t(map->GetWidth(), map->GetHeight());
            t.fill(-1);
            for (const PandR& h : fill)
                t(h.x, h.y) = h.cost;
            return t;
        };
        const myTable<int> fromLand = costs(target->lstLand, 10);
        const myTable<int> fromCapital = costs(myList<XPOS>{capital}, u->GetMaxMP());
        myList<PandR> reach;
        map->GetNearestAreas(reach, ua, myList<XPOS>{root.vecPos[i]}, u->GetMaxMP(), root.vecMP[i], false,
                             search.soft, true, false);
        const double value = u->GetValue() > 0 ? u->GetValue() : 1.0;
        int onLand = 0;
        for (const PandR& h : reach) {
            double expected = -1000.0;
            if (fromLand(h.x, h.y) >= 0)
                expected -= fromLand(h.x, h.y) / (value * 500.0);
            if (fromCapital(h.x, h.y) >= 0)
                expected -= fromCapital(h.x, h.y) / (value * 1000.0);
            if (std::find(target->lstLand.begin(), target->lstLand.end(), XPOS(h.x, h.y)) != target->lstLand.end()) {
                expected += 0.03 * u->GetHP();
                ++onLand;
            }
            EXPECT_EQ(o.GetPosDesirability(i, XPOS(h.x, h.y)), expected) << i << " " << h.x << "," << h.y;
        }
        if (i == 0) {
            EXPECT_GT(reach.size(), 6u);
            EXPECT_GT(onLand, 0);
        }
    }
}

// The target's pull goes to the unit with the fewest turns to the capital,
// the first of equals, however far the others stand and whichever hexes
// their start hexes block.
TEST(aiMoveOptimizer2, ThePullGoesToTheUnitNearestTheCapitalTheFirstOfEquals)
{
    // The units whose tables a pull changes, the units on the hexes in order.
    const auto pulled = [](std::initializer_list<XPOS> hexes) {
        const auto tables = [&](double pull) {
            AITestGame game(16, 16);
            Search search(game);
            std::vector<XUnit*> own;
            for (const XPOS& p : hexes)
                own.push_back(game.place(U_TANK, p.x, p.y));
            search.Units(own, {});
            aiMoveOptimizer2 o(search.mine, search.enemies, search.targets, search.threats, &game.data,
                               game.data.logic_map, game.east);
            aiMove root(search.mine);
            myList<aiMove*> out;
            o.GenerateGoodMoves(out, &root, 4, pull, 0.2, search.soft, search.std, search.enemyStd);
            DeleteAll(out);
            std::vector<std::vector<double>> des(own.size());
            for (size_t i = 0; i < own.size(); ++i)
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        des[i].push_back(o.GetPosDesirability(static_cast<int>(i), XPOS(x, y)));
            return des;
        };
        const auto without = tables(0.0);
        const auto with = tables(50.0);
        std::vector<int> changed;
        for (size_t i = 0; i < with.size(); ++i)
            if (with[i] != without[i])
                changed.push_back(static_cast<int>(i));
        return changed;
    };
    // The target's capital is (8, 2).
    const XPOS farOff(0, 14), below(3, 3), above(3, 1), nearer(4, 2), behind(2, 2);
    EXPECT_EQ(pulled({farOff, below, above}), std::vector<int>{1});
    EXPECT_EQ(pulled({farOff, above, below}), std::vector<int>{1});
    EXPECT_EQ(pulled({below, farOff, nearer}), std::vector<int>{2});
    EXPECT_EQ(pulled({farOff}), std::vector<int>{0});
    // The nearer stands in the other's way.
    EXPECT_EQ(pulled({behind, nearer}), std::vector<int>{1});
}

// A unit's tables weigh its nearest six targets (and any within twice its
// reach and range): targets beyond them leave the tables as they are, and a
// target that is the only one still pulls however far it stands.
TEST(aiMoveOptimizer2, AUnitsTablesWeighItsNearestTargets)
{
    AITestGame game(16, 16);
    XUnit* own = game.place(U_TANK, 2, 8);
    // Six valuable targets turns away, and cheap ones farther still whose
    // pull, weighed, would pass theirs somewhere on the reach.
    XUnit* near[] = {game.enemy(U_HBOT_A, 9, 5),  game.enemy(U_HBOT_A, 9, 11), game.enemy(U_HBOT_A, 10, 8),
                     game.enemy(U_HBOT_A, 10, 4), game.enemy(U_HBOT_A, 10, 12), game.enemy(U_HBOT_A, 9, 8)};
    XUnit* far[] = {game.enemy(U_LBOT_A, 15, 2), game.enemy(U_LBOT_A, 15, 14)};
    XUnit* lone = game.enemy(U_LBOT_A, 14, 2);
    const int w = game.data.logic_map->GetWidth();
    const int h = game.data.logic_map->GetHeight();
    const auto tables = [&](std::initializer_list<XUnit*> en) {
        Search search(game);
        search.Units({own}, en);
        myList<aiMove*> moves = search.Generate();
        DeleteAll(moves);
        std::vector<double> pos;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pos.push_back(search.optimizer->GetPosDesirability(0, XPOS(x, y)));
        return pos;
    };
    const std::vector<double> nearOnly = tables({near[0], near[1], near[2], near[3], near[4], near[5]});
    EXPECT_EQ(tables({near[0], near[1], near[2], near[3], near[4], near[5], far[0], far[1]}), nearOnly);
    EXPECT_NE(tables({lone}), tables({}));
    EXPECT_NE(nearOnly, tables({}));
}

// Each target's fire range is filled only as far as the units that weigh it
// need: a unit's tables in a group are those it has searched alone, where
// the group's other units weigh other targets.
TEST(aiMoveOptimizer2, AUnitsTablesInAGroupAreItsTablesAlone)
{
    AITestGame game(24, 20);
    XUnit* top = game.place(U_TANK, 2, 2);
    XUnit* bottom = game.place(U_TANK, 2, 17);
    std::vector<XUnit*> en;
    for (int k = 0; k < 7; ++k) {
        en.push_back(game.enemy(U_LBOT_A, 8 + 2 * k, 1 + (k % 2)));
        en.push_back(game.enemy(U_HBOT_A, 8 + 2 * k, 17 + (k % 2)));
    }
    const int w = game.data.logic_map->GetWidth();
    const int h = game.data.logic_map->GetHeight();
    const auto tables = [&](const std::vector<XUnit*>& own, int unit) {
        Search search(game);
        search.Units(own, {en[0], en[1], en[2], en[3], en[4], en[5], en[6], en[7], en[8], en[9], en[10], en[11],
                           en[12], en[13]});
        myList<aiMove*> moves = search.Generate();
        DeleteAll(moves);
        std::vector<double> pos;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pos.push_back(search.optimizer->GetPosDesirability(unit, XPOS(x, y)));
        return pos;
    };
    EXPECT_EQ(tables({top, bottom}, 0), tables({top}, 0));
    EXPECT_EQ(tables({top, bottom}, 1), tables({bottom}, 0));
    EXPECT_NE(tables({top}, 0), tables({bottom}, 0));
}

// The task placement memo keeps, per state, the few marks the units left,
// not every cell the placement reads: a large group's memo kept thousands
// of cells per state and grew by hundreds of megabytes in one side-turn.
TEST(aiMoveOptimizer2, ThePlacementMemoKeepsMarksByTheUnitsNotByTheCells)
{
    AITestGame game(24, 24);
    Search search(game);
    search.Units({game.place(U_TANK, 4, 4), game.place(U_TANK, 5, 5), game.place(U_TANK, 4, 6),
                  game.place(U_LBOT, 6, 6), game.place(U_LBOT, 3, 5), game.place(U_TANK, 6, 4),
                  game.place(U_LBOT, 5, 7), game.place(U_TANK, 7, 7)},
                 {game.enemy(U_LBOT_A, 12, 12), game.enemy(U_TANK_A, 14, 6)});
    myList<aiMove*> out = search.Generate();
    EXPECT_FALSE(out.empty());
    const aiMoveOptimizer2& o = *search.optimizer;
    const size_t states = o.PlacementStates();
    ASSERT_GT(states, 0u);
    // A key, the choices and a mark per unit at most: (1 + 8) + 8 + 3 * 8.
    EXPECT_LE(o.PlacementValues(), states * 41) << states;
    DeleteAll(out);
}

// Units sharing a hex: passengers aboard a transport, and (a set-up the
// rules do not make) aircraft over tanks. With a unit on every neighbour,
// more units have a way onto a hex than it has neighbours. Every way is
// held (no assertion, no read past a unit's ways); a unit whose start
// another holds leaves onto a hex of its own or stays.
TEST(aiMoveOptimizer2, UnitsSharingAHexMoveOneAHex)
{
    struct Case {
        UNIT_TYPE sharer;
        int count;
        bool aboard;
    };
    for (const Case& c : {Case{U_TANK, 2, true}, Case{U_LBOT, 2, true}, Case{U_FIGHTER, 2, false}}) {
        AITestGame game(24, 24);
        XUnit* transport = c.aboard ? game.place(U_LTRANSP, 4, 6) : nullptr;
        std::vector<XUnit*> own{game.place(U_TANK, 5, 5), game.place(U_TANK, 5, 7), game.place(U_TANK, 4, 8),
                                game.place(U_TANK, 3, 7), game.place(U_TANK, 3, 5), game.place(U_TANK, 4, 4)};
        if (!c.aboard)
            own.push_back(game.place(U_TANK, 4, 6));
        const size_t ground = own.size();
        for (int k = 0; k < c.count; ++k) {
            XUnit* u = c.aboard ? game.place(c.sharer, 1, 1 + 2 * k)
                                : game.place(c.sharer, own[k]->GetPos().x, own[k]->GetPos().y);
            if (c.aboard) {
                ASSERT_TRUE(u->GoIn(transport));
                u->mp_left = u->m_info->mp;
            }
            own.push_back(u);
        }
        Search search(game);
        search.Units(own, {game.enemy(U_LBOT_A, 12, 12), game.enemy(U_TANK_A, 14, 6)});
        testing::internal::CaptureStderr();
        myList<aiMove*> out = search.Generate();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("[assert]"), std::string::npos) << c.sharer << log;
        EXPECT_FALSE(out.empty());
        for (const aiMove* m : out) {
            std::set<std::pair<int, int>> hexes;
            int stay = 0;
            for (int i = 0; i < m->vecPos.size(); ++i)
                if (i >= static_cast<int>(ground) && m->vecPos[i] == search.root->vecPos[i])
                    ++stay;
                else
                    hexes.insert({m->vecPos[i].x, m->vecPos[i].y});
            EXPECT_EQ(hexes.size() + stay, own.size()) << c.sharer << '\n' << MovesText(out);
        }
        DeleteAll(out);
    }
}

// A step onto a hex where a transport stays is a boarding: the rules
// charge it a flat 10 points and refuse it with fewer left, so a unit
// with fewer never steps there and one with more is charged the 10, both
// for a transport outside the search and for one in it that stays while
// its passenger moves for the hex.
TEST(aiMoveOptimizer2, AStepOntoAStayingTransportIsChargedAsABoarding)
{
    for (bool transportSearched : {false, true}) {
        for (int points : {9, 0}) {
            // Cheap ground under the transport: a light unit's step costs 5.
            AITestGame game(16, 16, [](int x, int y) { return x == 4 && y == 6 ? 4 : 2; });
            XUnit* transport = game.place(U_LTRANSP, 4, 6);
            XUnit* passenger = game.place(U_TANK, 1, 1);
            ASSERT_TRUE(passenger->GoIn(transport));
            passenger->mp_left = passenger->m_info->mp;
            XUnit* walker = game.place(U_LBOT, 4, 4);
            const int full = walker->m_info->mp;
            ASSERT_GE(full, 10);
            walker->mp_left = points > 0 ? points : full;
            ASSERT_EQ(game.data.logic_map->GetCostOfMoving(XPOS(4, 6), walker->m_info->ability), 5);
            Search search(game);
            // The passenger comes first, so it moves for the hex and the
            // transport in the search stays.
            if (transportSearched)
                search.Units({passenger, walker, transport}, {game.enemy(U_LBOT_A, 4, 9)});
            else
                search.Units({passenger, walker}, {game.enemy(U_LBOT_A, 4, 9)});
            myList<aiMove*> out = search.Generate(60, 1e9);
            ASSERT_FALSE(out.empty());
            int boarded = 0;
            for (const aiMove* m : out) {
                if (m->vecPos[1] != transport->GetPos())
                    continue;
                ++boarded;
                EXPECT_EQ(m->vecMP[1], walker->mp_left - 10) << transportSearched << ' ' << points;
            }
            if (points > 0)
                EXPECT_EQ(boarded, 0) << transportSearched << '\n' << MovesText(out);
            else
                EXPECT_GT(boarded, 0) << transportSearched << '\n' << MovesText(out);
            DeleteAll(out);
        }
    }
}

TEST(aiFireOptimizer, ShootsOnlyLivingEnemiesInRangeAndCountsAKillOnce)
{
    AITestGame game;
    XUnit* near = game.enemy(U_LBOT_A, 2, 4);      // 4 hit points, value 1
    XUnit* far = game.enemy(U_LBOT_A, 8, 8);
    XUnit* dead = game.enemy(U_LBOT_A, 3, 3);
    dead->hp_left = 0;
    Search search(game);
    search.Units({game.place(U_HBOT, 2, 2), game.place(U_HBOT, 1, 3), game.place(U_LBOT, 8, 2)}, {near, far, dead});
    aiMove* root = new aiMove(search.mine);
    aiFireOptimizer optimizer(search.mine, search.enemies, search.targets);
    std::unique_ptr<aiFire> fire(optimizer.GetBestFire(root));
    EXPECT_EQ(fire->vecTargets[0], search.enemies[0]);
    EXPECT_EQ(fire->vecTargets[1], search.enemies[0]);
    EXPECT_EQ(fire->vecTargets[2], nullptr);
    EXPECT_TRUE(fire->vecKilled[0]);
    EXPECT_FALSE(fire->vecKilled[1]);
    // Six damage on four hit points: the value and weapon damage, no more.
    EXPECT_DOUBLE_EQ(fire->GetEst(), 1.0 + 1.0);
    EXPECT_DOUBLE_EQ(fire->GetFinalEst(), fire->GetEst());

    search.mine[0]->bFired = 1;
    search.mine[1]->bFired = 1;
    std::unique_ptr<aiFire> none(optimizer.GetBestFire(new aiMove(search.mine)));
    EXPECT_DOUBLE_EQ(none->GetEst(), 0.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(none->vecTargets[i], nullptr);

    // The next plan of the same optimizer weighs the enemies as they stand
    // now: the near one is worth five more.
    search.mine[0]->bFired = 0;
    search.mine[1]->bFired = 0;
    search.enemies[0]->nValueBonus = 5;
    std::unique_ptr<aiFire> later(optimizer.GetBestFire(new aiMove(search.mine)));
    EXPECT_TRUE(later->vecKilled[0]);
    EXPECT_DOUBLE_EQ(later->GetEst(), 6.0 + 1.0);
}

// The rules refuse a shot from aboard a transport: a passenger that stays
// aboard and a unit that ends on a staying own transport's hex (it boards)
// get none; one that unloads, or steps where the transport leaves, does.
TEST(aiFireOptimizer, NoShotFromAboardATransport)
{
    AITestGame game;
    XUnit* enemy = game.enemy(U_LBOT_A, 4, 6);
    XUnit* transport = game.place(U_LTRANSP, 4, 4);
    XUnit* passenger = game.place(U_HBOT, 1, 1);
    ASSERT_TRUE(passenger->GoIn(transport));
    XUnit* walker = game.place(U_HBOT, 3, 4);
    Search search(game);
    search.Units({passenger, walker, transport}, {enemy});
    ASSERT_LE(XLogicMap::GetDistance(transport->GetPos(), enemy->GetPos()), passenger->GetMaxWR());
    aiFireOptimizer optimizer(search.mine, search.enemies, search.targets);
    struct Case {
        XPOS passenger, walker, transport;
        bool passengerShoots, walkerShoots;
    };
    const XPOS aboard = transport->GetPos();
    const Case cases[] = {
        {aboard, XPOS(3, 4), aboard, false, true},           // stays aboard
        {XPOS(3, 4), aboard, aboard, true, false},           // unloads; the walker boards
        {XPOS(3, 4), aboard, XPOS(5, 4), true, true},        // the transport leaves the hex
    };
    for (const Case& c : cases) {
        auto* move = new aiMove(search.mine);
        move->vecPos[0] = c.passenger;
        move->vecPos[1] = c.walker;
        move->vecPos[2] = c.transport;
        std::unique_ptr<aiFire> fire(optimizer.GetBestFire(move));
        EXPECT_EQ(fire->vecTargets[0] != nullptr, c.passengerShoots) << c.passenger.x << ',' << c.passenger.y;
        EXPECT_EQ(fire->vecTargets[1] != nullptr, c.walkerShoots) << c.walker.x << ',' << c.walker.y;
    }
}

// The plan's estimate, kept step by step over the combinations, is the
// best of EstimateFire over every combination of targets in range: kills,
// partial damage and shots spread or massed.
TEST(aiFireOptimizer, BestFireIsTheBestOfEveryCombination)
{
    AITestGame game;
    XUnit* a = game.enemy(U_LBOT_A, 4, 4);
    XUnit* b = game.enemy(U_HBOT_A, 5, 5);
    XUnit* c = game.enemy(U_LBOT_A, 3, 5);
    b->hp_left = 2;
    Search search(game);
    search.Units({game.place(U_HBOT, 4, 6), game.place(U_LBOT, 3, 3), game.place(U_HBOT, 5, 3),
                  game.place(U_LBOT, 6, 4)},
                 {a, b, c});
    const int shooters = search.mine.size();
    const int enemies = search.enemies.size();
    // Each shooter's targets in range, and none (the enemy count).
    std::vector<std::vector<int>> lists(shooters);
    int spread = 0;
    for (int i = 0; i < shooters; ++i) {
        for (int j = 0; j < enemies; ++j) {
            const int d = XLogicMap::GetDistance(search.mine[i]->GetPos(), search.enemies[j]->GetPos());
            if (d >= search.mine[i]->GetMinWR() && d <= search.mine[i]->GetMaxWR())
                lists[i].push_back(j);
        }
        spread += lists[i].size() > 1 ? 1 : 0;
        lists[i].push_back(enemies);
    }
    ASSERT_GE(spread, 2);
    aiFireOptimizer optimizer(search.mine, search.enemies, search.targets);
    std::unique_ptr<aiFire> fire(optimizer.GetBestFire(new aiMove(search.mine)));
    std::vector<int> at(shooters, 0), combination(shooters);
    float best = -1.0f;
    for (bool more = true; more;) {
        for (int i = 0; i < shooters; ++i)
            combination[i] = lists[i][at[i]];
        best = std::max(best, static_cast<float>(optimizer.EstimateFire(combination)));
        int k = 0;
        while (k < shooters && ++at[k] == static_cast<int>(lists[k].size()))
            at[k++] = 0;
        more = k < shooters;
    }
    EXPECT_GT(best, 0.0f);
    EXPECT_EQ(static_cast<float>(fire->GetEst()), best);
    std::vector<int> chosen(shooters);
    for (int i = 0; i < shooters; ++i) {
        chosen[i] = enemies;
        for (int j = 0; j < enemies; ++j)
            if (fire->vecTargets[i] == search.enemies[j])
                chosen[i] = j;
    }
    EXPECT_EQ(static_cast<float>(optimizer.EstimateFire(chosen)), best);
}

TEST(aiFireOptimizer, StopsAtTheCapOfTheLevel)
{
    AITestGame game(24, 24);
    ailevel = 1;
    Search search(game);
    // Ten shooters around ten enemies: far more than 25000 combinations.
    std::vector<XUnit*> own, en;
    for (int i = 0; i < 10; ++i) {
        own.push_back(game.place(U_ARTILLERY, 2 * i % 20, 2 + 2 * (i / 10)));
        en.push_back(game.enemy(U_LBOT_A, 2 * i % 20, 6));
    }
    search.mine.resize(10);
    search.enemies.resize(10);
    search.targets.resize(10);
    for (int i = 0; i < 10; ++i) {
        search.mine[i] = new aiMyUnit(own[i]);
        search.enemies[i] = new aiEnUnit(en[i]);
    }
    aiFireOptimizer optimizer(search.mine, search.enemies, search.targets);
    std::unique_ptr<aiFire> fire(optimizer.GetBestFire(new aiMove(search.mine)));
    EXPECT_GT(fire->GetEst(), 0.0);
    ailevel = 3;
}
