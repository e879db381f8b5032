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
// degree view of a size x size viewport.
inline Windows::enCamera* fixedCamera(const Windows::D3DXVECTOR3& eye, const Windows::D3DXVECTOR3& at, int size)
{
    auto* camera = new Windows::enCamera();
    camera->SpecialMode = 1;
    const Windows::D3DXVECTOR3 up(0, 1, 0);
    Windows::D3DXMATRIX view, placement;
    Windows::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    Windows::D3DXMatrixInverse(&placement, nullptr, &view);
    camera->setLocalTransform(&placement);
    Windows::D3DVIEWPORT8 viewport{0, 0, Windows::DWORD(size), Windows::DWORD(size), 0, 1};
    camera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
    return camera;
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
