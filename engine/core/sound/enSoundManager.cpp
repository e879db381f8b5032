/*
 * Sets up DirectSound in a fixed order: device, cooperative level, primary buffer format, then the
 * 3-D listener. The primary buffer is fetched only for as long as a step needs it and released
 * again, while the device and the listener are kept in members until the destructor. DirectSound's
 * own error codes are folded into EN_FAIL.
 */
#include "engine/core/sound/enSoundManager.h"

#include "include/helpers.h"

namespace Windows {

namespace {

const HRESULT EN_FAIL = (HRESULT)0x80004005;
const HRESULT EN_NOT_INITIALIZED = (HRESULT)0x800401F0;
const HRESULT EN_INVALIDARG = (HRESULT)0x80070057;

} // namespace

enSoundManager::~enSoundManager()
{
    SAFE_RELEASE(m_pDSListener);
    SAFE_RELEASE(m_pDS);
}

HRESULT enSoundManager::Initialize(void* hwnd, DWORD coopLevel, DWORD channels,
                                   DWORD samplesPerSec, DWORD bitsPerSample)
{
    SAFE_RELEASE(m_pDS);
    if (DirectSoundCreate8(nullptr, &m_pDS, nullptr) != 0 || !m_pDS)
        return EN_FAIL;
    // This has to come before the format is set, because DirectSound lets only a sufficient
    // cooperative level change the primary buffer.
    if (m_pDS->SetCooperativeLevel(hwnd, coopLevel) != 0)
        return EN_FAIL;
    if (SetPrimaryBufferFormat(channels, samplesPerSec, bitsPerSample) != 0)
        return EN_FAIL;
    // A missing listener does not fail the set-up. DS3D_DEFERRED holds the rolloff back until
    // deferred settings are committed.
    if (Get3DListenerInterface(&m_pDSListener) == 0 && m_pDSListener)
        m_pDSListener->SetRolloffFactor(1.0f, DS3D_DEFERRED);
    return 0;
}

HRESULT enSoundManager::SetPrimaryBufferFormat(DWORD channels, DWORD samplesPerSec,
                                               DWORD bitsPerSample)
{
    if (!m_pDS)
        return EN_NOT_INITIALIZED;
    // DirectSound requires a size of 0 and a null format for a primary buffer; the format is set
    // separately below.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                      DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME,
                      0,
                      0,
                      nullptr,
                      GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    if (m_pDS->CreateSoundBuffer(&desc, &primary, nullptr) != 0 || !primary)
        return EN_FAIL;
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = (WORD)channels;
    wfx.nSamplesPerSec = samplesPerSec;
    wfx.wBitsPerSample = (WORD)bitsPerSample;
    // One frame across the channels: 16-bit stereo gives 2 * 2 = 4 bytes, and at 22050 Hz 88200
    // bytes per second.
    wfx.nBlockAlign = (WORD)(wfx.wBitsPerSample / 8 * wfx.nChannels);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    HRESULT hr = primary->SetFormat(&wfx);
    SAFE_RELEASE(primary);
    return hr == 0 ? 0 : EN_FAIL;
}

HRESULT enSoundManager::Get3DListenerInterface(IDirectSound3DListener** out)
{
    if (!out)
        return EN_INVALIDARG;
    // Without a device *out is left untouched; past this point it is cleared first.
    if (!m_pDS)
        return EN_NOT_INITIALIZED;
    *out = nullptr;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr,
                      GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    if (m_pDS->CreateSoundBuffer(&desc, &primary, nullptr) != 0 || !primary)
        return EN_FAIL;
    // The listener comes with its own reference, which the caller must release, so the buffer can
    // go right after.
    HRESULT hr = primary->QueryInterface(IID_IDirectSound3DListener, (void**)out);
    SAFE_RELEASE(primary);
    return hr == 0 ? 0 : EN_FAIL;
}

} // namespace Windows
