#include "game/ai2/ai2TransportEstimator.h"

namespace Windows {

namespace {

// Two 64-bit mixes over the same values; tables go through four lanes
// each, so the multiplications do not wait on one another.
struct KeyMix {
    uint64_t a = 1469598103934665603ull;
    uint64_t b = 0x9E3779B97F4A7C15ull;

    void Add(uint64_t v)
    {
        a = (a ^ v) * 1099511628211ull;
        b = (b + v) * 0xff51afd7ed558ccdull;
        b ^= b >> 33;
    }

    template <class T>
    void AddTable(const myTable<T>* t)
    {
        if (!t) {
            Add(0xFFFFFFFFFFFFull);
            return;
        }
        const int w = t->width(), h = t->height();
        Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
        uint64_t lane[4] = {1, 2, 3, 4};
        for (int y = 0; y < h; ++y) {
            // A row's cells are contiguous.
            const T* row = &(*t)(0, y);
            int x = 0;
            for (; x + 4 <= w; x += 4)
                for (int k = 0; k < 4; ++k)
                    lane[k] = (lane[k] ^ Value(row[x + k])) * 0x9E3779B97F4A7C15ull + k;
            for (; x < w; ++x)
                lane[0] = (lane[0] ^ Value(row[x])) * 0x9E3779B97F4A7C15ull;
            for (uint64_t& l : lane)
                l ^= l >> 31;
        }
        for (uint64_t l : lane)
            Add(l);
    }

    template <class T>
    static uint64_t Value(T v)
    {
        return static_cast<uint64_t>(static_cast<int64_t>(v)) + 0x5bd1e995ull;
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
