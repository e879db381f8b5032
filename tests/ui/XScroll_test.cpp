// The story windows: the scrolling text's layout, rise and self-close; the
// story typer's markers, its typing by the frame clock and its bounds; both
// ending on a key or a mouse button in the real frame loop.

#include "ui/XScroll.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "engine/core/sound/enSoundController.h"
#include "include/enVuzazuProfile.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "tests/ui/UIFrames.h"
#include "ui/ControlsEnv.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::ControlsEnv;

namespace {

class Story : public ControlsEnv {
protected:
    void SetUp() override
    {
        ControlsEnv::SetUp();
        XScrData::SetResolution(800, 600);
        engine->pSoundController = new enSoundController();
    }

    // One frame of the typer: the frame step, its drawing, then the sound
    // controller's update as the engine's loop runs it.
    // Without sounds the spoken parts stay queued.
    void step(XScrollTyper* typer, int ms, bool sounds = true)
    {
        enTimer::m_lastFrameDelta = float(ms) / 1000.0f;
        typer->onDraw();
        if (sounds)
            engine->pSoundController->apiUpdate(enTimer::m_lastFrameDelta);
    }
    void typeAll(XScrollTyper* typer, bool sounds = true)
    {
        for (int i = 0; i < 400 && !typer->finished && !typer->picturePhase; ++i)
            step(typer, 200, sounds);
    }
    static std::vector<std::string> texts(XScrollTyper* typer)
    {
        std::vector<std::string> out;
        for (XTextCtrl* l : typer->lines)
            out.push_back(l->GetText());
        return out;
    }
    static std::vector<int> tops(XScrollTyper* typer)
    {
        std::vector<int> out;
        for (XTextCtrl* l : typer->lines)
            out.push_back(l->rect.top - typer->rect.top);
        return out;
    }

    korvane_test::PrefsTestEnv prefs;
};

} // namespace

TEST_F(Story, TyperTypesEighteenCharactersASecondAndBreaksAtTheTilde)
{
    const float savedMusic = engine->Params.MusicVolume;
    const float storedMusic = enVuzazuProfile::GetFloat("Sound", "MusicVolume", -1.0f);
    XScrollTyper* typer = new XScrollTyper("Alpha Beta~Gamma", "");
    EXPECT_EQ(typer->rect.right, 800);
    EXPECT_EQ(typer->rect.bottom, 600);
    EXPECT_EQ(typer->margin, 80);
    EXPECT_EQ(typer->rightLimit, 720);
    EXPECT_EQ(typer->lowestLineY, 570);
    // The story quietens the music and speaks its first part; the stored
    // settings keep the player's level, should the program end meanwhile.
    EXPECT_FLOAT_EQ(engine->Params.MusicVolume, 0.02f);
    EXPECT_FLOAT_EQ(enVuzazuProfile::GetFloat("Sound", "MusicVolume", -1.0f), storedMusic);
    EXPECT_TRUE(engine->pSoundController->isEffectPlayedQueued(756));
    ASSERT_EQ(engine->pSoundController->getPlayList().size(), 1u);
    EXPECT_STREQ(engine->pSoundController->getPlayList().front().FileName, "paradise.ogg");

    step(typer, 100);  // 1.8 characters
    EXPECT_EQ(texts(typer), std::vector<std::string>{"A"});
    step(typer, 200);  // a frame counts 0.2 s at most
    step(typer, 200);  // 0.5 s: 9 characters, the space counted
    EXPECT_EQ(texts(typer), std::vector<std::string>{"Alpha Bet"});
    EXPECT_EQ(typer->pPrompt, nullptr);
    typeAll(typer);
    EXPECT_TRUE(typer->finished);
    EXPECT_FALSE(typer->typing);
    EXPECT_EQ(texts(typer), (std::vector<std::string>{"Alpha Beta", "Gamma"}));
    // Told to its end, the story says it waits for a key.
    step(typer, 100);
    ASSERT_NE(typer->pPrompt, nullptr);
    EXPECT_STREQ(typer->pPrompt->GetText(), XWin::GetString("story_continue"));
    EXPECT_GE(typer->pPrompt->rect.left, 0);
    EXPECT_LE(typer->pPrompt->rect.bottom, 600);
    // Without a picture the story starts 210 pixels above the middle.
    EXPECT_EQ(tops(typer), (std::vector<int>{90, 120}));
    EXPECT_EQ(typer->lines.front()->GetColor(), 0xFFFFFF00ul);

    typer->Invalidate();
    // The music's volume comes back with the typer.
    EXPECT_FLOAT_EQ(engine->Params.MusicVolume, savedMusic);
}

TEST_F(Story, OneLetterWordIsTypedAloneAndTheNextGetsOneSpace)
{
    XScrollTyper* typer = new XScrollTyper("I am", "");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        typer->Type_a_Char();
        seen.push_back(typer->lines.back()->GetText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"I", "I ", "I a", "I am"}));
    EXPECT_FALSE(typer->finished);
    typer->Type_a_Char();  // the closing paragraph end
    EXPECT_TRUE(typer->finished);
    typer->Invalidate();
}

TEST_F(Story, PictureMarkerWaitsForTheSpokenPartHoldsTwoSecondsAndClearsTheScreen)
{
    XScrollTyper* typer = new XScrollTyper("One@.tga,voice@ Two", "story.ogg");
    ASSERT_EQ(typer->words.size(), 4u);  // a word, the marker, a word, the closing paragraph end
    EXPECT_EQ((*std::next(typer->words.begin(), 2))->length, 3);  // the space after the marker is skipped
    typeAll(typer, false);
    ASSERT_TRUE(typer->picturePhase);
    EXPECT_FALSE(typer->typing);
    EXPECT_STREQ(typer->secondName, "voice");
    EXPECT_EQ(typer->nextPicture, nullptr);  // ".tga" is no picture
    EXPECT_EQ(texts(typer), std::vector<std::string>{"One"});

    // The first spoken part was still queued: the hold starts once it ends.
    EXPECT_TRUE(typer->waitingForSound);
    step(typer, 200);  // the controller takes the part off its queue
    step(typer, 200);
    EXPECT_FALSE(typer->waitingForSound);
    EXPECT_FLOAT_EQ(typer->pictureHold, 2.0f);
    for (int i = 0; i < 9; ++i)
        step(typer, 200);
    EXPECT_TRUE(typer->picturePhase);
    step(typer, 200, false);  // 2 s: the screen is cleared and typing starts again
    EXPECT_FALSE(typer->picturePhase);
    EXPECT_EQ(typer->sound, 757);
    EXPECT_TRUE(engine->pSoundController->isEffectPlayedQueued(757));
    EXPECT_EQ(texts(typer), std::vector<std::string>{"Two"});
    EXPECT_EQ(typer->lineY, 90);

    typeAll(typer);
    EXPECT_TRUE(typer->finished);
    EXPECT_EQ(texts(typer), std::vector<std::string>{"Two"});
    EXPECT_EQ(tops(typer), std::vector<int>{90});
    typer->Invalidate();
}

TEST_F(Story, MarkersAndWordsOfAnyLengthStayWithinTheirBounds)
{
    AssertCapture asserts;
    {
        // Names longer than their fields are cut; a marker over 40
        // characters and one without a comma are reported and still read.
        const std::string longName(30, 'p');
        const std::string text = "a @" + longName + ".tga," + longName + "@ b @nocomma@ c @open";
        XScrollTyper* typer = new XScrollTyper(text.c_str(), "");
        std::vector<WORDS*> w(typer->words.begin(), typer->words.end());
        ASSERT_EQ(w.size(), 5u);  // a, marker, b, marker, c; the unclosed marker ends the reading
        EXPECT_TRUE(w[1]->picture);
        EXPECT_EQ(std::string(w[1]->pictureName), std::string(19, 'p'));
        EXPECT_EQ(std::string(w[1]->secondName), std::string(19, 'p'));
        EXPECT_STREQ(w[3]->pictureName, "nocomma");
        EXPECT_STREQ(w[3]->secondName, "");
        EXPECT_TRUE(asserts.contains("nLength < 41"));
        EXPECT_TRUE(asserts.contains("comma"));
        EXPECT_TRUE(asserts.contains("end_pict_name"));
        typer->Invalidate();
    }
    {
        // A word of 150 characters and one of 2000 are typed whole; no line
        // holds more than 900 characters.
        const std::string w150(150, 'x'), w2000(2000, 'y');
        XScrollTyper* typer = new XScrollTyper(("go " + w150 + " " + w2000).c_str(), "");
        for (int i = 0; i < 3000 && !typer->finished; ++i)
            typer->Type_a_Char();
        EXPECT_TRUE(typer->finished);
        std::string all;
        for (const std::string& t : texts(typer)) {
            EXPECT_LE(t.size(), size_t(XScrollTyper::MAX_LINE));
            all += t;
        }
        EXPECT_EQ(all, "go" + w150 + w2000);
        typer->Invalidate();
    }
}

TEST_F(Story, ScrollLaysOutJustifiedLinesAndRisesThirtyPixelsASecond)
{
    // A paragraph's last line keeps 8-pixel gaps.
    XScroll* scroll = new XScroll("Dawn came~", "");
    EXPECT_EQ(scroll->margin, 80);
    EXPECT_EQ(scroll->rightLimit, 720);
    ASSERT_EQ(scroll->placed.size(), 2u);
    WORDS* first = scroll->placed.front();
    WORDS* second = scroll->placed.back();
    EXPECT_EQ(first->x, 80);
    EXPECT_EQ(second->x, 80 + first->width + 8);
    EXPECT_EQ(first->y, 0);
    EXPECT_EQ(second->y, 0);
    EXPECT_EQ(scroll->textBottom, 30);
    EXPECT_EQ(scroll->tiles.size(), 13u * 10u);
    ASSERT_EQ(engine->pSoundController->getPlayList().size(), 1u);
    EXPECT_STREQ(engine->pSoundController->getPlayList().front().FileName, "epic.ogg");

    // It rises from the bottom of the screen.
    EXPECT_EQ(scroll->TextTop(), 600);
    enTimer::m_lastFrameDelta = 0.1f;
    for (int i = 0; i < 10; ++i)
        scroll->onDraw();
    EXPECT_EQ(scroll->TextTop(), 570);
    scroll->Invalidate();

    // Full lines are spread to the right limit; the paragraph's last line
    // is not, and the next paragraph starts 30 lower.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    text += "~last";
    scroll = new XScroll(text.c_str(), "epic.ogg");
    std::vector<std::vector<WORDS*>> lines;
    int lastY = -1;
    for (WORDS* w : scroll->placed) {
        if (w->y != lastY)
            lines.emplace_back();
        lines.back().push_back(w);
        lastY = w->y;
    }
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].back()->x + lines[i].back()->width, 720) << "line " << i;
        EXPECT_EQ(lines[i + 1].front()->y - lines[i].front()->y, 30);
    }
    const std::vector<WORDS*>& closing = lines[lines.size() - 2];
    for (size_t i = 1; i < closing.size(); ++i)
        EXPECT_EQ(closing[i]->x, closing[i - 1]->x + closing[i - 1]->width + 8);
    EXPECT_EQ(lines.back().front()->y - closing.front()->y, 30);
    EXPECT_EQ(scroll->textBottom, lines.back().front()->y + 30);
    scroll->Invalidate();
}

TEST_F(Story, AGapNarrowsTheSpreadOfItsLineOnly)
{
    std::string plain, gapped;
    for (int i = 0; i < 30; ++i) {
        plain += "w" + std::to_string(i) + " ";
        gapped += (i == 1 ? "@w" : "w") + std::to_string(i) + " ";
    }
    XScroll* a = new XScroll(plain.c_str(), "");
    XScroll* b = new XScroll(gapped.c_str(), "");
    // The gapped line holds as many words or fewer, and its words start
    // where the spread puts them, never 40 pixels in.
    ASSERT_FALSE(a->placed.empty());
    ASSERT_FALSE(b->placed.empty());
    EXPECT_EQ(b->placed.front()->x, 80);
    int firstLineA = 0, firstLineB = 0;
    for (WORDS* w : a->placed)
        firstLineA += w->y == 0;
    for (WORDS* w : b->placed)
        firstLineB += w->y == 0;
    EXPECT_LE(firstLineB, firstLineA);
    a->Invalidate();
    b->Invalidate();
}

namespace {

class StoryLoop : public korvane_test::UIFrames {};

} // namespace

TEST_F(StoryLoop, AKeyOrAButtonEndsTheStoriesAndTheScrollClosesItself)
{
    // The typer ends on a key and on a button's release.
    XScrollTyper* typer = new XScrollTyper("Long ago the sky was quiet", "");
    key(57);
    typer->DoModal(true);
    EXPECT_TRUE(XWin::exclusive.empty());
    EXPECT_LT(script->frames, 20);
    resetInput();

    typer = new XScrollTyper("Long ago the sky was quiet", "");
    click(400, 300);
    const int before = script->frames;
    typer->DoModal(true);
    EXPECT_LT(script->frames - before, 20);
    resetInput();

    // The scroll ends on a button's press.
    XScroll* scroll = new XScroll("The war is won~", "");
    click(400, 300);
    const int pressedAt = script->frames;
    scroll->DoModal(true);
    EXPECT_LT(script->frames - pressedAt, 20);
    resetInput();

    // Left alone, the scroll closes once its text has left the top; the
    // frames draw the modal window as the renderer's frame does.
    script->step = [this] {
        XWin::DrawGUI();
        if (script->frames > WATCHDOG_FRAMES)
            engine->quitRequested();
    };
    Windows::enTimer::m_lastFrameDelta = 0.2f;  // 6 pixels a frame
    scroll = new XScroll("Home~", "");
    const int started = script->frames;
    scroll->DoModal(true);
    const int frames = script->frames - started;
    EXPECT_GE(frames, (600 + 30) / 6 - 2);
    EXPECT_LT(frames, int(WATCHDOG_FRAMES));
}
