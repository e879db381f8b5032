#pragma once
// The window-message queue: the main thread posts records {window, message,
// wParam, lParam}; the game thread delivers them to its handler.

#include <deque>
#include <mutex>

#include "Shared/WindowsCompat/WinTypes.h"

#define WM_SIZE 0x0005
#define WM_ACTIVATEAPP 0x001C
#define WM_CHAR 0x0102
#define SIZE_MINIMIZED 1

namespace Windows {

struct WindowMessage {
    HWND hwnd;
    unsigned message;
    unsigned wParam;
    long lParam;
};

// Handles that name no window: the application's activation, typed text.
inline HWND const kActivationHandle = reinterpret_cast<HWND>(intptr_t(-1));
inline HWND const kTypedTextHandle = reinterpret_cast<HWND>(intptr_t(-4));

using WindowMessageProc = long (*)(HWND, unsigned, unsigned, long);

extern std::deque<WindowMessage> gWindowMessageQ;
extern std::mutex gQueueMutex;

void startupWindowMessages();
void cleanupWindowMessages();
// Any thread: appends a record.
void addWindowMessage(HWND hwnd, unsigned message, unsigned wParam, long lParam);
// Delivers the records waiting at the call, in order. The handler runs
// without the lock: what it posts waits for the next call.
void sendWindowMessages(WindowMessageProc proc);

} // namespace Windows
