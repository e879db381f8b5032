#pragma once
// The Win32 private-profile functions over the preference store: each ini
// file's section is the preference entry "<file base name>#<section>", so
// ini files with the same base name share their sections.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// "<base name of file>#<section>", malloc'd (the caller frees it); null
// when memory runs out or a name is missing.
char* makeKeyNameForProfileReq(const char* section, const char* file);

// Copies the value (or `def`) into dst, cut to size - 1 characters, and
// answers the value's full length.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR dst, DWORD size,
                               LPCSTR file);
int GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int def, LPCSTR file);
// A null value deletes the key.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

} // namespace Windows
