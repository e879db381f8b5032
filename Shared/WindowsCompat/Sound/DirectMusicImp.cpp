#include "Shared/WindowsCompat/Sound/DirectMusicImp.h"

namespace Windows {

const GUID IID_IDirectMusicSegment8 = {0x4B565201, 0x0003, 0x0001,
                                       {'K', 'V', 'S', 'N', 'D', 0, 0, 1}};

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
