#pragma once
// A decoder of one sound held in memory: WAVE (enWaveFile) or Ogg Vorbis
// (enOggFile). The caller keeps the memory alive while the source reads it.

#include <cstdint>

#include "Shared/WindowsCompat/Sound/DSoundTypes.h"

namespace Windows {

class enSoundSource {
public:
    static constexpr HRESULT EN_OK = 0;
    static constexpr HRESULT EN_FAIL = (HRESULT)0x80004005;
    static constexpr HRESULT EN_NOT_INITIALIZED = (HRESULT)0x800401F0;

    enSoundSource() = default;
    enSoundSource(const enSoundSource&) = delete;
    enSoundSource& operator=(const enSoundSource&) = delete;
    virtual ~enSoundSource() { delete m_pwfx; }

    // Reads the sound's format and size; EN_FAIL, with a message on the game
    // log, when the data is no sound this source can play.
    virtual HRESULT OpenFromMemory(uint8_t* data, unsigned long size, unsigned long) = 0;
    virtual HRESULT Close() = 0;
    // Fills bytes of PCM at dst from the current position.
    virtual HRESULT Read(uint8_t* dst, unsigned long bytes, unsigned long, int repeat,
                         int frequency) = 0;
    virtual HRESULT ResetFile() = 0;
    // Length in seconds.
    virtual float getLength() { return 0.0f; }

    uint32_t getTotalBytes() const { return m_dwSize; }
    // Null until a sound has been opened.
    const WAVEFORMATEX* getFormat() const { return m_pwfx; }

protected:
    uint32_t m_dwSize = 0;
    uint8_t* m_pbData = nullptr;
    uint8_t* m_pbDataCur = nullptr;
    uint32_t m_ulDataSize = 0;
    WAVEFORMATEX* m_pwfx = nullptr;
};

} // namespace Windows
