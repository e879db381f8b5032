/*
 * Answers a set of Win32 calls on a POSIX host, a few with a real effect and the rest with a
 * constant. The file and sound calls that act first pass their paths through winToMacPathCW, which
 * converts the string in place. Copying then runs through copyFile, while ShellExecuteA leads to
 * OpenURLInBrowser, which opens only what browserAddress lets through.
 */
#include "Shared/WindowsCompat/Shell/WinSmall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "Shared/Elements/Logging.h"
#include "Shared/Elements/PathConv.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "Shared/Host/HostApp.h"
#include "Shared/Host/HostThread.h"
#include "Shared/Host/HostWindow.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"

namespace Windows {

namespace {

Quorvel::Logging gSmallLog("code", "WinSmall.cpp", Quorvel::Logging::Error);

// For a target a/b.dat the bytes go to a/b.dat.copying first. Both names lie in one directory,
// hence normally on one file system, as rename requires.
bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    // Through a temporary beside the target, so a failed copy leaves the
    // old file whole.
    std::string temp = to + ".copying";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << in.rdbuf();
        // The flush pushes out the buffered bytes, so a full disk shows here and not in the
        // destructor, which could not report it.
        if (!out.flush()) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    // The inner block has closed the stream by now, so a finished file is moved. rename replaces
    // an existing target in one step.
    if (std::rename(temp.c_str(), to.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

char* lstrcpyA(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

char* lstrcatA(char* dst, const char* src)
{
    return std::strcat(dst, src);
}

char* strnset(char* s, int c, size_t n)
{
    // With s "abc" and c 'x', n = 2 gives "xxc" and n = 9 gives "xxx"; the terminator stays in
    // place.
    for (size_t i = 0; i < n && s[i]; ++i)
        s[i] = static_cast<char>(c);
    return s;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return 0;
    *rect = {left, top, right, bottom};
    return 1;
}

HINSTANCE ShellExecuteA(HWND, const char* op, const char* file, const char*, const char*, int)
{
    // The match is exact, so other verbs do nothing. Whether the browser opened is not passed on
    // to the caller.
    if (op && file && std::strcmp(op, "open") == 0)
        Quorvel::OpenURLInBrowser(file);
    return nullptr;
}

BOOL PlaySoundA(const char* path, void*, DWORD)
{
    if (!path)
        return 0;
    std::string p = path;
    return Quorvel::Host::HostApp::playSoundFile(winToMacPathCW(p)) ? 1 : 0;
}

BOOL FlashWindow(HWND, BOOL)
{
    // The window is looked up inside the posted call, on the main thread, and may be missing by
    // then; the answer is 1 either way.
    Quorvel::Host::MainThread::post([] {
        if (Quorvel::Host::HostWindow* w = Quorvel::getMainHostWindow())
            w->flash();
    });
    return 1;
}

int getMaxVertexPrograms()
{
    return 19;
}

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists)
{
    if (!from || !to)
        return 0;
    std::string src = from, dst = to;
    // The conversion changes the strings themselves, so the existence check and the copy below
    // both see converted paths.
    winToMacPathCW(src);
    winToMacPathCW(dst);
    if (failIfExists && access(dst.c_str(), F_OK) == 0)
        return 0;
    return copyFile(src, dst) ? 1 : 0;
}

BOOL DeleteFileA(const char* path)
{
    if (!path)
        return 0;
    std::string p = path;
    return unlink(winToMacPathCW(p)) == 0 ? 1 : 0;
}

HRESULT CoInitialize(void*) { return 0; }
void CoUninitialize() {}

HRESULT CoCreateInstance(REFGUID, IUnknown*, DWORD, REFIID, void**)
{
    gSmallLog.error("Didn't I do this?");
    return 0;
}

int MultiByteToWideChar(UINT, DWORD, const char*, int, wchar_t*, int) { return 0; }
BOOL PeekMessageA(MSG*, HWND, UINT, UINT, UINT) { return 0; }
// In Win32 a 0 from GetMessage means the quit message, so a classic message loop built on this
// ends at once.
BOOL GetMessageA(MSG*, HWND, UINT, UINT) { return 0; }
BOOL TranslateMessage(const MSG*) { return 0; }
LRESULT DispatchMessageA(const MSG*) { return 0; }
int TranslateAcceleratorA(HWND, HACCEL, MSG*) { return 0; }
void PostQuitMessage(int) {}
BOOL PostThreadMessageA(DWORD, UINT, WPARAM, LPARAM) { return 0; }
BOOL PostThreadMessageW(DWORD, UINT, WPARAM, LPARAM) { return 0; }
LRESULT SendMessageA(HWND, UINT, WPARAM, LPARAM) { return 0; }
int MessageBoxA(HWND, const char*, const char*, UINT) { return 0; }
int MessageBoxA(const char*, const char*, UINT) { return 0; }
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
HCURSOR SetCursor(HCURSOR) { return nullptr; }
int ShowCursor(BOOL) { return 0; }
int Win32ShowCursor(BOOL) { return 0; }
BOOL ClipCursor(const RECT*) { return 0; }
BOOL SetCursorPos(int, int) { return 0; }
short GetAsyncKeyState(int) { return 0; }
BOOL OpenClipboard(HWND) { return 0; }
BOOL CloseClipboard() { return 0; }
HANDLE GetClipboardData(UINT) { return nullptr; }
DWORD MsgWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD, DWORD) { return 0; }
WORD RegisterClassA(const WNDCLASSA*) { return 1; }
BOOL SetForegroundWindow(HWND) { return 1; }
LONG GetWindowLongA(HWND, int) { return 0; }
LONG SetWindowLongA(HWND, int, LONG) { return 0; }
DWORD GetClassLongA(HWND, int) { return 0; }
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return 0; }
BOOL SetWindowPlacement(HWND, const WINDOWPLACEMENT*) { return 0; }
BOOL AdjustWindowRect(RECT*, DWORD, BOOL) { return 0; }
BOOL DestroyWindow(HWND) { return 0; }
HWND GetForegroundWindow() { return nullptr; }
HWND SetFocus(HWND) { return nullptr; }
HMENU GetMenu(HWND) { return nullptr; }
BOOL DestroyMenu(HMENU) { return 0; }
BOOL ScreenToClient(HWND, POINT*) { return 0; }
HICON LoadIconA(HINSTANCE, const char*) { return nullptr; }
HCURSOR LoadCursorA(HINSTANCE, const char*) { return nullptr; }
HACCEL LoadAcceleratorsA(HINSTANCE, const char*) { return nullptr; }
HGDIOBJ GetStockObject(int) { return nullptr; }
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char*)
{
    return nullptr;
}
// Unlike SetRect, the rectangle functions from here to PtInRect write nothing: the rectangles
// passed in keep their former values.
BOOL SetRectEmpty(RECT*) { return 0; }
BOOL InflateRect(RECT*, int, int) { return 0; }
BOOL IntersectRect(RECT*, const RECT*, const RECT*) { return 0; }
BOOL UnionRect(RECT*, const RECT*, const RECT*) { return 0; }
BOOL SubtractRect(RECT*, const RECT*, const RECT*) { return 0; }
BOOL OffsetRect(RECT*, int, int) { return 0; }
BOOL IsRectEmpty(const RECT*) { return 0; }
BOOL EqualRect(const RECT*, const RECT*) { return 0; }
BOOL PtInRect(const RECT*, POINT) { return 0; }
DWORD GetShortPathNameA(const char*, char*, DWORD) { return 0; }
LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    if (!a || !b)
        return 0;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 with low 0 gives 4294967296, which beats high 0 with low 0xFFFFFFFF, 4294967295, so
    // the answer is 1.
    const unsigned long long x = (static_cast<unsigned long long>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    const unsigned long long y = (static_cast<unsigned long long>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : x > y ? 1 : 0;
}
BOOL SetFileAttributesA(const char*, DWORD) { return 0; }
BOOL D3DXSphereBoundProbe(const D3DXVECTOR3*, float, const D3DXVECTOR3*, const D3DXVECTOR3*)
{
    return 0;
}

HRESULT D3DXGetErrorStringA(HRESULT, char* buffer, UINT size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

} // namespace Windows

namespace Quorvel {

std::string browserAddress(const char* url)
{
    if (!url || !*url)
        return std::string();
    // The cast keeps bytes from 0x80 up, such as UTF-8 text, from counting as negative and so
    // being refused along with the control characters.
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 0x7F)
            return std::string();
    std::string address = url;
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        address = "http://" + address;
    // A scheme with nothing after it names no place.
    size_t host = address.find("//") + 2;
    if (host >= address.size() || address[host] == '/')
        return std::string();
    return address;
}

int OpenURLInBrowser(const char* url)
{
    std::string address = browserAddress(url);
    if (address.empty())
        return 0;
    return Host::HostApp::openAddress(address.c_str()) ? 1 : 0;
}

} // namespace Quorvel
