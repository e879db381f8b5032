/*
 * These tests cover the commands that place units and set a country's money, colour or disclosure.
 * Most go through the turn history, which links a command to the game, applies it and owns it from
 * then on; others set pGameData and call ApplyCommand themselves to see its result. A set-up
 * command removes the unit it placed when it is destroyed, so the game has to outlive its
 * commands. Refusals are checked by comparing ModelBytes before and after, and drawing is checked
 * through a RecordingScreen made for the same game data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/XCommands.h"
#include "game/rules/XLogicMap.h"
#include "support/CommandTestGame.h"
#include "support/HistoryAccess.h"
#include "support/HistoryTestRecords.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// West is GREEN's (the player's) conquest with money in every pool; east
// was invaded by RED and owes GREEN's guerillas.
class SetupGame : public CommandTestGame {
public:
    // The amounts are chosen so that a payment shows up in one pool alone. Guerilla money lies in
    // east, not west, because a guerilla is paid for by the country it rises in.
    explicit SetupGame(TinyMap map = TwoCountries()) : CommandTestGame(map)
    {
        Conquer(west, GREEN);
        west->nBank = 20;
        west->am.amGuerilla = 0;
        west->am.amDisclosure = 12;
        east->colAttackedBy = RED;
        east->colCapitalColor = GREEN;
        east->am.amGuerilla = 6;
    }

    // The history takes ownership, so commands passed here come from new and are not deleted by
    // the tests. It also links the command to the game, which is why callers need not set
    // pGameData first.
    void Add(XBasicCmd* cmd, bool show) { data.turn_history->Add(cmd, show, true); }
};

// Makes a second command from the stored bytes, the way a saved turn is read. CreateCommand picks
// the class from nType, and the object then fills itself from the stream.
std::unique_ptr<XBasicCmd> StoredAndRead(const XBasicCmd& cmd)
{
    XMemoryStream s;
    EXPECT_TRUE(cmd.Store(&s));
    // Writing left the stream at its end, so reading has to start over from the beginning.
    s.Seek(0, SM_BEGIN);
    std::unique_ptr<XBasicCmd> copy(CreateCommand(cmd.nType));
    int32_t length = 0;
    // Three reads in the order of the stored record: the common header through the base class, the
    // payload length, then the payload through the virtual Restore. The length is read only to
    // step past it.
    EXPECT_TRUE(copy->XBasicCmd::Restore(&s));
    EXPECT_TRUE(ReadLE32(&s, length));
    EXPECT_TRUE(copy->Restore(&s));
    return copy;
}

// Applies the same commands to two fresh games, with and without show.
void ExpectShowChangesNothingInTheModel(
    const std::function<std::vector<XBasicCmd*>()>& commands,
    const std::function<void(SetupGame&)>& prepare = [](SetupGame&) {})
{
    // Kept as a string outside the block, since the first game is gone before the second one is
    // built.
    std::string shownModel;
    {
        SetupGame game;
        prepare(game);
        RecordingScreen screen(&game.data);
        for (XBasicCmd* cmd : commands())
            game.Add(cmd, true);
        // At least one command in the list has to draw something, or the comparison would prove
        // nothing about show.
        EXPECT_FALSE(screen.Untouched());
        shownModel = game.ModelBytes();
    }
    SetupGame game;
    prepare(game);
    RecordingScreen screen(&game.data);
    for (XBasicCmd* cmd : commands())
        game.Add(cmd, false);
    EXPECT_TRUE(screen.Untouched());
    EXPECT_EQ(game.ModelBytes(), shownModel);
}

} // namespace

// ---------------------------------------------------------------- purchase

TEST(PurchaseSetup, PlacesTheUnitPaysAndShowsIt)
{
    SetupGame game;
    RecordingScreen screen(&game.data);
    auto* cmd = new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1);
    game.Add(cmd, true);

    // The command had no id before it was applied. It draws one then and keeps it, and 4097 is the
    // first that GREEN gets in an empty game.
    ASSERT_EQ(cmd->unit_id, 4097u);
    XUnit* tank = game.data.GetUnit(4097u);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(game.at(2, 4), tank);
    EXPECT_EQ(tank->GetColor(), GREEN);
    EXPECT_EQ(tank->look_at, tank->FindNearestBorderOrUnit());
    // Without this check a look_at left at zeros could pass the comparison above if the search
    // also gave zeros.
    EXPECT_NE(tank->look_at, XPOS(0, 0));
    EXPECT_EQ(game.west->nBank, 20 - 2);
    EXPECT_EQ(screen.setups, std::vector<int>{4097});
    EXPECT_EQ(screen.focusGained, 1);

    // Destroying the command (an undo that drops it) takes the unit away.
    game.data.turn_history->RemoveCommand(cmd);
    // The command and the tank pointer are both dead from here on, so the checks go by id and by
    // hex.
    EXPECT_EQ(game.data.GetUnit(4097u), nullptr);
    EXPECT_EQ(game.at(2, 4), nullptr);
}

TEST(PurchaseSetup, PaysFromThePoolOfItsPhase)
{
    // The pools start at 20, 9 and 12, a tank costs 2 and a fighter 3. Deployment and combat draw
    // on the bank (20 - 2 = 18), guerilla on its own money (9 - 2 = 7) and disclosure on the third
    // pool (12 - 3 = 9 for the fighter).
    const struct {
        GAME_PHASE phase;
        UNIT_TYPE type;
        int bank, guerilla, disclosure;
    } rows[] = {
        {GPH_DEPLOYMENT, U_TANK, 18, 9, 12},
        {GPH_COMBAT, U_TANK, 18, 9, 12},
        {GPH_GUERILLA, U_TANK, 20, 7, 12},
        {GPH_DISCLOSE, U_TANK, 20, 9, 10},
        {GPH_DISCLOSE, U_FIGHTER, 20, 9, 9},
        {GPH_DEPLOYMENT, U_FIGHTER, 17, 9, 12},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.phase << " " << r.type);
        SetupGame game;
        // The fixture leaves this pool empty, which would make a guerilla phase purchase in west
        // impossible to pay.
        game.west->am.amGuerilla = 9;
        // Game and command are given the same phase, so the rows do not tell which of the two
        // picks the pool.
        game.data.game_phase = r.phase;
        auto* cmd = new XSetupCmd(r.type, 1, 4, 4, r.phase, -1);
        game.Add(cmd, false);
        EXPECT_EQ(game.west->nBank, r.bank);
        EXPECT_EQ(game.west->am.amGuerilla, r.guerilla);
        EXPECT_EQ(game.west->am.amDisclosure, r.disclosure);
    }
}

TEST(PurchaseSetup, IsTestedForTheSideItsUnitIdNames)
{
    SetupGame game;
    // East gets an owner and money too, so that the two purchases differ in their side and not in
    // what they can afford.
    CommandTestGame::Conquer(game.east, RED);
    game.east->nBank = 20;
    const std::string before = game.ModelBytes();
    const struct {
        unsigned unitID;
        bool westOk;    // west is GREEN's
        bool eastOk;    // east is RED's
    } rows[] = {{0, true, false}, {4096, true, false}, {4095, false, true}, {1, false, true}};
    // An id of 4096 or more belongs to GREEN, a lower one to RED, and 0 means no id yet and counts
    // as GREEN, the player here. 4095 and 4096 test both sides of that limit.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.unitID);
        XSetupCmd west(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1);
        XSetupCmd east(U_TANK_A, 2, 8, 4, GPH_DEPLOYMENT, -1);
        west.unit_id = east.unit_id = r.unitID;
        west.pGameData = east.pGameData = &game.data;
        EXPECT_EQ(west.CanBeMade(), r.westOk);
        EXPECT_EQ(east.CanBeMade(), r.eastOk);
        // Never applied: the commands must not take units away when they go.
        west.unit_id = east.unit_id = 0;
    }
    // The test is a pure query.
    EXPECT_EQ(game.ModelBytes(), before);
}

TEST(PurchaseSetup, ATypeOfTheOtherRaceIsRefusedAndChangesNothing)
{
    // GREEN (the humans) buys alien types; RED's received purchase a human one.
    const struct {
        const char* name;
        bool guerilla;
        UNIT_TYPE type;
        // With id 0 the type is judged for GREEN. With 4097 or 5 the id names the side, so an
        // alien tank clashes with the human id 4097 and a human tank with the alien id 5.
        unsigned cid, unitID;
        int x, y;
    } rows[] = {
        {"alien tank", false, U_TANK_A, 1, 0, 2, 4},
        {"alien plane at a human capital", false, U_FIGHTER_A, 1, 0, 2, 4},
        {"alien tank named by a human id", false, U_TANK_A, 1, 4097, 2, 4},
        {"human tank named by an alien id", false, U_TANK, 1, 5, 2, 4},
        {"alien guerilla", true, U_LBOT_A, 2, 0, 8, 4},
        {"alien guerilla plane", true, U_FIGHTER_A, 2, 0, 10, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetupGame game;
        const std::string before = game.ModelBytes();
        RecordingScreen screen(&game.data);
        LogCapture log;
        XBasicCmd* cmd = nullptr;
        if (r.guerilla) {
            cmd = new XSetupGuerillaCmd(r.cid, r.unitID, r.type, r.x, r.y, -1);
        } else {
            auto* purchase = new XSetupCmd(r.type, r.cid, r.x, r.y, GPH_DEPLOYMENT, -1);
            // The purchase's constructor takes no id, unlike the guerilla's, so it is set
            // afterwards.
            purchase->unit_id = r.unitID;
            cmd = purchase;
        }
        cmd->pGameData = &game.data;
        EXPECT_FALSE(cmd->CanBeMade());
        // ApplyCommand makes the test itself, so a caller that did not ask CanBeMade first is
        // refused as well.
        EXPECT_FALSE(cmd->ApplyCommand(true));
        EXPECT_TRUE(log.contains("Refused to buy"));
        EXPECT_EQ(game.ModelBytes(), before);
        EXPECT_TRUE(screen.Untouched());
        // Added to the turn as the screen adds it: the model stays as it was.
        game.Add(cmd, true);
        EXPECT_EQ(game.ModelBytes(), before);
        EXPECT_TRUE(game.data.all_units->empty());
    }
}

TEST(PurchaseSetup, APlaneKeepsTheStripItTookThroughStoreAndReplay)
{
    SetupGame game;
    RecordingScreen screen(&game.data);
    // With strip 0 taken, the search that -1 asks for has to end at strip 1.
    game.west->capital.bStrip[0] = 1;
    // The hex plays no part in placing a plane. It goes to a strip of country 1's capital,
    // although (4, 6) is not the capital's hex, and it adds nothing to all_units.
    auto* cmd = new XSetupCmd(U_FIGHTER, 1, 4, 6, GPH_DEPLOYMENT, -1);
    game.Add(cmd, true);
    // Applying writes the chosen strip back over the -1. Store then saves 1, and that is what lets
    // a replay use the same strip without searching again.
    EXPECT_EQ(cmd->nStrip, 1);
    EXPECT_EQ(game.west->capital.bStrip[1], 1);
    EXPECT_EQ(game.west->nBank, 17);
    EXPECT_TRUE(game.data.all_units->empty());
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].kind, 19);
    // Records for country 2 further down carry 13512, which is 256 more, so this number follows
    // the country.
    EXPECT_EQ(screen.shown[0].executor, 13256u);
    EXPECT_EQ(screen.shown[0].target, 1u);    // a GREEN capital has human planes
    EXPECT_EQ(screen.shown[0].x, 1);
    EXPECT_FLOAT_EQ(screen.shown[0].fParam, 1.0f);
    EXPECT_TRUE(screen.setups.empty());

    // Replayed on a model where strip 0 is free, the plane takes strip 1.
    // The model outlives the copy, whose end removes the unit it placed.
    SetupGame replay;
    std::unique_ptr<XBasicCmd> copy = StoredAndRead(*cmd);
    copy->pGameData = &replay.data;
    EXPECT_TRUE(copy->ApplyCommand(false));
    EXPECT_EQ(replay.west->capital.bStrip[0], 0);
    EXPECT_EQ(replay.west->capital.bStrip[1], 1);
}

TEST(PurchaseSetup, APurchaseThatPlacesNothingChargesNothing)
{
    TinyMap map = TwoCountries();
    map.terrain = [](int x, int y) { return x == 4 && y == 4 ? 1 : 2; };   // a coastal sea hex
    // Each row breaks one condition and names the text of the failed check. A capital has strips 0
    // to 2, so strip 3 fails the range check, while strip 2 passes it and fails because it is
    // taken. Unsuitable terrain is reported twice, the other errors once.
    const struct {
        const char* name;
        UNIT_TYPE type;
        unsigned cid;
        int x, y, strip;
        const char* assertion;
        int reports;
    } rows[] = {
        {"unsuitable terrain", U_TANK, 1, 4, 4, -1, "0", 2},
        {"hex taken", U_TANK, 1, 2, 6, -1, "!pGameData->GetUnit(XPOS(x, y))", 1},
        {"no country", U_TANK, 9, 2, 4, -1, "country", 1},
        {"no type record", (UNIT_TYPE)99, 1, 2, 4, -1, "unit", 1},
        {"strip off the capital", U_FIGHTER, 1, 2, 4, 3, "nStrip < nStrips", 1},
        {"strip taken", U_FIGHTER, 1, 2, 4, 2, "!country->capital.bStrip[nStrip]", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetupGame game(map);
        game.place(U_LBOT, 2, 6);
        // Set before the snapshot, so this and the LBOT on (2, 6) count as part of the unchanged
        // model.
        game.west->capital.bStrip[2] = 1;
        const std::string before = game.ModelBytes();
        // Declared after the game and so destroyed before it, which a set-up command needs because
        // its destructor may reach into the game data.
        XSetupCmd cmd(r.type, r.cid, r.x, r.y, GPH_DEPLOYMENT, r.strip);
        cmd.pGameData = &game.data;
        RecordingScreen screen(&game.data);
        LogCapture log;
        EXPECT_FALSE(cmd.ApplyCommand(true));
        EXPECT_EQ(Asserted(log, r.assertion), r.reports);
        EXPECT_EQ(game.ModelBytes(), before);
        EXPECT_TRUE(screen.Untouched());
    }
}

TEST(PurchaseSetup, AFullCapitalIsReportedAndRefused)
{
    SetupGame game;
    for (int s = 0; s < MAX_CITY_PLANES; ++s)
        game.west->capital.bStrip[s] = 1;
    XSetupCmd cmd(U_FIGHTER, 1, 2, 4, GPH_DEPLOYMENT, -1);
    cmd.pGameData = &game.data;
    // Asked before the log capture starts, so the counts below belong to ApplyCommand alone.
    EXPECT_FALSE(cmd.CanBeMade());
    LogCapture log;
    EXPECT_FALSE(cmd.ApplyCommand(false));
    // Both checks fail in one call: the number of planes has reached MAX_CITY_PLANES, and the
    // search for a strip then ends with a negative one.
    EXPECT_EQ(Asserted(log, "nPlanes < MAX_CITY_PLANES && nPlanes >= 0"), 1);
    EXPECT_EQ(Asserted(log, "nStrip >= 0"), 1);
    EXPECT_EQ(game.west->nBank, 20);
}

TEST(PurchaseSetup, AReceivedPurchaseIsTestedBeforeItIsApplied)
{
    // A turn from the other machine buys a tank the country cannot pay for.
    XSetupCmd poor(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1);
    // A received command brings its id along. 4099 is on GREEN's side, so the purchase is tested
    // against GREEN's country and fails on money, not on its side.
    poor.unit_id = 4099;
    XMemoryStream s;
    ASSERT_TRUE(poor.Store(&s));
    s.Seek(0, SM_BEGIN);

    SetupGame game;
    game.west->nBank = 1;
    const std::string before = game.ModelBytes();
    ASSERT_EQ(game.data.turn_history->Restore(&s, true), 1);
    LogCapture log;
    // The refusal comes at this point, not while reading: the tank costs 2 and the bank holds 1,
    // so the replay stops with false.
    EXPECT_FALSE(game.data.turn_history->RedoAll(false));
    EXPECT_EQ(game.ModelBytes(), before);
}

// ---------------------------------------------------------------- guerilla

TEST(GuerillaSetup, PaysFromTheGuerillaMoneyAndShowsWithoutFocus)
{
    // Only the log line depends on the debug channel. Instead of skipping the whole test, the
    // result is kept and just that one check is left out.
    const bool logged = korvane_test::gameDebugOn();
    SetupGame game;
    std::strcpy(game.east->szName, "Eastland");
    RecordingScreen screen(&game.data);
    auto* cmd = new XSetupGuerillaCmd(2, 0, U_LBOT, 8, 4, -1);
    cmd->pGameData = &game.data;
    // A guerilla with id 0 can be tested before it has been given a unit of its own.
    EXPECT_TRUE(cmd->CanBeMade());
    LogCapture log;
    game.Add(cmd, true);
    EXPECT_EQ(cmd->unit_id, 4097u);
    EXPECT_EQ(game.at(8, 4), game.data.GetUnit(4097u));
    // An LBOT costs 1, taking 6 to 5, and the fighter below costs 3, taking 5 to 2. West's bank is
    // not asked for either.
    EXPECT_EQ(game.east->am.amGuerilla, 5);
    EXPECT_EQ(screen.setups, std::vector<int>{4097});
    // A purchase on the player's own land gives the focus once; a guerilla is drawn the same way
    // but must not take it.
    EXPECT_EQ(screen.focusGained, 0);
    if (logged) {
        EXPECT_TRUE(log.contains("SETUP LBOT (4097) at (8, 4) Eastland" + std::string(10, ' ') +
                                 "GUERILLA"));
    }

    // A guerilla plane: a human one where RED invaded.
    auto* plane = new XSetupGuerillaCmd(2, 0, U_FIGHTER, 10, 4, -1);
    game.Add(plane, true);
    EXPECT_EQ(plane->nStrip, 0);
    EXPECT_EQ(game.east->capital.bStrip[0], 1);
    EXPECT_EQ(game.east->am.amGuerilla, 2);
    ASSERT_FALSE(screen.shown.empty());
    EXPECT_EQ(screen.shown.back().kind, 19);
    EXPECT_EQ(screen.shown.back().executor, 13512u);
    EXPECT_EQ(screen.shown.back().target, 1u);
}

TEST(GuerillaSetup, IsRefusedWithoutGuerillaMoney)
{
    SetupGame game;
    game.east->am.amGuerilla = 0;
    XSetupGuerillaCmd cmd(2, 0, U_LBOT, 8, 4, -1);
    cmd.pGameData = &game.data;
    EXPECT_FALSE(cmd.CanBeMade());
    // This type has no unit record. CanBeMade and ApplyCommand each look it up and each report the
    // failed check once, which gives the 2 below.
    XSetupGuerillaCmd badType(2, 0, (UNIT_TYPE)-3, 8, 4, -1);
    badType.pGameData = &game.data;
    LogCapture log;
    EXPECT_FALSE(badType.CanBeMade());
    EXPECT_FALSE(badType.ApplyCommand(false));
    EXPECT_EQ(Asserted(log, "unit"), 2);
}

// ---------------------------------------------------------------- scenario set-up

namespace {

// Column x = 10 is coastal sea. West holds a transport (4100) at (4, 6) and
// a tank (4101) at (2, 6); a carrier (4102) lies at (10, 6).
class ScenarioGame : public SetupGame {
public:
    ScenarioGame() : SetupGame(SeaColumn())
    {
        // The ids are fixed because the cases name them in their expected log lines. The tank
        // needs no pointer, since the cases refer to it by id and hex alone.
        transport = placeWithID(U_LTRANSP, 4100, 4, 6);
        placeWithID(U_TANK, 4101, 2, 6);
        carrier = placeWithID(U_CARRIER, 4102, 10, 6);
    }

    // Static because its result is an argument to the base class constructor, at a time when no
    // member of this object exists yet.
    static TinyMap SeaColumn()
    {
        TinyMap map = TwoCountries();
        map.terrain = [](int x, int) { return x == 10 ? 1 : 2; };
        return map;
    }

    XUnit* transport = nullptr;
    XUnit* carrier = nullptr;
};

// One row of the scenario table. Prepare runs before the model is saved, so what it changes is not
// counted as a change by the command. An empty verify demands an untouched model, and null log or
// assertion texts skip their checks.
struct ScenarioCase {
    const char* name;
    unsigned cid, unitID;
    UNIT_TYPE type;
    int x, y, strip;
    std::function<void(ScenarioGame&)> prepare;
    const char* logged;         // an error line, or none
    int loggedTimes;
    const char* assertion;      // reported, or none
    int reports;
    std::vector<int> shownKinds;
    std::function<void(ScenarioGame&, const XDumbSetupCmd&)> verify;  // none: nothing changes
};

// The cases pair placements that work with errors a scenario may contain. The full transport is
// filled with id 4120, which no unit has, so an entry in both slots is enough to make it full. The
// last case is reported but still carried out: the hex belongs to west's capital, yet the plane
// goes to strip 0 of east, the country the command names.
std::vector<ScenarioCase> ScenarioCases()
{
    // Stands in where a case has no preparation, because the test calls prepare without asking
    // whether it is empty.
    auto nothing = [](ScenarioGame&) {};
    return {
        {"onto a free hex", 1, 4110, U_TANK, 4, 4, 0, nothing, nullptr, 0, nullptr, 0, {},
         [](ScenarioGame& g, const XDumbSetupCmd&) {
             ASSERT_EQ(g.at(4, 4), g.data.GetUnit(4110u));
             // The bank still holds its 20: scenario units cost nothing.
             EXPECT_EQ(g.west->nBank, 20);
         }},
        {"with a new id", 1, 0, U_TANK, 4, 4, 0, nothing, nullptr, 0, nullptr, 0, {},
         [](ScenarioGame& g, const XDumbSetupCmd& cmd) {
             // Id 0 asks for a new one, which the command must write back so that the unit can be
             // found through it.
             EXPECT_NE(cmd.unit_id, 0u);
             EXPECT_EQ(g.at(4, 4), g.data.GetUnit(cmd.unit_id));
         }},
        {"an id taken", 1, 4101, U_LBOT, 4, 4, 0, nothing,
         "Scenario ERROR: several units with the same ID (4101)", 1, "0", 1, {}, nullptr},
        {"aboard the transport there", 1, 4111, U_LBOT, 4, 6, 0, nothing, nullptr, 0, nullptr, 0,
         {},
         [](ScenarioGame& g, const XDumbSetupCmd&) {
             XUnit* unit = g.data.GetUnit(4111u);
             ASSERT_NE(unit, nullptr);
             EXPECT_TRUE(unit->IsInside());
             EXPECT_EQ(unit->transport_id, 4100);
             // The passenger shares its carrier's position but does not take over the hex. The map
             // still answers with the transport, and the two are tied together by transport_id on
             // one side and loaded on the other.
             EXPECT_EQ(unit->GetPos(), XPOS(4, 6));
             EXPECT_EQ(unit->mp_left, unit->m_info->mp);
             EXPECT_EQ(g.transport->loaded[0], 4111);
             EXPECT_EQ(g.at(4, 6), g.transport);
         }},
        {"into a full transport", 1, 4111, U_LBOT, 4, 6, 0,
         [](ScenarioGame& g) { g.transport->loaded[0] = g.transport->loaded[1] = 4120; },
         "Scenario ERROR: transport is full. Can't load 4111 to 4100", 1,
         "0 && \"Have no free space in transport\"", 1, {}, nullptr},
        {"onto another unit", 1, 4111, U_LBOT, 2, 6, 0, nothing,
         "Scenario ERROR: several units (4111, 4101) in the same hex (2, 6)", 1, "0", 1, {},
         nullptr},
        {"onto unsuitable terrain", 2, 4111, U_LBOT, 10, 4, 0, nothing,
         "Can't setup scenario unit 4111", 2, "0", 2, {}, nullptr},
        {"a plane onto a capital", 1, 0, U_FIGHTER, 2, 2, 1, nothing, nullptr, 0, nullptr, 0, {19},
         [](ScenarioGame& g, const XDumbSetupCmd&) {
             EXPECT_EQ(g.west->capital.bStrip[1], 1);
             // These three are the fixture's own units. A plane on a strip is not a unit in the
             // list.
             EXPECT_EQ(g.data.all_units->GetCount(), 3);
         }},
        {"a plane onto a carrier", 2, 0, U_FIGHTER, 10, 6, 3, nothing, nullptr, 0, nullptr, 0, {19},
         [](ScenarioGame& g, const XDumbSetupCmd&) { EXPECT_TRUE(g.carrier->bStrip[3]); }},
        {"a plane where there is no carrier", 1, 0, U_FIGHTER, 4, 4, 0, nothing, nullptr, 0,
         "unit && unit->IsCarrier()", 1, {}, nullptr},
        {"a plane onto a taken carrier strip", 2, 0, U_FIGHTER, 10, 6, 3,
         [](ScenarioGame& g) { g.carrier->bStrip[3] = true; }, nullptr, 0,
         "!unit->bStrip[nStrip]", 1, {}, nullptr},
        {"a plane off the carrier's strips", 2, 0, U_FIGHTER, 10, 6, 4, nothing, nullptr, 0,
         "nStrip < nStrips", 1, {}, nullptr},
        {"a plane with no strip", 1, 0, U_FIGHTER, 2, 2, -1, nothing, nullptr, 0, "nStrip >= 0", 1,
         {}, nullptr},
        {"a plane onto another country's capital", 2, 0, U_FIGHTER, 2, 2, 0, nothing, nullptr, 0,
         "cid_cid == cid", 1, {19},
         [](ScenarioGame& g, const XDumbSetupCmd&) { EXPECT_EQ(g.east->capital.bStrip[0], 1); }},
    };
}

} // namespace

TEST(ScenarioSetup, PlacesFreeOfChargeAndSkipsTheScenariosErrors)
{
    for (const ScenarioCase& c : ScenarioCases()) {
        SCOPED_TRACE(c.name);
        ScenarioGame game;
        c.prepare(game);
        const std::string before = game.ModelBytes();
        RecordingScreen screen(&game.data);
        auto* cmd = new XDumbSetupCmd(c.cid, c.unitID, c.type, c.x, c.y, c.strip);
        cmd->pGameData = &game.data;
        LogCapture log;
        // True even for the faulty cases: a scenario error is reported and passed over, so the
        // rest of the set-up can go on.
        EXPECT_TRUE(cmd->ApplyCommand(true));
        // Applied by hand first because Add would hide the return value. Once in the history, the
        // command lives as long as the game, so the unit it placed stays for the checks.
        korvane_test::Commands(*game.data.turn_history).push_back(cmd);   // owned, as after an Add
        if (c.logged) {
            // The count is exact, so a line logged twice, as for unsuitable terrain, is told apart
            // from one logged once.
            EXPECT_EQ(log.count(c.logged), c.loggedTimes);
        }
        if (c.assertion) {
            EXPECT_EQ(Asserted(log, c.assertion), c.reports);
        }
        EXPECT_EQ(screen.Kinds(), c.shownKinds);
        if (c.verify)
            c.verify(game, *cmd);
        else
            EXPECT_EQ(game.ModelBytes(), before);
    }
}

TEST(ScenarioSetup, ShowsPlanesAsTheirSidesModels)
{
    ScenarioGame game;
    RecordingScreen screen(&game.data);
    game.Add(new XDumbSetupCmd(1, 0, U_FIGHTER, 2, 2, 0), true);
    game.Add(new XDumbSetupCmd(1, 0, U_FIGHTER_A, 2, 2, 1), true);
    // On a capital the model follows the plane's type, giving 1 for the human fighter and 0 for
    // the alien one. On a carrier it follows the carrier's colour, so this alien type still shows
    // as 1.
    game.Add(new XDumbSetupCmd(2, 0, U_FIGHTER_A, 10, 6, 0), true);
    ASSERT_EQ(screen.shown.size(), 3u);
    EXPECT_EQ(screen.shown[0].target, 1u);      // type 11: a human plane
    EXPECT_EQ(screen.shown[1].target, 0u);
    EXPECT_EQ(screen.shown[2].executor, 4102u); // the carrier
    EXPECT_EQ(screen.shown[2].target, 1u);      // a GREEN carrier carries human planes
    EXPECT_EQ(screen.shown[2].x, 0);
    EXPECT_TRUE(screen.setups.empty());

    // A unit on a free hex is shown; one set up aboard is not.
    game.Add(new XDumbSetupCmd(1, 4111, U_TANK, 4, 4, 0), true);
    game.Add(new XDumbSetupCmd(1, 4112, U_LBOT, 4, 6, 0), true);
    EXPECT_EQ(screen.setups, std::vector<int>{4111});
}

// ---------------------------------------------------------------- country state

TEST(MoneyCommand, SetsTheFieldOfItsKind)
{
    const struct {
        int kind;
        // Reads the field back that belongs to the kind. MT_BANK is the one kind here whose field
        // lies outside am.
        std::function<int(const XCountry*)> field;
    } rows[] = {
        {MT_RESOURCES, [](const XCountry* c) { return c->am.amResources; }},
        {MT_TOTAL_REVENUE, [](const XCountry* c) { return c->am.amTotalRevenue; }},
        {MT_REVENUE_DOZE, [](const XCountry* c) { return c->am.amRevenueDoze; }},
        {MT_CONTRIBUTION, [](const XCountry* c) { return c->am.amContribution; }},
        {MT_GUERILLA, [](const XCountry* c) { return c->am.amGuerilla; }},
        {MT_DISCLOSURE, [](const XCountry* c) { return c->am.amDisclosure; }},
        {MT_BANK, [](const XCountry* c) { return c->nBank; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        CommandTestGame game;
        RecordingScreen screen(&game.data);
        XMoneyCmd cmd(2, r.kind, 33);
        cmd.pGameData = &game.data;
        EXPECT_TRUE(cmd.ApplyCommand(true));
        EXPECT_EQ(r.field(game.east), 33);
        // Show was on, so a money change by itself draws nothing.
        EXPECT_TRUE(screen.Untouched());
    }
}

TEST(MoneyCommand, ADefeatIgnoresTheValueAndABadKindChangesNothing)
{
    CommandTestGame game;
    game.east->colSecretAlly = RED;
    // The 99 must not turn up anywhere. A defeat clears contribution, disclosure, guerilla money
    // and bank, and takes the resources from the Money table instead.
    XMoneyCmd defeat(2, MT_DEFEAT, 99);
    defeat.pGameData = &game.data;
    EXPECT_TRUE(defeat.ApplyCommand(false));
    EXPECT_EQ(game.east->am.amContribution, 0);
    EXPECT_EQ(game.east->am.amDisclosure, 0);
    EXPECT_EQ(game.east->am.amGuerilla, 0);
    // The secret ally is RED and the attacker comes out as GREEN, the opposite colour.
    EXPECT_EQ(game.east->colAttackedBy, GREEN);
    EXPECT_EQ(game.east->colContributionTakenBy, GREEN);
    EXPECT_EQ(game.east->bDisclosed, 1);
    EXPECT_EQ(game.east->nBank, 0);
    EXPECT_EQ(game.east->am.amResources, XCountry::Money[ET_HIGH][MT_RESOURCES]);

    // Taken after the defeat, so the bad commands are measured against the state it left.
    const std::string before = game.ModelBytes();
    const struct {
        unsigned cid;
        int kind;
        // The kinds 8 and -1 fall outside the range on either side, and country 9 does not exist.
        const char* assertion;
    } bad[] = {{2, 8, "nWhatKind >= MT_RESOURCES && nWhatKind <= MT_DEFEAT"},
               {2, -1, "nWhatKind >= MT_RESOURCES && nWhatKind <= MT_DEFEAT"},
               {9, MT_BANK, "country"}};
    for (const auto& b : bad) {
        XMoneyCmd cmd(b.cid, b.kind, 5);
        cmd.pGameData = &game.data;
        LogCapture log;
        // The return value is left unchecked; what counts is one report and an unchanged model.
        cmd.ApplyCommand(false);
        EXPECT_EQ(Asserted(log, b.assertion), 1) << b.kind;
    }
    EXPECT_EQ(game.ModelBytes(), before);
}

TEST(CapitalColourCommand, SetsTheColourAndReportsTheBorder)
{
    CommandTestGame game;
    CommandTestGame::Conquer(game.west, GREEN);
    RecordingScreen screen(&game.data);
    XChangeCapColorCmd cmd(1, RED);
    cmd.pGameData = &game.data;
    EXPECT_TRUE(cmd.ApplyCommand(true));
    EXPECT_EQ(game.west->colCapitalColor, RED);
    ASSERT_EQ(screen.lstUpdatedCountries.size(), 1u);
    // Copied out of the list, so the values stay valid whatever is added later.
    const UPDATE_COUNTRY_REC rec = screen.lstUpdatedCountries.front();
    EXPECT_EQ(rec.nType, 0);
    EXPECT_EQ(rec.nCountry, 1u);
    EXPECT_EQ(rec.nBorderColor, RED);   // nobody stands there: the capital's holder

    XChangeCapColorCmd missing(9, RED);
    missing.pGameData = &game.data;
    LogCapture log;
    missing.ApplyCommand(true);
    EXPECT_EQ(Asserted(log, "country"), 1);
    // Still the one entry from the first command: a missing country is not reported to the screen
    // even with show on.
    EXPECT_EQ(screen.lstUpdatedCountries.size(), 1u);
}

TEST(DiscloseCommand, UnveilsTheAllyAndTellsTheScreen)
{
    const struct {
        const char* name;
        COLOR ally;
        GAME_TYPE gameType;
        PLAYER_TYP playerType;
        GAME_PHASE phase;
        // Record 144 appears in each row. Record 10 comes before it when the ally is the enemy or
        // the game is a replay, and the sound needs both the disclosure phase and a human player.
        std::vector<int> kinds;
        bool sound;
    } rows[] = {
        {"own ally", GREEN, GT_SCENARIO, PT_HUMAN, GPH_DISCLOSE, {144}, true},
        {"the enemy's ally", RED, GT_SCENARIO, PT_HUMAN, GPH_DISCLOSE, {10, 144}, true},
        {"own ally in a replay", GREEN, GT_REPLAY, PT_HUMAN, GPH_DISCLOSE, {10, 144}, true},
        {"outside the disclosure phase", GREEN, GT_SCENARIO, PT_HUMAN, GPH_COMBAT, {144}, false},
        {"for a computer player", GREEN, GT_SCENARIO, PT_AI, GPH_DISCLOSE, {144}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CommandTestGame game;
        game.data.game_type = r.gameType;
        game.data.player->type = r.playerType;
        game.data.game_phase = r.phase;
        game.east->colSecretAlly = r.ally;
        RecordingScreen screen(&game.data);
        // The command's colour is GREEN in each row, while capital, border and records follow
        // colSecretAlly. In the enemy row they come out RED, so they cannot have been taken from
        // the command.
        XDiscloseCountryCmd cmd(2, GREEN);
        cmd.pGameData = &game.data;
        EXPECT_TRUE(cmd.ApplyCommand(true));
        EXPECT_EQ(game.east->bDisclosed, 1);
        EXPECT_EQ(game.east->bJustDisclosed, 1);
        EXPECT_EQ(game.east->colCapitalColor, r.ally);
        EXPECT_EQ(game.east->colBorder, r.ally);
        EXPECT_EQ(game.data.disclosed_this_turn, 1);
        EXPECT_EQ(screen.Kinds(), r.kinds);
        for (const korvane_test::ShownRecord& shown : screen.shown) {
            EXPECT_EQ(shown.executor, 13512u);
            EXPECT_EQ(shown.value, r.ally);
        }
        EXPECT_EQ(screen.sounds, r.sound ? std::vector<int>{593} : std::vector<int>{});
        ASSERT_EQ(screen.lstUpdatedCountries.size(), 1u);
        // The update type is 5 here, whereas a plain change of the capital's colour sends 0.
        EXPECT_EQ(screen.lstUpdatedCountries.front().nType, 5);
        EXPECT_EQ(screen.lstUpdatedCountries.front().nBorderColor, r.ally);
    }
}

TEST(DiscloseCommand, KeepsACapitalColourAlreadySetAndRefusesMissingCountries)
{
    CommandTestGame game;
    game.east->colSecretAlly = RED;
    // Differs from the secret ally on purpose, so overwriting it would be seen.
    game.east->colCapitalColor = GREEN;
    XDiscloseCountryCmd cmd(2, RED);
    cmd.pGameData = &game.data;
    EXPECT_TRUE(cmd.ApplyCommand(false));
    EXPECT_EQ(game.east->colCapitalColor, GREEN);

    const std::string before = game.ModelBytes();
    // Country 0 is refused without the log line or a failed check, while 9 and 300 produce both.
    for (unsigned cid : {0u, 9u, 300u}) {
        SCOPED_TRACE(cid);
        XDiscloseCountryCmd none(cid, GREEN);
        none.pGameData = &game.data;
        LogCapture log;
        EXPECT_FALSE(none.ApplyCommand(true));
        EXPECT_EQ(log.contains("Can't disclose country 0"), cid != 0);
        EXPECT_EQ(Asserted(log, "country"), cid != 0 ? 1 : 0);
    }
    EXPECT_EQ(game.ModelBytes(), before);
}

TEST(DiscloseCommand, TheGameDataShowsAHumanPlayersDisclosureOnly)
{
    for (PLAYER_TYP type : {PT_HUMAN, PT_AI}) {
        CommandTestGame game;
        game.data.player->type = type;
        game.east->colSecretAlly = GREEN;
        RecordingScreen screen(&game.data);
        // DiscloseCountry builds the command itself and adds it to the turn, so the test looks for
        // it in the history and does not own it.
        EXPECT_EQ(game.data.DiscloseCountry(2), 1);
        ASSERT_EQ(korvane_test::Commands(*game.data.turn_history).size(), 1u);
        EXPECT_EQ(korvane_test::Commands(*game.data.turn_history).back()->nType, CMD_DISCLOSE);
        EXPECT_EQ(game.east->bDisclosed, 1);
        // The computer player's disclosure changes the model and the history just the same; only
        // the drawing is left out.
        EXPECT_EQ(screen.Untouched(), type == PT_AI);
    }
}

// A set-up that placed nothing owns no unit: dropping it leaves the unit
// its id names, and the hex that unit stands on.
TEST(SetupUndo, DroppingASetupThatPlacedNothingLeavesTheUnitItsIdNames)
{
    const struct {
        const char* name;
        // A function per row builds a fresh command, which the test deletes itself because no
        // history ever receives it.
        XBasicCmd* (*make)();
        bool apply;
    } rows[] = {
        {"a purchase never applied", [] {
             auto* c = new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1);
             c->unit_id = 4200;
             return (XBasicCmd*)c;
         }, false},
        // The hex is taken: the purchase with that id places nothing.
        {"a purchase onto a taken hex", [] {
             auto* c = new XSetupCmd(U_TANK, 1, 2, 6, GPH_DEPLOYMENT, -1);
             c->unit_id = 4200;
             return (XBasicCmd*)c;
         }, true},
        {"a guerilla never applied",
         [] { return (XBasicCmd*)new XSetupGuerillaCmd(2, 4200, U_LBOT, 8, 4, -1); }, false},
        // Logged as a scenario error; nothing is placed.
        {"a scenario unit with the id of a unit there is",
         [] { return (XBasicCmd*)new XDumbSetupCmd(1, 4200, U_TANK, 2, 4, 0); }, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetupGame game;
        XUnit* existing = game.placeWithID(U_LBOT, 4200, 2, 6);
        const std::string before = game.ModelBytes();
        XBasicCmd* cmd = r.make();
        // Set for the rows that are not applied too, so the destructor has a game to reach and the
        // check on the surviving unit means something.
        cmd->pGameData = &game.data;
        if (r.apply) {
            LogCapture log;
            cmd->ApplyCommand(false);
        }
        EXPECT_EQ(game.ModelBytes(), before);
        delete cmd;
        // Compared by pointer, so a new unit under the same id would not pass for the old one.
        EXPECT_EQ(game.data.all_units->Find(4200), existing);
        EXPECT_EQ(game.at(2, 6), existing);
        EXPECT_EQ(game.ModelBytes(), before);
    }
}

// ---------------------------------------------------------------- undo and show

TEST(SetupUndo, ReplayingBeforeTheCursorRebuildsTheModel)
{
    SetupGame game;
    RecordingScreen screen(&game.data);
    korvane_test::TurnStart turnStart(game.data);
    // Saved before the first order, since this is the state each undo goes back to.
    turnStart.save();
    XHistory& turn = *game.data.turn_history;
    game.Add(new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1), true);
    game.Add(new XSetupCmd(U_FIGHTER, 1, 2, 4, GPH_DEPLOYMENT, -1), true);
    const std::string afterTwo = game.ModelBytes();
    game.Add(new XSetupGuerillaCmd(2, 0, U_LBOT, 8, 4, -1), true);

    // Undo the guerilla: back to the start of the turn, then replay.
    turn.Back();
    // An undo does not reverse a command. The model returns to the start of the turn, and the
    // commands before the cursor run again. Without the restore they would be applied on top of
    // their own results.
    ASSERT_TRUE(turnStart.restore());
    ASSERT_TRUE(turn.RedoTillNext(false));
    EXPECT_EQ(game.ModelBytes(), afterTwo);
    EXPECT_EQ(game.at(8, 4), nullptr);

    // Undo the plane as well: its strip is free again after the rebuild.
    turn.Back();
    ASSERT_TRUE(turnStart.restore());
    ASSERT_TRUE(turn.RedoTillNext(false));
    const XCountry* west = game.data.GetCountry(1);    // rebuilt by the restore
    EXPECT_EQ(west->capital.bStrip[0], 0);
    // Only the tank is replayed: 20 - 2 = 18, so the fighter's 3 are back in the bank.
    EXPECT_EQ(west->nBank, 18);

    // A new order drops the undone ones; the units of the model stay.
    game.Add(new XSetupCmd(U_LBOT, 1, 4, 4, GPH_DEPLOYMENT, -1), true);
    // The tank and the new LBOT. The undone plane and guerilla were still in the history until
    // this order replaced them.
    EXPECT_EQ(korvane_test::Commands(turn).size(), 2u);
    EXPECT_NE(game.at(2, 4), nullptr);
    EXPECT_NE(game.at(4, 4), nullptr);
    EXPECT_EQ(game.data.all_units->GetCount(), 2);
}

TEST(SetupShow, ChangesTheModelAlikeWithAndWithoutShow)
{
    // The order matters for the transport on (4, 6), which must be there before the LBOT that
    // boards it. The secret ally is set in advance because the disclosure at the end takes its
    // colour from it.
    ExpectShowChangesNothingInTheModel([] {
        return std::vector<XBasicCmd*>{
            new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1),
            new XSetupCmd(U_FIGHTER, 1, 2, 4, GPH_DEPLOYMENT, -1),
            new XSetupGuerillaCmd(2, 0, U_LBOT, 8, 4, -1),
            new XSetupGuerillaCmd(2, 0, U_FIGHTER, 8, 6, -1),
            new XDumbSetupCmd(1, 0, U_LTRANSP, 4, 6, 0),
            new XDumbSetupCmd(1, 0, U_LBOT, 4, 6, 0),
            new XDumbSetupCmd(1, 0, U_FIGHTER, 2, 2, 2),
            new XMoneyCmd(2, MT_BANK, 7),
            new XChangeCapColorCmd(2, RED),
            new XDiscloseCountryCmd(2, GREEN),
        };
    }, [](SetupGame& game) { game.east->colSecretAlly = GREEN; });
}
