#pragma once
// The C string functions that Windows offers and the platform lacks.

#ifdef __cplusplus
extern "C" {
#endif

// Radix 10 or 16 (lower-case digits, the bits read as unsigned); any other
// radix throws std::logic_error("Unknown base value."). buf takes 12 chars.
char* itoa(int value, char* buf, int radix);
// Case-blind comparison: -1, 0 or 1; a proper prefix is the smaller.
int stricmp(const char* a, const char* b);
// In-place case conversion of the letters; answer s.
char* strupr(char* s);
char* strlwr(char* s);

#ifdef __cplusplus
}
#endif
