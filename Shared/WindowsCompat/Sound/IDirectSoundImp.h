#pragma once
// The DirectSound object: makes sound buffers; the rest is inert. It is
// never freed; its Release shuts the sound system down.

#include "Shared/WindowsCompat/Sound/DSoundTypes.h"

namespace Quorvel {

class IDrectSoundImp final : public Windows::IDirectSound8 {
public:
    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override { return 1; }
    Windows::ULONG Release() override;
    // A new buffer in *out (one reference); -2020, logged, when its
    // description or format is refused.
    Windows::HRESULT CreateSoundBuffer(const Windows::DSBUFFERDESC* desc,
                                       Windows::IDirectSoundBuffer** out,
                                       Windows::IUnknown* outer) override;
    Windows::HRESULT GetCaps(Windows::DSCAPS*) override { return 0; }
    Windows::HRESULT DuplicateSoundBuffer(Windows::IDirectSoundBuffer*,
                                          Windows::IDirectSoundBuffer**) override
    {
        return 0;
    }
    Windows::HRESULT SetCooperativeLevel(void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT Compact() override { return 0; }
    Windows::HRESULT GetSpeakerConfig(Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetSpeakerConfig(Windows::DWORD) override { return 0; }
    Windows::HRESULT Initialize(const Windows::GUID*) override { return 0; }
    Windows::HRESULT VerifyCertification(Windows::DWORD*) override { return 0; }
};

} // namespace Quorvel
