// The sounds of the effect definitions as the build makes them: every file
// the table names is in the data pack and decodes with the engine's
// readers, and the first definition that loads a file fixes its kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Shared/Host/HostAudio.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enOggFile.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/sound/enWaveFile.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSoundEffect.h"
#include "include/helpers.h"
#include "support/TestSupport.h"
#include "tables/effect_sounds.h"

using namespace Windows;

namespace {

class DefinedSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
        engine = new enEngine();
        engine->pSoundManager = new enSoundManager();
        ASSERT_EQ(engine->pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new enResourceManager();
        engine->pEffectsFactory = factory = new enEffectsFactory();
    }
    void TearDown() override
    {
        delete engine;
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
    }

    // The buffer of a new sound effect of the type (the effect is dropped
    // again; the resource manager keeps the buffer).
    enSoundBuffer* bufferOf(EN_EFFECT_TYPE type)
    {
        enEffect* e = factory->apiAddEffect(type, nullptr, nullptr);
        auto* sound = dynamic_cast<enSoundEffect*>(e);
        enSoundBuffer* buffer = sound ? sound->getSoundBuffer() : nullptr;
        if (e)
            intrusive_ptr_release(e);
        return buffer;
    }

    korvane_test::ScopedChdir cwd{korvane_test::resourcesDir()};
    enEngine* engine = nullptr;
    enEffectsFactory* factory = nullptr;
};

// Peak and RMS of decoded PCM (8-bit unsigned or 16-bit signed), full scale 1.
void levels(const std::vector<uint8_t>& pcm, int bits, double* peak, double* rms)
{
    double top = 0.0, sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i + (bits == 16 ? 1 : 0) < pcm.size(); i += bits == 16 ? 2 : 1, ++n) {
        const double v = bits == 16 ? int16_t(uint16_t(pcm[i] | (pcm[i + 1] << 8))) / 32768.0 : (pcm[i] - 128) / 128.0;
        top = std::max(top, std::fabs(v));
        sum += v * v;
    }
    *peak = top;
    *rms = n ? std::sqrt(sum / double(n)) : 0.0;
}

bool endsWithText(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(DefinedSounds, EveryNamedFileIsInTheDataPackAndDecodes)
{
    std::set<std::string> seen;
    for (unsigned i = 0; i < SoundDefinitionsCount; ++i) {
        std::string name = SoundDefinitions[i].file;
        if (!seen.insert(name).second)
            continue;
        SCOPED_TRACE(name);
        void* data = nullptr;
        unsigned long size = 0;
        ASSERT_EQ(engine->pFileSystemManager->FindResourceA(name.c_str(), &data, &size), 0);
        auto* bytes = static_cast<uint8_t*>(data);
        if (endsWithText(name, ".ogg")) {
            EXPECT_EQ(enSoundBuffer::detectSoundDataType(&data, size), 2);
            enOggFile ogg;
            ASSERT_EQ(ogg.OpenFromMemory(bytes, size, 0), 0);
            EXPECT_GT(ogg.getLength(), 1.0f);
            std::vector<uint8_t> pcm(88200);
            ASSERT_EQ(ogg.Read(pcm.data(), (unsigned long)pcm.size(), 0, 0, int(ogg.getFormat()->nSamplesPerSec)), 0);
            double peak = 0.0, rms = 0.0;
            levels(pcm, 16, &peak, &rms);
            EXPECT_GT(rms, 0.02);
        } else {
            EXPECT_EQ(enSoundBuffer::detectSoundDataType(&data, size), 1);
            enWaveFile wave;
            ASSERT_EQ(wave.OpenFromMemory(bytes, size, 0), 0);
            // Short sounds: a click up to a narration line of a few seconds.
            EXPECT_GT(wave.getLength(), 0.04f);
            EXPECT_LT(wave.getLength(), 6.0f);
            // Heard: neither silent nor clipped.
            std::vector<uint8_t> pcm(wave.getTotalBytes());
            ASSERT_EQ(wave.Read(pcm.data(), (unsigned long)pcm.size(), 0, 0, int(wave.getFormat()->nSamplesPerSec)), 0);
            double peak = 0.0, rms = 0.0;
            levels(pcm, wave.getFormat()->wBitsPerSample, &peak, &rms);
            EXPECT_GT(rms, 0.03);
            EXPECT_LT(peak, 0.99);
        }
        delete[] bytes;
    }
    EXPECT_EQ(319u, seen.size()); // 320 types, two of them share a file
}

TEST_F(DefinedSounds, EachFamilyLoadsAsItsKind)
{
    const struct {
        EN_EFFECT_TYPE type;
        EN_SOUND_TYPE kind;
    } cases[] = {
        {458, EN_SOUND_TYPE_3D},        // looping unit sound
        {459, EN_SOUND_TYPE_3D},        // one-shot
        {593, EN_SOUND_TYPE_INTERFACE}, // voice message
        {756, EN_SOUND_TYPE_INTERFACE}, // narration
        {776, EN_SOUND_TYPE_INTERFACE}, // button click
        {778, EN_SOUND_TYPE_MUSIC},     // the streamed piece
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        enSoundBuffer* buffer = bufferOf(c.type);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(c.kind, buffer->getSoundType());
    }
    // Type 755 has no definition: nothing is made.
    EXPECT_EQ(nullptr, factory->apiAddEffect(755, nullptr, nullptr));
}

TEST_F(DefinedSounds, TheFirstLoaderOfAFileDecidesItsKind)
{
    // 647 and 777 name one file: one buffer, of the kind both ask for.
    enSoundBuffer* first = bufferOf(647);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, bufferOf(777));
    EXPECT_EQ(EN_SOUND_TYPE_INTERFACE, first->getSoundType());

    // A file first loaded as a flat sound stays flat for its positional
    // definition.
    enResource* r = nullptr;
    ASSERT_EQ(0, engine->pResourceManager->GetResource(SoundDefinitions[1].file, &r, EN_SOUND_TYPE_INTERFACE, true));
    ASSERT_EQ(459, SoundDefinitions[1].type);
    enSoundBuffer* loud = bufferOf(459);
    EXPECT_EQ(r, loud);
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(EN_SOUND_TYPE_INTERFACE, loud->getSoundType());
    SAFE_RELEASE(r);
}
