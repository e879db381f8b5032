/*
 * Pins down how XScriptParser reads a scenario script: which lines it accepts, which error it
 * answers and what its queries return. A test writes a script into a temporary folder, opens it,
 * then runs Parse over the statements or asks queries, which work on the opened lines without a
 * Parse before them. The error getters are read after a failed Parse, while reports are counted in
 * a log or assert capture that must be alive when the call under test runs. The last tests check
 * XStringStorage and some rows of the language tables without opening a script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "include/XSecureFile.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Googletest builds a new fixture for each TEST_F, so preferences and folder are set up anew and
// no script file is carried from one test to the next.
class ScriptParserTest : public ::testing::Test {
protected:
    // Writes text as a script file and opens it with the parser.
    bool open(XScriptParser& parser, const std::string& text, const char* name = "test.scn")
    {
        // With the default name a second call in the same test writes to the same path, so a test
        // finishes with one parser before it opens the next.
        const std::string path = m_dir.file(name);
        korvane_test::writeFile(path, text);
        return parser.OpenScript(path.c_str());
    }

    PrefsTestEnv m_prefs;
    TempDir m_dir;
};

// One script and the outcome Parse must give. A failing row is either a numbered error or, with
// errorKind 0, a bad argument; the last three fields mean nothing when ok is true.
struct ParseCase {
    const char* what;
    std::string script;
    bool ok;
    // In these rows 1 goes with an unknown keyword or tag and 3 with too many arguments; 0 in a
    // failing row means that badArgument tells the fault instead.
    int errorKind;
    // Counted from 1. Empty lines and lines of spaces are left out of the count, comment lines are
    // not.
    int line;
    // Counted from 1, starting after the keyword; compared only when errorKind is 0.
    int badArgument;
};

} // namespace

TEST_F(ScriptParserTest, ParseAnswersLineResultsErrorKindsAndLineNumbers)
{
    // One character more than the parser's limit, taken from its constant so that the row still
    // tests the edge if the limit changes.
    const std::string longPicture(XScriptParser::MAX_PICTURE_NAME + 1, 'p');
    const std::string longNumber(XScriptParser::MAX_NUMBER_ARGUMENT + 1, '1');
    const std::string longKeyword(200, 'K');
    // The sixteen numbers are divided by spaces and so form a single argument, with 0.5 as the
    // second. That is why the row with only fifteen numbers blames argument 1.
    const std::string camera = "CAMERA, 1 0 0 0 0 1 0 0 0 0 1 0 10 450 -20 1, 0.5";
    const ParseCase cases[] = {
        {"whole statements", "TYPE, SCENARIO\nMAP, \"miravel.map\"\nTITLE, \"A\"\n", true, 0, 0, 0},
        {"blank lines are not counted", "TITLE, \"A\"\n\n  \nFOO, 1\n", false, 1, 2, 0},
        {"comment lines are counted", "; note\n   ; more\nFOO, 1\n", false, 1, 3, 0},
        {"too many arguments", "MOVE, 1, 2, 3, 4, 5, 6\n", false, 3, 1, 0},
        {"fewer arguments", "MOVE, 1, 2, 3, 4\n", true, 0, 0, 0},
        {"named values compare exactly", "PLAYER, 1, ai, HUMANS, COMBAT\n", false, 0, 1, 2},
        {"spaces around named values", "PLAYER, 1,  AI , HUMANS  , WAIT FOR TURN\n", true, 0, 0, 0},
        {"negative number", "STAGES, -1\n", false, 0, 1, 1},
        {"number beyond int", "DIFFICULTY, 99999999999\n", false, 0, 1, 1},
        {"no number", "DIFFICULTY, x\n", false, 0, 1, 1},
        {"empty argument", "TITLE,\n", false, 0, 1, 1},
        {"argument of spaces", "SCORE, 10,   , 3\n", false, 0, 1, 2},
        {"a tab is no blank line", "TITLE, \"A\"\n\t\n", false, 1, 2, 0},
        {"bracket group in a text is a tag", "TITLE, \"a [abc] b\"\n", false, 1, 1, 0},
        {"unit type in any case", "UNIT, 4100, tank, HUMANS, 10, 20\n", true, 0, 0, 0},
        {"trailing space after a unit type", "UNIT, 4100, TANK , HUMANS\n", false, 0, 1, 2},
        {"unquoted text", "TITLE, plain\n", false, 0, 1, 1},
        {"text after its quote", "TITLE, \"a\" b\n", false, 0, 1, 1},
        {"line for another level", "[--H]DIFFICULTY, -1\n", true, 0, 0, 0},
        {"unknown keyword at any level", "[--H]FOO, 1\n", false, 1, 1, 0},
        {"statement without arguments", "DIFFICULTY\n", true, 0, 0, 0},
        {"text behind the keyword is passed over", "xx DISABLE  zz, NAVAL\n", true, 0, 0, 0},
        {"camera", camera + "\n", true, 0, 0, 0},
        {"camera of fifteen numbers", "CAMERA, 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15, 1\n", false, 0,
         1, 1},
        {"float argument", "SCORE, 10, half, 3\n", false, 0, 1, 2},
        {"disable by group and by type", "DISABLE, AIR\nDISABLE, carriera\n", true, 0, 0, 0},
        {"disable by unknown name", "DISABLE, BOATS\n", false, 0, 1, 1},
        {"picture longer than its buffer", "TITLE, \"A\"\nPICTURE, \"" + longPicture + "\"\n",
         false, 0, 2, 1},
        {"number argument longer than its buffer", "DURATION, " + longNumber + "\n", false, 0, 1,
         1},
        {"keyword run longer than any keyword", longKeyword + ", 1\n", false, 1, 1, 0},
        {"CR LF line ends", "TITLE, \"A\"\r\nFOO\r\n", false, 1, 2, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A parser per row keeps the error kind, line and argument of one row out of the next.
        XScriptParser parser;
        ASSERT_TRUE(open(parser, c.script));
        // Opened after the script is, so that the count below covers what Parse logs and nothing
        // from opening.
        LogCapture log;
        EXPECT_EQ(parser.Parse(), c.ok);
        // An accepted script has no error to compare; the zeros in its row are placeholders.
        if (c.ok)
            continue;
        EXPECT_EQ(parser.GetErrorKind(), c.errorKind);
        EXPECT_EQ(parser.GetErrorLine(), c.line);
        char expected[64];
        if (c.errorKind != 0) {
            std::snprintf(expected, sizeof(expected), "SCRIPT: Error %d in line %d", c.errorKind,
                          c.line);
        } else {
            EXPECT_EQ(parser.GetBadArgument(), c.badArgument);
            std::snprintf(expected, sizeof(expected), "SCRIPT: Bad argument %d in line %d",
                          c.badArgument, c.line);
        }
        // Exactly one line: a second one would mean that Parse reports the same failure twice.
        EXPECT_EQ(log.count(expected), 1) << expected;
    }
}

TEST_F(ScriptParserTest, BadArgumentsAreReported)
{
    // Most reports hold the source text of the condition that failed, so rewording a condition in
    // the parser means changing its row here. Nothing after the comma and only spaces after it are
    // told apart by their texts, and 4294967296 is 2 to the power of 32, one more than an unsigned
    // 32-bit number can hold.
    struct {
        const char* script;
        const char* report;
    } cases[] = {
        {"STAGES, -1\n", "0 && \"Negative values are prohibited !!!\""},
        {"TITLE,\n", "chBegin < chEnd && \"No argument!\""},
        {"TITLE,   \n", "0 && \"No argument!!!\""},
        {"DIFFICULTY, 4294967296\n", "Value is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        XScriptParser parser;
        ASSERT_TRUE(open(parser, c.script));
        AssertCapture asserts;
        EXPECT_FALSE(parser.Parse());
        // Only the presence of the report matters here, not how often it is made.
        EXPECT_GE(asserts.count(c.report), 1);
    }
    XScriptParser parser;
    // The text is quoted properly and is one character over the limit, so its length is the only
    // reason left to refuse it.
    ASSERT_TRUE(open(parser, "MOB, \"" + std::string(XScriptParser::MAX_MOB_TEXT + 1, 'm') + "\"\n"));
    AssertCapture asserts;
    EXPECT_FALSE(parser.Parse());
    EXPECT_EQ(asserts.count("Argument is too long"), 1);
    EXPECT_EQ(parser.GetBadArgument(), 1);
}

TEST_F(ScriptParserTest, DifficultyTagsMeetTheLevelSetting)
{
    // The settings 1, 2 and 3 match the letters E, M and H, each in its own place. "[E-H]"
    // therefore skips setting 2 and applies at 3, while "[---]" and a tag of other letters,
    // "[xyz]", restrict nothing.
    struct {
        int setting;
        const char* line;
        bool applies;
    } cases[] = {
        {1, "[E--]DIFFICULTY, 5", true},   {2, "[E--]DIFFICULTY, 5", false},
        {3, "[E--]DIFFICULTY, 5", false},  {3, "[--H]DIFFICULTY, 5", true},
        {2, "[-M-]DIFFICULTY, 5", true},   {2, "[E-H]DIFFICULTY, 5", false},
        {3, "[E-H]DIFFICULTY, 5", true},   {1, "[---]DIFFICULTY, 5", true},
        {3, "[---]DIFFICULTY, 5", true},   {2, "DIFFICULTY, 5", true},
        {2, "  [EMH] DIFFICULTY, 5", true}, {1, "[xyz]DIFFICULTY, 5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + c.line);
        // Written before the parser is constructed, because the level is asked for before a script
        // is open.
        enVuzazuProfile::WriteInt("misc", "AILevel", c.setting);
        XScriptParser parser;
        // The level is a bit, not the setting itself: 1, 2 and 3 become 1, 2 and 4, which lets a
        // tag name several levels at once.
        EXPECT_EQ(parser.GetLevel(), c.setting == 3 ? 4 : c.setting);
        ASSERT_TRUE(open(parser, std::string(c.line) + "\n"));
        // A skipped line leaves the query at 0, its answer for a script without DIFFICULTY, so 5
        // or 0 tells whether the line applied.
        EXPECT_EQ(parser.GetDifficulty(), c.applies ? 5 : 0);
    }
}

TEST_F(ScriptParserTest, TextsKeepCommasSemicolonsAndInnerQuotes)
{
    XScriptParser parser;
    // The first line has a semicolon within the quotes, which is text, and one behind them, which
    // starts a comment; the lone quote in that comment must not stretch the title. In the second
    // line the comma after the inner quote must not end the argument. The third has a space before
    // its comma.
    ASSERT_TRUE(open(parser, "TITLE, \"Dawn, at last; the end\" ; a comment, with \"quotes\n"
                             "DESCRIPTION, \"say \"hi\", then go\"\n"
                             "WALLPAPER ,\"wall.tga\"\n"));
    EXPECT_TRUE(parser.Parse());
    ASSERT_NE(parser.GetScenarioTitle(), nullptr);
    EXPECT_STREQ(parser.GetScenarioTitle(), "Dawn, at last; the end");
    EXPECT_STREQ(parser.GetDescription(), "say \"hi\", then go");
    EXPECT_STREQ(parser.GetPendingWallpaper(), "wall.tga");
}

TEST_F(ScriptParserTest, QueriesOfAbsentStatementsAnswerTheirDefaults)
{
    XScriptParser parser;
    ASSERT_TRUE(open(parser, "; nothing but a comment\n"));
    AssertCapture asserts;
    EXPECT_EQ(parser.GetScenarioTitle(), nullptr);
    EXPECT_EQ(parser.GetDescription(), nullptr);
    EXPECT_EQ(parser.GetCongrats(), nullptr);
    EXPECT_EQ(parser.GetPictureName(), nullptr);
    EXPECT_EQ(parser.GetPendingWallpaper(), nullptr);
    EXPECT_FALSE(parser.GetSecretAllies());
    EXPECT_EQ(parser.GetDifficulty(), 0);
    EXPECT_EQ(parser.GetDuration(), 0);
    // The score defaults are not zero. They hold only when the statement is absent: a SCORE line
    // that fails to parse gives 0 turns instead.
    EXPECT_EQ(parser.GetScoreTurnsNumber(), 100);
    EXPECT_FLOAT_EQ(parser.GetScoreLostRatio(), 0.5f);
    EXPECT_EQ(parser.GetScoreStandard(), 0);
    EXPECT_FALSE(parser.GetPlayersInfo());
    // The list goes in with an entry to show that a query which finds nothing leaves the caller's
    // list as it was.
    myList<UNIT_TYPE> disabled{U_TANK};
    EXPECT_FALSE(parser.GetDisabledUnits(disabled));
    EXPECT_EQ(disabled, myList<UNIT_TYPE>{U_TANK});
    // This check divides the test: the queries above treat absence as normal, while those below
    // report it.
    EXPECT_TRUE(asserts.lines.empty());

    EXPECT_EQ(parser.GetMapInfo(), nullptr);
    // A script without MAP also breaks the rule of exactly one, so the same call makes this report
    // and the one on the missing name.
    EXPECT_EQ(asserts.count("nMapCommands == 1 && \"There must be one and the only MAP"), 1);
    EXPECT_EQ(asserts.count("map (script_parser"), 1);
    EXPECT_EQ(parser.GetScriptType(), SCT_NONE);
    EXPECT_EQ(asserts.count("Error parsing SCRIPT TYPE command"), 1);
    EXPECT_EQ(parser.GetScenariosInMission(), -1);
    EXPECT_EQ(parser.MakeScenariosNameTable(), 0);
    // Counted over both mission queries, which refuse a script that is not of type MISSION, one
    // with -1 and the other with 0.
    EXPECT_EQ(asserts.count("sct == SCT_MISSION"), 2);
}

TEST_F(ScriptParserTest, QueriesCollectTheScenarioValues)
{
    XScriptParser parser;
    // The queries below run on this script before Parse does, so each has to find its own
    // statements.
    ASSERT_TRUE(open(parser, "TYPE, SCENARIO\n"
                             "MAP, \"orvanth.map\"\n"
                             "TITLE, \"Crossing\"\n"
                             "DESCRIPTION, \"Take the strait.\"\n"
                             "CONGRATS, \"Well done.\"\n"
                             "PICTURE, \"crossing.tga\"\n"
                             "DIFFICULTY, 3\n"
                             "DURATION, 2\n"
                             "SCORE, 40, 0.25, 700\n"
                             "SECRETALLY, 2, 1, 0\n"
                             "PLAYER, 1, PLAYER, HUMANS, DISCLOSE\n"
                             "PLAYER, 2, AI, ALIENS, WAIT FOR TURN\n"
                             "VICTORY, 1, COUNTRY, SPECIFIC, 7, 2\n"
                             "VICTORY, 1, COUNTRY, SPECIFIC, 9\n"
                             "VICTORY, 2, COUNTRY, PERCENTAGE, 60, 5\n"
                             "DISABLE, NAVAL\n"
                             "DISABLE, mortar\n"));
    EXPECT_EQ(parser.GetScriptType(), SCT_SCENARIO);
    EXPECT_STREQ(parser.GetMapInfo(), "orvanth.map");
    EXPECT_STREQ(parser.GetScenarioTitle(), "Crossing");
    EXPECT_STREQ(parser.GetDescription(), "Take the strait.");
    EXPECT_STREQ(parser.GetCongrats(), "Well done.");
    EXPECT_STREQ(parser.GetPictureName(), "crossing.tga");
    EXPECT_EQ(parser.GetDifficulty(), 3);
    EXPECT_EQ(parser.GetDuration(), 2);
    EXPECT_EQ(parser.GetScoreTurnsNumber(), 40);
    EXPECT_FLOAT_EQ(parser.GetScoreLostRatio(), 0.25f);
    EXPECT_EQ(parser.GetScoreStandard(), 700);
    // Asked before the counts, which stand in the order of the statement's arguments: 2, 1, 0.
    // Index 3 lies past them and answers 0.
    EXPECT_TRUE(parser.GetSecretAllies());
    EXPECT_EQ(parser.GetSecretAllyCount(0), 2);
    EXPECT_EQ(parser.GetSecretAllyCount(1), 1);
    EXPECT_EQ(parser.GetSecretAllyCount(3), 0);

    // Must succeed before GetPlayer is used, as the pointers are dereferenced below.
    ASSERT_TRUE(parser.GetPlayersInfo());
    const XPlayer* first = parser.GetPlayer(0);
    const XPlayer* second = parser.GetPlayer(1);
    EXPECT_EQ(first->type, PT_HUMAN);
    EXPECT_EQ(first->race, HUMANS);
    // The PLAYER statement names no colour; it goes with the race, GREEN for HUMANS and RED for
    // ALIENS.
    EXPECT_EQ(first->color, GREEN);
    EXPECT_EQ(second->type, PT_AI);
    EXPECT_STREQ(second->name, "AI");
    EXPECT_EQ(second->race, ALIENS);
    EXPECT_EQ(second->color, RED);
    EXPECT_EQ(parser.GetStartPhase(0), GPH_DISCLOSE);
    // "WAIT FOR TURN" in the script is the phase GPH_END_TURN. Players are numbered from 1 in the
    // script and from 0 in the queries.
    EXPECT_EQ(parser.GetStartPhase(1), GPH_END_TURN);
    EXPECT_EQ(parser.GetPlayer(2), nullptr);

    XPlayer side0;
    XPlayer side1;
    parser.GetVictoryConditions(&side0, 0);
    parser.GetVictoryConditions(&side1, 1);
    // Several SPECIFIC lines for one player add up to a list. The second line gives no turn, and
    // the 2 of the first is kept.
    EXPECT_EQ(side0.victory_list, (myList<int>{7, 9}));
    EXPECT_EQ(side0.first_victory_turn, 2);
    // Side 0 has no PERCENTAGE line and stands at 100, while side 1 takes the 60 of its own.
    EXPECT_EQ(side0.percentage, 100);
    EXPECT_EQ(side1.percentage, 60);
    EXPECT_EQ(side1.first_victory_turn, 5);
    EXPECT_TRUE(side1.victory_list.empty());

    myList<UNIT_TYPE> disabled{U_AMPHIBIA};
    EXPECT_TRUE(parser.GetDisabledUnits(disabled));
    // NAVAL unfolds into three ship types and mortar follows in line order. The entry that was
    // already in the list stays, behind the new ones.
    EXPECT_EQ(disabled, (myList<UNIT_TYPE>{U_DESTROYER, U_BSHIP, U_CARRIER, U_MORTAR, U_AMPHIBIA}));

    EXPECT_TRUE(parser.Parse());
}

TEST_F(ScriptParserTest, ScriptTypes)
{
    // A SAVE statement turns a scenario into a campaign step. A TYPE line for another level is
    // passed over, so the next one decides, but a TYPE line that fails gives SCT_NONE even when a
    // good one follows.
    struct {
        const char* script;
        int type;
    } cases[] = {
        {"TYPE, SCENARIO\n", SCT_SCENARIO},
        {"TYPE, DEATHMATCH\n", SCT_DEATHMATCH},
        {"TYPE, MISSION\n", SCT_MISSION},
        {"TYPE, SCENARIO\nSAVE, 2, STATUS, \"war.st\"\n", SCT_CAMPAIGN_STEP},
        {"[--H]TYPE, MISSION\nTYPE, DEATHMATCH\n", SCT_DEATHMATCH},
        {"TYPE, BATTLE\nTYPE, SCENARIO\n", SCT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        XScriptParser parser;
        ASSERT_TRUE(open(parser, c.script));
        EXPECT_EQ(parser.GetScriptType(), c.type);
    }
}

TEST_F(ScriptParserTest, RepeatedOrFailingStatementsInQueries)
{
    XScriptParser parser;
    ASSERT_TRUE(open(parser, "DIFFICULTY, 1\nDIFFICULTY, 4\n"
                             "TITLE, bad\nTITLE, \"Good\"\n"
                             "PLAYER, 1, PLAYER, ALIENS\nPLAYER, 2, AI, ALIENS\n"
                             "MAP, \"a.map\"\nMAP, \"b.map\"\n"
                             "DESCRIPTION, \"one\"\n"));
    // Reports and error lines both reach the system log.
    LogCapture log;
    // Of two valid lines the later one wins, and the repetition is reported once.
    EXPECT_EQ(parser.GetDifficulty(), 4);
    EXPECT_EQ(log.count("Only one DIFFICULTY command is allowed in script !!!"), 1);
    // The unquoted title is logged and skipped, so the valid line after it still counts.
    EXPECT_STREQ(parser.GetScenarioTitle(), "Good");
    EXPECT_EQ(log.count("Error parsing TITLE command in the script !!!"), 1);
    // Two players of one race are reported but not refused: the query still succeeds.
    EXPECT_TRUE(parser.GetPlayersInfo());
    EXPECT_EQ(log.count("Races or colors of players must be different !!!"), 1);
    EXPECT_STREQ(parser.GetMapInfo(), "b.map");
    EXPECT_EQ(log.count("There must be one and the only MAP command !!!"), 1);
    EXPECT_STREQ(parser.GetDescription(), "one");
    EXPECT_STREQ(parser.GetDescription(), "one");
    // One DESCRIPTION line, asked for twice, leaves one such report, and both calls answer the
    // same text.
    EXPECT_EQ(log.count("Description must be one and the only !!!"), 1);

    XScriptParser failing;
    ASSERT_TRUE(open(failing, "DURATION, 2\nDURATION, -2\nSCORE, 5, x\nDISABLE, TANK\nDISABLE, 7\n"
                              "PLAYER, 3, AI, HUMANS\nPLAYER, 1, AI, HUMANS\n"));
    // The valid 2 does not survive the failing line after it; the query falls back to 0. The log
    // capture from above is still running, so these counts rely on texts that the first parser did
    // not log.
    EXPECT_EQ(failing.GetDuration(), 0);
    EXPECT_EQ(log.count("Error parsing DURATION command in the script !!!"), 1);
    EXPECT_EQ(failing.GetScoreTurnsNumber(), 0);
    EXPECT_EQ(log.count("Error parsing SCORE command in the script !!!"), 1);
    myList<UNIT_TYPE> disabled{U_TANK};
    // One bad DISABLE line fails the whole query, and the valid TANK line before it adds nothing
    // to the list.
    EXPECT_FALSE(failing.GetDisabledUnits(disabled));
    EXPECT_EQ(disabled, myList<UNIT_TYPE>{U_TANK});
    // Player 3 is refused and its statement ends there.
    EXPECT_FALSE(failing.GetPlayersInfo());
    EXPECT_EQ(log.count("nValue == 1 || nValue == 2"), 1);
    // The refused player 3 fails the query as a whole, yet the valid line for player 1 is still
    // read and its player can be asked for.
    EXPECT_EQ(failing.GetPlayer(1), nullptr);
    ASSERT_NE(failing.GetPlayer(0), nullptr);
    EXPECT_EQ(failing.GetPlayer(0)->type, PT_AI);
}

TEST_F(ScriptParserTest, MissionStepsAreNamedInLineOrder)
{
    XScriptParser parser;
    // The step numbers 1, 7 and 2 are deliberately out of order: names are stored by the position
    // of their lines, so "second.scn" is at index 1 and not at 7.
    ASSERT_TRUE(open(parser, "TYPE, MISSION\n"
                             "STAGES, 3\n"
                             "STEP, 1, \"first.scn\"\n"
                             "STEP, 7, \"second.scn\"\n"
                             "STEP, 2, \"third.scn\"\n"));
    EXPECT_EQ(parser.GetScenariosInMission(), 3);
    EXPECT_EQ(parser.MakeScenariosNameTable(), 3);
    XStringStorage& names = parser.GetStepNames();
    EXPECT_STREQ(names.Get(0), "first.scn");
    // Asked for out of order, so that an answer cannot depend on the one before it.
    EXPECT_STREQ(names.Get(2), "third.scn");
    EXPECT_STREQ(names.Get(1), "second.scn");
    EXPECT_EQ(names.Get(3), nullptr);
    EXPECT_EQ(names.Get(-1), nullptr);

    XScriptParser loose;
    // Without STAGES the step is still entered in the table; only the report tells that the count
    // was missing.
    ASSERT_TRUE(open(loose, "TYPE, MISSION\nSTEP, 1, \"a.scn\"\n"));
    AssertCapture asserts;
    EXPECT_EQ(loose.MakeScenariosNameTable(), 1);
    EXPECT_EQ(asserts.count("STEP command must follow KW_STAGES_TOTAL command!!!"), 1);
}

TEST_F(ScriptParserTest, OpeningReadsPlainAndScrambledScriptsOrNothing)
{
    const std::string text = "TITLE, \"Hidden\"\nMAP, \"miravel.map\"\n";
    XMemoryStream plain;
    ASSERT_TRUE(plain.Write(text.data(), int(text.size())));
    // Puts the stream back to its start after the write, before Encode takes it.
    plain.Seek(0, SM_BEGIN);
    const std::string scrambled = m_dir.file("scrambled.scn");
    ASSERT_TRUE(XSecureFile::Encode(&plain, scrambled.c_str()));
    // Makes sure the file really is scrambled; with plain text in it, the open below would prove
    // nothing new.
    ASSERT_NE(korvane_test::readFile(scrambled).substr(0, 4), "TITL");

    XScriptParser parser;
    ASSERT_TRUE(parser.OpenScript(scrambled.c_str()));
    EXPECT_EQ(parser.GetLineCount(), 2);
    EXPECT_STREQ(parser.GetScenarioTitle(), "Hidden");

    // A failed open leaves no lines; the values collected before stay.
    EXPECT_FALSE(parser.OpenScript(m_dir.file("missing.scn").c_str()));
    EXPECT_EQ(parser.GetLineCount(), 0);
    // The same query answered "Hidden" before: it looks at the lines now loaded, and there are
    // none.
    EXPECT_EQ(parser.GetScenarioTitle(), nullptr);
    LogCapture log;
    EXPECT_FALSE(parser.Parse());
    EXPECT_EQ(log.count("was not read"), 1);

    AssertCapture asserts;
    const std::string longName(XScriptParser::MAX_FILE_NAME + 1, 'n');
    EXPECT_FALSE(parser.OpenScript(longName.c_str()));
    // Just one report, so the name is refused at once without further complaints.
    EXPECT_EQ(asserts.lines.size(), 1u);

    // Without a name the parser reads "script.txt" of the current folder.
    korvane_test::writeFile(m_dir.file("script.txt"), "DURATION, 3\n");
    // Leaves the folder again at the end of the test body, before the fixture and its m_dir are
    // destroyed.
    korvane_test::ScopedChdir here(m_dir.path());
    ASSERT_TRUE(parser.OpenScript(nullptr));
    EXPECT_EQ(parser.GetDuration(), 3);
}

TEST_F(ScriptParserTest, ZeroBytesAreReportedAndEndTheirLine)
{
    XScriptParser parser;
    // Opened before the script is, since the zero byte is reported while the file is read and not
    // by Parse.
    AssertCapture asserts;
    const char raw[] = "DURATION, 4\0garbage\nDIFFICULTY, 2";
    // The length is passed because a string built from the bare pointer would stop at the zero
    // byte inside; the 1 taken off is the terminator that the literal adds itself.
    ASSERT_TRUE(open(parser, std::string(raw, sizeof(raw) - 1)));
    EXPECT_EQ(asserts.count("chScriptData[i] != 0x00"), 1);
    // The zero byte cuts "garbage" off the first line without starting a line of its own. The last
    // line counts although no line end follows it.
    EXPECT_EQ(parser.GetLineCount(), 2);
    EXPECT_EQ(parser.GetDuration(), 4);
    EXPECT_EQ(parser.GetDifficulty(), 2);
    EXPECT_TRUE(parser.Parse());
}

TEST(StringStorage, HandsOutCopiesByOrderOfAdding)
{
    XStringStorage store;
    EXPECT_EQ(store.Get(0), nullptr);
    ASSERT_TRUE(store.Add("alpha", 5));
    ASSERT_TRUE(store.Add("be", 2));
    // An empty text is an entry like others: it is counted and comes back as "", whereas null
    // means that the index has no entry.
    ASSERT_TRUE(store.Add("", 0));
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_STREQ(store.Get(1), "be");
    EXPECT_STREQ(store.Get(0), "alpha");
    EXPECT_STREQ(store.Get(2), "");
    EXPECT_EQ(store.Get(3), nullptr);
}

TEST(ScriptTables, RowsMatchTheLanguage)
{
    // A few rows copied by hand.
    const KEYWORD_INFO& unit = XScriptParser::_table[KW_UNIT];
    EXPECT_STREQ(unit.keyword, "UNIT");
    EXPECT_EQ(unit.nArguments, 6);
    const ARGUMENT_TYPE unitTypes[] = {AT_UINT, AT_UNIT_TYPE, AT_RACE, AT_UINT, AT_UINT, AT_UINT,
                                       AT_NONE, AT_NONE, AT_NONE, AT_NONE};
    // The array above has ten entries and has to grow along with MAX_SCRIPT_ARGUMENTS.
    for (int i = 0; i < MAX_SCRIPT_ARGUMENTS; ++i)
        EXPECT_EQ(unit.types[i], unitTypes[i]) << i;
    const KEYWORD_INFO& type = XScriptParser::_table[KW_TYPE];
    EXPECT_EQ(type.nArguments, 1);
    EXPECT_EQ(type.types[0], AT_SCRIPT_TYPE);
    // TYPE takes one argument, yet its row has types in two more places; nArguments gives the
    // count, not the filled places.
    EXPECT_EQ(type.types[1], AT_UINT);
    EXPECT_EQ(type.types[2], AT_UINT);
    EXPECT_STREQ(XScriptParser::_table[KW_STAGES_TOTAL].keyword, "STAGES");
    EXPECT_STREQ(XScriptParser::_table[KW_SCORE].keyword, "SCORE");
    EXPECT_EQ(XScriptParser::_table[KW_SCORE].types[1], AT_FLOAT);
    // Fixes the numbering: a keyword put in ahead of KW_SCORE shifts this number and the table
    // rows with it.
    EXPECT_EQ(KW_SCORE, 29);

    const VALUES_INFO& money = XScriptParser::_values[AT_MONEY_KIND];
    EXPECT_EQ(money.nDifferentValues, 8);
    EXPECT_STREQ(money.values[2], "REVENUE DOZE");
    EXPECT_STREQ(money.values[7], "DEFEAT");
    EXPECT_STREQ(XScriptParser::_values[AT_PHASE].values[4], "WAIT FOR TURN");
    EXPECT_STREQ(XScriptParser::_values[AT_COUNTRY_STATUS].values[5], "DEFEATED ALLY OF GREENS");
    EXPECT_EQ(XScriptParser::_values[AT_DISABLE].nDifferentValues, 5);
    // Unit types have no list of values here. They also follow another rule than named values:
    // "tank" is accepted for TANK, but "ai" is not for AI.
    EXPECT_EQ(XScriptParser::_values[AT_UNIT_TYPE].nDifferentValues, 0);
}
