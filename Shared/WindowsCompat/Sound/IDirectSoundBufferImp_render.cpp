// The render side of the buffers: the bus callbacks on the device's thread,
// the converter's input, conversion of whole sounds, and the streaming
// thread's refills.

#include <cstdlib>
#include <cstring>

#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "Shared/WindowsCompat/Sound/SoundGlobals.h"

namespace Quorvel {

using namespace sound;
using Windows::HRESULT;

namespace {

IDirectSoundBufferImp::RefillProc gRefillProc = nullptr;

} // namespace

void IDirectSoundBufferImp::setRefillProc(RefillProc proc)
{
    gRefillProc = proc;
}

// The converter's source: the render block, once per start unless looping.
// A streaming buffer swaps in the refilled block at each later pass; when
// the refill is late the same block plays again.
int IDirectSoundBufferImp::converterInput(void* ref, const void** data, uint32_t* bytes)
{
    auto* self = static_cast<IDirectSoundBufferImp*>(ref);
    *data = nullptr;
    *bytes = 0;
    if (!self->valid()) {
        gBufferLog.error("bad imp! %p", ref);
        return 0;
    }
    ++self->mRenderCount;
    if (self->mRenderCount > 1 && !(self->mPlayFlags & DSBPLAY_LOOPING))
        return 0;
    MixerBus* bus = self->mRenderBus;
    if ((self->mStatus & STATUS_STREAMING) && self->mOwner && bus && self->mRenderCount > 1 &&
        bus->refilled) {
        std::swap(self->mRenderBlock, self->mLockBlock);
        bus->refilled = 0;
        bus->needsRefill = 1;
    }
    *data = self->mRenderBlock;
    *bytes = self->mSize;
    return 0;
}

// Buffer lock held (and the bus lock when it plays on a bus). Converts
// frames into io; *ended when the converter gave nothing more.
int IDirectSoundBufferImp::renderStreaming(MixerBus* bus, uint32_t frames,
                                           Host::HostAudioBufferList* io, bool* ended)
{
    *ended = false;
    if (!mConverter || !mRenderBlock)
        return -1;
    mRenderBus = bus;
    uint32_t made = frames;
    int err = mConverter->fill(converterInput, this, &made, io);
    mRenderBus = nullptr;
    for (uint32_t i = 0; i < io->mNumberBuffers; ++i) {
        auto* p = static_cast<float*>(io->mBuffers[i].mData);
        std::fill(p + made, p + frames, 0.0f);
    }
    if (made == 0 && err == 0)
        *ended = true;
    return err;
}

// Buffer and bus locks held. Copies the next frames of the converted sound;
// a looping sound wraps to its start as often as the pass needs.
int IDirectSoundBufferImp::renderConverted(uint32_t frames, Host::HostAudioBufferList* io,
                                           bool* ended)
{
    *ended = false;
    if (mRenderCount == 0)
        mRenderCount = 1;
    uint32_t size = mConverted->mBuffers[0].mDataByteSize;
    if (mConvertedPos >= size) {
        ++mRenderCount;
        *ended = true;
        silence(io);
        return 0;
    }
    uint32_t want = frames * gOutDesc.mBytesPerFrame;
    uint32_t done = 0;
    while (done < want) {
        uint32_t n = std::min(want - done, size - mConvertedPos);
        for (uint32_t c = 0; c < io->mNumberBuffers; ++c) {
            const Host::HostAudioBuffer& from = mConverted->mBuffers[c];
            uint8_t* to = static_cast<uint8_t*>(io->mBuffers[c].mData) + done;
            if (from.mData && from.mDataByteSize >= mConvertedPos + n)
                std::memcpy(to, static_cast<uint8_t*>(from.mData) + mConvertedPos, n);
            else
                std::memset(to, 0, n);
        }
        done += n;
        mConvertedPos += n;
        if (mConvertedPos < size)
            continue;
        if (!(mPlayFlags & DSBPLAY_LOOPING)) {
            for (uint32_t c = 0; c < io->mNumberBuffers; ++c)
                std::memset(static_cast<uint8_t*>(io->mBuffers[c].mData) + done, 0, want - done);
            *ended = true;
            break;
        }
        mConvertedPos = 0;
    }
    return 0;
}

// Both bus callbacks: the bus lock, then the buffer lock; a buffer whose
// sound ended leaves its bus, and goes once nobody holds it.
int IDirectSoundBufferImp::renderOnBus(MixerBus* bus, uint32_t frames,
                                       Host::HostAudioBufferList* io, bool streaming)
{
    silence(io);
    if (!bus)
        return 0;
    std::unique_lock<std::mutex> busLock(bus->mutex);
    IDirectSoundBufferImp* self = bus->buffer;
    if (!bus->inUse || !self)
        return 0;
    if (!self->valid()) {
        gBufferLog.error("bad imp! %p", (void*)self);
        return 0;
    }
    std::unique_lock<std::mutex> lock(self->mMutex);
    if (!(self->mStatus & DSBSTATUS_PLAYING))
        return 0;
    bool ended = false;
    int err = 0;
    if (streaming) {
        err = self->renderStreaming(bus, frames, io, &ended);
    } else {
        if (!self->mConverted)
            return 0;
        if (io->mNumberBuffers != self->mConverted->mNumberBuffers) {
            gBufferLog.error("buffer counts don't match! (%u != %u)", io->mNumberBuffers,
                             self->mConverted->mNumberBuffers);
            return 0;
        }
        self->renderConverted(frames, io, &ended);
    }
    if (ended)
        self->leaveBus(*bus);
    ++self->mRefCount; // keeps it alive past the locks
    lock.unlock();
    busLock.unlock();
    self->Release();
    return err;
}

int IDirectSoundBufferImp::preconvertedProc(void* ref, uint32_t, uint32_t frames,
                                            Host::HostAudioBufferList* io)
{
    return renderOnBus(static_cast<MixerBus*>(ref), frames, io, false);
}

int IDirectSoundBufferImp::streamingProc(void* ref, uint32_t, uint32_t frames,
                                         Host::HostAudioBufferList* io)
{
    return renderOnBus(static_cast<MixerBus*>(ref), frames, io, true);
}

HRESULT IDirectSoundBufferImp::PreconvertBuffer(void** out)
{
    if (!out)
        return kFail;
    *out = nullptr;
    if ((mStatus & STATUS_NO_BUS) || mMixerIndex.load() == kNoBus)
        return 0;
    std::lock_guard<std::mutex> lock(mMutex);
    auto* list = static_cast<Host::HostAudioBufferList*>(std::calloc(1, sizeof(Host::HostAudioBufferList)));
    if (!list) {
        gBufferLog.error("alloc of AudioBufferList");
        return kFail;
    }
    uint64_t frames = (uint64_t)(mSize / mBytesPerFrame) * (uint64_t)gOutDesc.mSampleRate /
                      (uint64_t)mDesc.mSampleRate;
    list->mNumberBuffers = gOutDesc.mChannelsPerFrame;
    uint32_t bytes = (uint32_t)frames * gOutDesc.mBytesPerFrame;
    for (uint32_t c = 0; c < list->mNumberBuffers; ++c) {
        list->mBuffers[c].mNumberChannels = 1;
        list->mBuffers[c].mDataByteSize = bytes;
        list->mBuffers[c].mData = std::calloc(1, bytes ? bytes : 1);
        if (!list->mBuffers[c].mData) {
            gBufferLog.error("alloc of buffer data");
            FreeConvertedBuffer(list);
            return kFail;
        }
    }
    bool ended = false;
    mConverter->reset();
    mRenderCount = 0;
    uint32_t made = (uint32_t)frames;
    mRenderBus = nullptr;
    int err = mConverter->fill(converterInput, this, &made, list);
    (void)ended;
    if (err != 0) {
        gBufferLog.error("Preconvert main call failed");
        FreeConvertedBuffer(list);
        return kFail;
    }
    // Only what the converter delivered is played.
    for (uint32_t c = 0; c < list->mNumberBuffers; ++c)
        list->mBuffers[c].mDataByteSize = made * gOutDesc.mBytesPerFrame;
    mRenderCount = 0;
    mConverter->reset();
    *out = list;
    return 0;
}

bool IDirectSoundBufferImp::streamingPass()
{
    bool any = false;
    for (uint32_t i = 0; i < gNumBuses; ++i) {
        MixerBus& bus = gBuses[i];
        std::lock_guard<std::mutex> busLock(bus.mutex);
        IDirectSoundBufferImp* self = bus.buffer;
        if (!bus.needsRefill || bus.refilled || !self)
            continue;
        std::lock_guard<std::mutex> lock(self->mMutex);
        if (self->mOwner && self->valid() && gRefillProc)
            gRefillProc(self->mOwner, self);
        bus.needsRefill = 0;
        bus.refilled = 1;
        any = true;
    }
    return any;
}

} // namespace Quorvel
