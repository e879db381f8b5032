#include "Shared/Host/HostAudio.h"

#include <SDL.h>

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

HostAudioMixer::HostAudioMixer(double sampleRate, uint32_t busCount)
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
        for (auto& p : bus->params)
            p.store(0.0f);
        m_buses.push_back(std::move(bus));
    }
}

void HostAudioMixer::setRenderCallback(uint32_t bus, HostRenderProc proc, void* ref)
{
    if (bus >= m_buses.size())
        return;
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
    float gain = dbToLinear(bus.params[kMixerGain].load());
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
        std::lock_guard<std::mutex> lock(bus.procLock);
        proc = bus.proc;
        ref = bus.ref;
    }
    if (!proc)
        return;
    HostAudioBufferList io{};
    io.mNumberBuffers = kChannels;
    for (uint32_t c = 0; c < kChannels; ++c) {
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
    for (auto& s : m_scratch)
        if (s.size() < frames)
            s.resize(frames);
    for (uint32_t i = 0; i < m_buses.size(); ++i)
        mixBus(i, out, frames);
    for (uint32_t i = 0; i < frames * kChannels; ++i)
        out[i] = std::fmax(-1.0f, std::fmin(1.0f, out[i]));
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
    mixer->render(reinterpret_cast<float*>(stream),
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
