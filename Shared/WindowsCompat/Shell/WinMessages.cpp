/*
 * Holds window messages in one mutex-guarded queue and hands them in posting order to a handler
 * the caller supplies.
 */
#include "Shared/WindowsCompat/Shell/WinMessages.h"

namespace Windows {

std::deque<WindowMessage> gWindowMessageQ;
std::mutex gQueueMutex;

void startupWindowMessages()
{
}

void cleanupWindowMessages()
{
}

void addWindowMessage(HWND hwnd, unsigned message, unsigned wParam, long lParam)
{
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gWindowMessageQ.push_back({hwnd, message, wParam, lParam});
}

void sendWindowMessages(WindowMessageProc proc)
{
    std::deque<WindowMessage> batch;
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        // Swapping takes the whole batch in constant time, so posting threads are held up only
        // briefly.
        batch.swap(gWindowMessageQ);
    }
    for (const WindowMessage& m : batch)
        proc(m.hwnd, m.message, m.wParam, m.lParam);
}

} // namespace Windows
