#pragma once
// One simulated game as the series benchmarks play it: the game maker with
// the simulation switch on, the program's own set-up of the scenario from
// the seed, one game of up to `pairs` turn pairs. Run inside the work
// folder (SeriesWorkFolder.h), whose settings store it writes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/aiRandom.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "include/enVuzazuProfile.h"

// newAi: per side, the second computer player in place of the first;
// maker makes the players the game asks for.
inline void PlaySeriesGame(const std::string& script, const bool (&newAi)[2], int pairs,
                           uint32_t seed, Windows::XGameMaker::AIMaker maker)
{
    using namespace Windows;
    enVuzazuProfile::WriteInt("misc", "AiSimulationTotalGames", 1);
    enVuzazuProfile::WriteInt("misc", "AIvsAI_MaxTurns", pairs);
    enVuzazuProfile::WriteInt("misc", "UseNewAi", newAi[0] ? 1 : 0);
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", newAi[1] ? 1 : 0);
    XGameMaker::makeAI = std::move(maker);
    std::srand(seed);
    aiRandom::Seed(seed);
    XGameData::ai_simulation = true;
    XGameData* a = nullptr;
    XGameData* b = nullptr;
    std::vector<char> name(script.begin(), script.end());
    name.push_back('\0');
    XGameMaker::CreateGame(a, b, GT_DEATHMATCH, name.data(), HUMANS, true, nullptr);
}
