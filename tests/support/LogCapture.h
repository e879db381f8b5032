#pragma once
// Collects the system log's lines for the life of the object, and other
// small scoped helpers of the tests. Captures nest: an inner one passes
// every line on to the one it replaced.

#include <cstdlib>
#include <string>
#include <vector>

#include "Shared/Host/SystemLog.h"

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

// Sets an environment variable for the life of the object (null unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace korvane_test
