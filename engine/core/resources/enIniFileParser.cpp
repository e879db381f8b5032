/*
 * Splits a parameter text into token lines once, in the parser's constructor, and answers lookups
 * by scanning those lines. Callers enter sections with setSection and then read values by key;
 * m_nSectionLevel and sectionLine hold the position, and findLine, which serves the three getters,
 * starts below the entered header. Text, keys and section names are all lowered, so matching
 * ignores ASCII case. The lines do not change after construction, so the pointers from getString
 * last as long as the parser.
 */
#include "engine/core/resources/enIniFileParser.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace Windows {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '=';
}

std::string lowered(const char* s)
{
    std::string out(s ? s : "");
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

} // namespace

enIniString::enIniString(const char* line, size_t len)
{
    tokens.reserve(len + 1);
    for (size_t i = 0; i < len;) {
        // A whole run of separators ends one token, so "Size = 10" becomes "size" and "10". A run
        // at the line's start leaves an empty key, one at its end an empty last value.
        if (isSeparator(line[i])) {
            tokens += '\0';
            while (i < len && isSeparator(line[i]))
                ++i;
            continue;
        }
        const char c = line[i++];
        tokens += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    tokens += '\0';
}

const char* enIniString::getValueAsChar(unsigned long k) const
{
    size_t start = 0;
    for (unsigned long n = 0; n < k; ++n) {
        start = tokens.find('\0', start);
        // The last NUL ends the final token and starts none: with "size" and "10" stored, the
        // search for token 2 stops at index 7 of 8 bytes.
        if (start == std::string::npos || start + 1 >= tokens.size())
            return nullptr;
        ++start;
    }
    return tokens.c_str() + start;
}

int enIniString::getValueAsInt(unsigned long k) const
{
    const char* p = getValueAsChar(k);
    if (!p)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Clamping at 2147483648 after each digit keeps v from overflowing and still lets
        // -2147483648 through; a positive result is cut to INT_MAX at the end.
        if (v > (long long)INT_MAX + 1)
            v = (long long)INT_MAX + 1;
    }
    v = negative ? -v : v;
    return v > INT_MAX ? INT_MAX : int(v);
}

int enIniString::headerLevel() const
{
    size_t n = 0;
    while (n < tokens.size() && tokens[n] == '[')
        ++n;
    return int(n) - 1;
}

enIniFileParser::enIniFileParser(const char* text, unsigned long length)
{
    nType = TYPE_CODE;
    if (!text)
        return;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\r')
            continue;
        lines.emplace_back(text + start, i - start);
        // The byte after a CR (the LF) is skipped.
        start = i + 2;
        ++i;
    }
    // A text that ends in CR LF leaves start equal to length, so no empty line is added.
    if (start < length)
        lines.emplace_back(text + start, length - start);
}

size_t enIniFileParser::firstLineOfSection() const
{
    return m_nSectionLevel < 0 ? 0 : sectionLine[m_nSectionLevel] + 1;
}

int enIniFileParser::setSection(const char* name, unsigned long level)
{
    // Sections are entered one level deeper at a time: level 1 needs a current level of 0.
    if (!name || m_nSectionLevel < -1 || m_nSectionLevel >= MAX_LEVEL ||
        level != (unsigned long)(m_nSectionLevel + 1))
        return EN_E_FAIL;
    const std::string header =
        std::string(level + 1, '[') + lowered(name) + std::string(level + 1, ']');
    for (size_t i = firstLineOfSection(); i < lines.size(); ++i) {
        const int headerLevel = lines[i].headerLevel();
        if (headerLevel < 0)
            continue;
        // A header of the current level or an outer one closes the section being searched; deeper
        // headers that do not match are passed over.
        if (headerLevel <= m_nSectionLevel)
            return EN_E_FAIL;
        if (headerLevel == int(level) && header == lines[i].getValueAsChar(0)) {
            m_nSectionLevel = int(level);
            sectionLine[level] = i;
            return EN_S_OK;
        }
    }
    return EN_E_FAIL;
}

const enIniString* enIniFileParser::findLine(const char* key, int occurrence,
                                             bool acrossSameLevel) const
{
    if (!key || m_nSectionLevel < -1 || m_nSectionLevel > MAX_LEVEL)
        return nullptr;
    const std::string wanted = lowered(key);
    int seen = 0;
    for (size_t i = firstLineOfSection(); i < lines.size(); ++i) {
        const int headerLevel = lines[i].headerLevel();
        if (headerLevel >= 0) {
            if (acrossSameLevel && headerLevel == m_nSectionLevel)
                continue;
            // With no section entered any header ends the search, so only the lines before the
            // first one count.
            return nullptr;
        }
        // Only lines with the key are counted, from 0: occurrence 1 is the second such line.
        if (wanted == lines[i].getValueAsChar(0) && seen++ == occurrence)
            return &lines[i];
    }
    return nullptr;
}

int enIniFileParser::getInt(int* value, const char* key, int occurrence, int valueIndex)
{
    const enIniString* line = findLine(key, occurrence, false);
    // The value's presence is tested first, since getValueAsInt answers 0 for a missing one as
    // well.
    if (!value || !line || valueIndex < 0 || !line->getValueAsChar(valueIndex + 1))
        return EN_E_FAIL;
    *value = line->getValueAsInt(valueIndex + 1);
    return EN_S_OK;
}

// The number passes through a signed int: -1 comes out as 4294967295, while 4294967295 is cut to
// 2147483647.
int enIniFileParser::getDWORD(unsigned long* value, const char* key, int occurrence, int valueIndex)
{
    const enIniString* line = findLine(key, occurrence, true);
    if (!value || !line || valueIndex < 0 || !line->getValueAsChar(valueIndex + 1))
        return EN_E_FAIL;
    *value = (unsigned long)(uint32_t)line->getValueAsInt(valueIndex + 1);
    return EN_S_OK;
}

int enIniFileParser::getString(char** value, const char* key, int occurrence, int valueIndex)
{
    const enIniString* line = findLine(key, occurrence, true);
    if (!value || !line || valueIndex < 0)
        return EN_E_FAIL;
    const char* token = line->getValueAsChar(valueIndex + 1);
    if (!token)
        return EN_E_FAIL;
    *value = const_cast<char*>(token);
    return EN_S_OK;
}

} // namespace Windows
