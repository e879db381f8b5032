/*
 * Supplies string routines with C linkage that work in buffers the caller owns.
 */
#include "Shared/Elements/StringFuncs.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace {

// Room for "-2147483648" and its terminator.
const size_t ITOA_ROOM = 12;

} // namespace

extern "C" char* itoa(int value, char* buf, int radix)
{
    // Decimal keeps the sign, while hexadecimal shows the bits: -1 gives "-1" or "ffffffff".
    if (radix == 10)
        std::snprintf(buf, ITOA_ROOM, "%d", value);
    else if (radix == 16)
        std::snprintf(buf, ITOA_ROOM, "%x", static_cast<unsigned>(value));
    else
        throw std::logic_error("Unknown base value.");
    return buf;
}

extern "C" int stricmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // Tested before the terminator check, so "ab" against "abc" compares 0 with 'c' and gives
        // -1.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

extern "C" char* strupr(char* s)
{
    // The isalpha test is needed because clearing bit 0x20 would also alter other characters; 'a'
    // (0x61) becomes 'A' (0x41).
    for (char* c = s; *c; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c)))
            *c = static_cast<char>(*c & ~0x20);
    }
    return s;
}

extern "C" char* strlwr(char* s)
{
    for (char* c = s; *c; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c)))
            *c = static_cast<char>(*c | 0x20);
    }
    return s;
}
