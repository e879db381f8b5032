#pragma once
// Plays the interface sounds one at a time from a queue, and music from a
// play list: one track after another, each for a number of repeats, with a
// four-second fade-out before each track ends.

#include <list>

namespace Windows {

class enSoundEffect;

// One track of the play list.
struct enSoundControllerMusicEntry {
    char FileName[256];
    int Count;
    float Param1;
    float Param2;
};

class enSoundController {
public:
    // Effect type of sounds made from a file by playSound.
    static constexpr int FILE_SOUND_TYPE = 777;

    enSoundController() = default;
    enSoundController(const enSoundController&) = delete;
    enSoundController& operator=(const enSoundController&) = delete;
    virtual ~enSoundController();

    // Once per frame: the next queued sound when the current one has ended,
    // the play list's tracks and their fades. The argument is not used.
    void apiUpdate(float);
    // Queues an interface sound of the effect type.
    void PlaySoundA(int type);
    // Whether a sound of the type plays or waits.
    bool isEffectPlayedQueued(int type) const;
    void TerminateCurrentSoundEffect();

    // Replaces the play list with the entries of a text ("file count f f",
    // one after another). A text with no complete entry changes nothing; a
    // file name longer than an entry holds ends the reading.
    void addPlayListEntry(const char* text);
    // Empties the play list and ends the current track (fading when set).
    void flushPlayList();
    // Starts a track now, for count times its length.
    void playMusic(const char* file, unsigned long count);

    // Starts an effect and forgets it.
    void Play(int type);
    // Makes the effect the current music for 30 to 89 seconds, brought in
    // as playMusic brings in its track.
    void PlayMusic(int type);
    // Plays a sound file as the current sound.
    void playSound(const char* file);
    void updateStreamedBuffers();

    const std::list<enSoundControllerMusicEntry>& getPlayList() const { return lstPlayList; }
    enSoundEffect* getCurrentMusic() const { return pCurrentMusic; }
    enSoundEffect* getCurrentSound() const { return pCurrentSound; }
    float getMusicEndTime() const { return fMusicEndTime; }
    int isFading() const { return bFading; }

    // 1: a new track fades in over one second and a flush fades the current
    // one out over four; 0: tracks start at full level and a flush ends the
    // current one at once.
    int bFadeMusic = 1;

private:
    void playNextEntry();
    void bringInMusic();
    float musicStreamTime() const;

    enSoundEffect* pCurrentMusic = nullptr;
    float fMusicStartTime = 0.0f;
    float fMusicEndTime = 0.0f;
    std::list<int> lstSoundQueue;
    enSoundEffect* pCurrentSound = nullptr;
    std::list<enSoundControllerMusicEntry> lstPlayList;
    std::list<enSoundControllerMusicEntry>::iterator itCurrentEntry = lstPlayList.end();
    int bFading = 0;
};

} // namespace Windows
