/*
 * Mixes the buses into one stereo stream and feeds it to the sound device. SDL's audio thread
 * enters at deviceCallback, which runs renderOutput: render clears the buffer and adds each bus
 * through mixBus, then the sum is scaled and limited. Other threads steer the buses meanwhile,
 * through atomics for the parameters and a short lock for the procedure and its ref. The mixer
 * given to start must stay alive until stop has closed the device.
 */
#include "Shared/Host/HostAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

namespace {

const float kPi = 3.14159265358979f;

float dbToLinear(float db)
{
    if (db <= -120.0f)
        return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

} // namespace

// m_rampSum must equal the sum of m_ramp from the start, so 96 entries of 1 go with a sum of 96. A
// wrong start would shift the gain for good, since process only adds differences.
HostOutputLimiter::HostOutputLimiter(uint32_t channels, double sampleRate)
    : m_channels(channels), m_delay((size_t)kLookAhead * channels, 0.0f), m_needed(kLookAhead, 1.0f),
      m_ramp(kLookAhead, 1.0f), m_rampSum(kLookAhead)
{
    // After kReleaseSeconds the gap to full gain has shrunk to about 1/e. At 44100 Hz that is 6615
    // frames, a step of about 0.00015 of the gap per frame.
    m_release = 1.0f - std::exp(-1.0f / (kReleaseSeconds * (float)sampleRate));
}

// Each frame's needed gain (ceiling / its peak) enters a window of the
// look-ahead's length; the window's least, released slowly, is averaged
// over the look-ahead again. Every average covering a frame holds only
// values at or under that frame's need, so no delayed frame leaves above
// the ceiling, and the gain moves without steps.
void HostOutputLimiter::process(float* frames, uint32_t count)
{
    for (uint32_t f = 0; f < count; ++f) {
        float* frame = frames + (size_t)f * m_channels;
        float peak = 0.0f;
        for (uint32_t c = 0; c < m_channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // A peak of 1.78 needs 0.89 / 1.78 = 0.5. The envelope drops to 0.5 at once, but the
        // average moves by at most 0.5 / 96 per frame and gets there 95 frames later, just as the
        // peak leaves the delay.
        m_needed[m_pos] = peak > kCeiling ? kCeiling / peak : 1.0f;
        float least = *std::min_element(m_needed.begin(), m_needed.end());
        m_envelope = std::min(least, m_envelope + (1.0f - m_envelope) * m_release);
        m_rampSum += (double)m_envelope - (double)m_ramp[m_pos];
        m_ramp[m_pos] = m_envelope;
        m_gain = std::min(1.0f, (float)(m_rampSum / kLookAhead));
        float* delayed = m_delay.data() + (size_t)m_pos * m_channels;
        // The slot after the current one holds the oldest frame and is the next to be overwritten.
        // This makes the delay 95 frames, not 96.
        uint32_t oldest = (m_pos + 1) % kLookAhead;
        const float* out = m_delay.data() + (size_t)oldest * m_channels;
        for (uint32_t c = 0; c < m_channels; ++c) {
            delayed[c] = frame[c];
            // The clamp catches what rounding in the running sum may leave above the ceiling.
            frame[c] = std::clamp(out[c] * m_gain, -kCeiling, kCeiling);
        }
        m_pos = oldest;
    }
}

HostAudioMixer::HostAudioMixer(double sampleRate, uint32_t busCount)
    : m_limiter(std::make_unique<HostOutputLimiter>(kChannels, sampleRate))
{
    m_inputFormat.mSampleRate = sampleRate;
    m_inputFormat.mChannelsPerFrame = kChannels;
    m_inputFormat.mBitsPerChannel = 32;
    m_inputFormat.mBytesPerFrame = 4;
    m_inputFormat.mIsFloat = true;
    m_inputFormat.mNonInterleaved = true;
    m_buses.reserve(busCount);
    for (uint32_t i = 0; i < busCount; ++i) {
        auto bus = std::make_unique<Bus>();
        // Before C++20 a default-constructed atomic holds no defined value. Zero means 0 dB of
        // gain and trim, so an untouched bus plays at full level.
        for (auto& p : bus->params)
            p.store(0.0f);
        m_buses.push_back(std::move(bus));
    }
}

void HostAudioMixer::setRenderCallback(uint32_t bus, HostRenderProc proc, void* ref)
{
    if (bus >= m_buses.size())
        return;
    // Both change under one lock, so mixBus cannot pair the old procedure with the new ref.
    std::lock_guard<std::mutex> lock(m_buses[bus]->procLock);
    m_buses[bus]->proc = proc;
    m_buses[bus]->ref = ref;
}

void HostAudioMixer::setParameter(uint32_t bus, HostMixerParameter parameter, float value)
{
    if (bus < m_buses.size() && parameter < kMixerParameterCount)
        m_buses[bus]->params[parameter].store(value);
}

float HostAudioMixer::parameter(uint32_t bus, HostMixerParameter parameter) const
{
    if (bus >= m_buses.size() || parameter >= kMixerParameterCount)
        return 0.0f;
    return m_buses[bus]->params[parameter].load();
}

void HostAudioMixer::setSpatialization(uint32_t bus, HostSpatialization mode)
{
    if (bus < m_buses.size())
        m_buses[bus]->spatialization.store(mode);
}

void HostAudioMixer::channelGains(uint32_t index, float gains[kChannels]) const
{
    const Bus& bus = *m_buses.at(index);
    float db = bus.params[kMixerGain].load();
    // Silence is judged before the trim is added, so a positive trim cannot bring back a bus set
    // to -120 dB.
    float gain = db <= -120.0f ? 0.0f : dbToLinear(db + bus.params[kMixerTrim].load());
    if (bus.spatialization.load() != kSpatializationVectorPanning) {
        for (uint32_t c = 0; c < kChannels; ++c)
            gains[c] = gain;
        return;
    }
    // Equal-power panning between the two speakers; a source overhead or
    // behind sits in the middle. Distance attenuates as 1/d beyond 1.
    float az = bus.params[kMixerAzimuth].load() * kPi / 180.0f;
    float el = bus.params[kMixerElevation].load() * kPi / 180.0f;
    float pan = std::sin(az) * std::cos(el);
    float d = bus.params[kMixerDistance].load();
    float att = d > 1.0f ? 1.0f / d : 1.0f;
    // Maps pan from -1..1 to an angle of 0..90 degrees. Azimuth 0 gives 45 degrees and about 0.707
    // on each side; azimuth 90 at elevation 0 gives 90 degrees, all on the right. The squares of
    // the two sum to 1, which keeps the power even.
    float angle = (pan + 1.0f) * kPi / 4.0f;
    gains[0] = std::cos(angle) * gain * att;
    gains[1] = std::sin(angle) * gain * att;
}

void HostAudioMixer::mixBus(uint32_t index, float* out, uint32_t frames)
{
    Bus& bus = *m_buses[index];
    HostRenderProc proc;
    void* ref;
    {
        // The pair is copied out and the lock released before the call, so a procedure may itself
        // call setRenderCallback without a deadlock.
        std::lock_guard<std::mutex> lock(bus.procLock);
        proc = bus.proc;
        ref = bus.ref;
    }
    if (!proc)
        return;
    HostAudioBufferList io{};
    io.mNumberBuffers = kChannels;
    for (uint32_t c = 0; c < kChannels; ++c) {
        // Frames the procedure leaves unwritten stay silent instead of repeating the previous bus.
        std::fill(m_scratch[c].begin(), m_scratch[c].begin() + frames, 0.0f);
        io.mBuffers[c] = {1, frames * 4, m_scratch[c].data()};
    }
    // The placement at the start of the pass holds for the whole pass, even
    // when the source leaves the bus within it.
    float gains[kChannels];
    channelGains(index, gains);
    if (proc(ref, index, frames, &io) != 0)
        return;
    if (bus.spatialization.load() == kSpatializationVectorPanning) {
        for (uint32_t f = 0; f < frames; ++f) {
            float mono = 0.0f;
            for (uint32_t c = 0; c < kChannels; ++c)
                mono += m_scratch[c][f];
            mono /= (float)kChannels;
            for (uint32_t c = 0; c < kChannels; ++c)
                out[f * kChannels + c] += mono * gains[c];
        }
        return;
    }
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < kChannels; ++c)
            out[f * kChannels + c] += m_scratch[c][f] * gains[c];
}

void HostAudioMixer::render(float* out, uint32_t frames)
{
    std::memset(out, 0, sizeof(float) * frames * kChannels);
    // The scratch buffers grow and never shrink, so memory is allocated just when a pass is longer
    // than those before it.
    for (auto& s : m_scratch)
        if (s.size() < frames)
            s.resize(frames);
    for (uint32_t i = 0; i < m_buses.size(); ++i)
        mixBus(i, out, frames);
}

void HostAudioMixer::renderOutput(float* out, uint32_t frames)
{
    render(out, frames);
    // A sum of 2.0 becomes 1.42 here, and the limiter then needs a gain of about 0.63. The limiter
    // keeps its delay between calls, so passes must come in order and one at a time.
    for (uint32_t i = 0; i < frames * kChannels; ++i)
        out[i] *= kHeadroom;
    m_limiter->process(out, frames);
}

// ---------------------------------------------------------------------------

namespace {

SDL_AudioDeviceID gDevice = 0;
bool gAudioInited = false;
bool gPulledByCaller = false;

void warn(const char* what, const char* why)
{
    std::string line = std::string("WARNING [audio] ") + what + ": " + why;
    SystemLog::write(SystemLog::PriorityWarning, line.c_str());
}

void deviceCallback(void* userdata, Uint8* stream, int len)
{
    auto* mixer = static_cast<HostAudioMixer*>(userdata);
    // len counts bytes: 8192 bytes at 8 per stereo frame are 1024 frames.
    mixer->renderOutput(reinterpret_cast<float*>(stream),
                  (uint32_t)len / (uint32_t)(sizeof(float) * HostAudioMixer::kChannels));
}

} // namespace

void HostAudioOutput::setPulledByCaller(bool on)
{
    gPulledByCaller = on;
}

bool HostAudioOutput::pulledByCaller()
{
    return gPulledByCaller;
}

bool HostAudioOutput::start(HostAudioMixer* mixer)
{
    if (gPulledByCaller)
        return true;
    if (gDevice != 0 || !mixer)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn("no sound system", SDL_GetError());
        return false;
    }
    gAudioInited = true;
    SDL_AudioSpec want{};
    want.freq = (int)mixer->inputFormat().mSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = HostAudioMixer::kChannels;
    want.samples = 1024;
    want.callback = deviceCallback;
    want.userdata = mixer;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert for hardware that differs, so the callback can count
    // on float stereo at the mixer's rate. The device opens paused.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gDevice == 0) {
        warn("no output device", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gAudioInited = false;
        return false;
    }
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void HostAudioOutput::stop()
{
    if (gDevice != 0) {
        SDL_CloseAudioDevice(gDevice);
        gDevice = 0;
    }
    if (gAudioInited) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gAudioInited = false;
    }
}

} // namespace Quorvel::Host
