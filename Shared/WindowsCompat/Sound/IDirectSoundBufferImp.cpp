/*
 * Carries a sound buffer from its description to its deletion. init copies the description,
 * SetFormat allocates the sample block, and preparePlayback takes a mixer bus and builds the
 * converter; Play rewinds the buffer and attaches it to that bus, and Stop hands the bus back.
 * Both a reference and a bus keep the buffer alive, so the call that finds the two gone deletes
 * it. Playback state changes under the bus lock and then the buffer lock, in that order.
 */
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"

#include <cstdlib>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Sound/IDirectSound3DImp.h"
#include "Shared/WindowsCompat/Sound/SoundGlobals.h"

namespace Windows {

// Identifiers of this emulation; only ever compared with each other.
const GUID DS3DALG_NO_VIRTUALIZATION = {0x4B565201, 0x0001, 0x0001, {'K', 'V', 'S', 'N', 'D', 0, 0, 1}};
const GUID DS3DALG_HRTF_FULL = {0x4B565201, 0x0001, 0x0001, {'K', 'V', 'S', 'N', 'D', 0, 0, 2}};
const GUID IID_IDirectSound3DBuffer = {0x4B565201, 0x0002, 0x0001, {'K', 'V', 'S', 'N', 'D', 0, 0, 1}};
const GUID IID_IDirectSound3DListener = {0x4B565201, 0x0002, 0x0001,
                                         {'K', 'V', 'S', 'N', 'D', 0, 0, 2}};

} // namespace Windows

namespace Quorvel {

using namespace sound;
using Windows::DWORD;
using Windows::HRESULT;

namespace {

// Largest buffer a description may ask for.
const uint32_t kMaxBufferBytes = 64u << 20;

// Besides limiting what is accepted, the bounds give a frame of 1 to 16 bytes, so the remainder
// taken in SetFormat cannot divide by zero.
bool usableFormat(const Windows::WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && f.nChannels >= 1 && f.nChannels <= 8 &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 1000 &&
           f.nSamplesPerSec <= 192000;
}

} // namespace

IDirectSoundBufferImp::IDirectSoundBufferImp() = default;

IDirectSoundBufferImp::~IDirectSoundBufferImp()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMagic = 0;
    std::free(mData);
    std::free(mSecondData);
    mData = mSecondData = nullptr;
    delete mConverter;
    mConverter = nullptr;
    if (m3DBuffer) {
        // Callers may still hold references to the 3-D object, so it must forget this buffer
        // before the buffer's own reference goes; its SetPosition then just stores the position.
        m3DBuffer->ownerGone();
        m3DBuffer->Release();
        m3DBuffer = nullptr;
    }
    mConverted = nullptr;
}

HRESULT IDirectSoundBufferImp::init(const Windows::DSBUFFERDESC* desc)
{
    if (!desc)
        return kFail;
    mBufferDesc = *desc;
    // The copy points at the buffer's own format, so it does not depend on the caller's structure
    // after init. The description has to be in place before SetFormat, which reads its flags and
    // size.
    mBufferDesc.lpwfxFormat = &mFormat;
    if (desc->lpwfxFormat && SetFormat(desc->lpwfxFormat) != 0) {
        gBufferLog.error("SetFormat");
        return kFail;
    }
    return 0;
}

HRESULT IDirectSoundBufferImp::SetFormat(const Windows::WAVEFORMATEX* wfx)
{
    if (!wfx)
        return kFail;
    mFormat = *wfx;
    mFormat.cbSize = 0;
    // A primary buffer only records the format: it gets no sample block, converter or bus.
    if (mBufferDesc.dwFlags & DSBCAPS_PRIMARYBUFFER)
        return 0;
    if (mData) {
        gBufferLog.error("SetFormat: the buffer's format is already set");
        return kFail;
    }
    if (!usableFormat(mFormat)) {
        gBufferLog.error("SetFormat: unsupported format (tag %u, %u channels, %u bits, %u Hz)",
                         mFormat.wFormatTag, mFormat.nChannels, mFormat.wBitsPerSample,
                         mFormat.nSamplesPerSec);
        return kFail;
    }
    mBytesPerSample = mFormat.wBitsPerSample / 8;
    mBytesPerFrame = mBytesPerSample * mFormat.nChannels;
    // Rounded down to whole frames: 1003 bytes of 16-bit stereo, 4 bytes a frame, become 1000. A
    // request smaller than one frame becomes 0 and is refused.
    mSize = mBufferDesc.dwBufferBytes - mBufferDesc.dwBufferBytes % mBytesPerFrame;
    if (mSize == 0 || mSize > kMaxBufferBytes) {
        gBufferLog.error("SetFormat: buffer size %u refused", mBufferDesc.dwBufferBytes);
        return kFail;
    }
    mData = static_cast<uint8_t*>(std::malloc(mSize));
    if (!mData)
        return 8;
    // 8-bit PCM is unsigned with silence at 0x80; 16-bit PCM is signed with silence at 0.
    std::memset(mData, mBytesPerSample == 1 ? 0x80 : 0, mSize);
    mDesc.mSampleRate = mFormat.nSamplesPerSec;
    mDesc.mChannelsPerFrame = mFormat.nChannels;
    mDesc.mBitsPerChannel = mFormat.wBitsPerSample;
    mDesc.mBytesPerFrame = mBytesPerFrame;
    mRenderBlock = mLockBlock = mData;
    return preparePlayback();
}

// Running out of buses is not an error here: the status records it, no converter is made and the
// result is still 0.
HRESULT IDirectSoundBufferImp::preparePlayback()
{
    HRESULT hr = prepareGlobals(false);
    if (hr != 0)
        return hr;
    MixerBus* bus = getFreeBus();
    if (!bus) {
        mStatus |= STATUS_NO_BUS;
        return 0;
    }
    mMixerIndex = bus->index;
    mConverter = new Host::HostAudioConverter(mDesc, gOutDesc);
    if (!mConverter->valid()) {
        gBufferLog.error("HostAudioConverter(mDesc, gOutDesc): no conversion");
        // Gives the bus back. The creator's reference is still counted, so Stop does not delete
        // the buffer under its caller.
        Stop();
        return kFail;
    }
    // Every output channel takes source channel 0, so a mono sound is heard on all of them.
    if (mDesc.mChannelsPerFrame == 1)
        mConverter->setChannelMap(std::vector<int>(gOutDesc.mChannelsPerFrame, 0));
    return 0;
}

// Zero bytes asks for the whole buffer. A range running past the end wraps to the start: with a
// size of 1000, offset 800 and 300 bytes, first gets 200 bytes at 800 and second gets 100 at 0.
HRESULT IDirectSoundBufferImp::Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes,
                                    void** second, DWORD* secondBytes, DWORD)
{
    if (bytes == 0)
        bytes = mSize;
    if (!mLockBlock || offset > mSize || bytes > mSize || !first || !firstBytes)
        return kFail;
    *first = mLockBlock + offset;
    // Signed 64-bit, so a range that ends before the buffer does gives a negative value instead of
    // wrapping.
    int64_t over = (int64_t)offset + bytes - mSize;
    *firstBytes = over < 1 ? bytes : (DWORD)(bytes - over);
    if (second && secondBytes) {
        *second = over >= 1 ? mLockBlock : nullptr;
        *secondBytes = over >= 1 ? (DWORD)over : 0;
    }
    return 0;
}

HRESULT IDirectSoundBufferImp::Play(DWORD, DWORD, DWORD flags)
{
    // Stored ahead of the early return, because SetPosition of the 3-D buffer reads these flags to
    // make a deferred start.
    mPlayFlags = flags;
    uint32_t index = mMixerIndex.load();
    QV_ASSERT(index != 0xFFFFFFFF);
    if ((mStatus & STATUS_NO_BUS) || (flags & PLAY_AT_FIRST_POSITION) || index == kNoBus)
        return 0;
    MixerBus& bus = gBuses[index];
    std::lock_guard<std::mutex> busLock(bus.mutex);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRenderCount = 0;
        mConvertedPos = 0;
        if (mConverter)
            mConverter->reset();
        if (mStatus & STATUS_STREAMING) {
            // SetStreamingSupport left mData as the block to fill, so the first data is there and
            // is rendered first; the second block becomes the one to fill, and needsRefill asks
            // the streaming thread for it.
            mRenderBlock = mData;
            mLockBlock = mSecondData;
            bus.proc = streamingProc;
            gMixer->setRenderCallback(index, streamingProc, &bus);
            bus.needsRefill = 1;
            bus.refilled = 0;
        }
        // Panning needs both the 3-D capability and the full HRTF algorithm; with either one
        // absent the sound passes through as plain stereo.
        bool placed = (mBufferDesc.dwFlags & DSBCAPS_CTRL3D) && is3D();
        gMixer->setSpatialization(index, placed ? Host::kSpatializationVectorPanning
                                                : Host::kSpatializationStereoPassThrough);
        gMixer->setParameter(index, Host::kMixerTrim, mixTrim());
        mStatus |= DSBSTATUS_PLAYING;
    }
    // leaveBus mutes a bus it frees, so the stored volume is written before this buffer is
    // attached.
    SetVolume(mVolume);
    bus.buffer = this;
    return 0;
}

// The mix level of the kind of voice: the streamed music is mastered
// quieter than the effects, and many effects play at once.
float IDirectSoundBufferImp::mixTrim() const
{
    // Tested first, so a streamed buffer that also has DSBCAPS_CTRL3D gets the music level.
    if (mStatus & STATUS_STREAMING)
        return kMusicTrim;
    if (mBufferDesc.dwFlags & DSBCAPS_CTRL3D)
        return kEffectsTrim;
    return 0.0f;
}

bool IDirectSoundBufferImp::is3D() const
{
    return Windows::IsEqualGUID(mBufferDesc.guid3DAlgorithm, Windows::DS3DALG_HRTF_FULL);
}

void IDirectSoundBufferImp::leaveBus(MixerBus& bus)
{
    bus.buffer = nullptr;
    // Gain, trim and placement are reset so that the bus's next buffer does not inherit them.
    gMixer->setParameter(bus.index, Host::kMixerGain, -120.0f);
    gMixer->setParameter(bus.index, Host::kMixerTrim, 0.0f);
    gMixer->setParameter(bus.index, Host::kMixerAzimuth, 0.0f);
    gMixer->setParameter(bus.index, Host::kMixerElevation, 0.0f);
    gMixer->setParameter(bus.index, Host::kMixerDistance, 0.0f);
    // Play installs a callback only for streaming buffers; the others rely on finding
    // preconvertedProc on the bus.
    if (bus.proc != preconvertedProc) {
        bus.proc = preconvertedProc;
        gMixer->setRenderCallback(bus.index, preconvertedProc, &bus);
    }
    bus.needsRefill = 0;
    bus.refilled = 0;
    bus.inUse = 0;
    mMixerIndex = kNoBus;
    mStatus &= ~(uint32_t)DSBSTATUS_PLAYING;
}

HRESULT IDirectSoundBufferImp::Stop()
{
    bool last = false;
    uint32_t index = mMixerIndex.load();
    if (index != kNoBus) {
        MixerBus& bus = gBuses[index];
        std::lock_guard<std::mutex> busLock(bus.mutex);
        std::lock_guard<std::mutex> lock(mMutex);
        // The index was read without a lock to learn which bus to lock. The buffer may have left
        // that bus since, and the bus may now serve another buffer, so it is checked again under
        // both locks.
        if (mMixerIndex.load() == index)
            leaveBus(bus);
        last = Cleanup();
    } else {
        std::lock_guard<std::mutex> lock(mMutex);
        mStatus &= ~(uint32_t)DSBSTATUS_PLAYING;
        last = Cleanup();
    }
    // Deleted only after the guards have gone out of scope: the destructor takes the buffer lock
    // itself, and a guard must not unlock a destroyed mutex.
    if (last)
        delete this;
    return 0;
}

HRESULT IDirectSoundBufferImp::SetVolume(Windows::LONG v)
{
    mVolume = v;
    uint32_t index = mMixerIndex.load();
    // Scales linearly to decibels: 0 gives 0 dB, -5000 gives -70 and -10000 gives -140. Without a
    // bus the value is just kept.
    if (index != kNoBus)
        gMixer->setParameter(index, Host::kMixerGain, (float)v / 10000.0f * 140.0f);
    return 0;
}

HRESULT IDirectSoundBufferImp::GetVolume(Windows::LONG* volume)
{
    if (volume)
        *volume = mVolume;
    return 0;
}

HRESULT IDirectSoundBufferImp::GetStatus(DWORD* status)
{
    if (status)
        *status = mStatus;
    return 0;
}

Windows::ULONG IDirectSoundBufferImp::AddRef()
{
    return (Windows::ULONG)++mRefCount;
}

Windows::ULONG IDirectSoundBufferImp::Release()
{
    int32_t count;
    bool last;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        count = --mRefCount;
        // The last reference does not cut off a buffer still on its bus: Cleanup answers false,
        // and deletion waits until the bus is given up. The owner pointer is dropped because the
        // owner may not outlive its reference.
        if (count <= 0) {
            mPlayFlags &= ~(uint32_t)DSBPLAY_LOOPING;
            mOwner = nullptr;
        }
        last = Cleanup();
    }
    if (last)
        delete this;
    return (Windows::ULONG)(count < 0 ? 0 : count);
}

// Buffer lock held. Decided under the lock, and only once: the game thread
// and the audio thread each let the buffer go, and the one that does not
// delete it must not touch it after its own release.
bool IDirectSoundBufferImp::Cleanup()
{
    if (mMixerIndex.load() != kNoBus || mRefCount.load() > 0)
        return false;
    return !mDestroyed.exchange(true);
}

HRESULT IDirectSoundBufferImp::QueryInterface(Windows::REFIID iid, void** out)
{
    if (!out)
        return kFail;
    if (Windows::IsEqualGUID(iid, Windows::IID_IDirectSound3DBuffer)) {
        if (!m3DBuffer)
            m3DBuffer = new IDirectSound3DBufferImp(this);
        // A new 3-D object starts with one reference, which this buffer keeps; the caller's is
        // added here, so the first query leaves the count at 2.
        m3DBuffer->AddRef();
        *out = static_cast<Windows::IDirectSound3DBuffer*>(m3DBuffer);
        return 0;
    }
    if (Windows::IsEqualGUID(iid, Windows::IID_IDirectSound3DListener)) {
        *out = static_cast<Windows::IDirectSound3DListener*>(IDirectSound3DListenerImp::get());
        return 0;
    }
    return kFail;
}

void IDirectSoundBufferImp::SetStreamingSupport(int on)
{
    uint32_t index = mMixerIndex.load();
    // Left empty when there is no bus; otherwise the bus lock is taken ahead of the buffer lock,
    // as everywhere else.
    std::unique_lock<std::mutex> busLock;
    if (index != kNoBus)
        busLock = std::unique_lock<std::mutex>(gBuses[index].mutex);
    std::lock_guard<std::mutex> lock(mMutex);
    if (on) {
        mStatus |= STATUS_STREAMING;
        if (!mSecondData) {
            mSecondData = static_cast<uint8_t*>(std::calloc(1, mSize ? mSize : 1));
            if (!mSecondData)
                return;
        }
        // Lock now hands out mData for the first fill while the render side points at the zeroed
        // second block; Play swaps the two.
        mRenderBlock = mSecondData;
        mLockBlock = mData;
        return;
    }
    mStatus &= ~STATUS_STREAMING;
    if (index != kNoBus && mMixerIndex.load() == index)
        gBuses[index].needsRefill = 0;
    // Both roles return to mData. The second block is kept for a later switch back and freed by
    // the destructor.
    mRenderBlock = mLockBlock = mData;
}

// Called before the buffer plays (no callback reads it yet), and from a
// refill that already holds the buffer lock: takes no lock.
void IDirectSoundBufferImp::UseConvertedBuffer(void* list)
{
    mConverted = static_cast<Host::HostAudioBufferList*>(list);
    mConvertedPos = 0;
}

void IDirectSoundBufferImp::FreeConvertedBuffer(void* p)
{
    auto* list = static_cast<Host::HostAudioBufferList*>(p);
    if (!list)
        return;
    // The sample blocks go first, since the list holds the only pointers used to reach them.
    for (uint32_t i = 0; i < list->mNumberBuffers; ++i)
        std::free(list->mBuffers[i].mData);
    std::free(list);
}

} // namespace Quorvel
