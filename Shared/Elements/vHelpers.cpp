/*
 * Splits text into tokens parted by blanks or commas, and hashes and upper-cases names. The
 * GetToken forms and GetTokenHex go through scanToken, which marks the token inside the source
 * text without copying; the number forms then copy it into a string, since strtol and strtoul need
 * a terminator. On success each returns where to go on reading, and the caller must step over a
 * comma itself.
 */
#include "Shared/Elements/vHelpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Windows {

namespace {

struct TokenSpan {
    const char* begin;
    size_t length;
    const char* rest;
};

// Zero is not a blank, so skipping stops at the end of the text, yet it does end a token.
bool isBlank(unsigned char c) { return c >= 1 && c <= 32; }
bool endsToken(unsigned char c) { return c <= 32 || c == ','; }

// Finds the next token; false for a quoted token without its closing quote.
bool scanToken(const char* text, TokenSpan& span)
{
    const char* p = text;
    while (isBlank(static_cast<unsigned char>(*p)))
        ++p;
    // After the 12 of "12,7" the rest starts at the comma; a further call from there finds an
    // empty token and moves no further.
    if (*p == '\0' || *p == ',') {
        span = {p, 0, p};
        return true;
    }
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        if (!close)
            return false;
        // The quotes are left out, and blanks or commas between them are kept; there is no escape
        // for a quote inside.
        span = {p + 1, static_cast<size_t>(close - p - 1), close + 1};
        return true;
    }
    const char* end = p;
    while (!endsToken(static_cast<unsigned char>(*end)))
        ++end;
    span = {p, static_cast<size_t>(end - p), end};
    return true;
}

// The token as its own string, for the number conversions.
bool nextNonEmptyToken(const char* text, std::string& token, const char*& rest)
{
    TokenSpan span;
    if (!scanToken(text, span) || span.length == 0)
        return false;
    token.assign(span.begin, span.length);
    rest = span.rest;
    return true;
}

// atoi's reading, but an out-of-range number saturates instead of wrapping.
int toInt(const char* s)
{
    // Text with no leading number reads as 0, so the int form of GetToken accepts "abc" as 0.
    long v = std::strtol(s, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

} // namespace

const char* GetToken(const char* text, char* out, size_t outSize)
{
    TokenSpan span;
    if (!scanToken(text, span))
        return nullptr;
    if (outSize > 0) {
        size_t n = std::min(span.length, outSize - 1);
        std::memcpy(out, span.begin, n);
        out[n] = '\0';
    }
    return span.rest;
}

const char* GetToken(const char* text, int* value)
{
    std::string token;
    const char* rest = nullptr;
    if (!nextNonEmptyToken(text, token, rest))
        return nullptr;
    *value = toInt(token.c_str());
    return rest;
}

const char* GetTokenHex(const char* text, int* value)
{
    std::string token;
    const char* rest = nullptr;
    if (!nextNonEmptyToken(text, token, rest))
        return nullptr;
    // "%x" reading: optional blanks, sign and 0x prefix; low 32 bits kept.
    char* end = nullptr;
    // "ffffffff" is read as 4294967295 and ends up as -1.
    unsigned long v = std::strtoul(token.c_str(), &end, 16);
    if (end == token.c_str())
        return nullptr;
    *value = static_cast<int>(static_cast<uint32_t>(v));
    return rest;
}

unsigned int vGetHash(const char* s)
{
    // "ab" gives 97 * 37 + 98 = 3687, and "AB" the same.
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        h = h * 37u + static_cast<uint32_t>(std::tolower(*p));
    return h;
}

char* vStrUpr(char* s)
{
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

int GetProtocolVersion()
{
    return 0x1001;
}

} // namespace Windows
