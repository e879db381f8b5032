/*
 * Checks how the credits screen turns a text file into lines, fades and scrolls them, and mutes
 * the effects while open. The fixture writes credits.txt into a temporary working folder and only
 * then constructs XCredits, which reads it. Tests then call Up() by hand with a fixed frame time,
 * so positions can be computed exactly.
 */
#include "screens/frontend/XCredits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "support/TestSupport.h"
#include "support/UiTestEnv.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

class Credits : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A known, non-zero volume, so that the last fixture test can tell a restored value from
        // the muted one.
        engine->Params.FXVolume = 0.7f;
        dir = std::make_unique<korvane_test::TempDir>();
        cwd = std::make_unique<korvane_test::ScopedChdir>(dir->path());
    }
    void TearDown() override
    {
        if (credits) {
            // A test may have closed the screen already. Otherwise it is closed here, while the
            // engine whose volume it gives back still exists.
            if (credits->isValid)
                credits->Invalidate();
            credits = nullptr;
        }
        cwd.reset();
        UiTest::TearDown();
    }
    void open(const std::string& text)
    {
        korvane_test::writeFile("credits.txt", text);
        credits = new XCredits();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const ALIGN_STRING& line : credits->lstLines)
            out.push_back(line.text);
        return out;
    }

    std::unique_ptr<korvane_test::TempDir> dir;
    std::unique_ptr<korvane_test::ScopedChdir> cwd;
    XPtr<XCredits> credits;
};

} // namespace

TEST_F(Credits, SplitsLinesAtCrLfAndMarksSplitLines)
{
    open("Title\r\nDesign@Team\r\n\r\nlast without end");
    // The @ becomes two spaces and clears `centred`. The empty line between two CR LF pairs is
    // kept, and so is the text after the last pair.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Title", "Design  Team", "", "last without end"}));
    const ALIGN_STRING& split = *std::next(credits->lstLines.begin());
    EXPECT_EQ(split.centred, 0);
    EXPECT_EQ(credits->lstLines.front().centred, 1);
    EXPECT_EQ(credits->bScrolling, 1);
    EXPECT_EQ(credits->nFirstY, 600 - 40);
    // A pair that ends the text adds nothing after it.
    credits->lstLines.clear();
    const char text[] = "a\r\nb\r\n";
    credits->AddTextFromFile(text, int(sizeof text - 1));
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(credits->AddTextFromFile(nullptr, 3), 0);
}

TEST_F(Credits, LongSplitLineIsCut)
{
    open("");
    EXPECT_EQ(credits->bScrolling, 0);    // nothing to scroll
    credits->AddString((std::string(100, 'a') + "@" + std::string(300, 'b')).c_str());
    ASSERT_EQ(credits->lstLines.size(), 1u);
    EXPECT_EQ(credits->lstLines.front().text.size(), size_t(XCredits::SPLIT_LINE_MAX));    // 254 + the second space
    // Characters 98 and 99 are the last of the a's, 100 and 101 the two spaces, and 102 the first
    // b. The cut thus takes only from the right part.
    EXPECT_EQ(credits->lstLines.front().text.substr(98, 5), "aa  b");
}

TEST_F(Credits, FadeInOverTheLowerHalfAndOutOverTheUpper)
{
    const int bottom = 560;    // h = 520, m = 260
    // The middle is 560 - 260 = 300. At 430 the fade-in gives 130 * 255 / 260 = 127, rounded down.
    // At 170 the fade-out gives 255 - 127 = 128, so mirrored places differ by one.
    struct Case {
        int y, alpha;
    } cases[] = {{560, 0}, {430, 127}, {300, 255}, {290, 246}, {170, 128}, {40, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XCredits::LineAlpha(c.y, bottom), c.alpha) << c.y;
    ALIGN_STRING split;
    split.centred = 0;
    split.leftWidth = 120;
    // 800 / 2 - 120 = 280: the left part ends at the middle of the screen.
    EXPECT_EQ(XCredits::LineX(split, 800), 280);    // the gap on the centre
}

TEST_F(Credits, ScrollsThirtyPixelsASecondAndStartsAgain)
{
    open("one\r\ntwo\r\n");
    // At 0.1 seconds a frame, each call moves the text 3 pixels, so ten calls make 30.
    enTimer::m_lastFrameDelta = 0.1f;
    for (int i = 0; i < 10; ++i)
        credits->Up();
    EXPECT_EQ(credits->nFirstY, 560 - 30);
    // Once the last line passed the top margin the text starts again.
    for (int i = 0; i < 1000 && credits->nFirstY != 560; ++i)
        credits->Up();
    EXPECT_EQ(credits->nFirstY, 560);
    EXPECT_EQ(credits->bScrolling, 1);
}

TEST_F(Credits, EffectsAreSilentWhileOpenAndComeBack)
{
    open("x\r\n");
    EXPECT_FLOAT_EQ(engine->Params.FXVolume, 0.0f);
    credits->Invalidate();
    credits = nullptr;
    EXPECT_FLOAT_EQ(engine->Params.FXVolume, 0.7f);
}

TEST(CreditsFile, ShippedCreditsAreCrLfLinesWithRoles)
{
    const std::string text = korvane_test::readFile(korvane_test::resourcesDir() + "/credits.txt");
    ASSERT_FALSE(text.empty());
    // Only the first line end is compared. A text with no line end fails too, since npos + 1 wraps
    // to 0.
    EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
    EXPECT_NE(text.find("SDL2@"), std::string::npos);
    EXPECT_NE(text.find("pugixml@"), std::string::npos);
}
