/*
 * Drives the controller that queues short sounds and runs the music play list, using real files in
 * a temporary folder. Requests are stored first, and apiUpdate then starts, fades or replaces what
 * is playing. The tests pass it 0 each time, because progress comes from elsewhere: short sounds
 * end when the mixer is rendered, and music advances by the seconds decoded in each refill. The
 * controller, cache, factory and sound manager all hang on one engine, which the fixture builds in
 * order and takes down before it removes the folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSoundEffect.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "tools/soundgen/SoundSynth.h"

using namespace Windows;
using Quorvel::IDirectSoundBufferImp;

namespace {

// The rate is the Pcm default, so a length in seconds holds whatever that default is. Channels
// carry identical samples.
soundgen::Pcm sine(int channels, double seconds)
{
    soundgen::Pcm pcm;
    pcm.channels = channels;
    for (int i = 0; i < (int)(seconds * pcm.rate); ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back((int16_t)(8000 * std::sin(i * 0.03)));
    return pcm;
}

// An engine with sound, a cache and a factory, working in a folder of its
// own whose "data" holds the test's sounds.
class SoundController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/korvane_sound_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::create_directory(folder + "/data");
        // The working folder belongs to the whole process, so the old one is kept for TearDown.
        // The change has to come before the first write(), whose paths are relative.
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // The lengths matter to the play list test, which works out its end times from 5 s and 3
        // s.
        write("a.ogg", soundgen::encodeOgg(sine(2, 5.0)));
        write("b.ogg", soundgen::encodeOgg(sine(2, 3.0)));
        for (const char* s : {"one.wav", "two.wav", "three.wav"})
            write(s, soundgen::makeWave(sine(1, 0.02)));

        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        IDirectSoundBufferImp::resetGlobalsForTest();
        engine = new enEngine();
        engine->pSoundManager = new enSoundManager();
        ASSERT_EQ(engine->pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new enResourceManager();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSoundController = controller = new enSoundController();
        const char* files[] = {"one.wav", "two.wav", "three.wav"};
        for (int i = 0; i < 3; ++i)
        {
            // Effect types 601 to 603 are pointed at the three short files. Looped is 0 so that
            // each can end and let the queue move on.
            enEffectsCreationParameters& r = *engine->pEffectsFactory->Table.get(601 + i);
            r.ResourceName = files[i];
            r.SoundResourceKind = EN_SOUND_TYPE_INTERFACE;
            r.Looped = 0;
        }
    }
    void TearDown() override
    {
        // The factory goes first, while the rest of the engine still stands.
        SAFE_DELETE(engine->pEffectsFactory);
        delete engine;
        IDirectSoundBufferImp::resetGlobalsForTest();
        // The process leaves the folder before it is removed, so later tests don't start in a
        // directory that is gone.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }

    void write(const char* name, const std::vector<uint8_t>& bytes)
    {
        // ASSERT_TRUE ends just this helper; the calling test carries on with its failure
        // recorded.
        ASSERT_TRUE(soundgen::writeFile("data/" + std::string(name), bytes));
    }

    void render(uint32_t frames)
    {
        std::vector<float> out(frames * 2);
        IDirectSoundBufferImp::mixer()->render(out.data(), frames);
    }

    // One 2-s refill of the current track, as the streaming thread does it.
    void refill()
    {
        // Needs a current track. Music plays on handle 0, so that is the buffer to fill.
        enSoundBuffer* s = controller->getCurrentMusic()->getSoundBuffer();
        s->FillBufferWithSound(s->GetBuffer(0), 0, 0, 0);
    }

    std::string folder;
    std::filesystem::path old;
    enEngine* engine = nullptr;
    // A second name for engine->pSoundController, kept for short access; the fixture doesn't
    // delete it separately.
    enSoundController* controller = nullptr;
};

} // namespace

TEST_F(SoundController, QueuedSoundsPlayOneAfterAnother)
{
    controller->PlaySoundA(601);
    controller->PlaySoundA(602);
    controller->PlaySoundA(603);
    // The three calls before have only queued their types. This update starts the first and leaves
    // two waiting.
    controller->apiUpdate(0);
    ASSERT_NE(controller->getCurrentSound(), nullptr);
    EXPECT_EQ(controller->getCurrentSound()->nEffectType, 601);
    EXPECT_TRUE(controller->isEffectPlayedQueued(601));
    EXPECT_TRUE(controller->isEffectPlayedQueued(603)); // waits behind
    EXPECT_FALSE(controller->isEffectPlayedQueued(604));
    // Each round updates twice: first with no time rendered, which must not skip ahead, then after
    // 2048 frames, about 46 ms at 44.1 kHz and well past the 20 ms sound.
    for (int want : {602, 603}) {
        controller->apiUpdate(0);
        EXPECT_EQ(controller->getCurrentSound()->nEffectType, want - 1); // still playing
        render(2048);                                                   // 0.02 s ends
        controller->apiUpdate(0);
        ASSERT_NE(controller->getCurrentSound(), nullptr);
        EXPECT_EQ(controller->getCurrentSound()->nEffectType, want);
    }
    render(2048);
    controller->apiUpdate(0);
    EXPECT_EQ(controller->getCurrentSound(), nullptr);

    // A type without a record is dropped and the queue moves on.
    controller->PlaySoundA(999);
    controller->PlaySoundA(601);
    controller->apiUpdate(0);
    // The first update uses up 999 without starting anything, so 601 needs a second one.
    controller->apiUpdate(0);
    ASSERT_NE(controller->getCurrentSound(), nullptr);
    EXPECT_EQ(controller->getCurrentSound()->nEffectType, 601);
    controller->TerminateCurrentSoundEffect();
    EXPECT_EQ(controller->getCurrentSound(), nullptr);
}

TEST_F(SoundController, PlayListPlaysEachTrackItsCountWithFades)
{
    // Entries are groups of four fields: file name, play count and two numbers. Eight fields
    // therefore make two entries.
    controller->addPlayListEntry("a.ogg 2 0 0 b.ogg 1 0.5 7");
    ASSERT_EQ(controller->getPlayList().size(), 2u);
    controller->apiUpdate(0);
    ASSERT_NE(controller->getCurrentMusic(), nullptr);
    enSoundBuffer* a = controller->getCurrentMusic()->getSoundBuffer();
    EXPECT_NEAR(controller->getMusicEndTime(), 10.0f, 0.01f); // 5 s twice
    EXPECT_EQ(a->getAmplification(), 0.0f);                  // fades in from silence

    // Stream time 2 after the start, then 2 per refill; the fade-out starts
    // above end - 4, the next track above the end.
    const struct {
        bool fading;
        bool sameTrack;
    } steps[] = {{false, true}, {false, true}, {true, true}, {true, true}, {false, false}};
    // With an end time of 10 the fade-out starts above 6. The refills bring the stream time to 4,
    // 6, 8, 10 and 12: at 6 nothing happens yet, at 8 the fade begins, at 10 the track still
    // holds, and 12 moves on to b.
    for (const auto& s : steps) {
        refill();
        controller->apiUpdate(0);
        EXPECT_EQ(controller->isFading() != 0, s.fading);
        EXPECT_EQ(controller->getCurrentMusic()->getSoundBuffer() == a, s.sameTrack);
    }
    EXPECT_NEAR(controller->getMusicEndTime(), 3.0f, 0.01f); // b once
    // b starts at 2 and its first refill reaches 4, past its end of 3. By the second update the
    // list has wrapped, and a comes back with the very buffer it had before.
    for (int i = 0; i < 2; ++i) {
        refill();
        controller->apiUpdate(0);
    }
    EXPECT_EQ(controller->getCurrentMusic()->getSoundBuffer(), a); // round again
}

TEST_F(SoundController, PlayListTextsThatDoNotReadChangeNothing)
{
    // A million repeats keep the track from ending during the test, so a change of track could
    // come just from the play list texts.
    controller->addPlayListEntry("a.ogg 1000000 0 0");
    controller->apiUpdate(0);
    enSoundEffect* track = controller->getCurrentMusic();
    ASSERT_NE(track, nullptr);
    korvane_test::LogCapture log;
    std::string longName(300, 'x');
    // In turn: nothing at all, a count that isn't a number, a missing fourth field, and a name of
    // 304 characters, too long to be taken.
    for (std::string text : {std::string(""), std::string("b.ogg two 0 0"), std::string("b.ogg 1 0"),
                             longName + ".ogg 1 0 0"}) {
        controller->addPlayListEntry(text.c_str());
        ASSERT_EQ(controller->getPlayList().size(), 1u) << text;
        EXPECT_STREQ(controller->getPlayList().front().FileName, "a.ogg");
    }
    controller->addPlayListEntry(nullptr);
    EXPECT_TRUE(log.contains("refused"));
    controller->apiUpdate(0);
    // The same effect object must still be current: a refused text may not even restart the music.
    EXPECT_EQ(controller->getCurrentMusic(), track);

    // A complete entry before a broken one is taken.
    controller->addPlayListEntry("b.ogg 3 0 0 c.ogg");
    // A text that reads replaces the list instead of adding to it, so a.ogg is gone. The trailing
    // c.ogg lacks its fields and is dropped without harming the entry before it.
    ASSERT_EQ(controller->getPlayList().size(), 1u);
    EXPECT_STREQ(controller->getPlayList().front().FileName, "b.ogg");
    EXPECT_EQ(controller->getPlayList().front().Count, 3);
}

TEST_F(SoundController, FlushFadesOutOrEndsAtOnce)
{
    controller->addPlayListEntry("a.ogg 1000000 0 0");
    controller->apiUpdate(0);
    enSoundEffect* track = controller->getCurrentMusic();
    controller->flushPlayList();
    EXPECT_TRUE(controller->getPlayList().empty());
    // Flushing gives the track four more seconds for its fade, counted from the present stream
    // time and not from the million repeats.
    EXPECT_NEAR(controller->getMusicEndTime(), 6.0f, 0.01f); // stream time 2 + 4
    EXPECT_TRUE(controller->isFading());
    refill();
    refill();
    controller->apiUpdate(0);
    // Over: with an empty play list the silent track stays.
    EXPECT_EQ(controller->getCurrentMusic(), track);
    // Two refills of 2 s bring the stream time from 2 to 6, which covers the whole fade.
    EXPECT_EQ(track->getSoundBuffer()->getAmplification(), 0.0f);

    controller->bFadeMusic = 0;
    controller->addPlayListEntry("b.ogg 5 0 0");
    controller->playMusic("a.ogg", 1);
    // With fading off the level is 1 straight after the start; no refill is needed to bring it in.
    EXPECT_EQ(controller->getCurrentMusic()->getSoundBuffer()->getAmplification(), 1.0f);
    controller->flushPlayList();
    // With fading off there is nothing to wait for, so the end time drops to 0 instead of present
    // time plus 4.
    EXPECT_EQ(controller->getMusicEndTime(), 0.0f);
    EXPECT_FALSE(controller->isFading());
}

TEST_F(SoundController, WithoutASoundDeviceTracksLastPracticallyForever)
{
    delete engine->pSoundManager;
    engine->pSoundManager = nullptr;
    controller->playMusic("a.ogg", 3);
    // Each repeat counts as a million seconds, more than eleven days, whatever the length of the
    // file. Three repeats give 3000000.
    EXPECT_FLOAT_EQ(controller->getMusicEndTime(), 3000000.0f);
}

// The effect made the current music starts at silence like every music
// buffer and is brought in: faded in, or at full level at once.
TEST_F(SoundController, MusicMadeFromAnEffectIsHeard)
{
    engine->pEffectsFactory->Table.get(enEffectsFactory::MUSIC_RECORD)->ResourceName = "a.ogg";
    controller->PlayMusic(enEffectsFactory::MUSIC_RECORD);
    ASSERT_NE(controller->getCurrentMusic(), nullptr);
    enSoundBuffer* track = controller->getCurrentMusic()->getSoundBuffer();
    // Fading is on by default, so the level starts at 0 and the one 2 s refill below is enough to
    // reach 1.
    EXPECT_EQ(track->getAmplification(), 0.0f);
    refill();
    EXPECT_EQ(track->getAmplification(), 1.0f);
    controller->bFadeMusic = 0;
    controller->PlayMusic(enEffectsFactory::MUSIC_RECORD);
    EXPECT_EQ(controller->getCurrentMusic()->getSoundBuffer()->getAmplification(), 1.0f);
}
