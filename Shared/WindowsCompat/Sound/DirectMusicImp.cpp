#include "Shared/WindowsCompat/Sound/DirectMusicImp.h"

namespace Windows {

const GUID IID_IDirectMusicSegment8 = {0xC6784488, 0x41A3, 0x418F,
                                       {0xAA, 0x15, 0xB3, 0x50, 0x93, 0xBA, 0x42, 0xD4}};

} // namespace Windows

namespace Quorvel {

Windows::HRESULT IDirectMusicLoaderImp::LoadObjectFromFile(Windows::REFGUID, Windows::REFIID iid,
                                                          Windows::WCHAR*, void** out)
{
    if (!out)
        return -2020;
    *out = nullptr;
    if (Windows::IsEqualGUID(iid, Windows::IID_IDirectMusicSegment8)) {
        // The loader keeps its segments for the life of the process.
        static IDirectMusicSegmentImp segment;
        *out = static_cast<Windows::IDirectMusicSegment8*>(&segment);
    }
    return *out ? 0 : -2020;
}

} // namespace Quorvel
