#pragma once
// A sound resource (".wav" or ".ogg"): the file's bytes, a decoder over them
// and a small pool of DirectSound buffers, one per simultaneous play
// (handle). Effects and interface sounds are converted to the mixer's
// format once and replayed from memory; music is decoded two seconds at a
// time into a streaming buffer that the platform's streaming thread asks to
// refill.

#include <atomic>
#include <cstdint>

#include "Shared/WindowsCompat/Sound/DSoundTypes.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

class enSoundSource;

enum EN_SOUND_TYPE : int {
    EN_SOUND_TYPE_3D = 0,        // a positioned effect
    EN_SOUND_TYPE_INTERFACE = 1, // a flat interface sound
    EN_SOUND_TYPE_MUSIC = 2,     // streamed music
};

class enSoundBuffer : public enResource {
public:
    // A sound has no device objects and is never copied.
    int CreateCopy(enResource**) override { return 0; }
    int grDestroyDeviceObjects(int) override { return 0; }
    int grCreateDeviceObjects(int) override { return 0; }
    int grReleaseDeviceObjects() override { return 0; }
    int grRestoreDeviceObjects() override { return 0; }

    static const int TYPE_CODE = 16;
    static constexpr HRESULT EN_OK = 0;
    static constexpr HRESULT EN_FAIL = (HRESULT)0x80004005;
    static constexpr HRESULT EN_NOT_INITIALIZED = (HRESULT)0x800401F0;
    static constexpr HRESULT EN_INVALIDARG = (HRESULT)0x80070057;

    enSoundBuffer() = default;
    ~enSoundBuffer() override;

    // Copies the file and opens its decoder. 0; EN_FAIL for data that is no
    // sound. Without a sound device the sound loads with no buffers.
    HRESULT CreateFromMemory(void** data, unsigned long size, EN_SOUND_TYPE type);

    HRESULT createDSBuffer(unsigned long handle);
    HRESULT FillBufferWithSound(IDirectSoundBuffer* buffer, int, unsigned long offset,
                                unsigned long bytes);
    HRESULT RestoreBuffer(IDirectSoundBuffer* buffer, int* restored);
    unsigned long GetFreeBufferHandle();
    IDirectSoundBuffer* GetBuffer(unsigned long handle);
    HRESULT Get3DBufferInterface(unsigned long handle, IDirectSound3DBuffer** out);
    // The 3-D interface kept for a handle of a 3-D sound; null for other
    // kinds and unknown handles. No reference is added.
    IDirectSound3DBuffer* get3DBuffer(unsigned long handle) const
    {
        return m_ap3DBuffer && handle < NumBuffers ? m_ap3DBuffer[handle] : nullptr;
    }

    HRESULT Play(unsigned long* handle, unsigned long priority, unsigned long flags);
    HRESULT Stop(unsigned long handle);
    HRESULT FullStop();
    HRESULT Reset();
    bool IsSoundPlaying();
    bool IsSoundPlaying(unsigned long handle);
    float getStreamTime() const { return m_fStreamTime; }
    HRESULT handleStreamingNotification(unsigned long handle);
    void applyVolume();
    void reApplyVolume();
    // Fades the amplification to target over the time; at once for a time
    // of zero or less.
    void setFadeEffect(unsigned long handle, float target, float seconds);
    void setAmplification(float a);

    // 1 "RIFF", 2 "OggS", 0 otherwise (also for fewer than four bytes).
    static int detectSoundDataType(void** data, unsigned long size = 4);

    EN_SOUND_TYPE getSoundType() const { return m_type; }
    enSoundSource* getSource() const { return m_pSource; }
    unsigned long getNumBuffers() const { return NumBuffers; }
    float getAmplification() const { return m_fAmplification; }

    int isLooped = 0;

private:
    void releaseBuffers();
    void scaleSamples(uint8_t* p, unsigned long bytes);

    EN_SOUND_TYPE m_type = EN_SOUND_TYPE_3D;
    IDirectSoundBuffer** m_apDSBuffer = nullptr;
    IDirectSound3DBuffer** m_ap3DBuffer = nullptr;
    int* playCounters = nullptr;
    float* m_afPlayTimes = nullptr;
    uint32_t m_dwDSBufferSize = 0;
    enSoundSource* m_pSource = nullptr;
    unsigned long NumBuffers = 0;
    uint8_t* m_pData = nullptr;
    uint32_t m_dwDataLength = 0;
    void* m_pConverted = nullptr;
    unsigned long m_fadeHandle = 0;
    std::atomic<float> m_fAmplification = 1.0f;
    std::atomic<float> m_fFadeStart = 1.0f;
    std::atomic<float> m_fFadeTarget = 1.0f;
    std::atomic<float> m_fFadeStep = 0.0f;
    int* m_aHalfFlags = nullptr;
    std::atomic<float> m_fStreamTime = 0.0f;
    uint32_t m_dwSampleRate = 0;
};

} // namespace Windows
