// The intro clips' pictures: each scene its own, moving, and no test card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "tools/soundgen/IntroFilm.h"

namespace {

const int W = 160, H = 120, FRAMES = 60;

std::vector<uint8_t> frame(int scene, int index)
{
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    soundgen::paintIntroFrame(rgb, W, H, scene, index, FRAMES);
    return rgb;
}

// Mean absolute difference per channel.
double difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

// Bright, warm pixels in the band of rows [top, bottom).
int captionPixels(const std::vector<uint8_t>& rgb, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &rgb[3 * (size_t(y) * W + x)];
            n += p[0] > 200 && p[1] > 180 && p[2] > 120 && p[0] >= p[2];
        }
    return n;
}

} // namespace

TEST(IntroFilm, EveryScenePaintsItsOwnPictures)
{
    ASSERT_EQ(5, soundgen::introSceneCount());
    std::vector<std::vector<uint8_t>> last;
    for (int s = 0; s < soundgen::introSceneCount(); ++s)
        last.push_back(frame(s, FRAMES - 1));
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_GT(difference(last[size_t(a)], last[size_t(b)]), 8.0) << "scenes " << a << " and " << b;
}

TEST(IntroFilm, PicturesMoveAndShowRichDetail)
{
    for (int s = 0; s < soundgen::introSceneCount(); ++s) {
        const std::vector<uint8_t> first = frame(s, 0), middle = frame(s, FRAMES / 2);
        EXPECT_GT(difference(first, middle), 1.0) << "scene " << s << " stands still";
        // A test card holds a few flat colours; a rendered scene holds many.
        std::set<uint32_t> colours;
        for (size_t i = 0; i < middle.size(); i += 3)
            colours.insert(uint32_t(middle[i]) << 16 | uint32_t(middle[i + 1]) << 8 | middle[i + 2]);
        EXPECT_GT(colours.size(), 2000u) << "scene " << s;
    }
}

TEST(IntroFilm, TheCaptionFadesIn)
{
    for (int s = 0; s < soundgen::introSceneCount(); ++s) {
        const std::vector<uint8_t> first = frame(s, 0), last = frame(s, FRAMES - 1);
        // Ice and clouds may be as bright; the caption adds its strokes.
        EXPECT_GT(captionPixels(last, 0, H) - captionPixels(first, 0, H), 60) << "scene " << s;
    }
}

TEST(IntroFilm, OutOfRangeScenesAndSizesArePainted)
{
    // A scene number past either end paints the nearest scene.
    EXPECT_EQ(frame(0, 10), frame(-3, 10));
    EXPECT_EQ(frame(4, 10), frame(9, 10));
    std::vector<uint8_t> one(3);
    soundgen::paintIntroFrame(one, 1, 1, 2, 0, 1);
}
