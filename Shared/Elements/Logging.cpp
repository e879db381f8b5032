#include "Shared/Elements/Logging.h"

#include "Shared/Elements/Prefs.h"
#include "Shared/Host/SystemLog.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace Quorvel {

namespace {

// Formatted texts are cut to this size less one.
constexpr size_t kTextSize = 4000;

const char* const kWords[QVLogging::WordCount] = { "DEBUG", "INFO", "WARNING", "ERROR" };

Host::SystemLog::Priority priorityOf(const char* word)
{
    if (std::strcmp(word, "DEBUG") == 0)
        return Host::SystemLog::PriorityDebug;
    if (std::strcmp(word, "INFO") == 0)
        return Host::SystemLog::PriorityInfo;
    if (std::strcmp(word, "WARNING") == 0)
        return Host::SystemLog::PriorityWarning;
    return Host::SystemLog::PriorityError;
}

// The last name component; a short last component (a file extension) is
// kept together with the component before it.
std::string shortNameOf(const std::string& full)
{
    size_t last = full.rfind('.');
    if (last == std::string::npos)
        return full;
    if (full.size() - last - 1 > 3)
        return full.substr(last + 1);
    size_t before = last == 0 ? std::string::npos : full.rfind('.', last - 1);
    return before == std::string::npos ? full : full.substr(before + 1);
}

} // namespace

const char* sourceFileBaseName(const char* path)
{
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

QVLogging::QVLogging(const char* domain, const char* file)
    : QVLogging(domain, file, 4)
{
}

QVLogging::QVLogging(const char* domain, const char* file, int defaultLevel)
    : m_domain(domain ? domain : ""), m_file(file), m_defaultLevel(defaultLevel)
{
}

const char* QVLogging::wordText(Word word)
{
    return kWords[word];
}

void QVLogging::SetupEnabled()
{
    m_fullName = m_domain;
    if (m_file)
        m_fullName = m_fullName + "." + m_file;
    m_shortName = shortNameOf(m_fullName);
    for (int& flag : m_flags)
        flag = 0;

    int level = m_defaultLevel;
    Prefs* prefs = Prefs::instance();
    prefs->get("logging", "default", &level, m_defaultLevel, true);
    prefs->get("logging", m_shortName.c_str(), &level, level, true);

    if (level >= 1 && level <= WordCount) {
        for (int word = level - 1; word < WordCount; ++word)
            m_flags[word] = 1;
    }
}

bool QVLogging::enabled(Word word)
{
    if (m_setup.load(std::memory_order_acquire) != 2) {
        // Other threads wait here for the set-up. The lock is recursive and
        // the state set first: reading the level may log on this very
        // channel, and that line goes out with the flags as they stand.
        // (The preferences log only on their own channel, so no two channels
        // wait for each other.)
        std::lock_guard<std::recursive_mutex> hold(m_setupLock);
        if (m_setup.load(std::memory_order_relaxed) == 0) {
            m_setup.store(1, std::memory_order_relaxed);
            SetupEnabled();
            m_setup.store(2, std::memory_order_release);
        }
    }
    return m_flags[word] != 0;
}

const std::string& QVLogging::fullName()
{
    enabled(WordError);
    return m_fullName;
}

const std::string& QVLogging::shortName()
{
    enabled(WordError);
    return m_shortName;
}

void QVLogging::message(const char* word, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vmessage(word, format, args);
    va_end(args);
}

void QVLogging::vmessage(const char* word, const char* format, va_list args)
{
    char text[kTextSize];
    if (std::vsnprintf(text, sizeof(text), format ? format : "", args) < 0)
        text[0] = '\0';
    writeLine(word, text);
}

void QVLogging::message(const char* word, const std::exception& e)
{
    char text[kTextSize];
    std::snprintf(text, sizeof(text), "%s:%s", typeid(e).name(), e.what());
    writeLine(word, text);
}

void QVLogging::writeLine(const char* word, const char* text)
{
    if (!word)
        word = "";
    enabled(WordError); // a direct message() still needs the short name
    std::string line = std::string(word) + " [" + m_shortName + "] " + text;
    Host::SystemLog::write(priorityOf(word), line.c_str());
}

Logging::Logging(const char* domain, const char* file, Level defaultLevel)
    : QVLogging(domain, file, defaultLevel)
{
}

#define QV_LOGGING_WRITE(word)                  \
    if (enabled(word)) {                        \
        va_list args;                           \
        va_start(args, format);                 \
        vmessage(wordText(word), format, args); \
        va_end(args);                           \
    }                                           \
    return 0

int Logging::debug(const char* format, ...) { QV_LOGGING_WRITE(WordDebug); }
int Logging::info(const char* format, ...) { QV_LOGGING_WRITE(WordInfo); }
int Logging::warn(const char* format, ...) { QV_LOGGING_WRITE(WordWarning); }
int Logging::error(const char* format, ...) { QV_LOGGING_WRITE(WordError); }

} // namespace Quorvel
