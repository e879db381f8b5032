// A patch's ground picture: the colour picture and the detail's grain
// sampled into one texture as the land's program read them apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"
#include "engine/core/terrain/enGroundPicture.h"

using namespace Windows;
using Quorvel::DecodedPicture;

namespace {

uint32_t GroundTexel(int r, int g, int b, int a)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

DecodedPicture GroundFlat(int w, int h, uint32_t texel)
{
    DecodedPicture p;
    p.width = w;
    p.height = h;
    p.texels.assign(size_t(w) * size_t(h), texel);
    return p;
}

int GroundRed(uint32_t t)
{
    return int((t / 65536u) % 256u);
}

int GroundAlpha(uint32_t t)
{
    return int(t / 16777216u);
}

} // namespace

// The grain's brightness: 1 + sum over the four grains of (2 d - 1) x share,
// times 128 in the alpha; no grain without shares or detail.
TEST(GroundPicture, AlphaHoldsTheGrainsBrightnessWeightedByTheirShares)
{
    struct Case {
        const char* what;
        uint32_t shares, detail;
        bool withShares;
        int alpha;
    };
    const Case cases[] = {
        {"rock alone, dark detail", GroundTexel(255, 0, 0, 0), GroundTexel(64, 200, 200, 200), true, 64},
        {"forest floor alone, bright", GroundTexel(0, 0, 0, 255), GroundTexel(0, 0, 0, 192), true, 193},
        {"half rock, half grass", GroundTexel(128, 127, 0, 0), GroundTexel(0, 255, 9, 9), true, 127},
        {"black detail on every grain", GroundTexel(255, 255, 255, 255), GroundTexel(0, 0, 0, 0), true, 0},
        {"white detail clamps", GroundTexel(255, 0, 0, 255), GroundTexel(255, 0, 0, 255), true, 255},
        {"no shares: colour alone", GroundTexel(255, 0, 0, 0), GroundTexel(0, 0, 0, 0), false, 128},
    };
    const DecodedPicture colour = GroundFlat(2, 2, GroundTexel(30, 60, 90, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture shares = GroundFlat(4, 4, c.shares), detail = GroundFlat(8, 8, c.detail);
        DecodedPicture out;
        ASSERT_TRUE(enGroundPicture::Make(colour, c.withShares ? &shares : nullptr, &detail, enGroundPlace{}, 16,
                                          8, out));
        ASSERT_EQ(16u * 8u, out.texels.size());
        for (uint32_t t : out.texels)
            ASSERT_EQ(GroundTexel(30, 60, 90, c.alpha), t);
    }
}

// The colour is read at each texel's centre as the filter read the small
// picture: clamped at the patch's edges, blended between texel centres.
TEST(GroundPicture, ColourIsTheSmallPicturesBilinearReadAtEachTexelsCentre)
{
    DecodedPicture colour = GroundFlat(2, 1, GroundTexel(0, 0, 0, 255));
    colour.texels[0] = GroundTexel(200, 0, 0, 255);
    DecodedPicture out;
    ASSERT_TRUE(enGroundPicture::Make(colour, nullptr, nullptr, enGroundPlace{}, 8, 2, out));
    const int expected[8] = {200, 200, 175, 125, 75, 25, 0, 0};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(expected[i], GroundRed(out.texels[size_t(row * 8 + i)])) << "texel " << i;
}

// Neighbouring patches take the detail from where they lie, so the grain
// runs on across their edges; past the detail's edge it is read mirrored.
TEST(GroundPicture, TheGrainFollowsThePatchsPlaceUnderTheMirroredDetail)
{
    const int SIDE = 32;
    DecodedPicture detail = GroundFlat(SIDE, SIDE, 0);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            detail.texels[size_t(y * SIDE + x)] = GroundTexel(8 * x, 0, 0, 0);
    const DecodedPicture colour = GroundFlat(2, 2, GroundTexel(100, 100, 100, 255));
    const DecodedPicture rock = GroundFlat(2, 2, GroundTexel(255, 0, 0, 0));
    const int W = 64, H = 4;
    auto make = [&](float u) {
        DecodedPicture out;
        EXPECT_TRUE(enGroundPicture::Make(colour, &rock, &detail, enGroundPlace{u, 0.0f, 0.5f, 0.5f}, W, H, out));
        std::vector<int> row;
        for (int i = 0; i < W; ++i)
            row.push_back(GroundAlpha(out.texels[size_t(i)]));
        return row;
    };
    const std::vector<int> left = make(0.0f), right = make(0.5f), beyond = make(1.0f);
    // Rising across the detail: the left patch's last texel meets the right
    // patch's first within one of the detail's texels (8 levels, 8 of the
    // alpha's); patches placed wrong differ by a quarter of the ramp or more.
    EXPECT_LT(left.front(), left.back());
    EXPECT_LT(right.front(), right.back());
    EXPECT_LE(std::abs(right.front() - left.back()), 9);
    EXPECT_LE(left.back(), right.front());
    // The patch past the detail's edge sees the right patch mirrored.
    for (int i = 0; i < W; ++i)
        EXPECT_LE(std::abs(beyond[size_t(i)] - right[size_t(W - 1 - i)]), 1) << "texel " << i;
}

TEST(GroundPicture, RefusesEmptyOrMismatchedPicturesAndSizesOutOfRange)
{
    const DecodedPicture good = GroundFlat(2, 2, 0);
    DecodedPicture empty, mismatched = GroundFlat(2, 2, 0), out;
    mismatched.width = 3;
    EXPECT_FALSE(enGroundPicture::Make(empty, nullptr, nullptr, enGroundPlace{}, 4, 4, out));
    EXPECT_FALSE(enGroundPicture::Make(good, &mismatched, &good, enGroundPlace{}, 4, 4, out));
    EXPECT_FALSE(enGroundPicture::Make(good, &good, &empty, enGroundPlace{}, 4, 4, out));
    for (int side : {0, -1, 4097})
        EXPECT_FALSE(enGroundPicture::Make(good, nullptr, nullptr, enGroundPlace{}, side, 4, out)) << side;
    EXPECT_TRUE(enGroundPicture::Make(good, &good, &good, enGroundPlace{}, 4, 4, out));
}

// A kept picture is found only by the same bytes, place and size; the
// longest unused is dropped once the pictures pass the limit.
TEST(GroundPictureCache, FindsOnlyTheSameSourcesAndDropsTheLongestUnused)
{
    enGroundPictureCache::Clear();
    const std::vector<unsigned char> colour{1, 2, 3}, shares{4, 5}, detail{6, 7, 8, 9}, none;
    const enGroundPictureCache::Sources kept{colour, shares, detail, enGroundPlace{0.5f, 0.0f, 1.0f, 1.0f}, 8, 4};
    EXPECT_FALSE(enGroundPictureCache::Find(kept));
    const auto made = enGroundPictureCache::Keep(kept, GroundFlat(8, 4, GroundTexel(1, 2, 3, 4)));
    ASSERT_TRUE(made);
    EXPECT_EQ(made, enGroundPictureCache::Find(kept));
    const std::vector<unsigned char> colourChanged{1, 2, 4}, detailLonger{6, 7, 8, 9, 0};
    const enGroundPictureCache::Sources others[] = {
        {colourChanged, shares, detail, kept.place, 8, 4},
        {colour, none, detail, kept.place, 8, 4},
        {colour, shares, detailLonger, kept.place, 8, 4},
        {colour, shares, detail, enGroundPlace{0.5f, 0.25f, 1.0f, 1.0f}, 8, 4},
        {colour, shares, detail, kept.place, 4, 8},
    };
    for (size_t i = 0; i < std::size(others); ++i)
        EXPECT_FALSE(enGroundPictureCache::Find(others[i])) << i;

    // Two pictures of half the limit each, then a third: the first goes,
    // unless it was used since the second was kept.
    const int SIDE = 2048;
    const size_t half = enGroundPictureCache::KEPT_BYTES / 2 - 1024;
    const int rows = int(half / (sizeof(uint32_t) * SIDE));
    const std::vector<unsigned char> big[3] = {{10}, {11}, {12}};
    auto sources = [&](int i) {
        return enGroundPictureCache::Sources{big[i], none, none, enGroundPlace{}, SIDE, rows};
    };
    enGroundPictureCache::Clear();
    enGroundPictureCache::Keep(sources(0), GroundFlat(SIDE, rows, 0));
    enGroundPictureCache::Keep(sources(1), GroundFlat(SIDE, rows, 0));
    EXPECT_TRUE(enGroundPictureCache::Find(sources(0)));
    enGroundPictureCache::Keep(sources(2), GroundFlat(SIDE, rows, 0));
    EXPECT_TRUE(enGroundPictureCache::Find(sources(0)));
    EXPECT_FALSE(enGroundPictureCache::Find(sources(1)));
    EXPECT_TRUE(enGroundPictureCache::Find(sources(2)));
    EXPECT_LE(enGroundPictureCache::KeptBytes(), enGroundPictureCache::KEPT_BYTES);
    enGroundPictureCache::Clear();
    EXPECT_EQ(0u, enGroundPictureCache::KeptBytes());
}

// The map's one texture: sized to powers of two holding every patch's
// picture in its place, refused past a texture's side; its unused edge
// repeats the map's last column and row.
TEST(GroundPicture, TheMapsPicturesInOneTextureEachInItsPlace)
{
    struct Case {
        int across, down, width, height;
        bool fits;
    };
    const int W = enGroundPicture::WIDTH, H = enGroundPicture::HEIGHT;
    const int most = Quorvel::PictureReaders::MAX_SIDE;
    for (const Case c : {Case{1, 1, W, H, true}, Case{2, 2, 2 * W, 2 * H, true}, Case{3, 5, 4 * W, 8 * H, true},
                         Case{most / W, most / H, most, most, true}, Case{most / W + 1, 1, 0, 0, false},
                         Case{1, most / H + 1, 0, 0, false}, Case{0, 1, 0, 0, false}, Case{1, -1, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down));
        int w = 0, h = 0;
        EXPECT_EQ(c.fits, enGroundPicture::AtlasSize(c.across, c.down, &w, &h));
        if (c.fits) {
            EXPECT_EQ((std::vector<int>{c.width, c.height}), (std::vector<int>{w, h}));
        }
    }
    // Three by two pictures of 2 x 1 texels in a 8 x 2 atlas.
    DecodedPicture atlas = GroundFlat(8, 2, 0);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            DecodedPicture p = GroundFlat(2, 1, GroundTexel(10 * x + y, 0, 0, 255));
            p.texels[1] = GroundTexel(10 * x + y, 1, 0, 255);
            enGroundPicture::Place(p, 2 * x, y, atlas);
        }
    // Out of the atlas: left as it is.
    enGroundPicture::Place(GroundFlat(2, 1, GroundTexel(99, 0, 0, 0)), 7, 0, atlas);
    enGroundPicture::Extend(6, 2, atlas);
    std::vector<int> red, green;
    for (uint32_t t : atlas.texels) {
        red.push_back(GroundRed(t));
        green.push_back(int((t / 256u) % 256u));
    }
    EXPECT_EQ((std::vector<int>{0, 0, 10, 10, 20, 20, 20, 20, 1, 1, 11, 11, 21, 21, 21, 21}), red);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1}), green);
    // A used height short of the atlas's repeats the last used row.
    DecodedPicture tall = GroundFlat(2, 3, GroundTexel(5, 0, 0, 255));
    tall.texels[2] = GroundTexel(7, 0, 0, 255);
    tall.texels[3] = GroundTexel(8, 0, 0, 255);
    enGroundPicture::Extend(1, 2, tall);
    std::vector<int> tallRed;
    for (uint32_t t : tall.texels)
        tallRed.push_back(GroundRed(t));
    EXPECT_EQ((std::vector<int>{5, 5, 7, 7, 7, 7}), tallRed);
}
