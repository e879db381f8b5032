#pragma once
// Owns the DirectSound device: makes it, fixes the primary buffer's format,
// fetches the 3-D listener, and keeps the 3-D algorithm and the hardware
// choice that every new sound buffer reads.

#include "Shared/WindowsCompat/Sound/DSoundTypes.h"

namespace Windows {

class enSoundManager {
public:
    enSoundManager() = default;
    enSoundManager(const enSoundManager&) = delete;
    enSoundManager& operator=(const enSoundManager&) = delete;
    // Releases the listener, then the device (which shuts the audio down).
    ~enSoundManager();

    // 0, or 0x80004005 when the device, the cooperative level or the
    // primary format fails (sounds then load without buffers).
    HRESULT Initialize(void* hwnd, DWORD coopLevel, DWORD channels, DWORD samplesPerSec,
                       DWORD bitsPerSample);
    HRESULT SetPrimaryBufferFormat(DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample);
    HRESULT Get3DListenerInterface(IDirectSound3DListener** out);

    IDirectSound8* GetDirectSound() const { return m_pDS; }
    IDirectSound3DListener* GetListener() const { return m_pDSListener; }
    const GUID& Get3DAlgorithm() const { return m_guid3DAlgorithm; }
    void Set3DAlgorithm(const GUID& algorithm) { m_guid3DAlgorithm = algorithm; }
    int GetUseHardware() const { return m_bUseHardware; }
    void SetUseHardware(int on) { m_bUseHardware = on; }

private:
    IDirectSound8* m_pDS = nullptr;
    IDirectSound3DListener* m_pDSListener = nullptr;
    GUID m_guid3DAlgorithm = GUID_NULL;
    int m_bUseHardware = 0;
};

} // namespace Windows
