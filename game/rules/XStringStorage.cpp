/*
 * Puts each added string at the end of one stream and notes its offset and size, so that a string
 * can later be found by number and copied out. The entries are the only index: the stream itself
 * is never searched.
 */
#include "game/rules/XStringStorage.h"

#include "Shared/Elements/QVAssert.h"

namespace Windows {

bool XStringStorage::Add(const char* text, int length)
{
    if (!text || length < 0)
        return false;
    const int offset = m_stream.Size();
    int nResult = m_stream.Seek(offset, SM_BEGIN) == 0;
    if (nResult)
        nResult = m_stream.Write(text, length);
    const char zero = 0;
    if (nResult)
        nResult = m_stream.Write(&zero, 1);
    if (!nResult) {
        QV_assert_failed("nResult", "script_parser", __LINE__);
        return false;
    }
    // Reached only after both writes succeeded, so a failed Add takes no number. Adding "ab"
    // records size 3.
    m_entries.push_back(ENTRY{offset, length + 1});
    return true;
}

const char* XStringStorage::Get(int i)
{
    m_copy.reset();
    if (i < 0 || i >= GetCount())
        return nullptr;
    const ENTRY& entry = m_entries[static_cast<size_t>(i)];
    std::unique_ptr<char[]> copy(new char[static_cast<size_t>(entry.size)]);
    const int nResult =
        m_stream.Seek(entry.offset, SM_BEGIN) == 0 && m_stream.Read(copy.get(), entry.size);
    if (!nResult) {
        QV_assert_failed("nResult", "script_parser", __LINE__);
        return nullptr;
    }
    m_copy = std::move(copy);
    return m_copy.get();
}

} // namespace Windows
