#pragma once
// The first computer player's one source of random numbers: the same seed
// gives the same draws, so a game replays the same.

#include <cstdint>

namespace Windows {

class aiRandom {
public:
    static const int MAX = 2147483647;

    static void Seed(uint32_t seed);
    // 0 .. MAX.
    static int Next();
    // Passes with probability ailevel / 3.
    static bool IsClever();

private:
    static uint64_t state;
};

} // namespace Windows
