#pragma once
// The machine's facts for the engine's automatic settings and its
// description line.

#include <cstddef>
#include <string>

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
// Video memory in MB of the display's renderer; 0 when unknown. Without a
// current GL context a hidden query context is made for the question (on
// the main thread, when the window system runs).
int getVideoMemoryMegs(void*);
// The processors: how many, the clock of one in MHz (0 when unknown), the
// model name.
int getProcessorCount();
float getProcessorMHz();
std::string getProcessorName();

} // namespace Quorvel
