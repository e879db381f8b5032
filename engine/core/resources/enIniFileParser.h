#pragma once
// Parameter texts of resources: lines ended by CR LF, split into tokens at
// runs of spaces and '='. Token 0 is a line's key, the others its values;
// a line starting with '[' heads a section whose level is the number of
// leading '[' minus one. Letters are stored lowered.

#include <string>
#include <vector>

#include "engine/core/resources/enResource.h"

namespace Windows {

class enIniString {
public:
    // Tokenises len bytes of one line.
    enIniString(const char* line, size_t len);
    virtual ~enIniString() = default;

    // Token k (0 = the key), or null when the line has fewer tokens.
    const char* getValueAsChar(unsigned long k) const;
    // Token k as a decimal number (leading blanks, a sign, digits); 0 when
    // there is no such token. Saturates at the 32-bit limits.
    int getValueAsInt(unsigned long k) const;

    // The header level of a section line, -1 for other lines.
    int headerLevel() const;

private:
    // The tokens in order, each ended by a NUL.
    std::string tokens;
};

class enIniFileParser : public enPlainResource {
public:
    static const int TYPE_CODE = EN_RT_INIFILE;
    static const int MAX_LEVEL = 2;

    // Copies and splits the text. A last line without CR counts too.
    enIniFileParser(const char* text, unsigned long length);

    // Enters a section one level below the current one; 0, or 0x80004005
    // with nothing changed.
    int setSection(const char* name, unsigned long level);
    // The value at valueIndex of the occurrence-th line with the key in the
    // entered section; 0, or 0x80004005 with the output untouched. getInt
    // stops at any header; getDWORD and getString read on across headers of
    // the entered section's level. getString points into the parser.
    int getInt(int* value, const char* key, int occurrence, int valueIndex);
    int getDWORD(unsigned long* value, const char* key, int occurrence, int valueIndex);
    int getString(char** value, const char* key, int occurrence, int valueIndex);

    size_t GetLineCount() const { return lines.size(); }

    // Innermost entered level; -1 = none, lookups start at the first line.
    // Users reset it to -1, or to an enclosing level, before their lookups.
    int m_nSectionLevel = -1;

private:
    // The line the value is on, or null.
    const enIniString* findLine(const char* key, int occurrence, bool acrossSameLevel) const;
    size_t firstLineOfSection() const;

    std::vector<enIniString> lines;
    // Header line of the entered section at each level.
    size_t sectionLine[MAX_LEVEL + 1] = {};
};

} // namespace Windows
