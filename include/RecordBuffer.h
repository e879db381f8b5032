#pragma once
// Fixed-size stored records: fields are put into or taken out of a byte
// buffer of the record's size one by one, integers 32-bit little-endian,
// and the whole record moves through the stream in one transfer.

#include <cstdint>
#include <cstring>

namespace Windows {

template <int N>
class RecordWriter {
public:
    void Int(int32_t value)
    {
        const uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void Byte(unsigned char value)
    {
        if (at < N)
            bytes[at] = value;
        ++at;
    }
    void Bytes(const void* data, int len)
    {
        for (int i = 0; i < len; ++i)
            Byte(static_cast<const unsigned char*>(data)[i]);
    }
    // Whether exactly the record's size was written.
    bool complete() const { return at == N; }

    unsigned char bytes[N] = {};
    int at = 0;
};

template <int N>
class RecordReader {
public:
    int32_t Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    // Past the record's end reads give zeros.
    unsigned char Byte() { return at < N ? bytes[at++] : (++at, 0); }
    void Bytes(void* data, int len)
    {
        for (int i = 0; i < len; ++i)
            static_cast<unsigned char*>(data)[i] = Byte();
    }
    bool complete() const { return at == N; }

    unsigned char bytes[N] = {};
    int at = 0;
};

} // namespace Windows
