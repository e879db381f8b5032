/*
 * Builds the two sides of a local game from a scenario script, or plays a numbered series of games
 * between two computer players. CreateGame chooses between the two by XGameData::ai_simulation. In
 * a series, PlayAIGame makes the sides first and then their players, lets PlayTurns alternate the
 * moves, writes the replay and result line, and frees everything again. The sides exchange turns
 * through the shared stream XGameData::pBuffer, which is passed through a scratch history after
 * each move. The game number alone decides the file names, which is how a later run recognises
 * games already played.
 */
#include "game/rules/XGameMaker.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/UserFolders.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"

namespace Windows {

// Empty until the program installs a maker; PlayAIGame tests for that and plays nothing without
// one.
XGameMaker::AIMaker XGameMaker::makeAI;

namespace {

// The message is joined to its neighbours at compile time, so msg must be a string literal.
#define GAMEMAKER_FALSE(msg) QV_assert_failed("0 && \"" msg "\"", "XGameMaker", __LINE__)

const int DEFAULT_TOTAL_GAMES = 1000;
const int DEFAULT_MAX_TURNS = 100;
const int NAME_SIZE = 64;

// A file that cannot be opened for reading counts as absent.
bool ReplayExists(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The given name is the counter's own, with or without its ".rep".
bool IsSameReplay(const char* given, const char* own)
{
    // The given "replays//ai00007" has 16 characters and matches the first 16 of the 20 in
    // "replays//ai00007.rep".
    const size_t n = std::strlen(given);
    return std::strcmp(given, own) == 0 ||
           (n + 4 == std::strlen(own) && std::strncmp(given, own, n) == 0);
}

// Takes the pointers by reference, so the caller's own variables become null and cannot be deleted
// twice.
void Discard(XGameData*& a, XGameData*& b)
{
    delete a;
    delete b;
    a = nullptr;
    b = nullptr;
}

// The caller owns the returned list. The map's countries are read first, because the script's
// settings are then applied to that list.
XCountryList* MakeCountries(XScriptParser& parser)
{
    const char* map = parser.GetMapInfo();
    auto list = std::make_unique<XCountryList>();
    if (!map || !list->RestoreFromMap(map)) {
        XSmartLog::WriteError("Script names no map whose countries can be read");
        return nullptr;
    }
    parser.SetupScenarioCountries(list.get());
    return list.release();
}

// Opens the script (reported when it cannot be) and, when no countries are
// given, makes them from its map into `made`.
bool OpenGame(XScriptParser& parser, char* script, XCountryList*& countries,
              std::unique_ptr<XCountryList>& made)
{
    if (!script || !parser.OpenScript(script)) {
        GAMEMAKER_FALSE("Can not open the scenario script");
        return false;
    }
    // A list made here belongs to `made`, so `made` must outlive each use of `countries`.
    if (!countries) {
        made.reset(MakeCountries(parser));
        countries = made.get();
    }
    return countries != nullptr;
}

} // namespace

void XGameMaker::CreateGame(XGameData*& human, XGameData*& computer, GAME_TYPE type, char* script,
                            RACE race, bool opening, XCountryList* countries)
{
    human = nullptr;
    computer = nullptr;
    if (XGameData::ai_simulation) {
        int total = enVuzazuProfile::GetInt("misc", "AiSimulationTotalGames", DEFAULT_TOTAL_GAMES);
        for (int i = 0; i < total; ++i) {
            char name[NAME_SIZE];
            GetReplayName(name, sizeof name, i);
            // Games already played keep their files; the run plays new ones.
            if (ReplayExists(UserFilePath(name).c_str())) {
                // Keeps the number of new games constant: with a total of 1000 and replays 0 to 2
                // present, the total grows to 1003 and games 3 to 1002 are played.
                ++total;
                continue;
            }
            XGameData* side0 = nullptr;
            XGameData* side1 = nullptr;
            PlayAIGame(side0, side1, type, script, race, opening, countries, name, i);
        }
        return;
    }
    XScriptParser parser;
    std::unique_ptr<XCountryList> made;
    if (!OpenGame(parser, script, countries, made))
        return;
    int humanSide = race == ALIENS ? 0 : 1;
    // Players named by the script outrank the race asked for: when player 1 is a computer the
    // human gets side 0, otherwise side 1.
    if (parser.GetPlayersInfo())
        humanSide = parser.GetPlayer(1)->GetType() == PT_AI ? 0 : 1;
    human = new XGameData(humanSide, script, type, 0, PT_HUMAN, countries, opening, true);
    computer = new XGameData(1 - humanSide, script, type, 0, PT_AI, countries, opening, true);
}

void XGameMaker::PassTurnStream()
{
    XMemoryStream* stream = XGameData::pBuffer;
    if (!stream)
        return;
    stream->Seek(0, SM_BEGIN);
    // Bound to no side: dropping the copies must not take the units of
    // their set-ups out of a side's model.
    XHistory scratch(nullptr);
    scratch.Restore(stream);
    // Only after Restore has read the commands may the stream be emptied for storing them again.
    stream->Clear();
    scratch.Store(stream);
}

// Each save is written before the move it belongs to and pairs the waiting side with the state of
// the player about to move. Victory is tested only after both have moved, side 0 first, so side 0
// wins if both conditions hold. With a limit of 0 no turn is played and the result is -1.
int XGameMaker::PlayTurns(XGameData& side0, XGameData& side1, XSimulatedPlayer& ai0,
                          XSimulatedPlayer& ai1, int game, int& turns)
{
    const int limit = enVuzazuProfile::GetInt("misc", "AIvsAI_MaxTurns", DEFAULT_MAX_TURNS);
    for (int t = 0; t < limit; ++t) {
        char save[NAME_SIZE];
        XSmartLog::WriteDebug("turn number = %d", t);
        turns = t + 1;
        GetSaveName(save, sizeof save, game, t, 'g');
        WriteSave(UserFilePath(save).c_str(), side1, ai0);
        ai0.MakeMove();
        PassTurnStream();
        GetSaveName(save, sizeof save, game, t, 'r');
        WriteSave(UserFilePath(save).c_str(), side0, ai1);
        ai1.MakeMove();
        PassTurnStream();
        if (side0.scenario->CheckForVictory(side0.player))
            return 0;
        if (side1.scenario->CheckForVictory(side1.player))
            return 1;
    }
    return -1;
}

void XGameMaker::PlayAIGame(XGameData*& side0, XGameData*& side1, GAME_TYPE type, char* script,
                            RACE, bool opening, XCountryList* countries, char* replayName,
                            int game)
{
    side0 = nullptr;
    side1 = nullptr;
    XScriptParser parser;
    std::unique_ptr<XCountryList> made;
    if (!OpenGame(parser, script, countries, made))
        return;
    // The sides copy the list; the caller's stays the caller's.
    side0 = new XGameData(0, script, type, 0, PT_AI, countries, opening, true);
    side1 = new XGameData(1, script, type, 0, PT_AI, countries, opening, true);
    if (!side0->IsValid() || !side1->IsValid() || !makeAI) {
        XSmartLog::WriteError("Simulated game %d not played: %s", game,
                              makeAI ? "its sides cannot be built" : "no computer players");
        Discard(side0, side1);
        return;
    }
    std::unique_ptr<XSimulatedPlayer> ai0 =
        makeAI(side0, enVuzazuProfile::GetInt("misc", "UseNewAi", 0) != 0);
    std::unique_ptr<XSimulatedPlayer> ai1 =
        makeAI(side1, enVuzazuProfile::GetInt("misc", "UseNewAi2", 0) != 0);
    if (!ai0 || !ai1) {
        XSmartLog::WriteError("Simulated game %d not played: no computer player made", game);
        // The players go before the sides they were made for, so that no player outlives its side.
        ai0.reset();
        ai1.reset();
        Discard(side0, side1);
        return;
    }

    char folder[NAME_SIZE];
    GetSaveFolder(folder, sizeof folder, game);
    _mkdir(UserFilePath(folder).c_str());

    int turns = 0;
    const int winner = PlayTurns(*side0, *side1, *ai0, *ai1, game, turns);

    char name[NAME_SIZE];
    GetReplayName(name, sizeof name, game);
    // A differing name only causes a warning; the file still gets the name made from the game
    // number.
    if (replayName && !IsSameReplay(replayName, name))
        XSmartLog::WriteWarning("Simulated game %d: its replay goes to %s", game, name);
    // A draw (-1) takes the history of side 1, just as a win of side 1 does.
    WriteReplay(UserFilePath(name).c_str(), *side0, winner == 0 ? *side0 : *side1);

    char line[1024];
    // Reads the title from side 0, so it has to run before the sides are discarded.
    MakeResultLine(line, sizeof line, name, side0->title, winner, turns);
    AppendResult(line);

    ai0.reset();
    ai1.reset();
    Discard(side0, side1);
}

} // namespace Windows
