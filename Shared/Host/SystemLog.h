#pragma once
// The system log: syslog under the identity "Korvane"; errors also on
// stderr, and every line when KORVANE_LOG_STDERR is set. Tests put a sink in
// its place.

#include <functional>

namespace Quorvel::Host {

class SystemLog {
public:
    enum Priority { PriorityDebug, PriorityInfo, PriorityWarning, PriorityError };
    using Sink = std::function<void(const char* line)>;

    // Writes one line (no line end needed).
    static void write(Priority priority, const char* line);

    // While a sink is set, lines go to it instead of the system log; an
    // empty sink restores the system log. Answers the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace Quorvel::Host
