/*
 * Keeps the memory behind emulated buffers and, for index buffers, three things derived from it:
 * display lists, an OpenGL copy and the largest index. Locking an index buffer marks the derived
 * data stale, and the refresh waits until it is needed: bindElements uploads again, indicesBelow
 * counts again, and AllowRecreateRegistration drops the lists once the buffers have rested.
 */
#include "Shared/DirectXCompat/Direct3D/IDirect3DResourceImp.h"

#include <cstdlib>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;

IDirect3DResourceImp::~IDirect3DResourceImp()
{
    // Memory passed to setBuffer stays the caller's. With nothing allocated yet mOwner is still
    // true, but freeing null does nothing.
    if (mOwner)
        std::free(mBuffer);
    mBuffer = nullptr;
}

void IDirect3DResourceImp::setBuffer(void* buffer)
{
    if (mOwner)
        std::free(mBuffer);
    mBuffer = static_cast<BYTE*>(buffer);
    mOwner = false;
}

void IDirect3DResourceImp::setLength(UINT bytes)
{
    // An owned block was sized by the old length, so only borrowed memory may change it. Since
    // mOwner starts true, setBuffer has to come first.
    QV_ASSERT(mOwner == false);
    mLength = bytes;
}

HRESULT IDirect3DResourceImp::ResLock(UINT offset, BYTE** out)
{
    ++mLockCount;
    if (!mBuffer) {
        // A zero length still asks for one byte, because calloc may answer null for zero bytes and
        // that would look like a failure.
        mBuffer = static_cast<BYTE*>(std::calloc(mLength ? mLength : 1, 1));
        if (!mBuffer)
            return 8;
        // Needed after setBuffer(nullptr), which leaves mOwner false: without this the new block
        // would never be freed.
        mOwner = true;
    }
    if (out)
        *out = mBuffer + offset;
    return 0;
}

HRESULT IDirect3DResourceImp::ResUnlock()
{
    --mLockCount;
    return 0;
}

IDirect3DIndexBufferImp::IDirect3DIndexBufferImp(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DResourceImp(length), mFormat(format), mUsage(usage), mPool(pool)
{
}

IDirect3DIndexBufferImp::~IDirect3DIndexBufferImp()
{
    IDirect3DDeviceImp::warnIndexBufferDelete(this);
    deleteLists();
    if (mElementBuffer && Host::HostGL::currentContext().context && Host::HostGL::loadEntryPoints())
        Host::gl::DeleteBuffers(1, &mElementBuffer);
    mElementBuffer = 0;
}

HRESULT IDirect3DIndexBufferImp::Lock(UINT offset, UINT, BYTE** data, DWORD)
{
    // Size and flags are ignored, so every lock counts as a change, even one that only reads.
    mChanged = true;
    mElementsDirty = true;
    mMaxIndex = -1;
    return ResLock(offset, data);
}

HRESULT IDirect3DIndexBufferImp::Unlock()
{
    ResUnlock();
    mLastUnlock = std::time(nullptr);
    return 0;
}

HRESULT IDirect3DIndexBufferImp::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc) {
        desc->Format = mFormat;
        desc->Type = static_cast<D3DRESOURCETYPE>(0);
        desc->Usage = mUsage;
        desc->Pool = mPool;
        desc->Size = mLength;
    }
    return 0;
}

bool IDirect3DIndexBufferImp::AllowRecreateRegistration(IDirect3DVertexBufferImp* vb, std::time_t now)
{
    if (!mRecordedVB)
        return true;
    if (vb != mRecordedVB)
        return false;
    // Times are whole seconds, so the gap must be at least 2: a buffer unlocked at 100 is refused
    // at 101 and accepted at 102.
    if (now - mLastUnlock <= 1 || now - vb->mLastLock <= 1)
        return false;
    deleteLists();
    return true;
}

unsigned IDirect3DIndexBufferImp::findList(const DrawKey& key) const
{
    for (const auto& entry : mLists)
        if (entry.first == key)
            return entry.second;
    return 0;
}

unsigned IDirect3DIndexBufferImp::newList(const DrawKey& key)
{
    if (mLists.size() >= MAX_LISTS)
        return 0;
    unsigned list = glGenLists(1);
    // glGenLists answers 0 on failure, the same value as for a full table, so a caller has one
    // case to handle and no 0 enters the table.
    if (list)
        mLists.emplace_back(key, list);
    return list;
}

void IDirect3DIndexBufferImp::deleteLists()
{
    if (Host::HostGL::currentContext().context)
        for (const auto& entry : mLists)
            glDeleteLists(entry.second, 1);
    mLists.clear();
}

bool IDirect3DIndexBufferImp::indicesBelow(UINT start, UINT count, unsigned limit)
{
    // Indices take 2 bytes each: start 6 and count 3 need 18 bytes. A range past the end, or a
    // buffer with no memory, answers false.
    if (!mBuffer || (static_cast<size_t>(start) + count) * 2 > mLength)
        return false;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(mBuffer);
    // The scan covers the whole buffer, not just the range, so later draws with other ranges can
    // reuse the result.
    if (mMaxIndex < 0) {
        // A local, so the compiler can scan many indices a step.
        uint16_t most = 0;
        for (UINT i = 0; i < mLength / 2; ++i)
            most = indices[i] > most ? indices[i] : most;
        mMaxIndex = most;
    }
    if (static_cast<unsigned>(mMaxIndex) < limit)
        return true;
    // The largest index may lie outside this range: with a largest of 500 and a limit of 400, a
    // range that stays under 400 still passes.
    for (UINT i = start; i < start + count; ++i)
        if (indices[i] >= limit)
            return false;
    return true;
}

void IDirect3DIndexBufferImp::bindElements()
{
    if (!Host::HostGL::loadEntryPoints())
        return;
    if (!mElementBuffer)
        Host::gl::GenBuffers(1, &mElementBuffer);
    Host::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mElementBuffer);
    // BufferData fills whichever buffer is bound, so the bind comes first. With no memory yet the
    // flag stays set for a later call.
    if (mElementsDirty && mBuffer) {
        Host::gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, mLength, mBuffer, GL_STATIC_DRAW);
        mElementsDirty = false;
    }
}

} // namespace Quorvel
