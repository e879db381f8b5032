#pragma once
// Byte streams: every file the game reads or writes and every message it
// exchanges goes through XStream. Streams move raw bytes; callers store their
// integers little-endian and test every transfer.

#include <cstdio>
#include <cstdint>
#include <vector>

namespace Windows {

// The origins of Seek; the values are the C library's SEEK_SET/CUR/END.
enum SEEK_MODE {
    SM_BEGIN = 0,
    SM_CURRENT = 1,
    SM_END = 2,
};

class XStream {
public:
    virtual ~XStream() = default;

    // 1 when all len bytes were written, 0 otherwise.
    virtual int Write(const void* data, int len) = 0;
    // 1 when exactly len bytes were read, 0 otherwise.
    virtual int Read(void* data, int len) = 0;
    // 0 on success.
    virtual int Seek(long offset, SEEK_MODE mode) = 0;
    virtual int Flush() = 0;
    // The stream's length in bytes.
    virtual int Size();
    // Writes the whole content to target; 1 on success.
    virtual int CopyTo(XStream* target);
};

// Open flags of XFileStream.
enum {
    XFS_READ = 1,
    XFS_WRITE = 4,
    XFS_APPEND = 8,
    XFS_TEXT_READ = 0x10,
};

class XFileStream : public XStream {
public:
    XFileStream() = default;
    ~XFileStream() override;
    XFileStream(const XFileStream&) = delete;
    XFileStream& operator=(const XFileStream&) = delete;

    // Opens a Windows-style path; 1 opened, 0 failed. See the flags above:
    // the read flag (and no flag) opens for reading only. Only regular files
    // open; a folder or a device is a failure.
    int Open(const char* path, int flags);
    // 1 when a file was open and closed cleanly; no file is open afterwards.
    int Close();

    int Write(const void* data, int len) override;
    int Read(void* data, int len) override;
    int Seek(long offset, SEEK_MODE mode) override;
    int Flush() override;
    // The file's length; -1 when it cannot be had (or exceeds an int), 0
    // with no file open.
    int Size() override;
    // Copies the whole file from its start; leaves the position at the end.
    int CopyTo(XStream* target) override;

protected:
    FILE* m_file = nullptr;
};

// The terrain loader's file stream.
class MyFileStream : public XFileStream {
};

// Memory grown in fixed banks, so stored bytes never move.
class XMemoryStream : public XStream {
public:
    static const int BANK_SIZE = 65536;

    XMemoryStream();
    ~XMemoryStream() override;
    XMemoryStream(const XMemoryStream&) = delete;
    XMemoryStream& operator=(const XMemoryStream&) = delete;

    // Writing sets the size to the new position, also below the old size.
    int Write(const void* data, int len) override;
    int Read(void* data, int len) override;
    // From the start or the current position only.
    int Seek(long offset, SEEK_MODE mode) override;
    int Flush() override;
    int Size() override;
    // Writes bytes 0 .. Size() bank by bank; the position is untouched.
    int CopyTo(XStream* target) override;

    // Empties the stream and keeps its banks for reuse.
    void Clear();
    // The bank that holds position, adding banks up to it.
    char* GetBank(int position);

private:
    static char* newBank();
    // Whether position + len stays a valid position.
    bool fits(int len) const;
    // Walks len bytes from the position bank by bank, calling
    // copy(bankBytes, doneSoFar, count), and advances the position.
    template <typename Copy>
    void transfer(int len, Copy copy);

    std::vector<char*> m_banks;
    int m_position = 0;
    int m_size = 0;
};

// Every integer in a file or packet is 32-bit little-endian, written and
// read field by field whatever the host's byte order. Both answer 1 when
// the four bytes moved, else 0 (value is then unchanged).
int WriteLE32(XStream* s, int32_t value);
int ReadLE32(XStream* s, int32_t& value);

} // namespace Windows
