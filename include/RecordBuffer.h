#pragma once
// Fixed-size stored records: fields are put into or taken out of a byte
// buffer of the record's size one by one, integers 32-bit little-endian,
// and the whole record moves through the stream in one transfer.

#include <cstdint>

#include "include/XByteReader.h"

namespace Windows {

template <int N>
class RecordWriter {
public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void Int(int32_t value) { out.I32(value); }
    void Byte(unsigned char value) { out.U8(value); }
    void Bytes(const void* data, int len) { out.Bytes(data, static_cast<size_t>(len)); }
    // Whether exactly the record's size was written.
    bool complete() const { return out.ok() && out.Remaining() == 0; }

    unsigned char bytes[N] = {};

private:
    XByteWriter out{bytes, N};
};

template <int N>
class RecordReader {
public:
    RecordReader() = default;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Past the record's end reads give zeros.
    int32_t Int()
    {
        int32_t v = 0;
        in.I32(v);
        return v;
    }
    unsigned char Byte()
    {
        uint8_t v = 0;
        in.U8(v);
        return v;
    }
    void Bytes(void* data, int len) { in.Bytes(data, static_cast<size_t>(len)); }
    bool complete() const { return in.ok() && in.Remaining() == 0; }

    unsigned char bytes[N] = {};

private:
    XByteReader in{bytes, N};
};

} // namespace Windows
