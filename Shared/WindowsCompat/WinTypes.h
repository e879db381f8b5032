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

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE ((Windows::HANDLE)(intptr_t)-1)

} // namespace Windows
