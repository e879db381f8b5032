#pragma once
// Collects the system log's lines for the life of the object. Captures
// nest: an inner one passes every line on to the one it replaced.

#include <string>
#include <vector>

#include "Shared/Host/SystemLog.h"
#include "support/TestSupport.h"

namespace korvane_test {

class LogCapture {
public:
    // Keeps only the lines that contain `filter` (all lines when empty).
    explicit LogCapture(std::string filter = std::string()) : m_filter(std::move(filter))
    {
        m_previous = Quorvel::Host::SystemLog::setSink([this](const char* line) {
            if (m_filter.empty() || std::string(line).find(m_filter) != std::string::npos)
                lines.push_back(line);
            if (m_previous)
                m_previous(line);
        });
    }
    ~LogCapture() { Quorvel::Host::SystemLog::setSink(std::move(m_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void clear() { lines.clear(); }
    // Lines that contain `text`.
    int count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

    std::vector<std::string> lines;

private:
    std::string m_filter;
    Quorvel::Host::SystemLog::Sink m_previous;
};

// The assertion handler's lines only.
class AssertCapture : public LogCapture {
public:
    AssertCapture() : LogCapture("[assert]") {}
};

} // namespace korvane_test
