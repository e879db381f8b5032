#include "include/RefCounted.h"

#include "engine/core/enEngine.h"
#include "engine/core/enTimer.h"

namespace Windows {

namespace {

// Only an engine with a running timer has a frame time to stamp.
void stamp(float& lastUse)
{
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        lastUse = enTimer::m_lastFrameTime;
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
    delete p;
}

} // namespace Windows
