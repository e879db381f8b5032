/*
 * Lets code written for Windows compile elsewhere by declaring the Win32 names inside namespace
 * Windows; the macros belong to no namespace and apply wherever the header is included.
 */
#pragma once
// The basic Win32 types the game is written against, in their published
// sizes (32-bit DWORD and LONG on every target).

#include <cstdint>

namespace Windows {

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
// Not unsigned long, which is 64 bits wide on LP64 targets such as Linux and macOS.
typedef uint32_t ULONG;
typedef int32_t HRESULT;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef void* HINSTANCE;
typedef void* LPVOID;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef void* HWND;
typedef unsigned int WPARAM;
typedef long LPARAM;
typedef long LRESULT;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

// On a little-endian machine LowPart overlays the low half: QuadPart 0x100000002 reads as LowPart
// 2 and HighPart 1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

#define MAX_PATH 260
// All bits set, so it differs from null; test a failed search against this.
#define INVALID_HANDLE_VALUE ((Windows::HANDLE)(intptr_t)-1)

} // namespace Windows
