#pragma once
// The reference-counting base of the emulated objects: a count that starts
// at 1; the last Release deletes the object.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Quorvel {

class IUnknownImp {
public:
    static const Windows::LONG DESTROYED = static_cast<Windows::LONG>(0xDEADBEEF);

    IUnknownImp() = default;
    IUnknownImp(const IUnknownImp&) = delete;
    IUnknownImp& operator=(const IUnknownImp&) = delete;
    virtual ~IUnknownImp() { mRefCount = DESTROYED; }

    Windows::ULONG ImpAddRef() { return static_cast<Windows::ULONG>(++mRefCount); }
    // Deletes the object when the count reaches 0; answers the new count.
    Windows::ULONG ImpRelease()
    {
        if (--mRefCount > 0)
            return static_cast<Windows::ULONG>(mRefCount);
        mRefCount = 0;
        delete this;
        return 0;
    }
    Windows::LONG refCount() const { return mRefCount; }

private:
    Windows::LONG mRefCount = 1;
};

} // namespace Quorvel

// The IUnknown operations of a class that derives from IUnknownImp.
#define QV_IUNKNOWN_IMP                                                                  \
    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }      \
    Windows::ULONG AddRef() override { return ImpAddRef(); }                             \
    Windows::ULONG Release() override { return ImpRelease(); }
