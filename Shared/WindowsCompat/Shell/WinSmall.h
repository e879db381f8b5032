#pragma once
// Small Win32 functions: the few that act here and the inert rest, which
// answer a fixed value and change nothing (window messages come through
// the shell's queue, the window is the shell's, the cursor the view's).

#include <cstddef>
#include <string>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

typedef void* HMENU;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HACCEL;
typedef void* HGDIOBJ;
typedef void* HFONT;
typedef void* HGLOBAL;
struct MSG;
struct FILETIME;
struct WNDCLASSA;
struct WINDOWPLACEMENT;
struct IUnknown;
struct D3DXVECTOR3;

char* lstrcpyA(char* dst, const char* src);
char* lstrcatA(char* dst, const char* src);
// Sets the first n characters of s to c, stopping at its end; answers s.
char* strnset(char* s, int c, size_t n);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
// "open" of an http or https address opens it in the browser; answers 0.
HINSTANCE ShellExecuteA(HWND hwnd, const char* op, const char* file, const char* params,
                        const char* dir, int show);
// Plays the sound file once; 0 when it cannot be loaded, else 1.
BOOL PlaySoundA(const char* path, void* module, DWORD flags);
// Asks for the user's attention; answers 1.
BOOL FlashWindow(HWND hwnd, BOOL invert);
int getMaxVertexPrograms();
// Real file operations: non-zero on success.
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
BOOL DeleteFileA(const char* path);

// Inert.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFGUID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, wchar_t* dst,
                        int dstLen);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg);
void PostQuitMessage(int code);
BOOL PostThreadMessageA(DWORD thread, UINT msg, WPARAM w, LPARAM l);
BOOL PostThreadMessageW(DWORD thread, UINT msg, WPARAM w, LPARAM l);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT type);
int MessageBoxA(const char* text, const char* caption, UINT type);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
int Win32ShowCursor(BOOL show);
BOOL ClipCursor(const RECT* rect);
BOOL SetCursorPos(int x, int y);
short GetAsyncKeyState(int key);
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
HANDLE GetClipboardData(UINT format);
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms,
                                DWORD mask);
WORD RegisterClassA(const WNDCLASSA* wc);
BOOL SetForegroundWindow(HWND hwnd);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
DWORD GetClassLongA(HWND hwnd, int index);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL DestroyWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND hwnd);
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);
BOOL ScreenToClient(HWND hwnd, POINT* point);
HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);
HGDIOBJ GetStockObject(int object);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitch,
                  const char* face);
BOOL SetRectEmpty(RECT* rect);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
DWORD GetShortPathNameA(const char* longPath, char* shortPath, DWORD size);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
BOOL SetFileAttributesA(const char* path, DWORD attributes);
// Bounding-sphere picking never hits.
BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* rayPosition,
                          const D3DXVECTOR3* rayDirection);
// Answers 0 with an empty text.
HRESULT D3DXGetErrorStringA(HRESULT hr, char* buffer, UINT size);

} // namespace Windows

namespace Quorvel {

// Opens an address in the browser: text without "http://" or "https://"
// gets "http://" in front. Answers 0 for text that makes no address (empty,
// spaces, control characters) or when no opener starts, else 1.
int OpenURLInBrowser(const char* url);
// The address OpenURLInBrowser would open; empty when it opens none.
std::string browserAddress(const char* url);

} // namespace Quorvel
