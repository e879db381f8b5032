#pragma once
// Turns interleaved PCM (8-bit unsigned or 16-bit signed, little-endian, any
// rate and channel count) into the mixer's format: float, one buffer per
// output channel, at the output rate. Rates are changed by linear
// interpolation. Input is pulled in blocks through a procedure.

#include <cstdint>
#include <vector>

#include "Shared/Host/HostAudio.h"

namespace Quorvel::Host {

class HostAudioConverter {
public:
    // Sets *data and *bytes to the next block of input; 0 bytes ends the
    // input. A non-zero answer is an error passed on by fill().
    typedef int (*InputProc)(void* ref, const void** data, uint32_t* bytes);

    // False from valid() when either format is one this converter cannot do.
    HostAudioConverter(const HostAudioFormat& source, const HostAudioFormat& target);
    bool valid() const { return m_valid; }

    // Output channel c takes input channel map[c]; -1 leaves it silent. The
    // default takes input c where it exists.
    void setChannelMap(const std::vector<int>& map);

    // Produces up to *frames frames into the list's buffers (one per output
    // channel, each at least *frames samples). *frames becomes the number
    // produced, fewer when the input ends. Answers the input's error or 0.
    int fill(InputProc proc, void* ref, uint32_t* frames, HostAudioBufferList* out);

    // Forgets the block in hand and the position within it.
    void reset();

private:
    float sample(int64_t frame, uint32_t channel) const;
    bool pull(InputProc proc, void* ref, int* error);

    HostAudioFormat m_source;
    HostAudioFormat m_target;
    bool m_valid = false;
    std::vector<int> m_map;
    double m_step = 1.0;
    // The block in hand, its frame count, the position in it (frames;
    // -1 .. 0 reaches back to the previous block's last frame).
    const uint8_t* m_block = nullptr;
    int64_t m_blockFrames = 0;
    double m_pos = 0.0;
    std::vector<float> m_last;
    bool m_haveLast = false;
};

} // namespace Quorvel::Host
