#pragma once
// The one place where stored integers and floats are taken out of bytes and
// put into them. Files and messages keep their integers 32-bit little-endian
// (the second computer player's saved state alone keeps its own most
// significant byte first); everything that parses outside data reads it
// through XByteReader, which knows how much is left and never reads past it.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Windows {

// Reads fields from a byte block. A read that does not fit fails, sets
// its out value to zero (a block to zeros) and leaves the reader failed:
// every later read fails too, so a parser may read a whole record and
// test ok() once.
class XByteReader {
public:
    XByteReader() = default;
    XByteReader(const void* data, size_t size)
        : m_at(static_cast<const unsigned char*>(data)), m_left(data ? size : 0)
    {
    }

    // No read has failed so far.
    bool ok() const { return m_ok; }
    // Bytes still to read; 0 once failed.
    size_t Remaining() const { return m_ok ? m_left : 0; }
    // The unread bytes.
    const unsigned char* Cursor() const { return m_at; }

    bool U8(uint8_t& value) { return Field(value, 1, false); }
    bool U16(uint16_t& value) { return Field(value, 2, false); }
    bool U32(uint32_t& value) { return Field(value, 4, false); }
    bool I32(int32_t& value)
    {
        uint32_t u = 0;
        const bool done = U32(u);
        value = static_cast<int32_t>(u);
        return done;
    }
    // Most significant byte first.
    bool I32BE(int32_t& value)
    {
        uint32_t u = 0;
        const bool done = Field(u, 4, true);
        value = static_cast<int32_t>(u);
        return done;
    }
    // An IEEE single, its bits stored as a little-endian 32-bit word.
    bool Float(float& value)
    {
        uint32_t bits = 0;
        const bool done = U32(bits);
        value = std::bit_cast<float>(bits);
        return done;
    }

    // Whether the next n bytes equal these; nothing is read.
    bool NextIs(const void* bytes, size_t n) const;
    // n bytes into out.
    bool Bytes(void* out, size_t n);
    bool Skip(size_t n) { return Take(n) != nullptr; }
    // The next n bytes in place, and past them; null when fewer are left.
    const unsigned char* Take(size_t n);

    // Whether count elements of elementSize bytes are left to read, without
    // overflow whatever the count. Asking does not fail the reader.
    bool Fits(uint64_t count, uint64_t elementSize) const;

private:
    void Fail()
    {
        m_ok = false;
        m_left = 0;
    }

    template <typename T>
    bool Field(T& value, int width, bool bigEndian)
    {
        const unsigned char* b = Take(static_cast<size_t>(width));
        uint32_t v = 0;
        if (b)
            for (int i = 0; i < width; ++i)
                v |= static_cast<uint32_t>(b[bigEndian ? width - 1 - i : i]) << (8 * i);
        value = static_cast<T>(v);
        return b != nullptr;
    }

    const unsigned char* m_at = nullptr;
    size_t m_left = 0;
    bool m_ok = true;
};

// Puts fields into a byte block of fixed size, the same encoding the
// reader takes apart. A field that does not fit is dropped and the writer
// fails; ok() says whether everything fitted.
class XByteWriter {
public:
    XByteWriter(void* data, size_t size)
        : m_at(static_cast<unsigned char*>(data)), m_left(data ? size : 0)
    {
    }

    bool ok() const { return m_ok; }
    size_t Remaining() const { return m_ok ? m_left : 0; }

    bool U8(uint8_t value) { return Put(value, 1, false); }
    bool U16(uint16_t value) { return Put(value, 2, false); }
    bool U32(uint32_t value) { return Put(value, 4, false); }
    bool I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    bool I32BE(int32_t value) { return Put(static_cast<uint32_t>(value), 4, true); }
    bool Float(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    bool Bytes(const void* data, size_t n);

private:
    bool Put(uint32_t value, int width, bool bigEndian);

    unsigned char* m_at;
    size_t m_left;
    bool m_ok = true;
};

// One field of the given width in a block the caller has sized: the
// element walks of buffers and pictures, where the count was checked
// for the whole block beforehand.
inline uint32_t LoadLE32(const unsigned char* p)
{
    uint32_t v = 0;
    XByteReader(p, 4).U32(v);
    return v;
}
inline uint16_t LoadLE16(const unsigned char* p)
{
    uint16_t v = 0;
    XByteReader(p, 2).U16(v);
    return v;
}
inline float LoadLEFloat(const unsigned char* p)
{
    float v = 0;
    XByteReader(p, 4).Float(v);
    return v;
}
inline void StoreLE32(unsigned char* p, uint32_t value)
{
    XByteWriter(p, 4).U32(value);
}
inline void StoreLE16(unsigned char* p, uint16_t value)
{
    XByteWriter(p, 2).U16(value);
}

} // namespace Windows
