#pragma once
// The host's audio output: a mixer with one input bus per voice that the
// sound device pulls through a render callback. Each bus pulls its own
// input through its render procedure in the mixer's input format (32-bit
// float, one buffer per channel, at the output rate), then gets its gain and
// its placement (azimuth, elevation, distance) or passes its channels
// straight through. The device is opened through SDL; with none the caller
// learns it and nothing is pulled.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Quorvel::Host {

// One buffer of a buffer list: interleaved channels, a size in bytes and the
// data (not owned).
struct HostAudioBuffer {
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

struct HostAudioBufferList {
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t mNumberBuffers;
    HostAudioBuffer mBuffers[kMaxBuffers];
};

// A linear PCM stream description. Samples are little-endian; integer
// samples are signed, except 8-bit ones, which are unsigned.
struct HostAudioFormat {
    double mSampleRate = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mBytesPerFrame = 0; // per buffer: one channel when non-interleaved
    bool mIsFloat = false;
    bool mNonInterleaved = false;
};

// Fills io (one buffer per input channel of the mixer, frames samples each)
// and answers 0, or answers non-zero and the bus is silent for this pass.
typedef int (*HostRenderProc)(void* ref, uint32_t bus, uint32_t frames, HostAudioBufferList* io);

enum HostMixerParameter : uint32_t {
    kMixerAzimuth = 0,   // degrees, positive to the right
    kMixerElevation = 1, // degrees, positive above
    kMixerDistance = 2,  // distance units; gain falls as 1/d beyond 1
    kMixerGain = 3,      // dB; -120 or below is silence
    kMixerTrim = 4,      // dB added to the gain: the mix level of the kind of voice
    kMixerParameterCount = 5,
};

enum HostSpatialization : uint32_t {
    kSpatializationVectorPanning = 4,
    kSpatializationStereoPassThrough = 5,
};

// A look-ahead peak limiter for interleaved frames: every sample leaves it
// at or under the ceiling, the gain ramping down over the look-ahead before
// a peak and recovering over the release, so loud passages are turned down
// smoothly instead of clipped. The output lags the input by lookAhead - 1
// frames.
class HostOutputLimiter {
public:
    static constexpr float kCeiling = 0.89f;    // -1 dB under full scale
    static constexpr uint32_t kLookAhead = 96;  // about 2 ms at 44.1 kHz
    static constexpr float kReleaseSeconds = 0.15f;

    HostOutputLimiter(uint32_t channels, double sampleRate);
    void process(float* frames, uint32_t count);
    // The gain the last frame left with (1 when nothing was turned down).
    float gain() const { return m_gain; }

private:
    uint32_t m_channels;
    float m_release;              // recovery per frame towards 1
    std::vector<float> m_delay;   // kLookAhead frames
    std::vector<float> m_needed;  // the gain each delayed frame needs
    std::vector<float> m_ramp;    // the released gains being averaged
    double m_rampSum = 0.0;
    uint32_t m_pos = 0;
    float m_envelope = 1.0f;
    float m_gain = 1.0f;
};

class HostAudioMixer {
public:
    // The voices' sum is taken down by this much (-3 dB) before the
    // limiter, which then has little to do outside the loudest moments.
    static constexpr float kHeadroom = 0.71f;

    static constexpr uint32_t kDefaultBusCount = 64;
    static constexpr uint32_t kChannels = 2;
    static constexpr double kDefaultRate = 44100.0;

    explicit HostAudioMixer(double sampleRate = kDefaultRate, uint32_t busCount = kDefaultBusCount);
    HostAudioMixer(const HostAudioMixer&) = delete;
    HostAudioMixer& operator=(const HostAudioMixer&) = delete;

    uint32_t busCount() const { return (uint32_t)m_buses.size(); }
    // The format every bus delivers: float, non-interleaved, kChannels.
    const HostAudioFormat& inputFormat() const { return m_inputFormat; }

    // A null procedure makes the bus silent. A pass already running may still
    // call the old procedure once.
    void setRenderCallback(uint32_t bus, HostRenderProc proc, void* ref);
    void setParameter(uint32_t bus, HostMixerParameter parameter, float value);
    float parameter(uint32_t bus, HostMixerParameter parameter) const;
    void setSpatialization(uint32_t bus, HostSpatialization mode);

    // Gain of each output channel for one input sample of the bus, from its
    // current parameters (a mono mix of the inputs when it is placed).
    void channelGains(uint32_t bus, float gains[kChannels]) const;

    // Mixes frames into out, interleaved float, kChannels per frame: the
    // plain sum of the buses, which may pass full scale.
    void render(float* out, uint32_t frames);
    // What the device plays: the sum scaled by the headroom, then through
    // the output limiter.
    void renderOutput(float* out, uint32_t frames);

private:
    struct Bus {
        std::mutex procLock; // held only to read or write the pair below
        HostRenderProc proc = nullptr;
        void* ref = nullptr;
        std::atomic<float> params[kMixerParameterCount];
        std::atomic<uint32_t> spatialization{kSpatializationStereoPassThrough};
    };

    void mixBus(uint32_t index, float* out, uint32_t frames);

    HostAudioFormat m_inputFormat;
    std::vector<std::unique_ptr<Bus>> m_buses;
    std::vector<float> m_scratch[kChannels];
    std::unique_ptr<HostOutputLimiter> m_limiter;
};

// The sound device, pulling interleaved float stereo from one mixer.
class HostAudioOutput {
public:
    // Opens the default device at the mixer's rate and starts pulling.
    // False, with a warning on the system log, when there is none.
    static bool start(HostAudioMixer* mixer);
    // Stops pulling and closes the device; nothing when none is open.
    static void stop();
    // When set, start() opens no device and succeeds: the caller pulls the
    // mixer itself (tests drive the mix this way).
    static void setPulledByCaller(bool on);
    static bool pulledByCaller();
};

} // namespace Quorvel::Host
