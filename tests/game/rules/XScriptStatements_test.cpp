// What the statements of a script do to a game side: the history records of
// the opening, the countries, the scenario's settings and the players; and
// that every shipped scenario builds both sides with its units in place.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "game/rules/XBasicCmd.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XMission.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "support/HistoryAccess.h"
#include "support/HistoryTestRecords.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// One history record as the commands store it.
std::string Record(int type, std::initializer_list<int> fields)
{
    // Builds the text that storedHistory gives for a record, so expected histories can be joined
    // with + in the order of the statements; an empty string stands for no record.
    return korvane_test::record(type, korvane_test::ints(fields));
}

// A 16 x 24 map of country 5, with countries 1..12 in the list.
class StatementTest : public ::testing::Test {
protected:
    StatementTest() : m_game(MakeMap())
    {
        // The remainder spreads the countries over three economy types: 1, 2, 0, 1 and so on. The
        // flags and the capital colour start at values that a set-up has to change, so a forgotten
        // reset shows.
        for (int id = 1; id <= 12; ++id) {
            auto* c = new XCountry();
            c->nEconType = ECON_TYPE(id % 3);
            c->bDisabled = 1;
            c->bDisclosed = 1;
            c->colCapitalColor = RED;
            m_game.data.country_list->SetCountry(id, c);
        }
    }

    // Static, because the constructor calls it while the members are still being built and other
    // tests make games of their own from it.
    static korvane_test::TinyMap MakeMap()
    {
        korvane_test::TinyMap map;
        map.width = 16;
        map.height = 24;
        // The same country on each hex, so the records of UNIT statements, which name no country,
        // can all be expected to begin with 5.
        map.territory = [](int, int) { return 5; };
        return map;
    }

    // Parses text as a whole script for this side; the records it appended
    // stand in the turn history.
    bool Parse(const std::string& text)
    {
        const std::string path = m_dir.file("test.scn");
        korvane_test::writeFile(path, text);
        // EXPECT and not ASSERT, since googletest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(m_parser.OpenScript(path.c_str()));
        // Has to come before Parse: without game data the statements are checked but act on
        // nothing.
        m_parser.SetGameData(&m_game.data, m_game.data.country_list);
        return m_parser.Parse();
    }

    std::string Opening() { return korvane_test::storedHistory(*m_game.data.turn_history); }
    // Dereferences the list entry, so the id must be one of the 1 to 12 that the constructor
    // filled.
    XCountry& Country(int id) { return *(*m_game.data.country_list)[id]; }

    PrefsTestEnv m_prefs;
    TempDir m_dir;
    UnitTestGame m_game;
    // Declared last and so destroyed first, while the game data it was given pointers to still
    // exists.
    XScriptParser m_parser;
};

} // namespace

TEST_F(StatementTest, UnitStatementsAppendScenarioSetUps)
{
    const int dumb = CMD_DUMB_SETUP;
    // A unit placed on a hex is recorded with its id in the second field, strip -1 and a final 0.
    // One placed on a strip has 0 in the second field, then the strip, and its id last: 4101 on
    // strip 1 gives {5, 0, U_FIGHTER, 10, 20, 1, 4101}. A fighter without a strip, or a unit with
    // only one coordinate, leaves no record.
    const struct {
        const char* line;
        std::string records;
        const char* report;     // null: none
    } cases[] = {
        {"UNIT, 4100, TANK, HUMANS, 10, 20", Record(dumb, {5, 4100, 2, 10, 20, -1, 0}), nullptr},
        {"UNIT, 4100, TANK, ALIENS, 10, 20", Record(dumb, {5, 4100, 2, 10, 20, -1, 0}),
         "0 && \"Unit ID does not correspond to the color\""},
        {"UNIT, 12, lbota, ALIENS, 0, 0", Record(dumb, {5, 12, U_LBOT_A, 0, 0, -1, 0}), nullptr},
        {"UNIT, 4101, AIR, HUMANS, 10, 20", "", nullptr},
        {"UNIT, 4101, AIR, HUMANS, 10, 20, 1", Record(dumb, {5, 0, U_FIGHTER, 10, 20, 1, 4101}),
         nullptr},
        {"UNIT, 4102, TANK, HUMANS, 4, 6, 2",
         Record(dumb, {5, 4102, 2, 4, 6, -1, 0}) + Record(dumb, {5, 0, 2, 4, 6, 2, 4102}),
         "unit_cmd.u_type == U_FIGHTER || unit_cmd.u_type == U_FIGHTER_A"},
        {"UNIT, 4100, TANK, HUMANS, 10", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A game per row, because records pile up in the turn history and would mix with those of
        // the rows before.
        UnitTestGame game(MakeMap());
        XScriptParser parser;
        const std::string path = m_dir.file("unit.scn");
        korvane_test::writeFile(path, std::string(c.line) + "\n");
        ASSERT_TRUE(parser.OpenScript(path.c_str()));
        parser.SetGameData(&game.data, game.data.country_list);
        AssertCapture asserts;
        // Holds for the reported rows too: a unit whose race does not fit its id is reported but
        // still set up, and a tank on a strip leaves both kinds of record.
        EXPECT_TRUE(parser.Parse());
        EXPECT_EQ(korvane_test::storedHistory(*game.data.turn_history), c.records);
        if (c.report)
            EXPECT_EQ(asserts.count(c.report), 1);
        else
            EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    }
}

TEST_F(StatementTest, OpeningRecordsOfMoneyCapitalsMovesFireAndUnloads)
{
    // The statements run in line order, and the records must follow it. The shooter 13256 is above
    // the unit ids, which end at 8191; FIRE takes it because capitals can fire as well.
    ASSERT_TRUE(Parse("MONEY, 3, BANK, 250\n"
                      "CAPITALCTRL, 3, GREEN\n"
                      "CAPITALCTRL, 4, NONE\n"
                      "MOVE, 4100, 10, 20, 12, 22\n"
                      "FIRE, 4100, 7\n"
                      "FIRE, 13256, 4100\n"
                      "UNLOAD, 4104, 4100, 12, 22\n"
                      "MONEY, 9, DEFEAT\n"));
    EXPECT_EQ(Opening(), Record(CMD_MONEY, {3, MT_BANK, 250}) +
                             Record(CMD_CHANGE_CAP_COLOR, {3, GREEN}) +
                             Record(CMD_CHANGE_CAP_COLOR, {4, NONE}) +
                             Record(CMD_MOVE, {4100, 10, 20, 12, 22, 0, 0}) +
                             Record(CMD_FIRE, {4100, 7}) + Record(CMD_FIRE, {13256, 4100}) +
                             Record(CMD_UNLOAD, {4104, 4100, 12, 22}));
    // MONEY without its value sets the current country and appends nothing.
    EXPECT_EQ(m_parser.GetCurrentCountryID(), 9);
}

TEST_F(StatementTest, CountryStatusesSetAlliesAndAppendTheirRecords)
{
    // An open ally gets a disclosure record and a money record. A secret ally changes only the
    // country itself. A defeated one keeps its ally's colour, while the other colour becomes the
    // attacker and takes the capital by record.
    const struct {
        const char* status;
        COLOR ally;
        COLOR attackedBy;
        std::string records;
    } cases[] = {
        {"NEUTRAL", NONE, NONE, ""},
        {"ALLY OF GREENS", GREEN, NONE,
         Record(CMD_DISCLOSE, {12, GREEN}) + Record(CMD_MONEY, {12, MT_DISCLOSURE, 0})},
        {"ALLY OF REDS", RED, NONE,
         Record(CMD_DISCLOSE, {12, RED}) + Record(CMD_MONEY, {12, MT_DISCLOSURE, 0})},
        {"SECRET ALLY OF GREENS", GREEN, NONE, ""},
        {"SECRET ALLY OF REDS", RED, NONE, ""},
        {"DEFEATED ALLY OF GREENS", GREEN, RED,
         Record(CMD_CHANGE_CAP_COLOR, {12, RED}) + Record(CMD_MONEY, {12, MT_DEFEAT, 0})},
        {"DEFEATED ALLY OF REDS", RED, GREEN,
         Record(CMD_CHANGE_CAP_COLOR, {12, GREEN}) + Record(CMD_MONEY, {12, MT_DEFEAT, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        UnitTestGame game(MakeMap());
        // The pointer is kept so that the country can be read after Parse. It starts as a
        // disabled, disclosed ally of RED, which makes even NEUTRAL show a change.
        auto* country = new XCountry();
        country->colSecretAlly = RED;
        country->bDisabled = 1;
        country->bDisclosed = 1;
        country->colCapitalColor = RED;
        game.data.country_list->SetCountry(12, country);
        XScriptParser parser;
        const std::string path = m_dir.file("country.scn");
        korvane_test::writeFile(path, std::string("COUNTRY, 12, ") + c.status + "\n");
        ASSERT_TRUE(parser.OpenScript(path.c_str()));
        parser.SetGameData(&game.data, game.data.country_list);
        ASSERT_TRUE(parser.Parse());
        EXPECT_EQ(korvane_test::storedHistory(*game.data.turn_history), c.records);
        EXPECT_EQ(country->colSecretAlly, c.ally);
        EXPECT_EQ(country->colAttackedBy, c.attackedBy);
        EXPECT_EQ(country->bDisabled, 0);
        // Stays 0 for open allies too, as does the capital colour NONE for defeated ones: Parse
        // only appends the records and does not carry them out on the country.
        EXPECT_EQ(country->bDisclosed, 0);
        EXPECT_EQ(country->colCapitalColor, NONE);
        EXPECT_EQ(parser.GetCurrentCountryID(), 12);
    }
}

TEST_F(StatementTest, MissingCountriesAreReportedAndChangeNothing)
{
    AssertCapture asserts;
    // Countries 40 and 41 are within the 1 to 254 that a script may name, but the fixture's list
    // ends at 12, so the lines parse and each is reported once.
    ASSERT_TRUE(Parse("COUNTRY, 40, ALLY OF REDS\nMONEY, 41, BANK, 5\n"));
    EXPECT_EQ(asserts.count("selected_country"), 2);
    // The money record still goes in: the command checks its country itself.
    EXPECT_EQ(Opening(), Record(CMD_MONEY, {41, MT_BANK, 5}));
}

TEST_F(StatementTest, BadValuesFailTheirLineWithItsNumber)
{
    // Several rows sit just past a limit: id 8192, country 255, strip 4, and x 16 on a map 16
    // wide. The hexes (11, 20) and (10, 21) are within the size of the map and are still refused;
    // those accepted in these tests have even numbers in both places.
    const struct {
        const char* line;
        // A bad hex is blamed on its second coordinate, even if the first is the one out of range:
        // x is argument 4 of UNIT and y is 5, so the answer is 5.
        int badArgument;
        const char* why;
    } cases[] = {
        {"UNIT, 8192, TANK, HUMANS, 10, 20", 1, "Unit id 8192 is beyond 8191"},
        {"UNIT, 4100, TANK, HUMANS, 11, 20", 5, "Hex (11, 20) is not on the map"},
        {"UNIT, 4100, TANK, HUMANS, 100, 100", 5, "Hex (100, 100) is not on the map"},
        {"UNIT, 4100, AIR, HUMANS, 10, 20, 4", 6, "Strip 4 is beyond 3"},
        {"COUNTRY, 255, NEUTRAL", 1, "Country 255 is beyond 1..254"},
        {"COUNTRY, 0, NEUTRAL", 1, "Country 0 is beyond 1..254"},
        {"MONEY, 300, BANK, 5", 1, "Country 300 is beyond 1..254"},
        {"CAPITALCTRL, 0, RED", 1, "Country 0 is beyond 1..254"},
        {"MOVE, 9000, 10, 20, 12, 22", 1, "Unit id 9000 is beyond 8191"},
        {"MOVE, 4100, 10, 21, 12, 22", 3, "Hex (10, 21) is not on the map"},
        {"MOVE, 4100, 10, 20, 12, 99", 5, "Hex (12, 99) is not on the map"},
        {"FIRE, 4100, 13257", 2, "Id 13257 is neither a unit nor a capital"},
        {"UNLOAD, 4104, 99999, 12, 22", 2, "Unit id 99999 is beyond 8191"},
        {"UNLOAD, 4104, 4100, 16, 22", 4, "Hex (16, 22) is not on the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        UnitTestGame game(MakeMap());
        XScriptParser parser;
        const std::string path = m_dir.file("bad.scn");
        korvane_test::writeFile(path, std::string("MONEY, 1, BANK, 1\n") + c.line + "\n");
        ASSERT_TRUE(parser.OpenScript(path.c_str()));
        parser.SetGameData(&game.data, game.data.country_list);
        LogCapture log;
        EXPECT_FALSE(parser.Parse());
        EXPECT_EQ(parser.GetErrorLine(), 2);
        EXPECT_EQ(parser.GetBadArgument(), c.badArgument);
        EXPECT_EQ(log.count(std::string("SCRIPT: ") + c.why + " in line 2"), 1);
        // Nothing reaches the game side from a script that does not parse.
        EXPECT_TRUE(korvane_test::Commands(*game.data.turn_history).empty());
    }
}

TEST_F(StatementTest, StatementsWithoutGameDataActOnNothing)
{
    const std::string path = m_dir.file("alone.scn");
    korvane_test::writeFile(path, "UNIT, 4100, TANK, HUMANS, 10, 20, 1\n"
                                  "COUNTRY, 3, ALLY OF REDS\nMONEY, 3, BANK, 2\n"
                                  "DISCLOSURE, FIRST, 3, OBLIGATORY\n"
                                  "CAMERA, 1 0 0 0 0 1 0 0 0 0 1 0 10 450 -20 1, 0.5\n");
    // SetGameData is left out on purpose; each statement below would otherwise reach for a
    // history, a country list or a scenario.
    XScriptParser parser;
    ASSERT_TRUE(parser.OpenScript(path.c_str()));
    AssertCapture asserts;
    EXPECT_TRUE(parser.Parse());
    // Only the fighter check of the strip on a tank.
    EXPECT_EQ(asserts.lines.size(), 1u);
    // The current country belongs to the parser, so it is followed even without game data.
    EXPECT_EQ(parser.GetCurrentCountryID(), 3);
}

TEST_F(StatementTest, DisclosureRulesAndTheStartCamera)
{
    XScenario& scenario = *m_game.data.scenario;
    ASSERT_TRUE(Parse("DISCLOSURE, FIRST, 3, FREE\n"
                      "DISCLOSURE, FURTHER, 4, OBLIGATORY\n"
                      "CAMERA, 1 0 0 0 0 1 0 0 0 0 1 0 10 450 -20 1, 0.5\n"));
    EXPECT_EQ(scenario.nFirstDisclosures, 3);
    // The obligatory flag belongs to the first disclosures alone: the OBLIGATORY on the FURTHER
    // line must not set it.
    EXPECT_FALSE(scenario.bFirstDisclosureObligatory);
    EXPECT_EQ(scenario.nFurtherDisclosures, 4);
    // The sixteen numbers of the first argument fill places 0 to 15, and the second argument
    // follows in place 16.
    const float expected[17] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 450, -20, 1, 0.5f};
    for (int i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ(m_game.data.camera[i], expected[i]) << i;

    // A second script on the same game replaces only what it names, so the further disclosures
    // keep their 4.
    ASSERT_TRUE(Parse("DISCLOSURE, FIRST, 1, OBLIGATORY\n"));
    EXPECT_TRUE(scenario.bFirstDisclosureObligatory);
    EXPECT_EQ(scenario.nFirstDisclosures, 1);
    EXPECT_EQ(scenario.nFurtherDisclosures, 4);
}

TEST_F(StatementTest, SaveStatementMarksTheScenarioAsACampaignStep)
{
    const std::string path = m_dir.file("step.scn");
    korvane_test::writeFile(path, "TYPE, SCENARIO\nSAVE, 2, COUNTRY LIST, \"war.st\"\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    XScenario& scenario = *m_game.data.scenario;
    // Without a scenario the call only answers the question. The next check shows that it marked
    // nothing, although the fixture's scenario exists.
    EXPECT_EQ(m_parser.IsNeedSaveCL(nullptr), 1);
    EXPECT_FALSE(scenario.IsCampaign());
    EXPECT_EQ(m_parser.IsNeedSaveCL(&scenario), 1);
    EXPECT_TRUE(scenario.IsCampaign());
    // Only COUNTRY LIST sets this; the STATUS script below makes a campaign step as well but
    // leaves it false.
    EXPECT_TRUE(scenario.IsSaveCountryList());
    EXPECT_STREQ(scenario.GetStateFileName(), "war.st");
    EXPECT_EQ(scenario.GetStep(), 2);

    // A new side, so that the marks made by the first script cannot pass for those of the second.
    XGameData other;
    korvane_test::writeFile(path, "SAVE, 3, STATUS, \"b.st\"\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    EXPECT_EQ(m_parser.IsNeedSaveCL(other.scenario), 1);
    EXPECT_TRUE(other.scenario->IsCampaign());
    EXPECT_FALSE(other.scenario->IsSaveCountryList());
    EXPECT_EQ(other.scenario->GetStep(), 3);
}

TEST_F(StatementTest, ScenarioCountriesTakePartOnlyWhenNamed)
{
    const std::string path = m_dir.file("countries.scn");
    // The status of country 4 is not valid, so its line is logged and the country stays out like
    // one that was not named.
    korvane_test::writeFile(path, "TYPE, SCENARIO\n"
                                  "COUNTRY, 2, ALLY OF GREENS\n"
                                  "COUNTRY, 3, SECRET ALLY OF REDS\n"
                                  "COUNTRY, 4, bad\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    // Gives country 1 money, an ally and an attacker, none of them from the script, to show that
    // the set-up clears countries it does not let in.
    Country(1).nBank = 70;
    Country(1).colSecretAlly = GREEN;
    Country(1).colAttackedBy = RED;
    LogCapture log;
    m_parser.SetupScenarioCountries(m_game.data.country_list);
    EXPECT_EQ(log.count("Error parsing COUNTRY command in the script !!!"), 1);
    for (int id = 1; id <= 12; ++id) {
        SCOPED_TRACE(id);
        const XCountry& c = Country(id);
        EXPECT_EQ(c.bDisabled, id == 2 || id == 3 ? 0 : 1);
        EXPECT_EQ(c.bDisclosed, 0);
        EXPECT_EQ(c.nBank, 0);
        EXPECT_EQ(c.colAttackedBy, NONE);
        EXPECT_EQ(c.colSecretAlly, id == 2 ? GREEN : id == 3 ? RED : NONE);
        // The amounts are filled from the row of the country's economy type, for countries that
        // stay out as well.
        EXPECT_EQ(c.am.amResources, XCountry::Money[c.nEconType][MT_RESOURCES]);
        EXPECT_EQ(c.am.amDisclosure, XCountry::Money[c.nEconType][MT_DISCLOSURE]);
        EXPECT_EQ(c.am.amGuerilla, XCountry::Money[c.nEconType][MT_GUERILLA]);
    }

    // Without COUNTRY statements every country stays out.
    korvane_test::writeFile(path, "TYPE, SCENARIO\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    // Countries 2 and 3 are still in from the first run, so this also shows that a new set-up puts
    // them out again.
    m_parser.SetupScenarioCountries(m_game.data.country_list);
    for (int id = 1; id <= 12; ++id)
        EXPECT_EQ(Country(id).bDisabled, 1) << id;

    AssertCapture asserts;
    // A missing list is reported and the call returns without touching a country.
    m_parser.SetupScenarioCountries(nullptr);
    EXPECT_EQ(asserts.count("cl (script_parser"), 1);
}

TEST_F(StatementTest, DeathmatchDrawsHiddenAlliesForBothSides)
{
    // 7 low, 6 medium and 3 high countries.
    XCountryList list;
    for (int id = 1; id <= 16; ++id) {
        auto* c = new XCountry();
        c->nEconType = id <= 7 ? ET_LOW : id <= 13 ? ET_MEDIUM : ET_HIGH;
        c->bDisabled = 1;
        list.SetCountry(id, c);
    }
    // Each comparison adds 1 when the country has both the colour and the type, otherwise 0.
    const auto allies = [&list](COLOR colour, ECON_TYPE type) {
        int n = 0;
        for (int id = 1; id <= 16; ++id)
            n += list[id]->colSecretAlly == colour && list[id]->nEconType == type;
        return n;
    };
    const std::string path = m_dir.file("dm.scn");
    korvane_test::writeFile(path, "TYPE, DEATHMATCH\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    // The seed makes the draw the same on each run. The checks ask only how many countries of a
    // type were drawn, not which ones.
    std::srand(7);
    m_parser.SetupScenarioCountries(&list);
    // Without a SECRETALLY line each side gets 2 low, 2 medium and 1 high country. Together that
    // takes 4 of 7, 4 of 6 and 2 of 3, so no type runs out.
    for (COLOR colour : {RED, GREEN}) {
        EXPECT_EQ(allies(colour, ET_LOW), 2);
        EXPECT_EQ(allies(colour, ET_MEDIUM), 2);
        EXPECT_EQ(allies(colour, ET_HIGH), 1);
    }
    // In a deathmatch all countries take part, drawn or not, unlike in a scenario, where they must
    // be named.
    for (int id = 1; id <= 16; ++id)
        EXPECT_EQ(list[id]->bDisabled, 0) << id;

    // A count beyond the countries there are: every low country is drawn,
    // and the picks that find none are reported, not repeated for ever.
    korvane_test::writeFile(path, "TYPE, DEATHMATCH\nSECRETALLY, 2000000000, 0, 1\n");
    XScriptParser greedy;
    ASSERT_TRUE(greedy.OpenScript(path.c_str()));
    AssertCapture asserts;
    std::srand(7);
    greedy.SetupDeathmatchCountries(&list);
    // Only the sum is certain, since seven countries cannot be shared evenly between two sides.
    // The zero for medium on the next line shows that the allies of the first draw were cleared.
    EXPECT_EQ(allies(RED, ET_LOW) + allies(GREEN, ET_LOW), 7);
    EXPECT_EQ(allies(RED, ET_MEDIUM) + allies(GREEN, ET_MEDIUM), 0);
    EXPECT_EQ(allies(RED, ET_HIGH), 1);
    EXPECT_EQ(allies(GREEN, ET_HIGH), 1);
    // Seven reports for a wish of two billion per side: the number of picks that may fail is
    // bounded.
    EXPECT_EQ(asserts.count("tc (script_parser"), 7);
}

TEST_F(StatementTest, PlayersAndVictoryConditionsOfBothSides)
{
    const std::string path = m_dir.file("players.scn");
    korvane_test::writeFile(path, "VICTORY, 1, COUNTRY, SPECIFIC, 7, 2\n"
                                  "VICTORY, 2, UNIT, PERCENTAGE, 60, 5\n");
    ASSERT_TRUE(m_parser.OpenScript(path.c_str()));
    XGameData side;
    AssertCapture asserts;
    // The second argument picks the side that becomes player; the other one becomes opponent. The
    // type given last applies to player only when the script has no PLAYER line for it.
    m_parser.GetPlayersAndVictoryInfo(side.scenario, 0, PT_HUMAN);
    // Each side's conditions treat every VICTORY line again.
    EXPECT_EQ(asserts.count("player[nPlayer]->nVictoryType == 0"), 2);
    // No PLAYER lines: side 0 is the RED aliens, the other side the other player type.
    EXPECT_EQ(side.player->race, ALIENS);
    EXPECT_EQ(side.player->color, RED);
    EXPECT_EQ(side.player->GetType(), PT_HUMAN);
    EXPECT_EQ(side.opponent->race, HUMANS);
    EXPECT_EQ(side.opponent->color, GREEN);
    EXPECT_EQ(side.opponent->GetType(), PT_AI);
    EXPECT_STREQ(side.opponent->name, "AI");
    // VICTORY numbers players from 1, so its player 1 is side 0: the list lands on player and the
    // percentage on opponent.
    EXPECT_EQ(side.player->victory_list, myList<int>{7});
    EXPECT_EQ(side.player->first_victory_turn, 2);
    EXPECT_EQ(side.opponent->percentage, 60);
    // UNIT in the second VICTORY line gives the type 1.
    EXPECT_EQ(side.opponent->nVictoryType, 1);

    korvane_test::writeFile(path, "PLAYER, 1, PLAYER, HUMANS, DISCLOSE\n"
                                  "PLAYER, 2, AI, ALIENS, WAIT FOR TURN\n");
    XScriptParser scripted;
    ASSERT_TRUE(scripted.OpenScript(path.c_str()));
    XGameData second;
    // PT_HUMAN is passed here too, but side 1 is the script's player 2, an AI, and the script wins
    // over the argument.
    scripted.GetPlayersAndVictoryInfo(second.scenario, 1, PT_HUMAN);
    EXPECT_EQ(second.player->race, ALIENS);
    EXPECT_EQ(second.player->GetType(), PT_AI);
    EXPECT_STREQ(second.player->name, "AI");
    EXPECT_EQ(second.opponent->color, GREEN);
    EXPECT_EQ(second.opponent->GetType(), PT_HUMAN);
}

// ---------------------------------------------------------------------------
// The shipped scripts

namespace {

// What a UNIT line says about its unit, kept apart from the parser's own types so that the two can
// be compared.
struct ScriptUnit {
    unsigned id;
    int x;
    int y;
};

// The UNIT lines of a script that apply at the level (1 easy, 4 hard).
std::vector<ScriptUnit> UnitsAt(const std::string& path, int level)
{
    // Reads the lines without the parser, as a second opinion. Group 1 is the level tag, 2 to 4
    // its letters, 5 the id, 6 and 7 the hex; type and race are skipped. The start is anchored, so
    // a UNIT inside a comment does not match. Static, since building the expression is costly and
    // the function runs for each script and level.
    static const std::regex unitLine(
        R"(^\s*(\[(.)(.)(.)\])?\s*UNIT\s*,\s*(\d+)\s*,[^,]*,[^,]*,\s*(\d+)\s*,\s*(\d+))");
    std::vector<ScriptUnit> units;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, unitLine))
            continue;
        if (m[1].matched) {
            // The same bits as the parser's level. "[E-H]" gives 1 | 4 = 5: at level 2 nothing is
            // shared and the line is dropped, at level 4 it stays. A tag without a known letter
            // gives 0 and applies at each level.
            const int mask = (m[2] == "E" ? 1 : 0) | (m[3] == "M" ? 2 : 0) | (m[4] == "H" ? 4 : 0);
            if (mask != 0 && (mask & level) == 0)
                continue;
        }
        units.push_back({static_cast<unsigned>(std::stoul(m[5])), std::stoi(m[6]),
                         std::stoi(m[7])});
    }
    return units;
}

// Builds both sides of a script the way the menus do: the countries from the
// map, set up by the script, then one side per player.
void CheckBothSides(const std::string& script, GAME_TYPE type, int level)
{
    SCOPED_TRACE(script + " at level " + std::to_string(level));
    // Reports and errors alike (one capture: captures do not nest).
    LogCapture errors("ERROR");
    XScriptParser parser;
    ASSERT_TRUE(parser.OpenScript(script.c_str()));
    XCountryList countries;
    // The countries have to be loaded from the map first, because the script's set-up only changes
    // countries already in the list.
    ASSERT_TRUE(countries.RestoreFromMap(parser.GetMapInfo()));
    std::srand(11);
    parser.SetupScenarioCountries(&countries);
    // A copy of the name, because the sides are given a pointer to characters they could write to
    // and script is const.
    std::string path = script;
    XGameData side0(0, path.data(), type, 0, PT_HUMAN, &countries, true, false);
    // Both sides start from the same list, which the script has set up once; a draw per side could
    // give them different secret allies.
    XGameData side1(1, path.data(), type, 0, PT_AI, &countries, true, false);
    const std::vector<ScriptUnit> units = UnitsAt(script, level);
    for (XGameData* side : {&side0, &side1}) {
        ASSERT_TRUE(side->IsValid());
        // Each side knows the units of both players, so both are compared with the full list. The
        // count also catches units that the script does not have.
        EXPECT_EQ(side->all_units->GetCount(), static_cast<int>(units.size()));
        for (const ScriptUnit& u : units) {
            const XUnit* unit = side->GetUnit(u.id);
            // The pointer is tested first, so a unit that is missing fails with its id in the
            // message instead of crashing the test.
            EXPECT_TRUE(unit && unit->GetPos().x == u.x && unit->GetPos().y == u.y)
                << "unit " << u.id << " is not on (" << u.x << ", " << u.y << ")";
        }
    }
    // Country names come from the text tables, which no test loads.
    for (const std::string& line : errors.lines)
        EXPECT_NE(line.find("key not found"), std::string::npos) << line;
}

} // namespace

TEST(ScriptSampleGames, ShippedScenariosAndCampaignStepsBuildBothSides)
{
    PrefsTestEnv prefs;
    // The script names are relative to the resources folder, so the working directory has to
    // change before the mission and the maps are opened.
    korvane_test::ScopedChdir cd(korvane_test::resourcesDir());
    std::vector<std::pair<std::string, GAME_TYPE>> scripts = {
        {"scenarios/western_front.scn", GT_SCENARIO},
        {"scenarios/train/miravel_drill.scn", GT_TRAINING},
        {"scenarios/net/orvanth_open.scn", GT_DEATHMATCH},
        {"scenarios/net/kaldris_war.scn", GT_DEATHMATCH},
    };
    XMission mission;
    ASSERT_TRUE(mission.Load("./scenarios/campaign/twin_worlds.msn"));
    // A mission without steps would add no scripts to the list, and the campaign would pass
    // unchecked.
    ASSERT_GT(mission.GetStepCount(), 0);
    // The mission gives bare file names; the campaign folder has to be put in front of them.
    for (int step = 0; step < mission.GetStepCount(); ++step)
        scripts.push_back({std::string("scenarios/campaign/") +
                               mission.GetNameForScenarioNumber(step),
                           GT_CAMPAIGN});
    for (int setting : {1, 2, 3}) {
        // Written before the scripts are checked, as each parser takes its level from this
        // setting. UnitsAt gets the level as a bit, so setting 3 is passed on as 4.
        enVuzazuProfile::WriteInt("misc", "AILevel", setting);
        for (const auto& s : scripts)
            CheckBothSides(s.first, s.second, setting == 3 ? 4 : setting);
    }
}
