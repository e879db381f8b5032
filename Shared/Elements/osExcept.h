#pragma once
// The platform layer's exception: a message, a code and the source place
// that raised it.

#include <exception>
#include <string>

namespace Quorvel {

class osExcept : public std::exception {
public:
    // `file` may be a full path: only its base name is kept.
    osExcept(const char* message, int code, const char* file, int line);

    // "message (code) file:line"; without a file it ends at ")".
    const char* what() const noexcept override;

    const std::string& message() const { return m_message; }
    int code() const { return m_code; }
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_message;
    int m_code;
    std::string m_file;
    int m_line;
    std::string m_what;
};

} // namespace Quorvel
