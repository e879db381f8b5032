#pragma once
// Threads behind CreateThread, and the inert event and handle functions.

#include <pthread.h>

#include <atomic>

#include "Shared/WindowsCompat/WinTypes.h"

#define STILL_ACTIVE 259
#define WAIT_OBJECT_0 0

namespace Windows {

struct OpaqueMemPool;
typedef unsigned long (*LPTHREAD_START_ROUTINE)(void*);

// The object behind a thread handle. It is freed by the one that sees the
// thread ended: GetExitCodeThread or TerminateThread once the thread is
// done, or the thread itself when it ends after being given up on.
class WindowsThread {
public:
    enum State { Running, Done, Abandoned };
    static constexpr DWORD kTag = 0x1001BEEF;

    // Throws std::runtime_error when the thread cannot be started.
    WindowsThread(LPTHREAD_START_ROUTINE proc, void* param);

    bool done() const { return bDone.load() != 0; }
    // Cancels the thread (up to 201 tries, 10 µs apart) unless it is done;
    // answers whether it ended.
    bool end();
    // After the thread ended: joins it, answers its result and frees this.
    unsigned long joinAndFree();
    // Gives up on a thread that would not end: it frees this when it ends.
    void abandon();

    pthread_t thread{};
    DWORD tag = kTag;
    std::atomic<int> bDone{0};
    OpaqueMemPool* pPool = nullptr;
    LPTHREAD_START_ROUTINE pProc;
    void* pParam;

private:
    ~WindowsThread() = default;
    static void* body(void* self);
    static void cleanup(void* self);

    std::atomic<int> m_state{Running};
    unsigned long m_result = 0;
};

HANDLE CreateThread(void* attributes, DWORD stackSize, LPTHREAD_START_ROUTINE proc, void* param,
                    DWORD flags, DWORD* id);
// Ends the thread and frees its handle; a thread that will not end is left
// running and frees itself when it ends. Answers 1.
BOOL TerminateThread(HANDLE thread, DWORD code);
// STILL_ACTIVE for a running thread (left alone, handle still valid);
// otherwise the thread's result, and the handle is freed. Answers 1.
BOOL GetExitCodeThread(HANDLE thread, DWORD* code);
BOOL SetThreadPriority(HANDLE thread, int priority);
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
BOOL CloseHandle(HANDLE handle);

} // namespace Windows
