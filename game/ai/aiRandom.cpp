/*
 * Draws numbers from a single 64-bit state, which StartTurn derives again from the seed, whatever
 * was drawn before.
 */
#include "game/ai/aiRandom.h"

#include "game/ai/aiTypes.h"

namespace Windows {

uint32_t aiRandom::seed = 0;
uint64_t aiRandom::state = 1;

void aiRandom::Seed(uint32_t s)
{
    seed = s;
    state = s;
}

void aiRandom::StartTurn(uint32_t gameId, int turn, int color)
{
    uint64_t h = (static_cast<uint64_t>(seed) << 32) ^ gameId;
    h = h * 0x9E3779B97F4A7C15ULL + static_cast<uint32_t>(turn);
    h = h * 0x9E3779B97F4A7C15ULL + static_cast<uint32_t>(color);
    state = h ^ (h >> 29);
}

int aiRandom::Next()
{
    // 64-bit linear congruential step (Knuth's constants); the high bits
    // are the best mixed.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) & 0x7FFFFFFF);
}

bool aiRandom::IsClever()
{
    // Multiplied in 64 bits, as three times a draw can overflow an int. Level 0 never passes;
    // level 3 fails only on MAX itself.
    return 3LL * Next() < static_cast<long long>(ailevel) * MAX;
}

} // namespace Windows
