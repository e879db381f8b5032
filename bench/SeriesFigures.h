#pragma once
// What the series benchmarks measure a side-turn with: the process's CPU
// time, an FNV-1a fold of stored bytes, percentiles of a sample.

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "include/stream.h"

// The FNV-1a offset basis: the fold of nothing.
constexpr uint64_t kFnvBasis = 14695981039346656037ull;

// The stream's bytes, first to last, folded into h.
inline uint64_t Fnv1a(uint64_t h, Windows::XMemoryStream& s)
{
    s.Seek(0, Windows::SM_BEGIN);
    std::vector<unsigned char> bytes(static_cast<size_t>(s.Size()));
    if (!bytes.empty())
        s.Read(bytes.data(), static_cast<int>(bytes.size()));
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The process's CPU time: on a shared machine it counts the work, not the wait.
inline double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The sample's p-quantile (0.5 the median) by the nearest rank; v not empty.
inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
