#include "game/ai/aiRandom.h"

#include "game/ai/aiTypes.h"

namespace Windows {

uint64_t aiRandom::state = 1;

void aiRandom::Seed(uint32_t seed)
{
    state = seed;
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
    return 3LL * Next() < static_cast<long long>(ailevel) * MAX;
}

} // namespace Windows
