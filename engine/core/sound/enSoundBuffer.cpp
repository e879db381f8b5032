/*
 * Plays one sound through up to three DirectSound buffers, addressed by slot number.
 * CreateFromMemory copies the encoded file and opens a source on it; Play then takes a slot from
 * GetFreeBufferHandle, which creates the buffer through createDSBuffer and fills it with
 * FillBufferWithSound. Interface and 3D sounds are decoded once and their converted samples shared
 * by later buffers, while music runs in a two-second ring refilled from the source. A null
 * m_apDSBuffer means the sound has no slots, and playing or stopping it then gives
 * EN_NOT_INITIALIZED.
 */
#include "engine/core/sound/enSoundBuffer.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enOggFile.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/sound/enWaveFile.h"
#include "include/helpers.h"

namespace Windows {

namespace {

Quorvel::IDirectSoundBufferImp* imp(IDirectSoundBuffer* b)
{
    return static_cast<Quorvel::IDirectSoundBufferImp*>(b);
}

// Null until the engine exists; callers test for it and treat it as having no sound output.
enSoundManager* soundManager()
{
    return enEngine::theEngine ? enEngine::theEngine->pSoundManager : nullptr;
}

// The platform's streaming thread refills music through its owner.
HRESULT refillFromPlatform(void* owner, IDirectSoundBuffer* buffer)
{
    // A byte count of 0 makes FillBufferWithSound fill the whole buffer. The owner must be the
    // enSoundBuffer pointer given to SetOwningProgramObject, as the cast from void* checks
    // nothing.
    return static_cast<enSoundBuffer*>(owner)->FillBufferWithSound(buffer, 0, 0, 0);
}

} // namespace

// The buffers go first because they may still be playing from the converted samples, which are
// freed only after them.
enSoundBuffer::~enSoundBuffer()
{
    FullStop();
    releaseBuffers();
    Quorvel::IDirectSoundBufferImp::FreeConvertedBuffer(m_pConverted);
    m_pConverted = nullptr;
    delete m_pSource;
    delete[] m_pData;
}

// NumBuffers keeps its value here, which is why the loops over the slots test m_apDSBuffer as
// well.
void enSoundBuffer::releaseBuffers()
{
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i) {
        SAFE_RELEASE(m_ap3DBuffer[i]);
        SAFE_RELEASE(m_apDSBuffer[i]);
    }
    SAFE_DELETE_ARRAY(m_apDSBuffer);
    SAFE_DELETE_ARRAY(m_ap3DBuffer);
    SAFE_DELETE_ARRAY(playCounters);
    SAFE_DELETE_ARRAY(m_afPlayTimes);
    SAFE_DELETE_ARRAY(m_aHalfFlags);
}

// Tells the format by the first four bytes: 1 for a RIFF file, 2 for an Ogg stream, 0 for anything
// else or fewer than four bytes.
int enSoundBuffer::detectSoundDataType(void** data, unsigned long size)
{
    if (!data || !*data || size < 4)
        return 0;
    const char* p = static_cast<const char*>(*data);
    if (std::memcmp(p, "RIFF", 4) == 0)
        return 1;
    if (std::memcmp(p, "OggS", 4) == 0)
        return 2;
    return 0;
}

HRESULT enSoundBuffer::CreateFromMemory(void** data, unsigned long size, EN_SOUND_TYPE type)
{
    m_type = type;
    releaseBuffers();
    enSoundManager* manager = soundManager();
    // Without DirectSound the creation still succeeds, with no slots, so loading goes on and the
    // sound stays mute.
    if (!manager || !manager->GetDirectSound()) {
        NumBuffers = 0;
        return EN_OK;
    }
    // Three slots let one 3D sound overlap itself; interface sounds and music have one, so playing
    // them again replaces the running buffer. The arrays start zeroed, and a null entry marks a
    // free slot.
    NumBuffers = type == EN_SOUND_TYPE_INTERFACE || type == EN_SOUND_TYPE_MUSIC ? 1 : 3;
    m_apDSBuffer = new IDirectSoundBuffer*[NumBuffers]();
    m_ap3DBuffer = new IDirectSound3DBuffer*[NumBuffers]();
    playCounters = new int[NumBuffers]();
    m_afPlayTimes = new float[NumBuffers]();
    int kind = detectSoundDataType(data, size);
    if (kind == 0) {
        releaseBuffers();
        return EN_FAIL;
    }
    delete[] m_pData;
    m_pData = new uint8_t[size];
    // The sources read from this copy during playback, so the caller may free its own bytes after
    // the call.
    std::memcpy(m_pData, *data, size);
    m_dwDataLength = (uint32_t)size;
    delete m_pSource;
    m_pSource = kind == 1 ? static_cast<enSoundSource*>(new enWaveFile())
                          : static_cast<enSoundSource*>(new enOggFile());
    // A source that cannot read its data leaves the sound unplayable.
    if (m_pSource->OpenFromMemory(m_pData, size, 1) != EN_OK) {
        releaseBuffers();
        return EN_FAIL;
    }
    return EN_OK;
}

HRESULT enSoundBuffer::createDSBuffer(unsigned long handle)
{
    enSoundManager* manager = soundManager();
    if (!m_apDSBuffer || handle >= NumBuffers || !m_pSource || !m_pSource->getFormat() ||
        !manager || !manager->GetDirectSound())
        return EN_NOT_INITIALIZED;
    // The source is shared by all slots and may stand anywhere in its data, so it is rewound
    // before the new buffer is filled.
    m_pSource->ResetFile();
    m_dwDSBufferSize = m_pSource->getTotalBytes();
    WAVEFORMATEX wfx = *m_pSource->getFormat();
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, m_dwDSBufferSize, 0, &wfx, GUID_NULL};
    switch (m_type) {
    case EN_SOUND_TYPE_INTERFACE:
        desc.dwFlags = DSBCAPS_CTRLPAN;
        break;
    case EN_SOUND_TYPE_3D:
        desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
        desc.guid3DAlgorithm = manager->Get3DAlgorithm();
        break;
    case EN_SOUND_TYPE_MUSIC: {
        desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLPAN;
        // Two seconds of sound, 352800 bytes for 44100 Hz 16-bit stereo, so each half lasts one
        // second.
        m_dwDSBufferSize = desc.dwBufferBytes = 2 * wfx.nAvgBytesPerSec;
        enSoundController* controller =
            enEngine::theEngine ? enEngine::theEngine->pSoundController : nullptr;
        // With music fading on, the track starts silent and has to be raised by setFadeEffect.
        // This also cancels a fade set earlier, so a fade is requested after Play.
        setAmplification(controller && controller->bFadeMusic ? 0.0f : 1.0f);
        delete[] m_aHalfFlags;
        m_aHalfFlags = new int[NumBuffers]();
        // The whole ring is filled at creation, so the first half is the one already played when
        // the first notification comes; 1 selects it.
        m_aHalfFlags[0] = 1;
        break;
    }
    }
    desc.dwFlags |= DSBCAPS_CTRLVOLUME |
                    (manager->GetUseHardware() == 1 ? DSBCAPS_LOCDEFER : DSBCAPS_LOCSOFTWARE);
    IDirectSoundBuffer* buffer = nullptr;
    if (manager->GetDirectSound()->CreateSoundBuffer(&desc, &buffer, nullptr) != 0 || !buffer) {
        // A failed creation drops every slot, not just this one, and the sound stays unplayable
        // until CreateFromMemory runs again.
        releaseBuffers();
        return EN_FAIL;
    }
    m_apDSBuffer[handle] = buffer;
    m_dwSampleRate = wfx.nSamplesPerSec;
    Quorvel::IDirectSoundBufferImp::setRefillProc(refillFromPlatform);
    // The owner is set before streaming is switched on, because the refill callback needs it to
    // find this object.
    imp(buffer)->SetOwningProgramObject(this);
    if (m_type == EN_SOUND_TYPE_MUSIC)
        imp(buffer)->SetStreamingSupport(1);
    FillBufferWithSound(buffer, 0, 0, 0);
    if (m_type == EN_SOUND_TYPE_3D && Get3DBufferInterface(handle, &m_ap3DBuffer[handle]) == 0 &&
        m_ap3DBuffer[handle]) {
        // Full volume up to a distance of 150, fading until 1500, beyond which the mute flag above
        // silences the sound.
        m_ap3DBuffer[handle]->SetMinDistance(150.0f, DS3D_IMMEDIATE);
        m_ap3DBuffer[handle]->SetMaxDistance(1500.0f, DS3D_IMMEDIATE);
    }
    applyVolume();
    return EN_OK;
}

// Three outcomes: 1 when the buffer was not lost, EN_OK after a lost one went through the restore
// loop, and a failure code otherwise. Play relies on the difference to decide whether to refill.
HRESULT enSoundBuffer::RestoreBuffer(IDirectSoundBuffer* buffer, int* restored)
{
    if (!buffer)
        return EN_NOT_INITIALIZED;
    if (restored)
        *restored = 0;
    DWORD status = 0;
    if (buffer->GetStatus(&status) != 0)
        return EN_FAIL;
    if (!(status & DSBSTATUS_BUFFERLOST))
        return 1;
    // Waits at most 100 times 10 ms, so the calling thread can be held for about a second.
    for (int tries = 0; tries < 100 && buffer->Restore() == DSERR_BUFFERLOST; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (restored)
        *restored = 1;
    return EN_OK;
}

HRESULT enSoundBuffer::FillBufferWithSound(IDirectSoundBuffer* buffer, int, unsigned long offset,
                                           unsigned long bytes)
{
    QV_ASSERT(buffer != NULL && "pDSB != NULL");
    if (!buffer || !m_pSource)
        return EN_FAIL;
    if (RestoreBuffer(buffer, nullptr) < 0)
        return EN_FAIL;
    // Once converted samples exist the source is not read again, so a later change of
    // amplification has no effect on this path.
    if (m_pConverted) {
        imp(buffer)->UseConvertedBuffer(m_pConverted);
        return EN_OK;
    }
    if (bytes == 0)
        bytes = m_dwDSBufferSize;
    void* p = nullptr;
    DWORD n = 0;
    // n receives the size actually locked, and the steps below use it in place of the requested
    // size.
    if (buffer->Lock(offset, bytes, &p, &n, nullptr, nullptr, 0) != 0 || !p)
        return EN_FAIL;
    // Repeat is on, so music that ends inside this block carries on from its beginning without a
    // gap.
    if (m_pSource->Read(static_cast<uint8_t*>(p), n, 0, 1, (int)m_dwSampleRate) != EN_OK)
        return EN_FAIL;
    // Full amplification needs no scaling, unless a fade is about to move it away from 1.
    if (m_fAmplification != 1.0f || m_fFadeStep != 0.0f)
        scaleSamples(static_cast<uint8_t*>(p), n);
    // Seconds handed to the buffer, whatever the channels and sample size.
    const WAVEFORMATEX* format = m_pSource->getFormat();
    if (format && format->nAvgBytesPerSec > 0)
        m_fStreamTime = m_fStreamTime + (float)n / (float)format->nAvgBytesPerSec;
    buffer->Unlock(p, n, nullptr, 0);
    // Music stays unconverted because its ring is overwritten with new samples during play.
    if (m_type == EN_SOUND_TYPE_MUSIC)
        return EN_OK;
    if (imp(buffer)->PreconvertBuffer(&m_pConverted) != 0)
        return EN_FAIL;
    if (m_pConverted)
        imp(buffer)->UseConvertedBuffer(m_pConverted);
    return EN_OK;
}

// Multiplies the samples by the amplification, stepping a running fade
// once per frame of four bytes (two 16-bit samples, or four 8-bit ones).
void enSoundBuffer::scaleSamples(uint8_t* p, unsigned long bytes)
{
    const WAVEFORMATEX* f = m_pSource->getFormat();
    bool eight = f && f->wBitsPerSample == 8;
    // Worked on in locals and written back at the end, so a fade longer than one block continues
    // in the next fill.
    float amp = m_fAmplification, step = m_fFadeStep;
    float start = m_fFadeStart, target = m_fFadeTarget;
    for (unsigned long i = 0; i + 4 <= bytes; i += 4) {
        if (eight) {
            for (int k = 0; k < 4; ++k) {
                // 8-bit samples are centred on 128: 200 at half amplification gives 72 * 0.5 + 128
                // = 164.
                int v = (int)((float)(p[i + k] - 128) * amp) + 128;
                p[i + k] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        } else {
            for (int k = 0; k < 4; k += 2) {
                int16_t s = (int16_t)(uint16_t)(p[i + k] | (p[i + k + 1] << 8));
                // Clamped so loud samples do not wrap to the opposite sign: 30000 * 1.5 = 45000
                // becomes 32767.
                float scaled = (float)s * amp;
                int16_t v = (int16_t)(scaled > 32767.0f    ? 32767
                                      : scaled < -32768.0f ? -32768
                                                           : (int)scaled);
                p[i + k] = (uint8_t)(v & 0xFF);
                p[i + k + 1] = (uint8_t)((uint16_t)v >> 8);
            }
        }
        if (step != 0.0f) {
            amp += step;
            // The product turns zero or negative once the target is reached or passed, in either
            // direction. From 0 to 1, an amplification of 0.5 gives 0.5 and the fade goes on; 1.01
            // gives -0.01, so it snaps to 1 and ends.
            if ((start - target) * (amp - target) <= 0.0f) {
                amp = target;
                step = 0.0f;
            }
        }
    }
    m_fAmplification = amp;
    m_fFadeStep = step;
}

// Takes the first empty slot, or else the one played longest ago, and gives it a fresh buffer. On
// equal times the later slot wins: play times 5, 3, 3 choose slot 2.
unsigned long enSoundBuffer::GetFreeBufferHandle()
{
    if (!m_apDSBuffer)
        return 0;
    unsigned long slot = 0;
    bool found = false;
    for (unsigned long i = 0; i < NumBuffers && !found; ++i)
        if (!m_apDSBuffer[i]) {
            slot = i;
            found = true;
        }
    for (unsigned long i = 0; i < NumBuffers && !found; ++i)
        if (m_afPlayTimes[i] <= m_afPlayTimes[slot])
            slot = i;
    // Balances the decrement in Stop, so the count of a looped slot is unchanged. With a count of
    // 1 it goes to 2 and back to 1, and Stop returns early, which is why the buffer is released
    // again below.
    if (isLooped)
        ++playCounters[slot];
    Stop(slot);
    if (!m_apDSBuffer)
        return 0;
    SAFE_RELEASE(m_ap3DBuffer[slot]);
    SAFE_RELEASE(m_apDSBuffer[slot]);
    // The slot number is returned even if creation fails; Play notices this by getting a null
    // buffer.
    createDSBuffer(slot);
    QV_ASSERT(slot < NumBuffers && "i < NumBuffers");
    return slot;
}

IDirectSoundBuffer* enSoundBuffer::GetBuffer(unsigned long handle)
{
    if (!m_apDSBuffer || handle >= NumBuffers)
        return nullptr;
    return m_apDSBuffer[handle];
}

HRESULT enSoundBuffer::Get3DBufferInterface(unsigned long handle, IDirectSound3DBuffer** out)
{
    if (!m_apDSBuffer)
        return EN_NOT_INITIALIZED;
    if (!out || handle >= NumBuffers)
        return EN_INVALIDARG;
    *out = nullptr;
    if (!m_apDSBuffer[handle])
        return EN_FAIL;
    // A successful query adds a reference, which the slot keeps until its 3D interface is
    // released.
    return m_apDSBuffer[handle]->QueryInterface(IID_IDirectSound3DBuffer, (void**)out);
}

HRESULT enSoundBuffer::Play(unsigned long* handle, unsigned long priority, unsigned long flags)
{
    if (!m_apDSBuffer)
        return EN_NOT_INITIALIZED;
    unsigned long h = GetFreeBufferHandle();
    if (handle)
        *handle = h;
    IDirectSoundBuffer* buffer = GetBuffer(h);
    if (!buffer)
        return EN_FAIL;
    // GetFreeBufferHandle compares these times when it has to reuse a slot.
    m_afPlayTimes[h] = enTimer::m_lastFrameTime;
    int restored = 0;
    if (RestoreBuffer(buffer, &restored) == EN_OK && restored) {
        m_fStreamTime = 0.0f;
        FillBufferWithSound(buffer, 0, 0, 0);
        Reset();
    }
    buffer->SetCurrentPosition(0);
    HRESULT hr = buffer->Play(0, priority, flags);
    // Matches the two seconds already placed in a music ring; later refills add to it. It is set
    // for the other types too, whatever their length.
    m_fStreamTime = 2.0f;
    // One flag for the whole sound, not for each slot: the latest Play decides how Stop counts.
    isLooped = (int)(flags & DSBPLAY_LOOPING);
    if (hr == 0 && isLooped)
        ++playCounters[h];
    return hr;
}

// A looped slot started several times needs as many stops; only the last one halts it. Stopping
// also releases the buffer, so the slot is empty and the next Play prefers it.
HRESULT enSoundBuffer::Stop(unsigned long handle)
{
    if (!m_apDSBuffer)
        return EN_NOT_INITIALIZED;
    if (handle >= NumBuffers)
        return EN_INVALIDARG;
    QV_ASSERT(isLooped == FALSE || playCounters[handle] > 0);
    if (isLooped && playCounters[handle] > 0 && --playCounters[handle] != 0)
        return EN_OK;
    if (m_apDSBuffer[handle]) {
        m_apDSBuffer[handle]->Stop();
        SAFE_RELEASE(m_ap3DBuffer[handle]);
        SAFE_RELEASE(m_apDSBuffer[handle]);
    }
    return EN_OK;
}

// Halts all slots but keeps their buffers and play counts, unlike Stop. The codes are combined
// with OR, so 0 means every buffer answered 0.
HRESULT enSoundBuffer::FullStop()
{
    HRESULT hr = 0;
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i)
        if (m_apDSBuffer[i])
            hr |= m_apDSBuffer[i]->Stop();
    return hr;
}

HRESULT enSoundBuffer::Reset()
{
    HRESULT hr = 0;
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i)
        if (m_apDSBuffer[i])
            hr |= m_apDSBuffer[i]->SetCurrentPosition(0);
    return hr;
}

bool enSoundBuffer::IsSoundPlaying()
{
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i)
        if (IsSoundPlaying(i))
            return true;
    return false;
}

bool enSoundBuffer::IsSoundPlaying(unsigned long handle)
{
    IDirectSoundBuffer* buffer = GetBuffer(handle);
    DWORD status = 0;
    // An empty slot, a slot out of range and a failed status query all count as not playing.
    return buffer && buffer->GetStatus(&status) == 0 && (status & DSBSTATUS_PLAYING);
}

// Refills the half of the music ring that has just been played, starting with the first. For a
// ring of 352800 bytes the offsets alternate between 0 and 176400. Only music has half flags, so
// other types are refused.
HRESULT enSoundBuffer::handleStreamingNotification(unsigned long handle)
{
    IDirectSoundBuffer* buffer = GetBuffer(handle);
    if (!buffer || !m_aHalfFlags)
        return EN_NOT_INITIALIZED;
    DWORD play = 0, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    unsigned long half = m_dwDSBufferSize / 2;
    HRESULT hr = FillBufferWithSound(buffer, 0, m_aHalfFlags[handle] ? 0 : half, half);
    // Flipped even when the fill failed, so the next notification still addresses the other half.
    m_aHalfFlags[handle] = !m_aHalfFlags[handle];
    return hr;
}

void enSoundBuffer::applyVolume()
{
    if (!enEngine::theEngine)
        return;
    const enEngineParams& p = enEngine::theEngine->Params;
    // Types other than interface and 3D take the music level. DirectSound measures it in
    // hundredths of a decibel, with 0 as full volume.
    LONG level = m_type == EN_SOUND_TYPE_INTERFACE ? p.GUILevel
                 : m_type == EN_SOUND_TYPE_3D      ? p.FXLevel
                                                   : p.MusicLevel;
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i)
        if (m_apDSBuffer[i])
            m_apDSBuffer[i]->SetVolume(level);
}

void enSoundBuffer::reApplyVolume()
{
    for (unsigned long i = 0; m_apDSBuffer && i < NumBuffers; ++i) {
        LONG v = 0;
        // Flipping the lowest bit gives the buffer a value different from the one it holds, by one
        // hundredth of a decibel: -600 becomes -599, and the next call restores -600.
        if (m_apDSBuffer[i] && m_apDSBuffer[i]->GetVolume(&v) == 0)
            m_apDSBuffer[i]->SetVolume(v ^ 1);
    }
}

void enSoundBuffer::setFadeEffect(unsigned long handle, float target, float seconds)
{
    m_fadeHandle = handle;
    // With no duration, or before the first buffer has set the sample rate, the amplification
    // jumps to the target at once.
    if (seconds <= 0.0f || m_dwSampleRate == 0) {
        setAmplification(target);
        return;
    }
    m_fFadeTarget = target;
    m_fFadeStart = m_fAmplification.load();
    // Written last, since a step other than 0 is what starts the fade in scaleSamples. For 16-bit
    // mono at 22050 Hz, 0 to 1 in 2 seconds gives 2 / 44100 per step; four bytes hold two samples,
    // so 22050 steps pass in that time and add up to 1.
    m_fFadeStep = 2.0f * (target - m_fAmplification) / ((float)m_dwSampleRate * seconds);
}

// Start and target follow the new value and the step becomes 0, which ends a running fade.
void enSoundBuffer::setAmplification(float a)
{
    m_fAmplification = a;
    m_fFadeStart = a;
    m_fFadeTarget = a;
    m_fFadeStep = 0.0f;
}

} // namespace Windows
