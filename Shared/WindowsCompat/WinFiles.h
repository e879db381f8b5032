#pragma once
// The Win32 and C run-time file functions the game calls, on POSIX. Each
// takes the game's Windows-style relative paths ('\' or '/').

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#endif

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Only dwFileAttributes, ftLastWriteTime and cFileName are filled; the rest
// stays zero.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};

// Opens with the platform's own flags and mode 0744; the descriptor or -1.
int _open(const char* path, int flags, ...);
// Makes a folder with mode 0744; 0 or -1 (also when it exists).
int mkdir(const char* path, ...);
int _mkdir(const char* path);
// The C library's access test; 0 when accessible, -1 otherwise.
int _access(const char* path, int mode);
// The descriptor's length; its position is kept. -1 on failure.
long _filelength(int fd);

// Puts the path in Windows form into dst (relative paths stay relative):
// ".", "settings.ini" and "./maps/" give .\ , .\settings.ini and .\maps\ .
// Answers the full length; a result of size or more is cut to fit and
// leaves *filePart null. 0 on failure.
DWORD GetFullPathNameA(const char* path, DWORD size, char* dst, char** filePart);

// Folder search; a handle is an open search, INVALID_HANDLE_VALUE none.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

} // namespace Windows
