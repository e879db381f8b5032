/*
 * Holds one current sound and one current music track, releasing the old effect before another
 * takes its place. apiUpdate drives both: it starts queued sounds as the current one ends, and
 * compares the music's stream time with fMusicEndTime to decide when to fade and when to ask
 * playNextEntry for another track. Effects come from the engine's effects factory, either by type
 * or from a record whose file name is replaced. When no effect can be made the pointer stays null
 * and the methods carry on without it.
 */
#include "engine/core/sound/enSoundController.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundSource.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSoundEffect.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

enEffectsFactory* factory()
{
    return enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
}

// The sound effect made, or null (anything else made is let go).
enSoundEffect* asSound(enEffect* made)
{
    // A null made also gives null here, so only an effect of another class needs its reference
    // dropped.
    auto* sound = dynamic_cast<enSoundEffect*>(made);
    if (made && !sound)
        intrusive_ptr_release(made);
    return sound;
}

enSoundEffect* makeEffect(int type)
{
    enEffectsFactory* f = factory();
    return f ? asSound(f->apiAddEffect(type, nullptr, nullptr)) : nullptr;
}

// A sound effect of a record (777 or 778) with its file replaced.
enSoundEffect* makeFileEffect(int record, const char* file)
{
    enEffectsFactory* f = factory();
    enEffectsCreationParameters rec;
    if (!f || !file || f->getEffectDescription(record, &rec) != 0)
        return nullptr;
    // The record supplies the other settings, so the file name must be replaced after
    // getEffectDescription has filled rec.
    rec.ResourceName = file;
    return asSound(f->CreateEffect(&rec, nullptr, nullptr));
}

// Reads "file count f f" at *p into e; advances *p past it. False when the
// entry is incomplete or its file name does not fit.
bool readEntry(const char** p, enSoundControllerMusicEntry& e)
{
    const char* s = *p;
    while (std::isspace((unsigned char)*s))
        ++s;
    size_t len = 0;
    while (s[len] && !std::isspace((unsigned char)s[len]))
        ++len;
    if (len == 0)
        return false;
    // The longest name that fits has 255 characters, as one byte is kept for the terminating zero.
    if (len >= sizeof e.FileName) {
        XSmartLog::WriteError("music: file name of %u characters refused", (unsigned)len);
        return false;
    }
    std::memcpy(e.FileName, s, len);
    e.FileName[len] = 0;
    int used = 0;
    // %n stores the characters read without adding to sscanf's result, so 3 means a complete
    // entry. For "a.ogg 2 0 0" len is 5 and used is 6, and *p moves on by 11.
    if (std::sscanf(s + len, "%d %f %f%n", &e.Count, &e.Param1, &e.Param2, &used) != 3)
        return false;
    *p = s + len + used;
    return true;
}

} // namespace

enSoundController::~enSoundController()
{
    SAFE_RELEASE(pCurrentMusic);
    SAFE_RELEASE(pCurrentSound);
}

float enSoundController::musicStreamTime() const
{
    enSoundBuffer* s = pCurrentMusic ? pCurrentMusic->getSoundBuffer() : nullptr;
    return s ? s->getStreamTime() : 0.0f;
}

void enSoundController::playNextEntry()
{
    if (lstPlayList.empty())
        return;
    if (itCurrentEntry == lstPlayList.end())
        itCurrentEntry = lstPlayList.begin();
    const enSoundControllerMusicEntry& e = *itCurrentEntry;
    // A negative count becomes 0 first, as the cast alone would turn it into a huge number of
    // repeats.
    playMusic(e.FileName, (unsigned long)(e.Count < 0 ? 0 : e.Count));
    // The iterator already names the track to play next, and wrapping makes a list of one entry
    // repeat.
    if (++itCurrentEntry == lstPlayList.end())
        itCurrentEntry = lstPlayList.begin();
}

void enSoundController::apiUpdate(float)
{
    // An ended sound is let go first, so that the next queued one can start in the same frame.
    if (pCurrentSound && !pCurrentSound->isPlayed())
        SAFE_RELEASE(pCurrentSound);
    if (!pCurrentSound && !lstSoundQueue.empty()) {
        int type = lstSoundQueue.front();
        lstSoundQueue.pop_front();
        pCurrentSound = makeEffect(type);
    }

    if (!pCurrentMusic) {
        bFading = 0;
        playNextEntry();
        return;
    }
    float t = musicStreamTime();
    // bFading lets the fade be set once instead of on every frame. A 30-second track played twice
    // ends at 60, so its fade starts after 56.
    if (t > fMusicEndTime - 4.0f && !bFading) {
        pCurrentMusic->setFadeEffect(0.0f, 4.0f);
        bFading = 1;
    }
    if (t > fMusicEndTime) {
        bFading = 0;
        playNextEntry();
    }
}

void enSoundController::PlaySoundA(int type)
{
    lstSoundQueue.push_back(type);
}

bool enSoundController::isEffectPlayedQueued(int type) const
{
    if (pCurrentSound && pCurrentSound->nEffectType == type)
        return true;
    for (int queued : lstSoundQueue)
        if (queued == type)
            return true;
    return false;
}

void enSoundController::TerminateCurrentSoundEffect()
{
    SAFE_RELEASE(pCurrentSound);
}

void enSoundController::addPlayListEntry(const char* text)
{
    if (!text)
        return;
    const char* p = text;
    bool first = true;
    enSoundControllerMusicEntry e{};
    while (readEntry(&p, e)) {
        if (first) {
            flushPlayList();
            first = false;
        }
        lstPlayList.push_back(e);
        // flushPlayList left the iterator at the end, so the first entry added becomes the current
        // one.
        if (lstPlayList.size() == 1)
            itCurrentEntry = lstPlayList.begin();
        XSmartLog::WriteDebug("%s %d %f %f", e.FileName, e.Count, (double)e.Param1,
                              (double)e.Param2);
    }
}

void enSoundController::flushPlayList()
{
    lstPlayList.clear();
    // Clearing the list invalidates the iterator; playNextEntry takes the end position as a
    // request to start from the beginning.
    itCurrentEntry = lstPlayList.end();
    if (!pCurrentMusic)
        return;
    if (bFadeMusic) {
        // The end moves to match the fade: at stream time 100 it becomes 104. Setting bFading
        // keeps apiUpdate from starting the fade again.
        fMusicEndTime = musicStreamTime() + 4.0f;
        pCurrentMusic->setFadeEffect(0.0f, 4.0f);
        bFading = 1;
    } else {
        bFading = 0;
        // Any stream time above 0 now counts as past the end, so apiUpdate turns to playNextEntry.
        fMusicEndTime = 0.0f;
    }
}

// A new track starts at silence when fading (its buffer is made at 0) and
// is brought in here.
void enSoundController::bringInMusic()
{
    enSoundBuffer* sound = pCurrentMusic ? pCurrentMusic->getSoundBuffer() : nullptr;
    if (!sound)
        return;
    if (bFadeMusic)
        pCurrentMusic->setFadeEffect(1.0f, 1.0f);
    else
        sound->setAmplification(1.0f);
}

void enSoundController::playMusic(const char* file, unsigned long count)
{
    SAFE_RELEASE(pCurrentMusic);
    pCurrentMusic = makeFileEffect(enEffectsFactory::MUSIC_RECORD, file);
    fMusicStartTime = enTimer::m_lastFrameTime;
    bringInMusic();
    enSoundBuffer* sound = pCurrentMusic ? pCurrentMusic->getSoundBuffer() : nullptr;
    // Used when the sound has no buffers or no decoder, and puts the end far off for a count of 1
    // or more. Otherwise a 90-second track with a count of 2 ends at 180.
    float length = 1000000.0f;
    if (sound && sound->getNumBuffers() > 0 && sound->getSource())
        length = sound->getSource()->getLength();
    fMusicEndTime = length * (float)count;
}

void enSoundController::Play(int type)
{
    enSoundEffect* effect = makeEffect(type);
    SAFE_RELEASE(effect);
}

void enSoundController::PlayMusic(int type)
{
    SAFE_RELEASE(pCurrentMusic);
    pCurrentMusic = makeEffect(type);
    fMusicStartTime = enTimer::m_lastFrameTime;
    bringInMusic();
    // apiUpdate treats this end like a track's own, so a value of 30 starts the fade-out after 26
    // seconds.
    fMusicEndTime = (float)(30 + std::rand() % 60);
}

void enSoundController::playSound(const char* file)
{
    SAFE_RELEASE(pCurrentSound);
    pCurrentSound = makeFileEffect(enEffectsFactory::SOUND_RECORD, file);
    // Replaces the record's type so that isEffectPlayedQueued finds file sounds under one number.
    // Queued sounds wait until this one ends.
    if (pCurrentSound)
        pCurrentSound->nEffectType = FILE_SOUND_TYPE;
}

void enSoundController::updateStreamedBuffers()
{
    if (pCurrentMusic)
        pCurrentMusic->handleStreamingNotification();
}

} // namespace Windows
