// The water frames' glint mask: it tiles and loops without a seam, shows
// no regular pattern the eye picks out when the tile repeats across the
// sea, and its glints differ in size and brightness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "tools/assetgen/WaterGen.h"

namespace {

using assetgen::waterGlint;

const int SIZE = 128;

float at(int frame, int x, int y)
{
    return waterGlint(frame, (float(x) + 0.5f) / SIZE, (float(y) + 0.5f) / SIZE);
}

std::vector<float> mask(int frame)
{
    std::vector<float> m(size_t(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            m[size_t(y) * SIZE + x] = at(frame, x, y);
    return m;
}

// Mean absolute step between the rows (or columns) a and b.
double step(const std::vector<float>& m, int a, int b, bool columns)
{
    double sum = 0.0;
    for (int i = 0; i < SIZE; ++i)
        sum += columns ? std::abs(m[size_t(i) * SIZE + a] - m[size_t(i) * SIZE + b])
                       : std::abs(m[size_t(a) * SIZE + i] - m[size_t(b) * SIZE + i]);
    return sum / SIZE;
}

} // namespace

TEST(WaterGlints, TileAcrossTheirEdgesAndLoopOverTheFrames)
{
    const std::vector<float> m = mask(0);
    for (bool columns : {true, false}) {
        double inside = 0.0;
        for (int i = 0; i + 1 < SIZE; ++i)
            inside += step(m, i, i + 1, columns);
        inside /= SIZE - 1;
        // The step from the last column (row) to the first is an ordinary one.
        EXPECT_LT(step(m, SIZE - 1, 0, columns), 2.0 * inside) << columns;
    }
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < assetgen::WATER_FRAMES; ++f)
        frames.push_back(mask(f));
    auto change = [](const std::vector<float>& a, const std::vector<float>& b) {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs(a[i] - b[i]);
        return sum;
    };
    double between = 0.0;
    for (size_t f = 0; f + 1 < frames.size(); ++f)
        between += change(frames[f], frames[f + 1]);
    between /= double(frames.size() - 1);
    // From the last frame back to the first is an ordinary step.
    const double wrap = change(frames.back(), frames.front());
    EXPECT_LT(wrap, 2.0 * between);
    EXPECT_GT(between, 0.0);
}

// A few wave trains put their power into a few frequencies, and the tile
// repeated over the sea shows them as a regular grid of dashes; glints
// spread it over many.
TEST(WaterGlints, SpreadTheirPowerOverManyFrequencies)
{
    const std::vector<float> m = mask(0);
    double mean = 0.0;
    for (float v : m)
        mean += v;
    mean /= double(m.size());
    // Rows, then columns, of the discrete Fourier transform.
    using C = std::complex<double>;
    std::vector<C> rows(m.size()), f(m.size());
    std::vector<C> roots(SIZE);
    for (int k = 0; k < SIZE; ++k)
        roots[size_t(k)] = std::polar(1.0, -2.0 * M_PI * k / SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int u = 0; u < SIZE; ++u) {
            C sum = 0;
            for (int x = 0; x < SIZE; ++x)
                sum += (m[size_t(y) * SIZE + x] - mean) * roots[size_t(u * x % SIZE)];
            rows[size_t(y) * SIZE + u] = sum;
        }
    for (int u = 0; u < SIZE; ++u)
        for (int v = 0; v < SIZE; ++v) {
            C sum = 0;
            for (int y = 0; y < SIZE; ++y)
                sum += rows[size_t(y) * SIZE + u] * roots[size_t(v * y % SIZE)];
            f[size_t(v) * SIZE + u] = sum;
        }
    std::vector<double> power;
    double total = 0.0;
    for (const C& c : f) {
        power.push_back(std::norm(c));
        total += std::norm(c);
    }
    std::sort(power.rbegin(), power.rend());
    double top = 0.0;
    for (int i = 0; i < 32; ++i)
        top += power[size_t(i)];
    // The 32 strongest of 16384 frequencies (16 conjugate pairs) hold
    // little of the power.
    EXPECT_LT(top / total, 0.1);
}

// Glints are the mask's bright spots: they are many, they differ in size
// and in brightness, and the water between them stays dark.
TEST(WaterGlints, DifferInSizeAndBrightness)
{
    const std::vector<float> m = mask(0);
    std::vector<int> label(m.size(), -1);
    std::vector<int> sizes;
    std::vector<float> peaks;
    for (size_t start = 0; start < m.size(); ++start) {
        if (m[start] < 0.3f || label[start] >= 0)
            continue;
        const int id = int(sizes.size());
        sizes.push_back(0);
        peaks.push_back(0.0f);
        std::vector<size_t> todo{start};
        label[start] = id;
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            ++sizes.back();
            peaks.back() = std::max(peaks.back(), m[i]);
            const int x = int(i % SIZE), y = int(i / SIZE);
            const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : around) {
                const size_t n = size_t((y + d[1] + SIZE) % SIZE) * SIZE + size_t((x + d[0] + SIZE) % SIZE);
                if (m[n] >= 0.3f && label[n] < 0) {
                    label[n] = id;
                    todo.push_back(n);
                }
            }
        }
    }
    ASSERT_GT(sizes.size(), 100u);
    std::sort(sizes.begin(), sizes.end());
    std::sort(peaks.begin(), peaks.end());
    EXPECT_GE(sizes[sizes.size() * 9 / 10], 4 * sizes[sizes.size() / 10]);
    EXPECT_LT(peaks[peaks.size() / 4], 0.6f);
    EXPECT_GT(peaks[peaks.size() * 9 / 10], 0.8f);
    std::vector<float> sorted = m;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LT(sorted[sorted.size() / 2], 0.15f);
}
