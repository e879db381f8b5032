/*
 * Turns world positions into mixer parameters. The listener's setters store their values and, for
 * DS3D_IMMEDIATE, rebuild its world-to-listener matrix at once; a buffer's SetPosition runs its
 * point through that matrix, takes the polar form and writes the result to its owner's bus. The
 * matrix is read only at that moment, so moving the listener does not shift a buffer already
 * placed until its own next SetPosition.
 */
#include "Shared/WindowsCompat/Sound/IDirectSound3DImp.h"

#include <cmath>

#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "Shared/WindowsCompat/Sound/SoundGlobals.h"

namespace Windows {

D3DXVECTOR3* D3DXVec3CartesianToPolar(D3DXVECTOR3* out, const D3DXVECTOR3* in)
{
    // Copied before any write, so out and in may be the same vector.
    float x = in->x, y = in->y, z = in->z;
    float horizontal = std::sqrt(x * x + z * z);
    // A vector straight up or down has no heading, so its azimuth is pinned to 0; (1, 0, 1) gives
    // atan2(1, 1), 45 degrees to the right.
    out->y = horizontal == 0.0f ? 0.0f : std::atan2(x, z);
    out->x = horizontal == 0.0f && y == 0.0f ? 0.0f : std::atan2(y, horizontal);
    out->z = std::sqrt(x * x + y * y + z * z);
    return out;
}

} // namespace Windows

namespace Quorvel {

using Windows::D3DXVECTOR3;
using Windows::HRESULT;

namespace {

const float kDegrees = 180.0f / 3.14159265358979f;
IDirectSound3DListenerImp* g3DListenerImp = nullptr;

} // namespace

IDirectSound3DBufferImp::IDirectSound3DBufferImp(IDirectSoundBufferImp* owner) : mOwner(owner)
{
}

Windows::ULONG IDirectSound3DBufferImp::AddRef()
{
    return (Windows::ULONG)++mRefCount;
}

Windows::ULONG IDirectSound3DBufferImp::Release()
{
    int count = --mRefCount;
    if (count == 0)
        delete this;
    return (Windows::ULONG)(count < 0 ? 0 : count);
}

HRESULT IDirectSound3DBufferImp::SetPosition(float x, float y, float z, Windows::DWORD)
{
    mPosition = D3DXVECTOR3(x, y, z);
    if (!mOwner)
        return 0;
    uint32_t index = mOwner->mixerIndex();
    if (index == IDirectSoundBufferImp::kNoBus)
        return 0;
    IDirectSound3DListenerImp* listener = IDirectSound3DListenerImp::existing();
    // The position is already stored, but a start waiting for it stays pending, since this returns
    // before the Play below.
    if (!listener)
        return IDirectSoundBufferImp::kFail;
    D3DXVECTOR3 v, p;
    Windows::D3DXVec3TransformCoord(&v, &mPosition, &listener->worldToListener());
    Windows::D3DXVec3CartesianToPolar(&p, &v);
    Host::HostAudioMixer* mixer = sound::gMixer.get();
    mixer->setParameter(index, Host::kMixerElevation, p.x * kDegrees);
    mixer->setParameter(index, Host::kMixerAzimuth, p.y * kDegrees);
    mixer->setParameter(index, Host::kMixerDistance, p.z * 0.01f);
    // A deferred Play only stored its flags; the first placement starts it here. Play stores the
    // flags without this bit, so later moves do not restart the sound.
    if (mOwner->mPlayFlags & IDirectSoundBufferImp::PLAY_AT_FIRST_POSITION)
        return mOwner->Play(0, 0, mOwner->mPlayFlags & ~IDirectSoundBufferImp::PLAY_AT_FIRST_POSITION);
    return 0;
}

IDirectSound3DListenerImp::IDirectSound3DListenerImp()
{
    Windows::D3DXMatrixIdentity(&mWorldToListener);
}

IDirectSound3DListenerImp* IDirectSound3DListenerImp::get()
{
    if (!g3DListenerImp)
        g3DListenerImp = new IDirectSound3DListenerImp();
    return g3DListenerImp;
}

IDirectSound3DListenerImp* IDirectSound3DListenerImp::existing()
{
    return g3DListenerImp;
}

HRESULT IDirectSound3DListenerImp::SetPosition(float x, float y, float z, Windows::DWORD apply)
{
    mPosition = D3DXVECTOR3(x, y, z);
    return apply == DS3D_IMMEDIATE ? CommitDeferredSettings() : 0;
}

HRESULT IDirectSound3DListenerImp::SetOrientation(float fx, float fy, float fz, float tx, float ty,
                                                  float tz, Windows::DWORD apply)
{
    mFront = D3DXVECTOR3(fx, fy, fz);
    mTop = D3DXVECTOR3(tx, ty, tz);
    return apply == DS3D_IMMEDIATE ? CommitDeferredSettings() : 0;
}

HRESULT IDirectSound3DListenerImp::CommitDeferredSettings()
{
    const D3DXVECTOR3& t = mTop;
    const D3DXVECTOR3& f = mFront;
    // Top cross front: the default top (0, 1, 0) and front (0, 0, 1) give right (1, 0, 0).
    D3DXVECTOR3 right(t.y * f.z - t.z * f.y, t.z * f.x - t.x * f.z, t.x * f.y - t.y * f.x);
    Windows::D3DXMATRIX m;
    float rows[4][4] = {{right.x, right.y, right.z, 0},
                        {t.x, t.y, t.z, 0},
                        {f.x, f.y, f.z, 0},
                        {mPosition.x, mPosition.y, mPosition.z, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = rows[r][c];
    // The rows map listener space to world space, hence the inverse. Parallel front and top make
    // right zero and the matrix singular; identity then treats world positions as
    // listener-relative.
    if (!Windows::D3DXMatrixInverse(&mWorldToListener, nullptr, &m))
        Windows::D3DXMatrixIdentity(&mWorldToListener);
    return 0;
}

} // namespace Quorvel
