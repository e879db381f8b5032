#pragma once
// DirectSound buffers on the host mixer. Every secondary buffer takes one
// input bus of the mixer while it lives on one. A sound is either converted
// once into the mixer's format (PreconvertBuffer) and copied out by the
// bus's callback, or streamed: the callback converts the buffer's render
// block on the fly while a streaming thread has the owner refill the other.
// Locks: the bus lock first, then the buffer lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Shared/Host/HostAudio.h"
#include "Shared/Host/HostAudioConverter.h"
#include "Shared/WindowsCompat/Sound/DSoundTypes.h"

namespace Windows {
class enSoundBuffer;
}

namespace Quorvel {

class IDirectSoundBufferImp;
class IDirectSound3DBufferImp;

struct MixerBus {
    std::mutex mutex;
    int32_t inUse = 0;
    uint32_t index = 0;
    IDirectSoundBufferImp* buffer = nullptr;
    int32_t needsRefill = 0;
    int32_t refilled = 0;
    Host::HostRenderProc proc = nullptr;
};

class IDirectSoundBufferImp final : public Windows::IDirectSoundBuffer {
public:
    static constexpr uint32_t kMagic = 0x1001BEEF;
    static constexpr uint32_t kNoBus = 0xFFFFFFFF;
    static constexpr uint32_t STATUS_NO_BUS = 0x10000;
    static constexpr uint32_t STATUS_STREAMING = 0x20000;
    static constexpr uint32_t PLAY_AT_FIRST_POSITION = 0x40000;
    static constexpr Windows::HRESULT kFail = -2020;
    // Mix levels (dB) of streamed music and of 3-D effects, over the volume.
    static constexpr float kMusicTrim = 14.0f;
    static constexpr float kEffectsTrim = -10.0f;

    IDirectSoundBufferImp();

    // Copies the description and sets its format; non-zero when that fails.
    Windows::HRESULT init(const Windows::DSBUFFERDESC* desc);

    Windows::HRESULT QueryInterface(Windows::REFIID iid, void** out) override;
    Windows::ULONG AddRef() override;
    Windows::ULONG Release() override;
    Windows::HRESULT GetCaps(Windows::DSBCAPS*) override { return 0; }
    Windows::HRESULT GetCurrentPosition(Windows::DWORD*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetFormat(Windows::WAVEFORMATEX*, Windows::DWORD, Windows::DWORD*) override
    {
        return 0;
    }
    Windows::HRESULT GetVolume(Windows::LONG* volume) override;
    Windows::HRESULT GetPan(Windows::LONG*) override { return 0; }
    Windows::HRESULT GetFrequency(Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetStatus(Windows::DWORD* status) override;
    Windows::HRESULT Initialize(Windows::IUnknown*, const Windows::DSBUFFERDESC*) override
    {
        return 0;
    }
    Windows::HRESULT Lock(Windows::DWORD offset, Windows::DWORD bytes, void** first,
                          Windows::DWORD* firstBytes, void** second, Windows::DWORD* secondBytes,
                          Windows::DWORD flags) override;
    Windows::HRESULT Play(Windows::DWORD reserved, Windows::DWORD priority,
                          Windows::DWORD flags) override;
    Windows::HRESULT SetCurrentPosition(Windows::DWORD) override { return 0; }
    Windows::HRESULT SetFormat(const Windows::WAVEFORMATEX* format) override;
    Windows::HRESULT SetVolume(Windows::LONG volume) override;
    Windows::HRESULT SetPan(Windows::LONG) override { return 0; }
    Windows::HRESULT SetFrequency(Windows::DWORD) override { return 0; }
    Windows::HRESULT Stop() override;
    Windows::HRESULT Unlock(void*, Windows::DWORD, void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT Restore() override { return 0; }
    Windows::HRESULT SetFX(Windows::DWORD, Windows::DSEFFECTDESC*, Windows::DWORD*) override
    {
        return 0;
    }
    Windows::HRESULT AcquireResources(Windows::DWORD, Windows::DWORD, Windows::DWORD*) override
    {
        return 0;
    }
    Windows::HRESULT GetObjectInPath(Windows::REFGUID, Windows::DWORD, Windows::REFGUID,
                                     void**) override
    {
        return 0;
    }

    // Converts the whole sound into the mixer's format once. 0 with the list
    // in *out (null without a bus); kFail when conversion fails.
    Windows::HRESULT PreconvertBuffer(void** out);
    void UseConvertedBuffer(void* list);
    static void FreeConvertedBuffer(void* list);
    void SetOwningProgramObject(void* owner) { mOwner = owner; }
    void SetStreamingSupport(int on);

    // The mixer bus index of this buffer, kNoBus when it has none.
    uint32_t mixerIndex() const { return mMixerIndex.load(); }
    bool is3D() const;
    float mixTrim() const;

    // Starts the mixer, its output and the streaming thread once per process
    // (no thread when the caller pulls the mixer itself); later calls answer
    // the first result (0 or kFail).
    static Windows::HRESULT prepareGlobals(bool surround);
    // Stops the output and the streaming thread. The buses stay, and the
    // sound system does not start again in this process.
    static void cleanupGlobals();
    // One pass of the streaming thread: refills every buffer that asks.
    // Answers whether any was refilled.
    static bool streamingPass();
    static Host::HostAudioMixer* mixer();
    // The owner's refill of a streaming buffer's lock block, called on the
    // streaming thread under the bus and buffer locks. Installed by the
    // owners' side; none means no refills.
    typedef Windows::HRESULT (*RefillProc)(void* owner, Windows::IDirectSoundBuffer* buffer);
    static void setRefillProc(RefillProc proc);
    static uint32_t freeBusCount();
    // Forgets the process-wide state (tests only; no buffer may be alive).
    static void resetGlobalsForTest();

private:
    friend class IDirectSound3DBufferImp;

    ~IDirectSoundBufferImp();
    Windows::HRESULT preparePlayback();
    // Buffer lock held: whether the caller is the one to delete the buffer
    // (no reference and no bus left).
    bool Cleanup();
    void detachFromBus();
    bool valid() const { return mMagic == kMagic; }

    static MixerBus* getFreeBus();
    static int preconvertedProc(void* ref, uint32_t bus, uint32_t frames,
                                Host::HostAudioBufferList* io);
    static int streamingProc(void* ref, uint32_t bus, uint32_t frames,
                             Host::HostAudioBufferList* io);
    static int renderOnBus(MixerBus* bus, uint32_t frames, Host::HostAudioBufferList* io,
                           bool streaming);
    static int converterInput(void* ref, const void** data, uint32_t* bytes);
    int renderConverted(uint32_t frames, Host::HostAudioBufferList* io, bool* ended);
    // Detaches this buffer from its bus (both locks held by the caller).
    void leaveBus(MixerBus& bus);
    int renderStreaming(MixerBus* bus, uint32_t frames, Host::HostAudioBufferList* io,
                        bool* ended);
    static void streamingThreadProc();

    uint32_t mMagic = kMagic;
    std::atomic<int32_t> mRefCount{1};
    void* mOwner = nullptr;
    Windows::DSBUFFERDESC mBufferDesc{};
    Windows::WAVEFORMATEX mFormat{};
    uint32_t mBytesPerSample = 0;
    uint32_t mBytesPerFrame = 0;
    uint8_t* mData = nullptr;
    uint8_t* mSecondData = nullptr;
    uint32_t mSize = 0;
    uint8_t* mRenderBlock = nullptr;
    uint8_t* mLockBlock = nullptr;
    Windows::LONG mVolume = 0;
    Host::HostAudioBufferList* mConverted = nullptr;
    uint32_t mConvertedPos = 0;
    std::atomic<uint32_t> mMixerIndex{kNoBus};
    Host::HostAudioFormat mDesc;
    Host::HostAudioConverter* mConverter = nullptr;
    int32_t mRenderCount = 0;
    uint32_t mPlayFlags = 0;
    // Written under mMutex by the game and the audio thread, read by both
    // without it (GetStatus, the render pass).
    std::atomic<uint32_t> mStatus{0};
    std::mutex mMutex;
    IDirectSound3DBufferImp* m3DBuffer = nullptr;
    std::atomic<bool> mDestroyed{false};
    // The bus whose lock the current converter pull runs under, or null.
    MixerBus* mRenderBus = nullptr;
};

} // namespace Quorvel
