#include "game/ai2/ai2TransportEstimator.h"

#include <cstring>

namespace Windows {

void ai2Digest::Add(uint64_t v)
{
    a = (a ^ v) * 1099511628211ull;
    b = (b + v) * 0xff51afd7ed558ccdull;
    b ^= b >> 33;
}

// The bytes go through eight lanes of 64-bit words, so the multiplications
// do not wait on one another.
void ai2Digest::AddBytes(const unsigned char* bytes, size_t size)
{
    const uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t lane[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    size_t at = 0;
    for (; at + 64 <= size; at += 64)
        for (int i = 0; i < 8; ++i) {
            uint64_t word;
            std::memcpy(&word, bytes + at + 8 * i, 8);
            lane[i] = (lane[i] ^ word) * k;
            lane[i] ^= lane[i] >> 32;
        }
    for (; at < size; ++at)
        lane[0] = (lane[0] ^ bytes[at]) * k + 1;
    for (uint64_t l : lane)
        Add(l ^ (l >> 29));
}

ai2TransportEstimator::Key ai2TransportEstimator::MakeKey(const ai2TransportUnitStruc& s,
                                                          AI_UNIT_KIND kind,
                                                          const myTable<bool>& prohibited,
                                                          Key& convoy, Key& closed) const
{
    ai2Digest alone;
    alone.AddTable(&prohibited);
    closed = alone.Get();
    // First what the convoy fill reads, then the rest of the question.
    ai2Digest mix;
    mix.Add(static_cast<uint64_t>(s.nTransports));
    mix.Add(static_cast<uint64_t>(kind));
    mix.Add(static_cast<uint64_t>(s.aKind[4]));
    for (int i = 0; i < s.nTransports; ++i) {
        mix.Add(static_cast<uint64_t>(s.aKind[i]));
        mix.AddTable(s.aTargetTbl[i]);
    }
    mix.Add(closed.first);
    mix.Add(closed.second);
    convoy = mix.Get();
    for (int i = 0; i < s.nTransports; ++i) {
        mix.Add(static_cast<uint64_t>(s.aInside[i]));
        mix.AddTable(s.aLoadTbl[i]);
    }
    mix.AddTable(s.aLoadTbl[4]);
    return mix.Get();
}

} // namespace Windows
