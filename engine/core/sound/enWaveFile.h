#pragma once
// A WAVE sound in memory: 8- or 16-bit PCM, read in place.

#include "engine/core/sound/enSoundSource.h"

namespace Windows {

class enWaveFile : public enSoundSource {
public:
    // Finds the format after the first "fmt " and the samples after the
    // first "data" that follows it. Refuses anything but 8- or 16-bit PCM,
    // and cuts a data length that runs past the block.
    HRESULT OpenFromMemory(uint8_t* data, unsigned long size, unsigned long) override;
    HRESULT Close() override { return EN_OK; }
    // Copies from the start of the samples (the position does not move);
    // nothing past the samples; the rest of dst is silence.
    HRESULT Read(uint8_t* dst, unsigned long bytes, unsigned long, int repeat,
                 int frequency) override;
    HRESULT ResetFile() override;
    float getLength() override;
};

} // namespace Windows
