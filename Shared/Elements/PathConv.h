#pragma once
// Conversion between the game's Windows-style paths and the platform's.
// The converters work in place and keep the text's length.

#include <string>

namespace Windows {

// Every '\' becomes '/'; answers p.
char* winToMacPath(char* p);
// Every '/' becomes '\'; answers p.
char* macToWinPath(char* p);
// Every '\' of the string becomes '/'; answers its characters.
const char* winToMacPathCW(std::string& p);

// The text after the last '\' (or, with none, after the last '/');
// null when p has neither separator.
char* getFilenamePartFromWinPath(char* p);

// Makes p end in '\'. p must come from the C allocator: it is grown with
// realloc, so the answer (possibly moved) is freed with free().
// Throws std::bad_alloc when memory runs out; p is then still valid.
char* forceTrailingSlashOnWinPath(char* p);

} // namespace Windows
