#pragma once
// The localised texts, one per key. XWin::BaseInit loads them; the rules
// name countries and units from them and the window toolkit shows them.

#include "include/XQuickHash.h"

namespace Windows {

struct TEXT_LOCAL_INFO {
    // At most TEXT_SIZE - 1 characters; a longer text is cut.
    static const int TEXT_SIZE = 8192;

    char text[TEXT_SIZE];

    // The next token is the text (quoted when it holds blanks or commas);
    // 0 when it is missing, empty or an unterminated quote.
    int Restore(const char* rest);
};

extern XQuickHash<TEXT_LOCAL_INFO> text_hash_table;

// The text of key; an empty text (never null) when it is missing, which is
// logged.
const char* GetLocalText(const char* key);
// The text of key, or null when it is missing; nothing is logged.
const char* TestLocalText(const char* key);

} // namespace Windows
