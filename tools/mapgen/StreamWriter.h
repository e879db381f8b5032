#pragma once
// Little-endian fields onto a stream, one at a time. The first failed write
// is remembered and every later one skipped, so a caller tests once at the end.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Windows {
class XStream;
}

namespace MapGen {

class StreamWriter {
public:
    explicit StreamWriter(Windows::XStream* stream) : m_stream(stream) {}

    void Int(int32_t value);
    void UInt16(uint16_t value);
    void Float(float value);
    void Bytes(const void* data, size_t len);
    // A 32-bit length, then the bytes.
    void SizedBlock(const std::vector<unsigned char>& bytes);

    bool Ok() const { return m_ok; }

private:
    Windows::XStream* m_stream;
    bool m_ok = true;
};

} // namespace MapGen
