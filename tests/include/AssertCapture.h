/*
 * Swaps in a log sink that keeps only lines containing "[assert]" and puts the previous sink back
 * on destruction, so captures that overlap must end in reverse order.
 */
#pragma once
// Collects the assertion handler's log lines while it lives.

#include <string>
#include <vector>

#include "Shared/Host/SystemLog.h"

namespace korvane_test {

class AssertCapture {
public:
    AssertCapture()
    {
        m_previous = Quorvel::Host::SystemLog::setSink([this](const char* line) {
            const std::string text(line);
            if (text.find("[assert]") != std::string::npos)
                lines.push_back(text);
        });
    }
    ~AssertCapture() { Quorvel::Host::SystemLog::setSink(m_previous); }
    // The installed lambda holds this object's address, and a copy would restore the sink a second
    // time.
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<std::string> lines;

private:
    Quorvel::Host::SystemLog::Sink m_previous;
};

} // namespace korvane_test
