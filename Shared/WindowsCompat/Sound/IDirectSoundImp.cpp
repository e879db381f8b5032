/*
 * Gives the game a single shared DirectSound object and backs its buffer requests with
 * IDirectSoundBufferImp. A buffer is initialised before the caller sees it, so *out is written on
 * success only.
 */
#include "Shared/WindowsCompat/Sound/IDirectSoundImp.h"

#include "Shared/Elements/Logging.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"

namespace Quorvel {

namespace {

Logging gSoundLog("code", "IDirectSoundImp.cpp", Logging::Error);

} // namespace

// No references are counted, so the first Release already stops the device and the streaming
// thread.
Windows::ULONG IDrectSoundImp::Release()
{
    IDirectSoundBufferImp::cleanupGlobals();
    return 0;
}

Windows::HRESULT IDrectSoundImp::CreateSoundBuffer(const Windows::DSBUFFERDESC* desc,
                                                   Windows::IDirectSoundBuffer** out,
                                                   Windows::IUnknown*)
{
    if (!desc || !out) {
        gSoundLog.error("CreateSoundBuffer: no description or no result");
        return IDirectSoundBufferImp::kFail;
    }
    auto* buffer = new IDirectSoundBufferImp();
    if (buffer->init(desc) != 0) {
        gSoundLog.error("CreateSoundBuffer: the buffer could not be made");
        // The new buffer carries one reference, so a failed one is given up through Release, not
        // delete.
        buffer->Release();
        return IDirectSoundBufferImp::kFail;
    }
    *out = buffer;
    return 0;
}

} // namespace Quorvel

namespace Windows {

HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** out, IUnknown*)
{
    static Quorvel::IDrectSoundImp* theObject = nullptr;
    if (!theObject)
        theObject = new Quorvel::IDrectSoundImp();
    if (out) {
        *out = theObject;
        theObject->AddRef();
    }
    return 0;
}

} // namespace Windows
