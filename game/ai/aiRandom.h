#pragma once
// The first computer player's one source of random numbers: the same seed
// gives the same draws, so a game replays the same.

#include <cstdint>

namespace Windows {

class aiRandom {
public:
    static const int MAX = 2147483647;

    // The game's seed; every turn draws from it afresh (StartTurn).
    static void Seed(uint32_t seed);
    // Starts the draws of one side-turn from the seed, the turn and the
    // side, so a game replays the same, also after it was saved and loaded.
    static void StartTurn(uint32_t gameId, int turn, int color);
    // 0 .. MAX.
    static int Next();
    // Passes with probability ailevel / 3.
    static bool IsClever();

private:
    static uint32_t seed;
    static uint64_t state;
};

} // namespace Windows
