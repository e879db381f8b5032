#pragma once
// The scenario script language of scenarios, deathmatch maps and campaign
// missions. A script is read once and cut into lines; every query walks the
// lines again, picks the statements it asks for and hands each of their
// arguments to the statement's handler.
//
// One statement per line: an optional difficulty tag "[EMH]", a keyword in
// capitals, then its arguments, each after a comma. Commas and semicolons
// inside double quotes are text; a semicolon outside them starts a comment.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/RulesTypes.h"
#include "game/rules/XStringStorage.h"
#include "include/helpers.h"

namespace Windows {

class XBasicCmd;
class XCountry;
class XCountryList;
class XGameData;
class XMemoryStream;
class XPlayer;
class XScenario;
enum ECON_TYPE : int;
enum PLAYER_TYP : int;

// Rows of XScriptParser::_table.
enum KEYWORD : int {
    KW_NONE = 0,
    KW_UNIT,
    KW_COUNTRY,
    KW_MAP,
    KW_PLAYER,
    KW_MOVE,
    KW_FIRE,
    KW_LOAD,
    KW_UNLOAD,
    KW_MESSAGE,
    KW_MONEY,
    KW_VICTORY,
    KW_DISCLOSURE,
    KW_CAMERA,
    KW_SECRETALLY,
    KW_TYPE,
    KW_DESCRIPTION,
    KW_TITLE,
    KW_PICTURE,
    KW_STAGES_TOTAL,
    KW_STEP,
    KW_SAVE,
    KW_MOB,
    KW_CAPITALCTRL,
    KW_DIFFICULTY,
    KW_DURATION,
    KW_DISABLE,
    KW_CONGRATS,
    KW_WALLPAPER,
    KW_SCORE,
};

const int KEYWORD_COUNT = 29;

// Records of XScriptParser::_values.
enum ARGUMENT_TYPE : int {
    AT_NONE = 0,
    AT_PLAYER_TYPE,
    AT_COLOR,
    AT_RACE,
    AT_PHASE,
    AT_STRING,
    AT_UINT,
    AT_COUNTRY_STATUS,
    AT_UNIT_TYPE,
    AT_VICTORY_TYPE,
    AT_VICTORY_MODE,
    AT_DISCLOSURE_TURN,
    AT_TRANSFORM,
    AT_FLOAT,
    AT_SCRIPT_TYPE,
    AT_MONEY_KIND,
    AT_DISCLOSURE_MODE,
    AT_SAVE_KIND,
    AT_DISABLE,
};

const int ARGUMENT_TYPE_COUNT = 19;
const int MAX_SCRIPT_ARGUMENTS = 10;
const int MAX_VALUE_NAMES = 10;

// What GetScriptType answers.
enum SCRIPT_TYPE : int {
    SCT_NONE = 0,
    SCT_SCENARIO = 1,
    SCT_DEATHMATCH = 2,
    SCT_MISSION = 3,
    SCT_CAMPAIGN_STEP = 4,  // a scenario with a SAVE statement
};

// The three difficulty levels as mask bits.
enum DIFFICULTY_BIT : int {
    DL_EASY = 1,
    DL_MEDIUM = 2,
    DL_HARD = 4,
    DL_ALL = 7,
};

struct KEYWORD_INFO {
    char keyword[28];
    int nArguments;
    ARGUMENT_TYPE types[MAX_SCRIPT_ARGUMENTS];
};

struct VALUES_INFO {
    int nDifferentValues;
    char values[MAX_VALUE_NAMES][24];
};

// One non-blank line of a script.
struct STRING_INFO {
    char* text;                 // into the content, ended in place
    std::vector<int> commas;    // offsets of the separating commas
    int nDiffLevel;             // DIFFICULTY_BIT mask
};

class XScriptParser {
public:
    // Longest texts the fixed buffers take.
    static const int MAX_FILE_NAME = 255;
    static const int MAX_PICTURE_NAME = 259;
    static const int MAX_MOB_TEXT = 256;
    static const int MAX_SAVE_NAME = 255;
    // Longest number argument (AT_UINT, AT_FLOAT, AT_TRANSFORM).
    static const int MAX_NUMBER_ARGUMENT = 511;

    // Error kinds of the last failed line; a bad argument is kind 0.
    static const int ERR_BAD_ARGUMENT = 0;
    static const int ERR_UNKNOWN_KEYWORD = 1;
    static const int ERR_TOO_MANY_ARGUMENTS = 3;

    // The level mask comes from "misc"/"AILevel".
    XScriptParser();
    ~XScriptParser();
    XScriptParser(const XScriptParser&) = delete;
    XScriptParser& operator=(const XScriptParser&) = delete;

    // Reads (plain or scrambled) and cuts a script; null means "script.txt".
    // On failure the parser holds no lines.
    bool OpenScript(const char* name);
    // Treats every line in order; false at the first failing line, logged
    // with its number. On success hands the opening's records to the game data.
    bool Parse();

    // The side that statements acting on game data change.
    void SetGameData(XGameData* data, XCountryList* countries);

    // Queries: each walks the lines and treats the statements it names.
    bool GetPlayersInfo();
    const char* GetMapInfo();
    int GetScriptType();
    const char* GetScenarioTitle();
    const char* GetDescription();
    const char* GetCongrats();
    const char* GetPictureName();
    const char* GetPendingWallpaper();
    bool GetSecretAllies();
    int GetScenariosInMission();
    int MakeScenariosNameTable();
    int GetDifficulty();
    int GetDuration();
    bool GetDisabledUnits(myList<UNIT_TYPE>& list);
    int GetScoreTurnsNumber();
    float GetScoreLostRatio();
    int GetScoreStandard();
    // Number of SAVE statements; with a scenario, marks it a campaign step.
    int IsNeedSaveCL(XScenario* scenario);
    // Copies the victory conditions of script player side + 1 to player.
    void GetVictoryConditions(XPlayer* player, int side);
    // Both players of the scenario's game data, script player side + 1 as
    // its own (without PLAYER statements side 0 is RED and player_type plays
    // it), then both sides' victory conditions.
    void GetPlayersAndVictoryInfo(XScenario* scenario, int side, PLAYER_TYP player_type);
    // The starting state of every country: only those named by COUNTRY take
    // part. A deathmatch goes to SetupDeathmatchCountries.
    void SetupScenarioCountries(XCountryList* list);
    // Every country takes part; hidden allies are drawn with rand().
    void SetupDeathmatchCountries(XCountryList* list);
    int GetCurrentCountryID() const { return m_nCurrentCountry; }

    // Values the statements collected.
    XPlayer* GetPlayer(int i) const;        // i 0 or 1; null when not made
    int GetStartPhase(int i) const;         // GAME_PHASE, 0 when none given
    int GetSecretAllyCount(int econType) const;     // 0 low, 1 medium, 2 high
    XStringStorage& GetStepNames() { return m_stepNames; }

    int GetLevel() const { return m_nLevel; }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetErrorKind() const { return m_nErrorKind; }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetBadArgument() const { return m_nBadArgument; }

    static const KEYWORD_INFO _table[KEYWORD_COUNT + 1];
    static const VALUES_INFO _values[ARGUMENT_TYPE_COUNT];

    // Steps of the walk over one line's text.
    static bool IsLetter(char c);
    // Space-only (or empty) text.
    static bool IsStringEmpty(const char* text);
    // Where the keyword search starts: behind the tag, or the text itself.
    // mask, when given, takes the tag's levels (DL_ALL without a tag).
    static const char* FindDiffLevel(const char* text, int* mask = nullptr);
    static KEYWORD FindKeyword(const char* text);

private:
    void DropContent();
    void CutOntoStrings();
    void FindSeparators(STRING_INFO& line);

    // 1 parsed, 0 failed (error kind set), -1 not for this level.
    int ParseString(STRING_INFO& line);
    int ParseArguments(STRING_INFO& line, KEYWORD keyword);
    bool IsArgumentValid(const char* begin, const char* end, KEYWORD keyword,
                         ARGUMENT_TYPE type, int index);
    bool IsNumberValid(const char* begin, const char* end, KEYWORD keyword,
                       ARGUMENT_TYPE type, int index);
    bool IsTextValid(const char* begin, const char* end, KEYWORD keyword, int index);
    bool IsNameValid(const char* begin, const char* end, KEYWORD keyword,
                     ARGUMENT_TYPE type, int index);

    // Handlers of one argument (index from 0).
    void TreatArgument(KEYWORD keyword, ARGUMENT_TYPE type, int index, int value);
    void TreatArgument(KEYWORD keyword, int index, const char* text, int length);
    void TreatFloats(KEYWORD keyword, int index, const float* values, int count);
    // Makes side value − 1 (1 or 2) current for the statement's later
    // arguments; a fresh player replaces any earlier one.
    void SelectPlayer(int value, bool fresh);
    void TreatPlayer(int index, int value);
    void TreatVictory(int index, int value);
    void TreatDisable(int value);
    void TreatMission(KEYWORD keyword, int index, int value);
    void TreatText(std::optional<std::string>& slot, const char* unique, const char* text,
                   int length);

    // Statements that act on the game data, its scenario or the opening's
    // command stream (XScriptParser_setup.cpp).
    void TreatSetupArgument(KEYWORD keyword, ARGUMENT_TYPE type, int index, int value);
    void TreatSetupFloats(KEYWORD keyword, int index, const float* values, int count);
    void MarkCampaignStep(XScenario* scenario);
    void GetReadyHistory(XGameData* data);
    void TreatUnit(int index, int value);
    void TreatPlane(int strip);
    void TreatCountry(int index, int value);
    void SetCountryStatus(XCountry& country, int status);
    void TreatMove(int index, int value);
    void TreatFire(int index, int value);
    void TreatUnload(int index, int value);
    void TreatMoney(int index, int value);
    void TreatCapitalCtrl(int index, int value);
    void TreatDisclosure(int index, int value);
    void PickHiddenAllies(XCountryList& list, ECON_TYPE type, COLOR c, int available);
    // On the game data's map; without one, inside the largest map.
    bool IsHexValid(int x, int y) const;
    // Each refuses the value it does not take.
    void CheckUnitID(int value);
    void CheckHex(int x, int y);
    void TakeCurrentCountry(int value);
    // Appends a command's history record to the opening's command stream.
    void AppendRecord(const XBasicCmd& cmd);
    // The current country in the country list; none without one.
    XCountry* FindCurrentCountry() const;
    // Treats every line of keyword; failing lines report and log `error`.
    void TreatEveryStatement(KEYWORD keyword, const char* error);
    // A value a script may not give: the argument that gave it fails.
    void RefuseValue(const char* format, int a, int b = 0);
    // Whether a handler refused the argument just treated; logs why with
    // the line's number and forgets it.
    bool IsValueRefused(const STRING_INFO& line);

    // Walks the non-blank lines of one keyword; visit(result of
    // ParseArguments) answers whether to go on.
    template <class Visit>
    void WalkStatements(KEYWORD keyword, Visit visit);
    // For the queries that take the first line parsed for this level:
    // answers whether one was found; failing lines log `error`.
    bool FindFirstStatement(KEYWORD keyword, const char* error);
    // The result of the first line of keyword that is not passed over for
    // its level (a failing one included); -1 when there is none.
    int FirstStatement(KEYWORD keyword);

    // Script and lines.
    char m_chFileName[MAX_FILE_NAME + 1];
    std::unique_ptr<char[]> m_chScriptData;
    int m_nScriptSize = 0;
    std::vector<STRING_INFO> m_lines;
    int m_nLevel = DL_EASY;

    // The last failure.
    int m_nErrorKind = ERR_BAD_ARGUMENT;
    int m_nErrorLine = 0;
    int m_nBadArgument = 0;

    XGameData* m_pGameData = nullptr;
    XCountryList* m_pCountryList = nullptr;
    std::unique_ptr<XMemoryStream> m_pCommands;
    XStringStorage m_stepNames;

    // Scratch values of the UNIT, MOVE, FIRE and UNLOAD statement in hand.
    struct UNIT_STATEMENT {
        unsigned id = 0;
        unsigned second_id = 0;
        int u_type = 0;
        int x = 0;
        int y = 0;
        int further = 0;
    };
    UNIT_STATEMENT m_unitCmd;
    int m_nCurrentCountry = 0;
    int m_nMoneyKind = 0;
    int m_nDisclosureTurn = 0;      // 0 FIRST, 1 FURTHER
    std::string m_refusal;          // why the argument in hand is refused

    // Collected by the statements.
    int m_nCurrentPlayer = -1;      // -1 after a bad player number
    std::unique_ptr<XPlayer> m_players[2];
    int m_nStartPhase[2] = {0, 0};
    int m_nVictoryMode = 0;
    std::optional<std::string> m_mapName;
    int m_nScriptType = SCT_NONE;
    std::optional<std::string> m_description;
    std::optional<std::string> m_title;
    std::optional<std::string> m_congrats;
    std::optional<std::string> m_wallpaper;
    char m_chPicture[MAX_PICTURE_NAME + 1];
    char m_chMob[MAX_MOB_TEXT + 1];
    int m_nMissionScenariosTotal = 0;
    int m_nLastStep = 0;
    int m_nSaveStep = 0;
    int m_nSaveKind = -1;           // -1 no SAVE, 0 COUNTRY LIST, 1 STATUS
    char m_chSaveName[MAX_SAVE_NAME + 1];
    int m_nDifficulty = 0;
    int m_nDuration = 0;
    int m_nSecretAllies[3] = {0, 0, 0};     // by economy type
    myList<UNIT_TYPE> m_disabledUnits;
    int m_nScoreTurns = 0;
    float m_fScoreLostRatio = 0.0f;
    int m_nScoreStandard = 100;
};

} // namespace Windows
