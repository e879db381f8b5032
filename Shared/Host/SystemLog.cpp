/*
 * Sends each log line either to a replaceable sink or to syslog. write copies the sink under a
 * mutex and calls the copy after letting go, so setSink may run on another thread meanwhile. A
 * replaced sink can therefore still get a line that was already on its way when setSink returned.
 */
#include "Shared/Host/SystemLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <syslog.h>

namespace Quorvel::Host {

namespace {

// Built on first use, so code that logs during static initialisation finds a ready mutex.
std::mutex& sinkLock()
{
    static std::mutex lock;
    return lock;
}

SystemLog::Sink& currentSink()
{
    static SystemLog::Sink sink;
    return sink;
}

int syslogPriority(SystemLog::Priority priority)
{
    switch (priority) {
    case SystemLog::PriorityDebug: return LOG_DEBUG;
    case SystemLog::PriorityInfo: return LOG_INFO;
    case SystemLog::PriorityWarning: return LOG_WARNING;
    default: return LOG_ERR;
    }
}

void writeSystem(SystemLog::Priority priority, const char* line)
{
    static std::once_flag opened;
    // Threads racing to log first wait here until openlog has run once.
    std::call_once(opened, [] { openlog("Korvane", LOG_PID, LOG_USER); });
    // The fixed format keeps percent signs in the line as plain text.
    syslog(syslogPriority(priority), "%s", line);
    // Errors reach the user who started the program; the rest when asked.
    if (priority == SystemLog::PriorityError || std::getenv("KORVANE_LOG_STDERR"))
        std::fprintf(stderr, "%s\n", line);
}

} // namespace

void SystemLog::write(Priority priority, const char* line)
{
    if (!line)
        line = "";
    Sink sink;
    {
        std::lock_guard<std::mutex> hold(sinkLock());
        sink = currentSink();
    }
    // Called outside the lock so that a sink may log in turn.
    if (sink)
        sink(line);
    else
        writeSystem(priority, line);
}

SystemLog::Sink SystemLog::setSink(Sink sink)
{
    std::lock_guard<std::mutex> hold(sinkLock());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace Quorvel::Host
