/*
 * Runs thread procedures on pthreads behind Win32-style handles. CreateThread makes a
 * WindowsThread, whose body runs the procedure and then cleanup, also when the thread is
 * cancelled. Ownership is settled through m_state: cleanup swaps in Done while abandon tries to
 * swap in Abandoned, and whichever comes second sees the other's mark and has the object freed.
 */
#include "Shared/WindowsCompat/Shell/WinThreads.h"

#include <unistd.h>

#include <stdexcept>

#include "Shared/WindowsCompat/Shell/GameApp.h"

namespace Windows {

WindowsThread::WindowsThread(LPTHREAD_START_ROUTINE proc, void* param) : pProc(proc), pParam(param)
{
    // Started in the constructor body, when the members already have their initial values, because
    // the new thread reads them at once.
    if (pthread_create(&thread, nullptr, &WindowsThread::body, this) != 0)
        throw std::runtime_error("cannot start a thread");
}

void* WindowsThread::body(void* self)
{
    auto* t = static_cast<WindowsThread*>(self);
    t->pPool = startMemoryPool();
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    // Cancellation skips the lines after pProc, so cleanup is registered to run then too; m_result
    // stays 0 in that case.
    pthread_cleanup_push(&WindowsThread::cleanup, self);
    t->m_result = t->pProc(t->pParam);
    pthread_cleanup_pop(1);
    return nullptr;
}

void WindowsThread::cleanup(void* self)
{
    auto* t = static_cast<WindowsThread*>(self);
    if (t->pPool)
        cleanMemoryPool(t->pPool);
    t->pPool = nullptr;
    // A holder that sees this may call joinAndFree at once, but its pthread_join waits for this
    // thread to finish, so the exchange below still has a live object.
    t->bDone = 1;
    int was = t->m_state.exchange(Done);
    if (was == Abandoned)
        delete t; // nobody holds the handle any more
}

bool WindowsThread::end()
{
    for (int tries = 0; tries < 201 && !done(); ++tries) {
        pthread_cancel(thread);
        usleep(10);
    }
    return done();
}

unsigned long WindowsThread::joinAndFree()
{
    pthread_join(thread, nullptr);
    unsigned long result = m_result;
    delete this;
    return result;
}

void WindowsThread::abandon()
{
    // Once marked abandoned the thread may free this at any moment, so the
    // handle is read before.
    const pthread_t handle = thread;
    int expected = Running;
    if (m_state.compare_exchange_strong(expected, Abandoned)) {
        pthread_detach(handle);
        return;
    }
    joinAndFree(); // it ended meanwhile
}

HANDLE CreateThread(void*, DWORD, LPTHREAD_START_ROUTINE proc, void* param, DWORD, DWORD*)
{
    if (!proc)
        return nullptr;
    try {
        return new WindowsThread(proc, param);
    } catch (const std::exception&) {
        return nullptr;
    }
}

BOOL TerminateThread(HANDLE handle, DWORD)
{
    if (!handle)
        return 1;
    auto* t = static_cast<WindowsThread*>(handle);
    if (t->end())
        t->joinAndFree();
    else
        t->abandon();
    return 1;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* code)
{
    auto* t = static_cast<WindowsThread*>(handle);
    if (!t) {
        if (code)
            *code = 0;
        return 1;
    }
    if (!t->done()) {
        if (code)
            *code = STILL_ACTIVE;
        return 1;
    }
    unsigned long result = t->joinAndFree();
    if (code)
        *code = static_cast<DWORD>(result);
    return 1;
}

BOOL SetThreadPriority(HANDLE, int)
{
    return 0;
}

HANDLE CreateEventA(void*, BOOL, BOOL, const char*)
{
    return nullptr;
}

BOOL SetEvent(HANDLE)
{
    return 0;
}

DWORD WaitForSingleObject(HANDLE, DWORD)
{
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE)
{
    return 0;
}

} // namespace Windows
