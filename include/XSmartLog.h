#pragma once
// The game's log: static printf-style writers on the game channel.

#include "Shared/Elements/Logging.h"

namespace Windows {

class XSmartLog {
public:
    virtual ~XSmartLog();

    // Makes the singleton when there is none; repeated calls change nothing.
    static void Init();
    // Destroys the singleton, if any.
    static void Finit();

    static void WriteDebug(const char* format, ...) QV_PRINTF(1, 2);
    static void WriteInfo(const char* format, ...) QV_PRINTF(1, 2);
    static void WriteWarning(const char* format, ...) QV_PRINTF(1, 2);
    static void WriteError(const char* format, ...) QV_PRINTF(1, 2);

    static XSmartLog* pLog;
};

} // namespace Windows
