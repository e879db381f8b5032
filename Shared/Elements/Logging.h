#pragma once
// Logging channels. Each channel reads its level once, at its first use,
// from the preference dictionary "logging" (key "default", then the key of
// its short name) and writes "WORD [short name] text" lines to the system
// log. Level n prints the words from the n-th of DEBUG, INFO, WARNING,
// ERROR on; 5 or any other value prints nothing.

#include <atomic>
#include <cstdarg>
#include <exception>
#include <mutex>
#include <string>

#define QV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace Quorvel {

// The part of `path` after its last '/', or the whole path.
const char* sourceFileBaseName(const char* path);

// The game-facing channel; its default level is 4 (errors only).
class QVLogging {
public:
    enum Word { WordDebug, WordInfo, WordWarning, WordError, WordCount };

    explicit QVLogging(const char* domain, const char* file = nullptr);

    // Builds the names and reads the level; runs once, at the first use
    // (enabled() makes threads that log first at once wait for it).
    void SetupEnabled();
    // Whether lines of the word print (sets the channel up first).
    bool enabled(Word word);

    // Writes one line, the text cut to 3999 characters.
    void message(const char* word, const char* format, ...) QV_PRINTF(3, 4);
    void vmessage(const char* word, const char* format, va_list args);
    // "WORD [short name] type:message" for a caught exception.
    void message(const char* word, const std::exception& e);

    const std::string& fullName();
    const std::string& shortName();

    static const char* wordText(Word word);

protected:
    QVLogging(const char* domain, const char* file, int defaultLevel);

    // 0 before the set-up, 1 while it runs, 2 once it is done.
    std::atomic<int> m_setup{0};
    std::recursive_mutex m_setupLock;
    std::string m_fullName;
    std::string m_shortName;
    int m_flags[WordCount] = {};
    const char* m_domain;
    const char* m_file;
    int m_defaultLevel;

private:
    void writeLine(const char* word, const char* text);
};

// The platform layer's channel, one per source file that logs.
class Logging : public QVLogging {
public:
    enum Level { Debug = 1, Info = 2, Warning = 3, Error = 4, Off = 5 };

    Logging(const char* domain, const char* file, Level defaultLevel);

    // printf-style lines at DEBUG, INFO, WARNING and ERROR; each answers 0.
    int debug(const char* format, ...) QV_PRINTF(2, 3);
    int info(const char* format, ...) QV_PRINTF(2, 3);
    int warn(const char* format, ...) QV_PRINTF(2, 3);
    int error(const char* format, ...) QV_PRINTF(2, 3);
};

} // namespace Quorvel
