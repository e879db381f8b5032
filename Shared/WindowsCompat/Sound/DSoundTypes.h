/*
 * Declares the DirectSound structures, flags and abstract interfaces that calling code is compiled
 * against; it holds no behaviour of its own. DirectSoundCreate8 gives the device object, whose
 * CreateSoundBuffer takes a DSBUFFERDESC pointing to a WAVEFORMATEX and gives a buffer. The 3D
 * buffer and listener interfaces have ids of their own, by which COM code asks for them through
 * QueryInterface.
 */
#pragma once
// The DirectSound 8 types and interfaces the engine calls, in their
// published layouts and method order.

#include "Shared/WindowsCompat/Sound/ComTypes.h"

namespace Windows {

// Known by name only, which is enough for the pointer parameters below; code that reads its fields
// needs the full definition.
struct D3DVECTOR;

#pragma pack(push, 1)
// Packed to 1 byte, the fields take 2+2+4+4+2+2+2 = 18 bytes; default alignment would pad the
// struct to 20 and break code that copies it straight from a wave header. For 16-bit stereo PCM at
// 44100 Hz nBlockAlign is 2*16/8 = 4 and nAvgBytesPerSec is 44100*4 = 176400.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)

#define WAVE_FORMAT_PCM 1

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct DSCAPS;
struct DSBCAPS;
struct DS3DBUFFER;
struct DS3DLISTENER;
struct DSEFFECTDESC;

// Each flag is a single bit, so they combine with | in dwFlags: a primary buffer with volume
// control is 0x00000081.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

// Equal in value to DSBSTATUS_PLAYING but used the other way round: this one goes into Play, the
// status bits come out of GetStatus.
#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002

#define DSSCL_PRIORITY 2
#define DS3D_IMMEDIATE 0
#define DS3D_DEFERRED 1
// An error code a method returns, not to be mixed up with the status bit DSBSTATUS_BUFFERLOST. The
// cast gives the unsigned literal the type of the results it is compared with.
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)

extern const GUID DS3DALG_NO_VIRTUALIZATION;
extern const GUID DS3DALG_HRTF_FULL;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSound3DListener;

class IDirectSound3DBuffer : public IUnknown {
public:
    virtual HRESULT GetAllParameters(DS3DBUFFER*) = 0;
    virtual HRESULT GetConeAngles(DWORD*, DWORD*) = 0;
    virtual HRESULT GetConeOrientation(D3DVECTOR*) = 0;
    virtual HRESULT GetConeOutsideVolume(LONG*) = 0;
    virtual HRESULT GetMaxDistance(float*) = 0;
    virtual HRESULT GetMinDistance(float*) = 0;
    virtual HRESULT GetMode(DWORD*) = 0;
    virtual HRESULT GetPosition(D3DVECTOR*) = 0;
    virtual HRESULT GetVelocity(D3DVECTOR*) = 0;
    virtual HRESULT SetAllParameters(const DS3DBUFFER*, DWORD) = 0;
    virtual HRESULT SetConeAngles(DWORD, DWORD, DWORD) = 0;
    virtual HRESULT SetConeOrientation(float, float, float, DWORD) = 0;
    virtual HRESULT SetConeOutsideVolume(LONG, DWORD) = 0;
    virtual HRESULT SetMaxDistance(float, DWORD) = 0;
    virtual HRESULT SetMinDistance(float, DWORD) = 0;
    virtual HRESULT SetMode(DWORD, DWORD) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetVelocity(float, float, float, DWORD) = 0;

protected:
    // Protected and not virtual, so deleting through the interface pointer does not compile; users
    // let go of the object through Release.
    ~IDirectSound3DBuffer() = default;
};

class IDirectSound3DListener : public IUnknown {
public:
    virtual HRESULT GetAllParameters(DS3DLISTENER*) = 0;
    virtual HRESULT GetDistanceFactor(float*) = 0;
    virtual HRESULT GetDopplerFactor(float*) = 0;
    virtual HRESULT GetOrientation(D3DVECTOR*, D3DVECTOR*) = 0;
    virtual HRESULT GetPosition(D3DVECTOR*) = 0;
    virtual HRESULT GetRolloffFactor(float*) = 0;
    virtual HRESULT GetVelocity(D3DVECTOR*) = 0;
    virtual HRESULT SetAllParameters(const DS3DLISTENER*, DWORD) = 0;
    virtual HRESULT SetDistanceFactor(float, DWORD) = 0;
    virtual HRESULT SetDopplerFactor(float, DWORD) = 0;
    virtual HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                   DWORD apply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetRolloffFactor(float, DWORD) = 0;
    virtual HRESULT SetVelocity(float, float, float, DWORD) = 0;
    // Puts into effect the changes made with DS3D_DEFERRED as their last argument, so that several
    // settings take hold together.
    virtual HRESULT CommitDeferredSettings() = 0;

protected:
    ~IDirectSound3DListener() = default;
};

class IDirectSoundBuffer : public IUnknown {
public:
    virtual HRESULT GetCaps(DSBCAPS*) = 0;
    virtual HRESULT GetCurrentPosition(DWORD*, DWORD*) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX*, DWORD, DWORD*) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG*) = 0;
    virtual HRESULT GetFrequency(DWORD*) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Initialize(IUnknown*, const DSBUFFERDESC*) = 0;
    // A sound buffer is circular, so a locked range can come in two pieces. In a buffer of 1000
    // bytes, 300 bytes from offset 900 are 100 at the end, then 200 from the start. Unlock takes
    // both pieces back.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                         DWORD* secondBytes, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG) = 0;
    virtual HRESULT SetFrequency(DWORD) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void*, DWORD, void*, DWORD) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetFX(DWORD, DSEFFECTDESC*, DWORD*) = 0;
    virtual HRESULT AcquireResources(DWORD, DWORD, DWORD*) = 0;
    virtual HRESULT GetObjectInPath(REFGUID, DWORD, REFGUID, void**) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
// Both names mean one class, which already holds SetFX, AcquireResources and GetObjectInPath, so a
// pointer under either name needs no conversion.
typedef IDirectSoundBuffer IDirectSoundBuffer8;

class IDirectSound8 : public IUnknown {
public:
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out,
                                      IUnknown* outer) = 0;
    virtual HRESULT GetCaps(DSCAPS*) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer*, IDirectSoundBuffer**) = 0;
    virtual HRESULT SetCooperativeLevel(void* window, DWORD level) = 0;
    virtual HRESULT Compact() = 0;
    virtual HRESULT GetSpeakerConfig(DWORD*) = 0;
    virtual HRESULT SetSpeakerConfig(DWORD) = 0;
    virtual HRESULT Initialize(const GUID*) = 0;
    virtual HRESULT VerifyCertification(DWORD*) = 0;

protected:
    ~IDirectSound8() = default;
};

// Makes the one DirectSound object; 0.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, IUnknown* outer);

} // namespace Windows
