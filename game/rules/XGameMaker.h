#pragma once
// New local games from a scenario script, and computer-versus-computer
// series. While XGameData::ai_simulation is set, a request for a new game
// plays a series of whole games between two computer players instead, with
// no display: every turn is saved as a pair of saved games, every game as a
// replay and a line of "aires.txt".

#include <cstddef>
#include <functional>
#include <memory>

#include "game/rules/RulesTypes.h"
#include "game/rules/XGameData.h"

namespace Windows {

class XCountryList;
class XStream;

// A computer player as a simulated game drives it.
class XSimulatedPlayer {
public:
    XSimulatedPlayer() = default;
    virtual ~XSimulatedPlayer() = default;
    XSimulatedPlayer(const XSimulatedPlayer&) = delete;
    XSimulatedPlayer& operator=(const XSimulatedPlayer&) = delete;

    // The side's whole turn; it ends in the shared turn stream.
    virtual void MakeMove() = 0;
    // The player's state as saved games carry it.
    virtual void Save(XStream& s) = 0;
};

class XGameMaker {
public:
    // Makes the computer player of a side, the second player when bNewAi.
    // The players live above the rules, so the program installs this.
    using AIMaker = std::function<std::unique_ptr<XSimulatedPlayer>(XGameData* side, bool bNewAi)>;
    static AIMaker makeAI;

    // Both sides of a new game; with the simulation switch on, a whole
    // series instead, and both results null. Nothing is made (reported)
    // when the script cannot be opened. countries may be null.
    static void CreateGame(XGameData*& human, XGameData*& computer, GAME_TYPE type, char* script,
                           RACE race, bool opening, XCountryList* countries);
    // Plays game `game` of a series to its end and frees it; both sides are
    // null on return. The replay goes to the name the game number gives.
    static void PlayAIGame(XGameData*& side0, XGameData*& side1, GAME_TYPE type, char* script,
                           RACE race, bool opening, XCountryList* countries, char* replayName,
                           int game);

    // Names of a series' files inside the user's data folder, made from its
    // counters only.
    static void GetReplayName(char* out, size_t size, int game);
    static void GetSaveFolder(char* out, size_t size, int game);
    // The saved game of turn `turn`: 'g' holds side 1, 'r' side 0.
    static void GetSaveName(char* out, size_t size, int game, int turn, char side);

    // The result line of a game, line feed included: winner 0 or 1, or -1
    // for a draw. Answers its length.
    static int MakeResultLine(char* out, size_t size, const char* replayName, const char* title,
                              int winner, int turns);

private:
    // Turn pairs until a side wins (0 or 1) or the turn limit (-1); turns
    // takes the number of pairs played.
    static int PlayTurns(XGameData& side0, XGameData& side1, XSimulatedPlayer& ai0,
                         XSimulatedPlayer& ai1, int game, int& turns);
    // The turn just played, through a scratch history back into the stream.
    static void PassTurnStream();
    // Files (XGameMaker_files.cpp); each is passed over, logged, when it
    // cannot be written whole.
    static bool WriteSave(const char* path, XGameData& side, XSimulatedPlayer& othersAI);
    static bool WriteReplay(const char* path, XGameData& side0, XGameData& winnerSide);
    static bool AppendResult(const char* line);
};

} // namespace Windows
