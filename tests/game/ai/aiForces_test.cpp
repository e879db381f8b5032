// Unit kinds, own groups and enemy groups of the first computer player.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ai/AITestGame.h"
#include "game/ai/aiGrouper.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiStore.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::string SavedForces(const aiMyForces& forces)
{
    XMemoryStream s;
    forces.Save(s);
    return streamBytes(s);
}

std::string SavedEnemies(const aiEnForces& forces)
{
    XMemoryStream s;
    forces.Save(s);
    return streamBytes(s);
}

int GroupOf(const aiMyForces& forces, const XUnit* unit)
{
    for (const aiMyGroup* g : forces.Groups())
        for (const aiMyUnit* m : g->lstMembers)
            if (m->GetID() == unit->GetID())
                return g->GetID();
    return -1;
}

int EnGroupOf(const aiEnForces& forces, const XUnit* unit)
{
    const aiEnGroup* g = forces.GetGroupFor(unit);
    return g ? g->GetID() : -1;
}

} // namespace

TEST(aiTyper, MapsEveryKindToTheRaceOfThePlayer)
{
    aiTyper::Init();
    const struct {
        AI_UNIT_KIND kind;
        UNIT_TYPE human;
        UNIT_TYPE alien;
    } rows[] = {{UK_INFA, U_LBOT, U_LBOT_A},        {UK_MORT, U_MORTAR, U_MORTAR_A},
                {UK_STEP, U_HBOT, U_HBOT_A},        {UK_NTRN, U_NTRANSP, U_NTRANSP_A},
                {UK_CARR, U_CARRIER, U_CARRIER_A},  {UK_AVIA, U_FIGHTER, U_FIGHTER_A}};
    const aiTyper humans(HUMANS), aliens(ALIENS);
    for (const auto& r : rows) {
        EXPECT_EQ(humans.GetRealUnit(r.kind), r.human) << r.kind;
        EXPECT_EQ(aliens.GetRealUnit(r.kind), r.alien) << r.kind;
    }
    EXPECT_EQ(humans.GetValue(UK_STEP), 4);
    EXPECT_EQ(aliens.GetMP(UK_TANK), 20);
    // The view's kind table is the inverse, aircraft left at 0.
    aiUnit::Init();
    for (int k = UK_INFA; k < UK_AVIA; ++k)
        EXPECT_EQ(aiUnit::tblUK[aliens.GetRealUnit(static_cast<AI_UNIT_KIND>(k))], k);
    EXPECT_EQ(aiUnit::tblUK[U_FIGHTER], UK_INFA);
}

TEST(aiTyper, RiskIsTheWholeValueWhenTheUnitDiesAndNothingWithoutDamage)
{
    AITestGame game;
    aiMyUnit tank(game.place(U_TANK, 2, 2));      // 5 hit points, value 2
    EXPECT_DOUBLE_EQ(GetRiskFor(&tank, 5), 2.0);
    EXPECT_DOUBLE_EQ(GetRiskFor(&tank, 0), 0.0);
    const double one = GetRiskFor(&tank, 1);
    EXPECT_GT(one, 0.0);
    EXPECT_LT(one, GetRiskFor(&tank, 4) - GetRiskFor(&tank, 3));   // the last hit points cost most
}

TEST(aiMyForces, GroupsChainThroughReachWithinOneCountry)
{
    AITestGame game;
    XUnit* a = game.place(U_LBOT, 4, 0);
    XUnit* b = game.place(U_LBOT, 4, 4);
    XUnit* c = game.place(U_LBOT, 4, 8);
    XUnit* d = game.place(U_LBOT, 6, 4);    // next to b's reach, but in country 2
    XUnit* t = game.place(U_LTRANSP, 3, 1);
    aiMyForces forces;
    forces.Group({a, c, b, d, t});
    ASSERT_EQ(forces.Groups().size(), 3u);
    EXPECT_EQ(GroupOf(forces, a), GroupOf(forces, b));
    EXPECT_EQ(GroupOf(forces, a), GroupOf(forces, c));
    EXPECT_NE(GroupOf(forces, a), GroupOf(forces, d));
    const aiMyGroup* mobile = forces.GetGroup(GroupOf(forces, t));
    EXPECT_EQ(mobile->GetTask(), TSK_MOBILE);
    EXPECT_EQ(mobile->lstMembers.size(), 1u);
    EXPECT_EQ(static_cast<const aiMyMobileGroup*>(mobile)->GetTransport()->GetID(), t->GetID());
}

// A ship beside a land group in the same country gets a group of its own:
// a land group that took it in was left all naval, with a land duty, once
// its land units were gone.
TEST(aiMyForces, AShipIsNotGroupedWithLandUnits)
{
    AITestGame game(12, 12, [](int x, int) { return x < 2 ? T_COASTAL_SEA : 3; });
    XUnit* bot = game.place(U_LBOT, 2, 4);
    XUnit* ship = game.place(U_DESTROYER, 1, 5);
    XUnit* other = game.place(U_DESTROYER, 1, 7);
    aiMyForces forces;
    forces.Group({bot, ship, other});
    EXPECT_NE(GroupOf(forces, bot), GroupOf(forces, ship));
    EXPECT_EQ(GroupOf(forces, ship), GroupOf(forces, other));
    EXPECT_EQ(forces.GetGroup(GroupOf(forces, ship))->GetDuty(), DT_NAVAL);
    EXPECT_EQ(forces.GetGroup(GroupOf(forces, bot))->lstMembers.size(), 1u);
}

// A land group takes an amphibian in; when its land unit dies or leaves,
// the task update gives it the amphibious duty without an assertion. A
// naval group left with only amphibians still reports its wrong duty.
TEST(aiMyForces, ALandGroupLeftWithOnlyAmphibiansTurnsAmphibiousQuietly)
{
    enum { DIES, LEAVES, NAVAL_DUTY };
    for (int c : {DIES, LEAVES, NAVAL_DUTY}) {
        AITestGame game;
        XUnit* bot = game.place(U_LBOT, 2, 2);
        aiMyForces forces;
        forces.Group({bot, game.place(U_AMPHIBIA, 2, 4)});
        ASSERT_EQ(forces.Groups().size(), 1u);
        aiMyGroup* g = forces.Groups().front();
        ASSERT_EQ(g->GetDuty(), DT_LAND);
        if (c == DIES) {
            bot->hp_left = 0;
            forces.RemoveDead();
        } else {
            aiMyUnit* land = g->lstMembers.back();
            ASSERT_EQ(land->GetID(), bot->GetID());
            g->Remove(land);
            forces.CreateGroup(TSK_READY, nullptr, game.west)->Add(land);
            if (c == NAVAL_DUTY)
                g->ChangeDuty(DT_NAVAL);
        }
        AssertCapture asserts;
        forces.UpdateTask();
        EXPECT_EQ(g->GetDuty(), DT_AMPH) << c;
        EXPECT_EQ(asserts.lines.empty(), c != NAVAL_DUTY) << c;
    }
}

TEST(aiMyForces, CentreTaskAndVirtualValues)
{
    AITestGame game;
    aiMyForces forces;
    aiMyGroup* g = forces.CreateGroup(TSK_READY, nullptr, game.west);
    g->Add(game.place(U_LBOT, 2, 0));
    g->Add(game.place(U_LBOT, 4, 0));
    EXPECT_EQ(g->GetCenter(), XPOS(2, 0));
    EXPECT_EQ(g->GetTarget(), game.west);

    aiMyGroup* mobile = forces.CreateGroup(TSK_MOBILE, nullptr, game.west);
    mobile->SetTask(TSK_COMBAT);
    EXPECT_EQ(mobile->GetTask(), TSK_MOBILE);

    game.place(U_LBOT, 3, 3);
    CommandTestGame::Conquer(game.west, GREEN);
    game.west->nBank = 10;
    forces.CreateVirtualGroups(VG_OWN);
    myList<aiMyGroup*> own;
    forces.GetVirtualGroups(own, VG_OWN);
    ASSERT_EQ(own.size(), 1u);
    auto* v = static_cast<aiMyVirtualGroup*>(own.front());
    EXPECT_EQ(v->GetValue(), 10);
    EXPECT_EQ(v->GetCenter(), game.west->capital.capital_position[0]);
    aiMyVirtualGroup* rest = forces.SeparateGroup(v, 3);
    EXPECT_EQ(v->GetValue(), 3);
    EXPECT_EQ(rest->GetValue(), 7);
    forces.RemoveNotUsedVirtualGroups();
    EXPECT_EQ(forces.Groups().size(), 2u);
    forces.RemoveDegenerateGroups();
    EXPECT_EQ(forces.Groups().size(), 1u);
}

TEST(aiMyForces, DismissingSplitsAPlannedGroupIntoSingleUnits)
{
    AITestGame game;
    aiMyForces forces;
    aiPlan plan(PL_OFFENSIVE, game.east);
    aiMyGroup* g = forces.CreateGroup(TSK_READY, game.east, game.west);
    g->Add(game.place(U_HBOT, 2, 2));
    g->Add(game.place(U_LBOT, 2, 4));
    g->Add(game.place(U_AMPHIBIA, 3, 3));
    plan.Add(g);
    forces.DismissGroups();
    ASSERT_EQ(forces.Groups().size(), 3u);
    for (const aiMyGroup* each : forces.Groups()) {
        EXPECT_EQ(each->lstMembers.size(), 1u);
        EXPECT_EQ(each->GetPlan(), &plan);
    }
    for (const aiMyGroup* each : forces.Groups())
        EXPECT_EQ(each->GetDuty(), each->lstMembers.front()->GetKind() == UK_AMPH ? DT_AMPH : DT_LAND);
    EXPECT_EQ(plan.lstMyGroups.size(), 3u);
}

TEST(aiMyForces, SavedGroupsComeBackByteForByte)
{
    AITestGame game;
    aiMyForces forces;
    forces.Group({game.place(U_LBOT, 2, 2), game.place(U_TANK, 2, 4), game.place(U_LTRANSP, 8, 2)});
    forces.CreateGroup(TSK_INVADE, game.east, game.west)->ChangeDuty(DT_AMPH);
    const std::string saved = SavedForces(forces);

    aiMyForces loaded;
    XMemoryStream s;
    rewindWith(s, saved);
    ASSERT_TRUE(loaded.Load(s));
    EXPECT_EQ(SavedForces(loaded), saved);
    EXPECT_EQ(loaded.Groups().front()->lstMembers.size(), 2u);
    EXPECT_EQ(loaded.Groups().back()->GetDuty(), DT_AMPH);
    EXPECT_EQ(loaded.CreateGroup(TSK_READY, nullptr, nullptr)->GetID(), forces.Groups().back()->GetID() + 1);
}

// The forces write no error line: the player that reads them writes one.
TEST(aiMyForces, DamagedStateLeavesNoGroupsForThePlayerToReport)
{
    AITestGame game;
    aiMyForces forces;
    forces.Group({game.place(U_LBOT, 2, 2), game.place(U_LTRANSP, 8, 2)});
    forces.CreateGroup(TSK_READY, game.east, game.west);
    const std::string saved = SavedForces(forces);
    XMemoryStream s;
    for (size_t cut = 0; cut < saved.size(); cut += 4) {
        LogCapture log("ERROR");
        aiMyForces loaded;
        rewindWith(s, saved.substr(0, cut));
        EXPECT_FALSE(loaded.Load(s)) << cut;
        EXPECT_TRUE(loaded.Groups().empty());
        EXPECT_TRUE(log.lines.empty());
    }
    // Any field changed to a wild value either loads or is refused cleanly.
    for (size_t at = 0; at + 4 <= saved.size(); at += 4)
        for (int wild : {-1, 7, 1 << 30}) {
            std::string bad = saved;
            setIntAt(bad, at, wild);
            aiMyForces loaded;
            rewindWith(s, bad);
            if (!loaded.Load(s)) {
                EXPECT_TRUE(loaded.Groups().empty());
            }
        }
}

TEST(aiEnForces, GroupIdsSurviveRegroupingWhileTheGroupStaysTogether)
{
    AITestGame game;
    XUnit* a = game.enemy(U_LBOT_A, 2, 2);
    XUnit* b = game.enemy(U_LBOT_A, 2, 4);
    XUnit* c = game.enemy(U_LBOT_A, 3, 3);
    aiEnForces forces;
    forces.UpdateGroups(nullptr, {a, b, c});
    ASSERT_EQ(forces.Groups().size(), 1u);
    const int id = EnGroupOf(forces, a);

    XUnit* d = game.enemy(U_LBOT_A, 3, 5);  // new, joins the same group
    forces.UpdateGroups(nullptr, {a, b, c, d});
    ASSERT_EQ(forces.Groups().size(), 1u);
    EXPECT_EQ(EnGroupOf(forces, d), id);

    // They part into two groups: both new, the old one retired for one update.
    c->ChangePos(2, 10);
    d->ChangePos(3, 11);
    forces.UpdateGroups(nullptr, {a, b, c, d});
    ASSERT_EQ(forces.Groups().size(), 2u);
    EXPECT_NE(EnGroupOf(forces, a), id);
    EXPECT_NE(EnGroupOf(forces, c), id);
    EXPECT_NE(EnGroupOf(forces, a), EnGroupOf(forces, c));
    ASSERT_EQ(forces.Retired().size(), 1u);
    EXPECT_FALSE(forces.Retired().front()->IsAlive());

    // Two groups coming together make one new group.
    const int ab = EnGroupOf(forces, a), cd = EnGroupOf(forces, c);
    c->ChangePos(2, 6);
    d->ChangePos(3, 7);
    forces.UpdateGroups(nullptr, {a, b, c, d});
    ASSERT_EQ(forces.Groups().size(), 1u);
    EXPECT_NE(EnGroupOf(forces, a), ab);
    EXPECT_NE(EnGroupOf(forces, a), cd);
    EXPECT_EQ(forces.Retired().size(), 2u);
}

TEST(aiEnForces, InvadersAreMarkedWhateverTheirEarlierStatus)
{
    AITestGame game;
    game.enemy(U_LBOT_A, 2, 2);
    game.enemy(U_LBOT_A, 8, 8);
    aiEnForces enemies;
    aiMyForces mine;
    myList<XUnit*> units;
    game.data.GetEnUnits(units);
    enemies.UpdateGroups(nullptr, units);
    game.west->colAttackedBy = RED;
    game.west->am.amGuerilla = 5;
    for (aiEnGroup* g : enemies.Groups())
        g->status = EG_COMBAT;
    aiGrouper(&mine, &enemies, &game.data, nullptr).MarkInvaderGroups();
    for (const aiEnGroup* g : enemies.Groups())
        EXPECT_EQ(g->status, g->pHome == game.west ? EG_INVADER : EG_COMBAT);
}

TEST(aiEnForces, SavedGroupsComeBackAndDamageIsRefused)
{
    AITestGame game;
    game.enemy(U_LBOT_A, 2, 2);
    game.enemy(U_TANK_A, 2, 4);
    game.enemy(U_LBOT_A, 8, 8);
    aiEnForces forces;
    myList<XUnit*> units;
    game.data.GetEnUnits(units);
    forces.UpdateGroups(nullptr, units);
    forces.Groups().front()->status = EG_BORDER;
    forces.Groups().front()->pTarget = game.east;
    const std::string saved = SavedEnemies(forces);

    aiEnForces loaded;
    XMemoryStream s;
    rewindWith(s, saved);
    ASSERT_TRUE(loaded.Load(s));
    EXPECT_EQ(SavedEnemies(loaded), saved);
    EXPECT_EQ(loaded.CreateGroup(EG_DEFENDER, nullptr, nullptr)->GetID(), 2);

    for (size_t cut = 0; cut < saved.size(); cut += 4) {
        aiEnForces cutShort;
        rewindWith(s, saved.substr(0, cut));
        EXPECT_FALSE(cutShort.Load(s));
        EXPECT_TRUE(cutShort.Groups().empty());
    }
}

// A stored group counter lies above the stored ids and below a bound that
// leaves room to count on; a counter beyond it is refused, so the next
// group never overflows the id.
TEST(aiForces, StoredGroupCountersAreBounded)
{
    AITestGame game;
    const struct {
        int next;
        bool loads;
    } rows[] = {{0x7FFFFFFF, false}, {AI_MAX_STORED_GROUP_ID + 1, false}, {-1, false},
                {AI_MAX_STORED_GROUP_ID, true}, {0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.next);
        // No groups, then the counter.
        const std::string state = Bytes().i(0).i(r.next).bytes;
        XMemoryStream s;
        aiMyForces mine;
        rewindWith(s, state);
        EXPECT_EQ(mine.Load(s), r.loads);
        aiEnForces theirs;
        rewindWith(s, state);
        EXPECT_EQ(theirs.Load(s), r.loads);
        const int expected = r.loads ? r.next : 0;
        EXPECT_EQ(mine.CreateGroup(TSK_READY, nullptr, nullptr)->GetID(), expected);
        EXPECT_EQ(mine.CreateGroup(TSK_READY, nullptr, nullptr)->GetID(), expected + 1);
        EXPECT_EQ(theirs.CreateGroup(EG_DEFENDER, nullptr, nullptr)->GetID(), expected);
    }
}

// Each player counts its own group ids: another player's forces, their
// loading included, never hand out an id this player's groups have.
TEST(aiForces, EachPlayersForcesCountTheirOwnGroupIds)
{
    AITestGame game;
    aiMyForces mine;
    aiEnForces theirs;
    mine.Group({game.place(U_LBOT, 2, 2), game.place(U_LTRANSP, 8, 2)});
    theirs.UpdateGroups(nullptr, {game.enemy(U_LBOT_A, 2, 6), game.enemy(U_LBOT_A, 9, 6)});
    ASSERT_EQ(mine.NextID(), 2);
    ASSERT_EQ(theirs.NextID(), 2);
    for (const std::string& other : {std::string(Bytes().i(0).i(0).bytes), std::string(8, '\xFF'),
                                     std::string(2, '\0')}) {
        XMemoryStream s;
        aiMyForces otherMine;
        rewindWith(s, other);
        otherMine.Load(s);
        aiEnForces otherTheirs;
        rewindWith(s, other);
        otherTheirs.Load(s);
        otherMine.CreateGroup(TSK_READY, nullptr, nullptr);
    }
    EXPECT_EQ(mine.CreateGroup(TSK_READY, nullptr, nullptr)->GetID(), 2);
    EXPECT_EQ(theirs.CreateGroup(EG_DEFENDER, nullptr, nullptr)->GetID(), 2);
}

// Each group is answered by its own members' reach: nothing marked for one
// group may count for the next, with the searches kept or not.
TEST(aiMyGroup, CanBeDamagedAnswersEachGroupByItsOwnReach)
{
    AITestGame game(30, 8);
    aiEnUnit enemy(game.enemy(U_LBOT_A, 10, 2));
    aiMyForces forces;
    aiMyGroup* near = forces.CreateGroup(TSK_READY, game.east, game.east);
    near->Add(game.place(U_LBOT, 9, 3));
    aiMyGroup* far = forces.CreateGroup(TSK_READY, game.west, game.west);
    far->Add(game.place(U_LBOT, 0, 0));
    myTable<bool> soft;
    game.data.BuildSoftProhibitedTbl(soft, GREEN);
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "searched");
        std::optional<aiReachMemo> memo;
        if (kept)
            memo.emplace(soft);
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(near->CanBeDamaged(&enemy, soft));
            EXPECT_FALSE(far->CanBeDamaged(&enemy, soft));
        }
    }
}

// With the reaches kept, members too far from the hex or the shooter are
// passed over by distance alone; the answers stay those of the searched
// lists for every hex and every shooter, near the bound and beyond it.
TEST(aiMyGroup, KeptNearnessAnswersAsTheSearchedOne)
{
    AITestGame game(30, 8);
    aiMyForces forces;
    aiMyGroup* g = forces.CreateGroup(TSK_READY, game.east, game.east);
    for (const XPOS& p : {XPOS(9, 3), XPOS(3, 5)})
        g->Add(game.place(U_LBOT, p.x, p.y));
    myList<aiEnUnit*> shooters;
    for (int x = 12; x < 30; x += 3)
        shooters.push_back(new aiEnUnit(game.enemy(U_LBOT_A, x, x % 2 == 0 ? 2 : 7)));
    myTable<bool> soft;
    game.data.BuildSoftProhibitedTbl(soft, GREEN);
    int damage[2] = {0, 0}, damaged[2] = {0, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < 30; x += 2) {
            const bool searched = g->CanDamage(XPOS(x, y), soft);
            const aiReachMemo memo(soft);
            EXPECT_EQ(g->CanDamage(XPOS(x, y), soft), searched) << x << "," << y;
            ++damage[searched ? 1 : 0];
        }
    for (const aiEnUnit* e : shooters) {
        const bool searched = g->CanBeDamaged(e, soft);
        const aiReachMemo memo(soft);
        std::vector<int64_t> reach;
        EXPECT_EQ(g->CanBeDamaged(e, soft, reach), searched) << e->GetPos().x;
        EXPECT_EQ(g->MayMeetFire(e, soft) || !searched, true);
        ++damaged[searched ? 1 : 0];
    }
    EXPECT_GT(damage[0], 0);
    EXPECT_GT(damage[1], 0);
    EXPECT_GT(damaged[0], 0);
    EXPECT_GT(damaged[1], 0);
    delete_all_from_stlc(shooters);
}

// The whole-group question answers as the hex-by-hex one does, for every
// pair of groups, searched or kept, and asked twice (its marks are cleared).
TEST(aiMyGroup, CanMoveOnAnyOfAnswersAsEachMembersHexAsked)
{
    AITestGame game(30, 8);
    aiMyForces forces;
    aiMyGroup* a = forces.CreateGroup(TSK_READY, game.east, game.east);
    a->Add(game.place(U_LBOT, 9, 3));
    a->Add(game.place(U_LBOT, 20, 4));
    aiMyGroup* b = forces.CreateGroup(TSK_READY, game.east, game.east);
    b->Add(game.place(U_LBOT, 10, 4));
    aiMyGroup* c = forces.CreateGroup(TSK_READY, game.west, game.west);
    c->Add(game.place(U_LBOT, 0, 0));
    aiMyGroup* empty = forces.CreateGroup(TSK_READY, game.west, game.west);
    myTable<bool> soft;
    game.data.BuildSoftProhibitedTbl(soft, GREEN);
    const aiMyGroup* groups[] = {a, b, c, empty};
    int reached = 0;
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "searched");
        std::optional<aiReachMemo> memo;
        if (kept)
            memo.emplace(soft);
        for (int round = 0; round < 2; ++round)
            for (const aiMyGroup* from : groups)
                for (const aiMyGroup* to : groups) {
                    bool each = false;
                    for (const aiMyUnit* u : to->lstMembers)
                        each = each || from->CanMoveOn(u->GetPos(), soft);
                    EXPECT_EQ(from->CanMoveOnAnyOf(*to, soft), each) << from->GetID() << " " << to->GetID();
                    reached += each ? 1 : 0;
                }
    }
    EXPECT_GT(reached, 0);
    EXPECT_FALSE(c->CanMoveOnAnyOf(*a, soft));
}

// A group's turns to a goal area are each member's own path search, also
// where members of one kind share a fill and where the fills are kept: on
// mixed terrain, members on a prohibited hex, on a goal, walled in, and of
// another kind beside them.
TEST(aiMyGroup, TurnsToGoalsAreEachMembersOwnSearch)
{
    const int kinds[] = {3, 4, 6, 3, 7, 4, 5, 3, 6};
    AITestGame game(40, 24, [&](int x, int y) { return kinds[(x * 7 + y * 5) % 9]; });
    aiMyForces forces;
    aiMyGroup* g = forces.CreateGroup(TSK_READY, game.east, game.east);
    const XPOS hexes[] = {{2, 2}, {4, 10}, {10, 20}, {20, 4}, {33, 13}, {0, 22}, {30, 2}, {16, 16}, {26, 12}};
    for (const XPOS& h : hexes)
        g->Add(game.place(U_LBOT, h.x, h.y));
    g->Add(game.place(U_TANK, 6, 6));
    g->Add(game.place(U_HBOT, 12, 8));
    myTable<bool> goals(40, 24), prohibited(40, 24);
    goals.fill(false);
    prohibited.fill(false);
    for (int y = 10; y < 16; ++y)
        for (int x = 24; x < 30; ++x)
            goals(x, y) = true;
    goals(24, 10) = true;
    prohibited(24, 10) = true;            // a goal never entered
    prohibited(2, 2) = true;              // a member's own hex
    for (int s = 0; s < 6; ++s)           // a member walled in
        prohibited(30 + XLogicMap::pShifts[s].x, 2 + XLogicMap::pShifts[s].y) = true;
    for (int y = 0; y < 24; ++y)          // a partial wall with gaps
        if (y % 6 != 2 && y % 6 != 3)
            prohibited(18 + (y & 1), y) = true;
    const myTable<bool> none;
    const myTable<bool>* tables[] = {&prohibited, &none};
    // Searched, then kept: filled, then read again.
    std::optional<aiTurnFills> fills;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1)
            fills.emplace();
        for (const myTable<bool>* blocked : tables) {
            double sum = 0.0;
            int unreached = 0;
            myList<PandR> path;
            for (const aiMyUnit* m : g->lstMembers) {
                const int c = game.data.GetOptimalPathAndCost(path, m->GetUnit(), goals, m->GetMP(100), *blocked);
                unreached += c == IMPASSABLE_COST ? 1 : 0;
                int cc = c == IMPASSABLE_COST ? c : c + 10 - 10 * m->GetMaxWR();
                if (cc < 0)
                    cc = 0;
                sum += m->GetValue() * m->GetTurnsNeeded(cc);
            }
            EXPECT_EQ(unreached, blocked == &prohibited ? 1 : 0);
            EXPECT_EQ(g->GetTurnsTo(goals, *blocked), sum / g->GetValue());
        }
    }
    // A country's purchases start on any of its land: the cheapest start.
    fills.reset();
    CommandTestGame::Conquer(game.west, GREEN);
    game.west->nBank = 10;
    forces.CreateVirtualGroups(VG_OWN);
    myList<aiMyGroup*> own;
    forces.GetVirtualGroups(own, VG_OWN);
    ASSERT_EQ(own.size(), 1u);
    for (const myTable<bool>* blocked : tables) {
        const double searched = own.front()->GetTurnsTo(goals, *blocked);
        EXPECT_LT(searched, AI_UNREACHED);
        aiTurnFills kept;
        EXPECT_EQ(own.front()->GetTurnsTo(goals, *blocked), searched);
        EXPECT_EQ(own.front()->GetTurnsTo(goals, *blocked), searched);
    }
}

// Turns asked within a horizon are the full answer where it is within,
// and past the horizon where it is past: a group of members near and far
// (one past the horizon with the mean within it, the mean past it), single
// members, and a country's purchases, each read fresh and from fills a
// farther question left behind.
TEST(aiMyGroup, TurnsWithinAHorizonAreTheFullAnswerOrPastIt)
{
    const int kinds[] = {3, 4, 6, 3, 7, 4, 5, 3, 6};
    AITestGame game(40, 24, [&](int x, int y) { return kinds[(x * 7 + y * 5) % 9]; });
    aiMyForces forces;
    aiMyGroup* mixed = forces.CreateGroup(TSK_READY, game.east, game.east);
    const XPOS hexes[] = {{2, 2}, {20, 4}, {33, 13}, {0, 22}, {26, 12}};
    for (const XPOS& h : hexes)
        mixed->Add(game.place(U_LBOT, h.x, h.y));
    mixed->Add(game.place(U_TANK, 6, 6));
    aiMyGroup* near = forces.CreateGroup(TSK_READY, game.east, game.east);
    near->Add(game.place(U_LBOT, 22, 12));
    aiMyGroup* far = forces.CreateGroup(TSK_READY, game.east, game.east);
    far->Add(game.place(U_LBOT, 0, 20));
    CommandTestGame::Conquer(game.west, GREEN);
    game.west->nBank = 10;
    forces.CreateVirtualGroups(VG_OWN);
    myList<aiMyGroup*> own;
    forces.GetVirtualGroups(own, VG_OWN);
    ASSERT_EQ(own.size(), 1u);
    myTable<bool> goals(40, 24), prohibited(40, 24);
    goals.fill(false);
    prohibited.fill(false);
    for (int y = 10; y < 16; ++y)
        for (int x = 27; x < 30; ++x)
            goals(x, y) = true;
    for (int y = 0; y < 24; ++y)
        if (y % 6 != 2 && y % 6 != 3)
            prohibited(18 + (y & 1), y) = true;
    int withinCount = 0, pastCount = 0;
    for (aiMyGroup* g : {mixed, near, far, own.front()}) {
        SCOPED_TRACE(g->GetID());
        const double full = g->GetTurnsTo(goals, prohibited);
        ASSERT_LT(full, AI_UNREACHED);
        for (const double h : {0.25, full * 0.5, full - 0.01, full, full + 0.01, full * 2.0, 100.0}) {
            SCOPED_TRACE(h);
            for (int warm = 0; warm < 2; ++warm) {
                aiTurnFills fills;
                if (warm) {
                    EXPECT_EQ(g->GetTurnsTo(goals, prohibited), full);
                }
                const double within = g->GetTurnsWithin(goals, prohibited, h);
                if (full <= h) {
                    EXPECT_EQ(within, full);
                } else {
                    EXPECT_GT(within, h);
                }
                (full <= h ? withinCount : pastCount)++;
                EXPECT_EQ(g->GetTurnsTo(goals, prohibited), full);
            }
        }
    }
    EXPECT_GT(withinCount, 0);
    EXPECT_GT(pastCount, 0);
}

// A country's purchases read from the kept fills answer as the search does
// when its land is walled in, cut off by water or reaches the goals; a home
// that cannot reach them leaves no fill made.
TEST(aiMyGroup, AnEnclosedHomeIsUnreachedWithoutAFill)
{
    // Water at x = 10 but for a bridge hex at (10, 12).
    AITestGame game(40, 24, [](int x, int y) { return x == 10 && y != 12 ? T_COASTAL_SEA : 3; });
    CommandTestGame::Conquer(game.west, GREEN);
    game.west->nBank = 10;
    aiMyForces forces;
    forces.CreateVirtualGroups(VG_OWN);
    myList<aiMyGroup*> own;
    forces.GetVirtualGroups(own, VG_OWN);
    ASSERT_EQ(own.size(), 1u);
    aiMyGroup* g = own.front();
    myTable<bool> goals(40, 24);
    goals.fill(false);
    for (int y = 10; y < 16; ++y)
        for (int x = 24; x < 30; ++x)
            goals(x, y) = true;
    enum { OPEN, WALLED, BRIDGE_CLOSED, ON_A_GOAL };
    for (int c : {OPEN, WALLED, BRIDGE_CLOSED, ON_A_GOAL}) {
        SCOPED_TRACE(c);
        myTable<bool> prohibited(40, 24);
        prohibited.fill(false);
        myTable<bool> to = goals;
        if (c == WALLED)
            for (int y = 0; y < 24; ++y)
                prohibited(7, y) = true;
        if (c == BRIDGE_CLOSED)
            prohibited(10, 12) = true;
        if (c == ON_A_GOAL)
            to(2, 2) = true;
        const double searched = g->GetTurnsTo(to, prohibited);
        EXPECT_EQ(searched < AI_UNREACHED, c == OPEN || c == ON_A_GOAL);
        aiTurnFills fills;
        EXPECT_EQ(g->GetTurnsTo(to, prohibited), searched);
        EXPECT_EQ(g->GetTurnsTo(to, prohibited), searched);
        const int ability = aiTyper::theTyper->GetAbility(UK_INFA);
        EXPECT_EQ(fills.KeptFill(ability, fills.StampOf(to), fills.StampOf(prohibited)) != nullptr,
                  c == OPEN || c == ON_A_GOAL);
    }
}
