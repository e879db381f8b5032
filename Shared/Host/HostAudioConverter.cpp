/*
 * Converts pulled blocks of PCM to float by walking a fractional read position through them. fill
 * makes one output frame per step and calls pull when the position needs a frame beyond the block.
 * The block is not copied, so its memory must stay readable until the next pull or reset, even
 * between calls of fill.
 */
#include "Shared/Host/HostAudioConverter.h"

#include <cmath>
#include <cstring>

namespace Quorvel::Host {

HostAudioConverter::HostAudioConverter(const HostAudioFormat& source, const HostAudioFormat& target)
    : m_source(source), m_target(target)
{
    uint32_t bits = source.mBitsPerChannel;
    m_valid = !source.mIsFloat && (bits == 8 || bits == 16) && !source.mNonInterleaved &&
              source.mChannelsPerFrame >= 1 && source.mChannelsPerFrame <= 8 &&
              source.mBytesPerFrame == bits / 8 * source.mChannelsPerFrame &&
              source.mSampleRate >= 1.0 && source.mSampleRate <= 384000.0 && target.mIsFloat &&
              target.mNonInterleaved && target.mBitsPerChannel == 32 && target.mSampleRate >= 1.0 &&
              target.mChannelsPerFrame >= 1 &&
              target.mChannelsPerFrame <= HostAudioBufferList::kMaxBuffers;
    if (!m_valid)
        return;
    // Input frames per output frame: 22050 Hz into 44100 Hz gives 0.5, so every second output
    // frame falls halfway between two input frames.
    m_step = source.mSampleRate / target.mSampleRate;
    m_map.resize(target.mChannelsPerFrame);
    for (uint32_t c = 0; c < target.mChannelsPerFrame; ++c)
        m_map[c] = c < source.mChannelsPerFrame ? (int)c : -1;
    m_last.assign(source.mChannelsPerFrame, 0.0f);
}

void HostAudioConverter::setChannelMap(const std::vector<int>& map)
{
    for (size_t c = 0; c < m_map.size(); ++c) {
        int in = c < map.size() ? map[c] : -1;
        // Entries that are missing or out of range become -1, so sample is not asked for a channel
        // the source lacks.
        m_map[c] = in >= 0 && in < (int)m_source.mChannelsPerFrame ? in : -1;
    }
}

void HostAudioConverter::reset()
{
    m_block = nullptr;
    m_blockFrames = 0;
    m_pos = 0.0;
    m_haveLast = false;
}

float HostAudioConverter::sample(int64_t frame, uint32_t channel) const
{
    if (frame < 0)
        return m_last[channel];
    const uint8_t* p = m_block + frame * m_source.mBytesPerFrame;
    // Unsigned 8-bit samples rest at 128: 0 becomes -1.0 and 192 becomes 0.5. The 16-bit value is
    // built from single bytes, so alignment and the machine's byte order do not matter.
    if (m_source.mBitsPerChannel == 8)
        return ((float)p[channel] - 128.0f) / 128.0f;
    p += channel * 2;
    int16_t v = (int16_t)(uint16_t)(p[0] | (p[1] << 8));
    return (float)v / 32768.0f;
}

// Takes the next input block, keeping the last frame of the one in hand for
// interpolation across the seam. False at the end of the input.
bool HostAudioConverter::pull(InputProc proc, void* ref, int* error)
{
    // This must come before proc is called, which may reuse the block's memory.
    if (m_block && m_blockFrames > 0) {
        for (uint32_t c = 0; c < m_source.mChannelsPerFrame; ++c)
            m_last[c] = sample(m_blockFrames - 1, c);
        m_haveLast = true;
    }
    // Makes the position relative to the new block. At 99.5 in a block of 100 it becomes -0.5,
    // halfway between the kept frame and the new frame 0.
    m_pos -= (double)m_blockFrames;
    m_block = nullptr;
    m_blockFrames = 0;
    const void* data = nullptr;
    uint32_t bytes = 0;
    *error = proc(ref, &data, &bytes);
    if (*error != 0 || !data)
        return false;
    m_blockFrames = bytes / m_source.mBytesPerFrame;
    if (m_blockFrames == 0)
        return false;
    m_block = static_cast<const uint8_t*>(data);
    return true;
}

int HostAudioConverter::fill(InputProc proc, void* ref, uint32_t* frames, HostAudioBufferList* out)
{
    if (!m_valid || !out || out->mNumberBuffers < m_target.mChannelsPerFrame) {
        *frames = 0;
        return -1;
    }
    uint32_t wanted = *frames;
    uint32_t made = 0;
    int error = 0;
    while (made < wanted) {
        int64_t i = (int64_t)std::floor(m_pos);
        double frac = m_pos - (double)i;
        // A position exactly on a frame needs no neighbour, so the last frame of the input is
        // still produced. When the step skips past a whole short block, the loop pulls again until
        // the position lies inside one.
        bool needNext = frac > 0.0 ? i + 1 >= m_blockFrames : i >= m_blockFrames;
        if (!m_block || needNext) {
            // Frames made before the end or an error still count in *frames.
            if (!pull(proc, ref, &error))
                break;
            continue;
        }
        if (i < 0 && !m_haveLast) {
            m_pos = 0.0;
            continue;
        }
        for (uint32_t c = 0; c < m_target.mChannelsPerFrame; ++c) {
            float v = 0.0f;
            int in = m_map[c];
            if (in >= 0) {
                v = sample(i, in);
                if (frac > 0.0)
                    v += (sample(i + 1, in) - v) * (float)frac;
            }
            static_cast<float*>(out->mBuffers[c].mData)[made] = v;
        }
        ++made;
        m_pos += m_step;
    }
    *frames = made;
    return error;
}

} // namespace Quorvel::Host
