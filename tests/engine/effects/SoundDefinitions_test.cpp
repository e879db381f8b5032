// The sounds of the effect definitions as the build makes them: every file
// the table names is in the data pack and decodes with the engine's
// readers, and the first definition that loads a file fixes its kind.

#include <gtest/gtest.h>

#include <set>
#include <string>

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

bool endsWith(const std::string& s, const std::string& tail)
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
        if (endsWith(name, ".ogg")) {
            EXPECT_EQ(enSoundBuffer::detectSoundDataType(&data, size), 2);
            enOggFile ogg;
            ASSERT_EQ(ogg.OpenFromMemory(bytes, size, 0), 0);
            EXPECT_GT(ogg.getLength(), 1.0f);
        } else {
            EXPECT_EQ(enSoundBuffer::detectSoundDataType(&data, size), 1);
            enWaveFile wave;
            ASSERT_EQ(wave.OpenFromMemory(bytes, size, 0), 0);
            // Short sounds: a click up to a narration line of a few seconds.
            EXPECT_GT(wave.getLength(), 0.04f);
            EXPECT_LT(wave.getLength(), 6.0f);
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
