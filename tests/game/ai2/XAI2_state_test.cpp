// The second player's saved state and its purchases.
#include "game/ai2/XAI2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/XAI.h"
#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XHistory.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "support/LogCapture.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Writes the value most significant byte first: -200 becomes FF FF FF 38. The cast to unsigned
// keeps the shifts free of sign extension, and the mask leaves one byte for each step.
void PutBE(std::string& bytes, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
}

std::string Saved(XAI2& ai)
{
    XMemoryStream s;
    ai.Save(s);
    return streamBytes(s);
}

// Each call reads from a stream of its own, so nothing is left over from an earlier load. A failed
// load shows only in the player's plans and in the captured log.
void LoadBytes(XAI2& ai, const std::string& bytes)
{
    XMemoryStream s;
    rewindWith(s, bytes);
    ai.Load(s);
}

// Keeps the list's order, so comparing the result checks the order of the plans as well as their
// ids.
myList<unsigned> PlanIds(const XAI2& ai)
{
    myList<unsigned> ids;
    for (const ai2Plan* p : ai.GetManager().GetPlans())
        ids.push_back(p->GetID());
    return ids;
}

struct StateGame {
    StateGame() : game(Stripes(12, 4, 4), 3)
    {
        mine = game.place(U_TANK, 1, 1);
        theirs = game.enemy(U_TANK_A, 9, 1);
    }

    // Plans of countries 1 and 3; plan 1 counts both tanks.
    std::string TwoPlans() const
    {
        // Layout: -200, the plan count, then for each plan its id, its own units' count and ids,
        // and the enemy units' count and ids. That puts the plan count at byte 4, the first plan's
        // unit counts at 12 and 20, and the second plan's id at 28, with 40 bytes in all. The
        // corruption test patches these offsets, so a change here must be carried over there.
        std::string b;
        PutBE(b, -200);
        PutBE(b, 2);
        PutBE(b, 1);
        PutBE(b, 1), PutBE(b, mine->GetID());
        PutBE(b, 1), PutBE(b, theirs->GetID());
        PutBE(b, 3);
        PutBE(b, 0), PutBE(b, 0);
        return b;
    }

    Ai2TestGame game;
    XUnit* mine;
    XUnit* theirs;
};

// What the first computer player saves for the same game.
std::string FirstPlayersState(StateGame& g)
{
    XAI older(&g.game.data);
    XMemoryStream s;
    older.Save(s);
    return streamBytes(s);
}

} // namespace

TEST(XAI2State, EmptyStateBytes)
{
    StateGame g;
    XAI2 ai(&g.game.data);
    // Only the leading -200 and a plan count of zero. The explicit length of 8 is needed because a
    // plain literal would end at its first zero byte.
    EXPECT_EQ(Saved(ai), std::string("\xFF\xFF\xFF\x38\0\0\0\0", 8));
    LoadBytes(ai, Saved(ai));
    EXPECT_TRUE(ai.GetManager().GetPlans().empty());
}

TEST(XAI2State, PlansRoundTripInIdOrder)
{
    StateGame g;
    XAI2 ai(&g.game.data);
    LogCapture errors("ERROR");
    LoadBytes(ai, g.TwoPlans());
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(PlanIds(ai), (myList<unsigned>{1, 3}));
    EXPECT_EQ(ai.GetManager().GetPlans().front()->GetMyUnits(), (myList<XUnit*>{g.mine}));
    EXPECT_EQ(ai.GetManager().GetPlans().front()->GetEnUnits(), (myList<XUnit*>{g.theirs}));
    // Saving what was loaded must give the same bytes again, so neither order nor unit ids may
    // change on the way.
    EXPECT_EQ(Saved(ai), g.TwoPlans());
}

TEST(XAI2State, CorruptStatesLeaveAFreshPlayerAndAnErrorLine)
{
    StateGame g;
    XAI2 ai(&g.game.data);
    const std::string good = g.TwoPlans();
    std::vector<std::string> bad;
    // Cuts at 0, 4, ... 36 bytes, from an empty stream to a state that lacks just its last count.
    for (size_t n = 0; n < good.size(); n += 4)
        bad.push_back(good.substr(0, n));   // every cut short
    for (int32_t value : {-1, 255, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
        for (size_t field : {4u, 12u, 20u}) {   // plan count, unit counts
            std::string b = good;
            // Keeps the bytes before the field, appends the new value and resumes four bytes
            // later, so the length stays 40 and just one field differs. A plan count of 255, for
            // instance, then has bytes for only two plans behind it.
            b.resize(field);
            PutBE(b, value);
            b += good.substr(field + 4);
            bad.push_back(b);
        }
    }
    for (int32_t id : {0, 1, 7, 300}) {   // the second plan's id repeated or of no country
        std::string b = good;
        b.resize(28);
        PutBE(b, id);
        b += good.substr(32);
        bad.push_back(b);
    }
    for (const std::string& b : bad) {
        // A good state goes in first, so an empty plan list afterwards shows that the failed load
        // dropped the old plans. The log capture starts only after it and counts the bad load
        // alone.
        LoadBytes(ai, good);
        LogCapture errors("ERROR");
        LoadBytes(ai, b);
        EXPECT_TRUE(ai.GetManager().GetPlans().empty()) << b.size();
        EXPECT_EQ(errors.count("corrupt") + errors.count("missing"), 1) << b.size();
    }
}

// A display that keeps every switch of the units' thoughts.
struct ThoughtsSwitches : TestDisplay {
    void SetShowsThoughts(bool on) override
    {
        switches.push_back(on);
        // Passes the switch on, so the display still behaves as a plain TestDisplay.
        TestDisplay::SetShowsThoughts(on);
    }
    std::vector<bool> switches;
};

TEST(XAI2State, AFirstPlayersStateIsReadWholeByAFirstPlayerAndDropped)
{
    TempDir dir;
    // Declared after dir and so destroyed before it.
    ScopedChdir cd(dir.path());
    enVuzazuProfile::WriteInt("Misc", "ShowAI", 1);
    StateGame g;
    const std::string first = FirstPlayersState(g);
    // Stops the test here if the state is too short, before its first byte is read below.
    ASSERT_GE(first.size(), 8u);
    ASSERT_EQ(first[0], '\x01');   // one own group, little-endian
    XAI2 ai(&g.game.data);
    ThoughtsSwitches screen;
    // Gives the player plans to lose. The screen already exists, so the exact list of switches
    // checked below also shows that loading this player's own state switches nothing.
    LoadBytes(ai, g.TwoPlans());
    LogCapture errors("ERROR");
    XMemoryStream s;
    // The extra bytes mark where the state ends: reading too much would swallow part of them,
    // reading too little would leave state bytes in front of them.
    rewindWith(s, first + "TAIL");
    ai.Load(s);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    EXPECT_TRUE(ai.GetManager().GetPlans().empty());
    char tail[4] = {};
    ASSERT_TRUE(s.Read(tail, 4));   // the state was consumed to its end
    EXPECT_EQ(std::string(tail, 4), "TAIL");
    // Quiet while the first player reads, then as the settings say.
    EXPECT_EQ(screen.switches, (std::vector<bool>{false, true}));
    EXPECT_EQ(Saved(ai), std::string("\xFF\xFF\xFF\x38\0\0\0\0", 8));
}

TEST(XAI2State, ADamagedFirstPlayersStateIsRefusedByTheFirstPlayer)
{
    StateGame g;
    const std::string first = FirstPlayersState(g);
    std::vector<std::string> bad;
    // Starts at 4 so that the group count itself is whole, and steps by 3 so that cuts also fall
    // off the four-byte boundaries: 4, 7, 10 and so on.
    for (size_t n = 4; n < first.size(); n += 3)
        bad.push_back(first.substr(0, n));
    // 128 and 0 groups: a count whose high byte is read first must not pass
    // for this player's own state.
    bad.push_back(std::string("\x80\0\0\0\x01", 5));
    bad.push_back(std::string(4, '\0'));
    XAI2 ai(&g.game.data);
    for (const std::string& b : bad) {
        SCOPED_TRACE(b.size());
        LoadBytes(ai, g.TwoPlans());
        LogCapture errors("ERROR");
        LoadBytes(ai, b);
        EXPECT_TRUE(ai.GetManager().GetPlans().empty());
        EXPECT_EQ(errors.count("saved state is damaged"), 1);
        // The complaint has to come from the first player's reader alone; a line naming AI2 would
        // mean that this player had tried the bytes as its own format.
        EXPECT_EQ(errors.count("AI2"), 0);
    }
    // After the whole series of refusals the same player must still take a good state.
    LoadBytes(ai, g.TwoPlans());
    EXPECT_EQ(PlanIds(ai), (myList<unsigned>{1, 3}));
}

TEST(XAI2Purchases, OneDisclosureBeforeTheFirstSetupInAHiddenAlly)
{
    StateGame g;
    XCountry* ally = g.game.country(2);
    ally->colSecretAlly = g.game.data.player->color;
    ally->am.amDisclosure = 10;
    XAI2 ai(&g.game.data);
    std::string state;
    // One plan for country 2, with no units on either side.
    PutBE(state, -200), PutBE(state, 1), PutBE(state, 2), PutBE(state, 0), PutBE(state, 0);
    LoadBytes(ai, state);
    ai2Plan* plan = ai.GetManager().GetPlans().front();
    const ai2Typer typer(g.game.data.player->race);
    const ai2Factory factory(&typer);
    // The third unit has no hex and the fourth belongs to turn 1, which leaves the first two to be
    // set up now.
    const XPOS hexes[] = {XPOS(4, 0), XPOS(6, 2), NO_XPOS, XPOS(5, 1)};
    const int turns[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        ai2MyVirtualUnit* v = factory.CreateMyVirtualUnit(UK_INFA, ally, MPH_DISCLOSE, turns[i]);
        v->pos = hexes[i];
        plan->Add(v);
    }
    g.game.data.game_phase = GPH_DISCLOSE;
    AssertCapture asserts;
    ai.PurchaseUnits();
    // The unit without a hex raises the one assert, and the purchases still go through for the
    // others.
    EXPECT_EQ(asserts.count("p != NO_XPOS"), 1);

    std::vector<int> types;
    for (const XBasicCmd* c : g.game.data.turn_history->GetCommands())
        types.push_back(c->GetType());
    // The country is disclosed once, ahead of both setups, although two units are bought in it.
    EXPECT_EQ(types, (std::vector<int>{CMD_DISCLOSE, CMD_SETUP, CMD_SETUP}));
    EXPECT_TRUE(ally->isDisclosed());
    ASSERT_EQ(plan->GetMyUnits().size(), 2u);
    EXPECT_EQ(plan->GetMyUnits().front()->GetPos(), XPOS(4, 0));
    myList<ai2MyVirtualUnit*> left;
    plan->GetMyVUnits(left, MPH_ALL);
    // No virtual unit stays in the plan, not even the two that were never set up.
    EXPECT_TRUE(left.empty());
}
