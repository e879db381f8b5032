#pragma once
// Free helpers shared across the game: the tokenizer of the text files, the
// case-blind key hash of the hash tables, upper-casing, folder creation and
// removal, and the online protocol's version number.

#include <cstddef>

namespace Windows {

// Copies the next token of text into out (at most outSize bytes with the
// terminating zero; a longer token is cut) and returns the rest of the text.
// Null when the token is a quoted string without its closing quote; out is
// then unchanged. A comma is never consumed.
const char* GetToken(const char* text, char* out, size_t outSize);

// The next token as a decimal integer; null (value unchanged) when there is
// no token or it is empty.
const char* GetToken(const char* text, int* value);

// The next token as a hexadecimal integer; null (value unchanged) when there
// is no token, it is empty or it holds no hexadecimal number.
const char* GetTokenHex(const char* text, int* value);

// h = h * 37 + tolower(byte), wrapping at 32 bits.
unsigned int vGetHash(const char* s);

char* vStrUpr(char* s);

// 0 on success, -1 on failure (also when the folder exists). Mode 0700.
int vMkDir(const char* path);

// Removes the folder and everything in it; symbolic links inside are removed
// as links, never followed. 1 on success, 0 on failure.
int vRmDir(const char* path);

int GetProtocolVersion();

} // namespace Windows
