#pragma once
// A fixed camera, and a GL frame downscaled by block averages and compared
// with a checked-in reference picture. With KORVANE_UPDATE_REFERENCE set the picture is
// written instead and the test is skipped.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Shared/Host/HostPicture.h"
#include "engine/effects/enCamera.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"

namespace korvane_test {

// A camera at eye looking at `at`, not lifted over the land, with a 60
// degree view of a width x height viewport.
inline Windows::enCamera* fixedCamera(const Windows::D3DXVECTOR3& eye, const Windows::D3DXVECTOR3& at, int width,
                                      int height)
{
    auto* camera = new Windows::enCamera();
    camera->SpecialMode = 1;
    const Windows::D3DXVECTOR3 up(0, 1, 0);
    Windows::D3DXMATRIX view, placement;
    Windows::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    Windows::D3DXMatrixInverse(&placement, nullptr, &view);
    camera->setLocalTransform(&placement);
    Windows::D3DVIEWPORT8 viewport{0, 0, Windows::DWORD(width), Windows::DWORD(height), 0, 1};
    camera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
    return camera;
}

// The same for a size x size viewport.
inline Windows::enCamera* fixedCamera(const Windows::D3DXVECTOR3& eye, const Windows::D3DXVECTOR3& at, int size)
{
    return fixedCamera(eye, at, size, size);
}

// 0xRRGGBB pixels, rows from the top.
struct SmallFrame {
    int side = 0;
    std::vector<uint32_t> pixels;

    int channel(int i, int k) const { return int(pixels[size_t(i)] >> (16 - 8 * k) & 0xFF); }
    uint32_t at(int x, int y) const { return pixels[size_t(y * side + x)]; }
};

// The current read buffer's size x size frame averaged over squares.
inline SmallFrame readSmallFrame(int size, int side)
{
    const int block = size / side;
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SmallFrame out{side, std::vector<uint32_t>(size_t(side) * side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < block; ++j)
                for (int i = 0; i < block; ++i) {
                    // GL rows run from the bottom.
                    const uint8_t* p = &rgba[4 * size_t((size - 1 - (y * block + j)) * size + x * block + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = unsigned(block * block);
            out.pixels[size_t(y * side + x)] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

// 0xRRGGBB pixels of any size, rows from the top.
struct BlockFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    int channel(int i, int k) const { return int(pixels[size_t(i)] >> (16 - 8 * k) & 0xFF); }
};

// The current read buffer's width x height frame averaged over block x
// block squares.
inline BlockFrame readBlockFrame(int width, int height, int block)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    BlockFrame out{width / block, height / block, {}};
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < block; ++j)
                for (int i = 0; i < block; ++i) {
                    // GL rows run from the bottom.
                    const uint8_t* p = &rgba[4 * size_t((height - 1 - (y * block + j)) * width + x * block + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = unsigned(block * block);
            out.pixels[size_t(y * out.width + x)] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

// How the land of a frame is shaded: its pixels (those greener or redder
// than blue), the spread of their brightness between the 10th and the 90th
// hundredth, and the share of them that is nearly white.
struct LandShading {
    size_t pixels = 0;
    int spread = 0;
    double nearWhite = 0.0;
};

inline LandShading landShading(const BlockFrame& frame)
{
    std::vector<int> light;
    size_t white = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const int r = frame.channel(int(i), 0), g = frame.channel(int(i), 1), b = frame.channel(int(i), 2);
        if (std::max(r, g) <= b + 8)
            continue;
        light.push_back((2 * r + 5 * g + b) / 8);
        white += r > 225 && g > 225 && b > 200;
    }
    LandShading out;
    out.pixels = light.size();
    if (light.empty())
        return out;
    std::sort(light.begin(), light.end());
    out.spread = light[light.size() * 9 / 10] - light[light.size() / 10];
    out.nearWhite = double(white) / double(light.size());
    return out;
}

// Compares width x height 0xRRGGBB pixels (rows from the top) with the
// picture at path within a per-channel worst difference and a mean
// difference. With KORVANE_UPDATE_REFERENCE set it writes the picture and
// skips the test.
inline void expectPixelsMatchReference(const std::vector<uint32_t>& pixels, int width, int height,
                                       const std::string& path, int worstAllowed, int meanAllowed)
{
    const int n = width * height;
    ASSERT_EQ(pixels.size(), size_t(n));
    auto channel = [&](int i, int k) { return int(pixels[size_t(i)] >> (16 - 8 * k) & 0xFF); };
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        MapGen::PngImage picture(width, height, MapGen::Rgb{0, 0, 0});
        for (int i = 0; i < n; ++i)
            picture.Set(i % width, i / width,
                        MapGen::Rgb{(unsigned char)channel(i, 0), (unsigned char)channel(i, 1),
                                    (unsigned char)channel(i, 2)});
        std::vector<unsigned char> png;
        std::string error;
        ASSERT_TRUE(picture.Encode(png, error)) << error;
        writeFile(path, std::string(png.begin(), png.end()));
        GTEST_SKIP() << "reference picture written to " << path;
    }
    const std::string bytes = readFile(path);
    Quorvel::Host::HostPicture reference;
    ASSERT_TRUE(reference.decode(bytes.data(), bytes.size())) << path;
    ASSERT_EQ(unsigned(width), reference.width());
    ASSERT_EQ(unsigned(height), reference.height());
    int worst = 0;
    long total = 0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(channel(i, k) - int(reference.pixels()[4 * i + k]));
            worst = std::max(worst, d);
            total += d;
        }
    EXPECT_LE(worst, worstAllowed);
    EXPECT_LE(total / (n * 3), meanAllowed);
}

// The same for a square frame.
inline void expectMatchesReference(const SmallFrame& frame, const std::string& path, int worstAllowed = 48,
                                   int meanAllowed = 6)
{
    expectPixelsMatchReference(frame.pixels, frame.side, frame.side, path, worstAllowed, meanAllowed);
}

} // namespace korvane_test
