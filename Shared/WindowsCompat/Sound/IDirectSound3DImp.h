#pragma once
// 3-D sound on the mixer buses: the one listener keeps a world-to-listener
// matrix, and a 3-D buffer's position becomes the azimuth, elevation and
// distance of its sound buffer's bus.

#include <atomic>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/WindowsCompat/Sound/DSoundTypes.h"

namespace Windows {

// Horizontal angle (out.y: 0 ahead, positive to the right, pi behind),
// vertical angle (out.x: positive above) and length (out.z) of a vector in
// listener space (x right, y up, z forward).
D3DXVECTOR3* D3DXVec3CartesianToPolar(D3DXVECTOR3* out, const D3DXVECTOR3* in);

} // namespace Windows

namespace Quorvel {

class IDirectSoundBufferImp;

class IDirectSound3DBufferImp final : public Windows::IDirectSound3DBuffer {
public:
    explicit IDirectSound3DBufferImp(IDirectSoundBufferImp* owner);

    // Counted: the sound buffer holds one reference, each caller of the
    // buffer's QueryInterface another.
    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override;
    Windows::ULONG Release() override;
    Windows::HRESULT GetAllParameters(Windows::DS3DBUFFER*) override { return 0; }
    Windows::HRESULT GetConeAngles(Windows::DWORD*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetConeOrientation(Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT GetConeOutsideVolume(Windows::LONG*) override { return 0; }
    Windows::HRESULT GetMaxDistance(float*) override { return 0; }
    Windows::HRESULT GetMinDistance(float*) override { return 0; }
    Windows::HRESULT GetMode(Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetPosition(Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT GetVelocity(Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT SetAllParameters(const Windows::DS3DBUFFER*, Windows::DWORD) override
    {
        return 0;
    }
    Windows::HRESULT SetConeAngles(Windows::DWORD, Windows::DWORD, Windows::DWORD) override
    {
        return 0;
    }
    Windows::HRESULT SetConeOrientation(float, float, float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetConeOutsideVolume(Windows::LONG, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetMaxDistance(float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetMinDistance(float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetMode(Windows::DWORD, Windows::DWORD) override { return 0; }
    // Places the owner's bus at once (apply is not read); -2020 before any
    // listener exists; 0 without a bus.
    Windows::HRESULT SetPosition(float x, float y, float z, Windows::DWORD apply) override;
    Windows::HRESULT SetVelocity(float, float, float, Windows::DWORD) override { return 0; }

    const Windows::D3DXVECTOR3& position() const { return mPosition; }
    // The sound buffer is being destroyed.
    void ownerGone() { mOwner = nullptr; }

private:
    ~IDirectSound3DBufferImp() = default;

    IDirectSoundBufferImp* mOwner;
    Windows::D3DXVECTOR3 mPosition{0, 0, 0};
    std::atomic<int> mRefCount{1};
};

class IDirectSound3DListenerImp : public Windows::IDirectSound3DListener {
public:
    // The one listener, made on first request.
    static IDirectSound3DListenerImp* get();
    // Null until get() has made it.
    static IDirectSound3DListenerImp* existing();

    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override { return 0; }
    Windows::ULONG Release() override { return 0; }
    Windows::HRESULT GetAllParameters(Windows::DS3DLISTENER*) override { return 0; }
    Windows::HRESULT GetDistanceFactor(float*) override { return 0; }
    Windows::HRESULT GetDopplerFactor(float*) override { return 0; }
    Windows::HRESULT GetOrientation(Windows::D3DVECTOR*, Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT GetPosition(Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT GetRolloffFactor(float*) override { return 0; }
    Windows::HRESULT GetVelocity(Windows::D3DVECTOR*) override { return 0; }
    Windows::HRESULT SetAllParameters(const Windows::DS3DLISTENER*, Windows::DWORD) override
    {
        return 0;
    }
    Windows::HRESULT SetDistanceFactor(float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetDopplerFactor(float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                    Windows::DWORD apply) override;
    Windows::HRESULT SetPosition(float x, float y, float z, Windows::DWORD apply) override;
    Windows::HRESULT SetRolloffFactor(float, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetVelocity(float, float, float, Windows::DWORD) override { return 0; }
    // Rebuilds the world-to-listener matrix from the stored values.
    Windows::HRESULT CommitDeferredSettings() override;

    const Windows::D3DXMATRIX& worldToListener() const { return mWorldToListener; }

private:
    IDirectSound3DListenerImp();

    Windows::D3DXVECTOR3 mPosition{0, 0, 0};
    Windows::D3DXVECTOR3 mFront{0, 0, 1};
    Windows::D3DXVECTOR3 mTop{0, 1, 0};
    Windows::D3DXMATRIX mWorldToListener;
};

} // namespace Quorvel
