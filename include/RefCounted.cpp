/*
 * Keeps the count and last-use stamp of shared objects, deleting an object with its last
 * reference.
 */
#include "include/RefCounted.h"

namespace Windows {

const float* g_pFrameTime = nullptr;

namespace {

void stamp(float& lastUse)
{
    if (g_pFrameTime)
        lastUse = *g_pFrameTime;
}

} // namespace

void intrusive_ptr_add_ref(const RefCounted* p)
{
    stamp(p->fLastUse);
    ++p->nRefCount;
}

void intrusive_ptr_release(const RefCounted* p)
{
    if (!p)
        return;
    if (p->nRefCount > 1) {
        stamp(p->fLastUse);
        --p->nRefCount;
        return;
    }
    // The destructor runs with the count not yet lowered.
    delete p;
}

} // namespace Windows
