/*
 * Moves raw bytes to and from disk files or growing memory behind one stream interface, and stores
 * 32-bit integers on top of it. The file stream wraps a C FILE that it owns from a successful open
 * until close, reopen or destruction. The memory stream spreads its bytes over fixed banks, and
 * its position stays between 0 and its size. Its reads and writes check the range first, then
 * obtain the banks, and only then copy, so a refused transfer leaves position and size as they
 * were.
 */
#include "include/stream.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Shared/Elements/PathConv.h"
#include "Shared/Elements/QVAssert.h"
#include "include/XByteReader.h"

namespace Windows {

// ---------------------------------------------------------------- XStream

int XStream::Size()
{
    // XPacket's parser takes a size of 0 as unknown and then limits records by its fixed caps
    // alone.
    return 0;
}

int XStream::CopyTo(XStream*)
{
    return 0;
}

// ------------------------------------------------------------ XFileStream

namespace {

const char* modeForFlags(int flags)
{
    // The first match wins: text read beats write, and write beats append. XFS_READ is never
    // tested, so 1 and 0 both reach "rb", while 5 (read and write) gives "wb", which empties the
    // file.
    if (flags & XFS_TEXT_READ)
        return "rt";
    if (flags & XFS_WRITE)
        return "wb";
    if (flags & XFS_APPEND)
        return "ab";
    return "rb";
}

// Only regular files are streams: a folder or a device is no file.
bool isRegular(FILE* file)
{
    struct stat st;
    return fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

// A path that names something other than a regular file (a folder, a
// device, a pipe that would block the open).
bool namesOther(const char* path)
{
    struct stat st;
    // A failed stat counts as no obstacle, so a file that does not exist yet can still be created
    // for writing.
    return stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

XFileStream::~XFileStream()
{
    Close();
}

int XFileStream::Open(const char* path, int flags)
{
    // The old file goes first, so a failed open leaves no file open.
    Close();
    if (!path)
        return 0;
    std::string native(path);
    winToMacPathCW(native);
    if (namesOther(native.c_str()))
        return 0;
    m_file = std::fopen(native.c_str(), modeForFlags(flags));
    // Checked again on the opened handle, because the path may have come to name something else
    // since the stat.
    if (m_file && !isRegular(m_file)) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return m_file ? 1 : 0;
}

int XFileStream::Close()
{
    if (!m_file)
        return 0;
    int rc = std::fclose(m_file);
    m_file = nullptr;
    return rc == 0 ? 1 : 0;
}

int XFileStream::Write(const void* data, int len)
{
    if (!m_file || !data || len <= 0)
        return 0;
    // Written as one item of len bytes, so the result is 1 only when all of them were accepted.
    return std::fwrite(data, static_cast<size_t>(len), 1, m_file) == 1 ? 1 : 0;
}

int XFileStream::Read(void* data, int len)
{
    if (!m_file || !data || len <= 0)
        return 0;
    return std::fread(data, static_cast<size_t>(len), 1, m_file) == 1 ? 1 : 0;
}

int XFileStream::Seek(long offset, SEEK_MODE mode)
{
    if (!m_file)
        return -1;
    return std::fseek(m_file, offset, static_cast<int>(mode));
}

int XFileStream::Flush()
{
    if (!m_file)
        return EOF;
    return std::fflush(m_file);
}

int XFileStream::Size()
{
    if (!m_file)
        return 0;
    // The position is saved and put back, so asking for the size between two reads does not
    // disturb them.
    long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    if (end < 0 || end > INT_MAX)
        return -1;
    return static_cast<int>(end);
}

int XFileStream::CopyTo(XStream* target)
{
    if (!m_file || !target || Seek(0, SM_BEGIN) != 0)
        return 0;
    int size = Size();
    if (size <= 0)
        return 0;
    // The whole file is held in memory at once; if that allocation fails, the copy returns 0
    // instead of throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!buffer || !Read(buffer.get(), size))
        return 0;
    return target->Write(buffer.get(), size);
}

// ---------------------------------------------------------- XMemoryStream

XMemoryStream::XMemoryStream()
{
    m_banks.push_back(newBank());
}

XMemoryStream::~XMemoryStream()
{
    for (char* bank : m_banks)
        delete[] bank;
}

char* XMemoryStream::newBank()
{
    return new char[BANK_SIZE];
}

char* XMemoryStream::GetBank(int position)
{
    if (position < 0)
        return nullptr;
    size_t index = static_cast<size_t>(position / BANK_SIZE);
    while (m_banks.size() <= index) {
        // Reserving first means push_back cannot throw once the bank is allocated, which would
        // leak it.
        m_banks.reserve(index + 1);
        m_banks.push_back(newBank());
    }
    return m_banks[index];
}

bool XMemoryStream::fits(int len) const
{
    // Summed in 64 bits, since position plus len can exceed an int.
    return len >= 0 && static_cast<long long>(m_position) + len <= INT_MAX;
}

template <typename Copy>
void XMemoryStream::transfer(int len, Copy copy)
{
    // A transfer that ends on a bank boundary still reaches the next bank.
    int done = 0;
    // With position 65530 and len 10, the first pass copies 6 bytes and fills bank 0, and the
    // second copies 4 at the start of bank 1. With len 6, the second pass copies nothing and only
    // makes sure bank 1 exists.
    for (;;) {
        char* bank = GetBank(m_position);
        int offset = m_position % BANK_SIZE;
        int room = BANK_SIZE - offset;
        int n = len - done < room ? len - done : room;
        if (n > 0)
            copy(bank + offset, done, n);
        m_position += n;
        done += n;
        if (n < room)
            return;
    }
}

int XMemoryStream::Write(const void* data, int len)
{
    if (!fits(len) || (len > 0 && !data))
        return 0;
    try {
        // Every bank first, so that running out of memory writes nothing.
        GetBank(m_position + len);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const char* src = static_cast<const char*>(data);
    transfer(len, [src](char* at, int done, int n) { std::memcpy(at, src + done, static_cast<size_t>(n)); });
    m_size = m_position;
    return 1;
}

int XMemoryStream::Read(void* data, int len)
{
    // fits must come first, as it keeps the int sum after it from overflowing.
    if (!fits(len) || m_position + len > m_size || (len > 0 && !data))
        return 0;
    try {
        GetBank(m_position + len);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    char* dst = static_cast<char*>(data);
    transfer(len, [dst](char* at, int done, int n) { std::memcpy(dst + done, at, static_cast<size_t>(n)); });
    return 1;
}

int XMemoryStream::Seek(long offset, SEEK_MODE mode)
{
    long base;
    if (mode == SM_BEGIN) {
        base = 0;
    } else if (mode == SM_CURRENT) {
        base = m_position;
    } else if (mode == SM_END) {
        QV_assert_failed("0", __FILE__, __LINE__);
        return 0;
    } else {
        return -1;
    }
    // Compared before adding, so no offset can overflow.
    if (offset < -base || offset > m_size - base)
        return -1;
    m_position = static_cast<int>(base + offset);
    return 0;
}

int XMemoryStream::Flush()
{
    return 1;
}

int XMemoryStream::Size()
{
    return m_size;
}

void XMemoryStream::Clear()
{
    // The old bytes stay in the banks but are out of reach, because Read checks against the size.
    m_position = 0;
    m_size = 0;
}

int XMemoryStream::CopyTo(XStream* target)
{
    if (!target)
        return 0;
    const int size = m_size;
    for (int done = 0, bank = 0; done < size; ++bank) {
        // A size of 150000 goes out as 65536, 65536 and 18928 bytes. An empty stream writes
        // nothing and still succeeds.
        int n = size - done < BANK_SIZE ? size - done : BANK_SIZE;
        if (!target->Write(m_banks[static_cast<size_t>(bank)], n))
            return 0;
        done += n;
    }
    return 1;
}

int WriteLE32(XStream* s, int32_t value)
{
    unsigned char bytes[4];
    // XPacket stores its counts, types, lengths and status this way, so the byte layout here and
    // in ReadLE32 must change together.
    XByteWriter(bytes, sizeof bytes).I32(value);
    return s->Write(bytes, 4);
}

int ReadLE32(XStream* s, int32_t& value)
{
    unsigned char b[4];
    if (!s->Read(b, 4))
        return 0;
    XByteReader(b, sizeof b).I32(value);
    return 1;
}

} // namespace Windows
