// Saving and loading a game of the larger sample scenario at turn 20 on the
// headless game screen, and opening the replay of those 20 turns. The game
// is played once, against the second computer player, before the timing.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XGameMain.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

const char kScript[] = "scenarios/western_front.scn";
const int kTurns = 20;
// Both paths are relative, so they resolve inside the scratch folder that main makes the working
// directory.
char kSave[] = "savegame/turn20.svg";
char kReplay[] = "replays/turn20.rep";

const char* ResourcesDir()
{
    // A variable that is set but empty counts as unset, and the built-in path is used.
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

// Ties the command to the screen's current pGameData before it enters the history. Callers don't
// touch the command afterwards.
void Add(XGameMain& screen, XBasicCmd* cmd)
{
    cmd->pGameData = screen.pGameData;
    screen.AddToHistory(cmd);
}

// The command is built first because it records the phase being left; the phase field itself is
// changed here by hand.
void EndPhase(XGameMain& screen, GAME_PHASE next)
{
    XGameData& side = *screen.pGameData;
    Add(screen, new XEndPhaseCmd(side.game_phase, next, side.player->color));
    side.game_phase = next;
}

// Every unit of the side one move as far as it goes.
void MoveAll(XGameMain& screen)
{
    XGameData& side = *screen.pGameData;
    myList<XUnit*> mine;
    side.GetMyUnits(mine);
    for (XUnit* unit : mine) {
        if (unit->transport_id != 0 || !side.GetUnit(static_cast<unsigned>(unit->GetID())))
            continue;
        myTable<bool> prohibited;
        // Built anew for each unit, after the moves of the units before it.
        side.BuildStdProhibitedTbl(prohibited, side.player->color);
        myList<PandR> reach;
        side.GetAvailMovement(reach, unit, prohibited, 0, false);
        const XPOS from = unit->GetPos();
        // Tries the list from its back and takes the first position CanBeMade accepts. With three
        // entries, where the last is refused and the middle one is the unit's own position, the
        // first is tried; if that fails too, the unit stays put.
        for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
            if (it->x == from.x && it->y == from.y)
                continue;
            auto* move = new XMoveCmd(static_cast<unsigned>(unit->GetID()), from.x, from.y, it->x, it->y);
            // Add sets this as well, but only after CanBeMade has been asked.
            move->pGameData = &side;
            if (move->CanBeMade()) {
                Add(screen, move);
                break;
            }
            // A refused command never reached the history, so it is still owned here.
            delete move;
        }
    }
}

// A human turn, the hand-over with the computer's turn inside it, and the
// computer's turn joined to the game history.
bool PlayTurn(XGameMain& screen)
{
    XGameData& side = *screen.pGameData;
    // A side already in the disclose phase has no moves to make and goes straight to ending its
    // turn.
    if (side.game_phase != GPH_DISCLOSE) {
        side.game_phase = GPH_GUERILLA;
        EndPhase(screen, GPH_COMBAT);
        MoveAll(screen);
        EndPhase(screen, GPH_DEPLOYMENT);
        EndPhase(screen, GPH_DISCLOSE);
    }
    EndPhase(screen, GPH_END_TURN);
    Add(screen, new XEndTurnCmd(side.player->color));
    // The three calls run in this order, and the first failure skips the rest.
    if (!side.SendTurn() || !side.EndTurn() || !side.ReciveTurn())
        return false;
    XHistory* turn = side.turn_history;
    bool ok = true;
    // RedoNext stands before ok, so one failed command doesn't stop the others from being redone,
    // yet the turn still reports failure.
    while (turn->CanRedo())
        ok = turn->RedoNext(false) && ok;
    side.game_history->AppendTurn(*turn);
    side.game_phase = GPH_GUERILLA;
    screen.SaveBeginOfTurnState();
    return ok;
}

// Benchmark functions receive only their state, so main hands them the played game through this
// pointer. It is set only while main's screen exists.
XGameMain* theScreen = nullptr;

void SaveGame(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(theScreen->SaveGame(kSave));
}

void LoadGame(benchmark::State& state)
{
    // Reads the file main saved before the timing, so it doesn't depend on the save benchmark
    // having run.
    for (auto _ : state)
        benchmark::DoNotOptimize(theScreen->LoadGame(kSave));
}

void OpenReplay(benchmark::State& state)
{
    // A separate screen keeps the replay out of the played game, which the other benchmarks use.
    XGameMain screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.ShowReplay(kReplay));
    screen.FreeGameModel();
    // Points the shared display at main's screen before the local one is destroyed.
    XRulesDisplay::theDisplay = theScreen;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Made absolute before chdir; a relative setting such as "res" would otherwise be looked up in
    // the scratch folder.
    const fs::path resources = fs::absolute(ResourcesDir());
    if (!fs::exists(resources / kScript)) {
        std::printf("The scenario %s is not in %s: skipping the saved-game benchmarks.\n", kScript,
                    ResourcesDir());
        return 0;
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char scratch[] = "/tmp/korvane_save_bench_XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0)
        return 1;
    // The settings the run writes stay in the scratch folder.
    setenv("XDG_CONFIG_HOME", scratch, 1);
    setenv("XDG_DATA_HOME", scratch, 1);
    // Links let the relative scenario path work from the scratch folder.
    fs::create_directory_symlink(resources / "maps", "maps");
    fs::create_directory_symlink(resources / "scenarios", "scenarios");
    fs::create_directories("savegame");
    fs::create_directories("replays");
    enVuzazuProfile::WriteInt("misc", "UseNewAi", 1);
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", 1);

    // The inner block destroys the screen before the scratch folder is removed.
    int status = 0;
    {
        XGameMain screen;
        theScreen = &screen;
        std::string script = kScript;
        XGameData* human = nullptr;
        XGameData* computer = nullptr;
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, script.data(), HUMANS, true, nullptr);
        screen.pGameData = human;
        screen.pAI_GameData = computer;
        bool ok = human && computer && human->IsValid() && computer->IsValid();
        if (ok) {
            screen.CreateComputerPlayer();
            screen.SaveBeginOfTurnState();
            for (int i = 0; i < kTurns && ok; ++i)
                ok = PlayTurn(screen);
        }
        // Also creates the two files that the benchmarks read and the sizes below are taken from.
        ok = ok && screen.SaveGame(kSave) && screen.WriteReplay(kReplay);
        if (!ok) {
            std::printf("The game of %s could not be played to turn %d.\n", kScript, kTurns);
            status = 1;
        } else {
            std::printf("turn %d: %zu commands in the game history, saved game %lld bytes, replay "
                        "%lld bytes\n",
                        screen.pGameData->GetTurnNumber(),
                        screen.pGameData->game_history->GetCommands().size(),
                        static_cast<long long>(fs::file_size(kSave)),
                        static_cast<long long>(fs::file_size(kReplay)));
            benchmark::RegisterBenchmark("save/western_front/turn20", SaveGame)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("load/western_front/turn20", LoadGame)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("replay/open/western_front/turn20", OpenReplay)
                ->Unit(benchmark::kMillisecond);
            benchmark::RunSpecifiedBenchmarks();
        }
        screen.FreeGameModel();
        theScreen = nullptr;
    }
    benchmark::Shutdown();
    // Leaves the scratch folder before deleting it. remove_all deletes the links themselves, not
    // the resources behind them.
    fs::current_path("/");
    fs::remove_all(scratch);
    return status;
}
