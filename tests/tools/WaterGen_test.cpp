// The water frames' glint mask: it tiles and loops without a seam, shows
// no regular pattern the eye picks out when the tile repeats across the
// sea, and its glints differ in size and brightness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The waves' light and dark fades at the picture's small mip levels, which
// the far sea shows: averaged over blocks of 1/8 of the tile (its 8 x 8
// level) the shade varies by at most 0.4 of its full spread (0.33 and
// 0.31 here; with two long wave trains to the tile, 0.82: they stayed at
// every level and repeated across the far sea as a regular pattern). It
// tiles and loops too.
TEST(WaterShade, FadesAtTheFarSeasMipLevelsAndTiles)
{
    const int N = 256, BLOCK = N / 8;
    for (int f = 0; f < assetgen::WATER_FRAMES; f += 5) {
        std::vector<double> shade(size_t(N) * N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                shade[size_t(y * N + x)] = assetgen::waterShade(f, float(x) / N, float(y) / N);
        auto spread = [](const std::vector<double>& v) {
            double sum = 0.0, square = 0.0;
            for (double s : v)
                sum += s, square += s * s;
            const double mean = sum / double(v.size());
            return std::sqrt(square / double(v.size()) - mean * mean);
        };
        std::vector<double> blocks;
        for (int by = 0; by < N; by += BLOCK)
            for (int bx = 0; bx < N; bx += BLOCK) {
                double sum = 0.0;
                for (int y = by; y < by + BLOCK; ++y)
                    for (int x = bx; x < bx + BLOCK; ++x)
                        sum += shade[size_t(y * N + x)];
                blocks.push_back(sum / (BLOCK * BLOCK));
            }
        const double whole = spread(shade), far = spread(blocks);
        std::printf("frame %d: shade spread %.3f, at the 8 x 8 level %.3f (%.2f)\n", f, whole, far, far / whole);
        EXPECT_GT(whole, 0.15) << "the near sea shows its waves";
        EXPECT_LT(far, 0.4 * whole);
        double edge = 0.0, inside = 0.0;
        for (int i = 0; i < N; ++i) {
            edge += std::abs(shade[size_t(i * N + N - 1)] - shade[size_t(i * N)]);
            inside += std::abs(shade[size_t(i * N + 1)] - shade[size_t(i * N)]);
        }
        EXPECT_LT(edge, 2.0 * inside) << "a seam where the tile repeats";
    }
    // The loop: the last frame runs on into the first as any two do.
    double last = 0.0, step = 0.0;
    for (int k = 0; k < 64; ++k) {
        const float u = float(k) / 64.0f, v = float(k * 7 % 64) / 64.0f;
        last += std::abs(assetgen::waterShade(assetgen::WATER_FRAMES - 1, u, v) - assetgen::waterShade(0, u, v));
        step += std::abs(assetgen::waterShade(1, u, v) - assetgen::waterShade(0, u, v));
    }
    EXPECT_LT(last, 2.0 * step);
}
