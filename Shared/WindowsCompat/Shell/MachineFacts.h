#pragma once
// The machine's facts for the engine's automatic settings and its
// description line.

#include <cstddef>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    size_t dwTotalPhys;
    size_t dwAvailPhys;
    size_t dwTotalPageFile;
    size_t dwAvailPageFile;
    size_t dwTotalVirtual;
    size_t dwAvailVirtual;
};

// Inert: the record is not filled.
void GlobalMemoryStatus(MEMORYSTATUS* status);

} // namespace Windows

namespace Quorvel {

// Reads the system's version text (at launch).
void setupHardwareInfo();
// Copies at most len - 1 bytes of the version text into buf, zero-filled,
// with line ends and tabs turned into spaces.
void getOSVersionString(char* buf, int len);
// Physical memory in MB.
int getPhysicalMemoryMegs();
// Video memory in MB of the current context's renderer; 0 when unknown.
int getVideoMemoryMegs(void*);

} // namespace Quorvel
