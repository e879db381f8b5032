/*
 * Sends printf-style messages to one game channel: each writer passes its own level to a shared
 * function, which drops the message when that level is off. The pLog singleton is created and
 * destroyed alongside, but the writers do not use it.
 */
#include "include/XSmartLog.h"

namespace Windows {

XSmartLog* XSmartLog::pLog = nullptr;

namespace {

Quorvel::QVLogging& gameLog()
{
    // Built on the first call, so logging from another static constructor finds it ready.
    static Quorvel::QVLogging log("com.quorvel.korvane.game");
    return log;
}

// The singleton lives from static initialisation to static destruction.
struct LogLifetime {
    LogLifetime() { XSmartLog::Init(); }
    ~LogLifetime() { XSmartLog::Finit(); }
} gLogLifetime;

void write(Quorvel::QVLogging::Word word, const char* format, va_list args)
{
    if (gameLog().enabled(word))
        gameLog().vmessage(Quorvel::QVLogging::wordText(word), format, args);
}

} // namespace

XSmartLog::~XSmartLog() = default;

void XSmartLog::Init()
{
    if (!pLog)
        pLog = new XSmartLog;
}

void XSmartLog::Finit()
{
    delete pLog;
    pLog = nullptr;
}

// A macro because va_start has to run inside the variadic function itself.
#define XSMARTLOG_WRITE(word)      \
    va_list args;                  \
    va_start(args, format);        \
    write(word, format, args);     \
    va_end(args)

void XSmartLog::WriteDebug(const char* format, ...) { XSMARTLOG_WRITE(Quorvel::QVLogging::WordDebug); }
void XSmartLog::WriteInfo(const char* format, ...) { XSMARTLOG_WRITE(Quorvel::QVLogging::WordInfo); }
void XSmartLog::WriteWarning(const char* format, ...) { XSMARTLOG_WRITE(Quorvel::QVLogging::WordWarning); }
void XSmartLog::WriteError(const char* format, ...) { XSMARTLOG_WRITE(Quorvel::QVLogging::WordError); }

} // namespace Windows
