#pragma once
// Zero-terminated strings kept back to back in one memory stream, handed out
// by their order of adding. Holds the file names of a campaign's steps.

#include <memory>
#include <vector>

#include "include/stream.h"

namespace Windows {

class XStringStorage {
public:
    XStringStorage() = default;
    XStringStorage(const XStringStorage&) = delete;
    XStringStorage& operator=(const XStringStorage&) = delete;

    // Appends text[0 .. length) and a zero; false when the stream refuses.
    bool Add(const char* text, int length);
    // A copy of string i (from 0), or null when there is none. The copy
    // stays valid until the next Get or the store's end.
    const char* Get(int i);
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct ENTRY {
        int offset;
        int size;       // with the zero
    };

    XMemoryStream m_stream;
    std::vector<ENTRY> m_entries;
    std::unique_ptr<char[]> m_copy;
};

} // namespace Windows
