#include "game/ai2/ai2TransportEstimator.h"

#include <cstring>

namespace Windows {

namespace {

// Two 64-bit mixes over the same values.
struct KeyMix {
    uint64_t a = 1469598103934665603ull;
    uint64_t b = 0x9E3779B97F4A7C15ull;

    void Add(uint64_t v)
    {
        a = (a ^ v) * 1099511628211ull;
        b = (b + v) * 0xff51afd7ed558ccdull;
        b ^= b >> 33;
    }

    // A table's cells are contiguous: its bytes go through eight lanes of
    // 64-bit words, so the multiplications do not wait on one another.
    template <class T>
    void AddTable(const myTable<T>* t)
    {
        if (!t) {
            Add(0xFFFFFFFFFFFFull);
            return;
        }
        const int w = t->width(), h = t->height();
        Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
        if (w <= 0 || h <= 0)
            return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&(*t)(0, 0));
        const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(T);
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
};

} // namespace

ai2TransportEstimator::Key ai2TransportEstimator::MakeKey(const ai2TransportUnitStruc& s,
                                                          AI_UNIT_KIND kind,
                                                          const myTable<bool>& prohibited,
                                                          Key& convoy, Key& closed) const
{
    KeyMix alone;
    alone.AddTable(&prohibited);
    closed = {alone.a, alone.b};
    // First what the convoy fill reads, then the rest of the question.
    KeyMix mix;
    mix.Add(static_cast<uint64_t>(s.nTransports));
    mix.Add(static_cast<uint64_t>(kind));
    mix.Add(static_cast<uint64_t>(s.aKind[4]));
    for (int i = 0; i < s.nTransports; ++i) {
        mix.Add(static_cast<uint64_t>(s.aKind[i]));
        mix.AddTable(s.aTargetTbl[i]);
    }
    mix.Add(closed.first);
    mix.Add(closed.second);
    convoy = {mix.a, mix.b};
    for (int i = 0; i < s.nTransports; ++i) {
        mix.Add(static_cast<uint64_t>(s.aInside[i]));
        mix.AddTable(s.aLoadTbl[i]);
    }
    mix.AddTable(s.aLoadTbl[4]);
    return {mix.a, mix.b};
}

} // namespace Windows
