/*
 * Builds the full text in the constructor, so what() allocates nothing and can keep its noexcept
 * promise; "x" with code 5 and no file reads "x (5)".
 */
#include "Shared/Elements/osExcept.h"

#include "Shared/Elements/Logging.h"

namespace Quorvel {

osExcept::osExcept(const char* message, int code, const char* file, int line)
    : m_message(message ? message : ""),
      m_code(code),
      m_file(file ? sourceFileBaseName(file) : ""),
      m_line(line)
{
    m_what = m_message + " (" + std::to_string(m_code) + ")";
    if (!m_file.empty())
        m_what += " " + m_file + ":" + std::to_string(m_line);
}

const char* osExcept::what() const noexcept
{
    return m_what.c_str();
}

} // namespace Quorvel
