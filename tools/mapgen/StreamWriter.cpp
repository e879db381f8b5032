/*
 * Splits each number into bytes by shifts, so the output is little-endian whatever the host, and
 * sends it through Bytes, the one place that touches the stream.
 */
#include "tools/mapgen/StreamWriter.h"

#include <climits>
#include <cstring>

#include "include/stream.h"

namespace MapGen {

void StreamWriter::Int(int32_t value)
{
    const uint32_t v = (uint32_t)value;
    const unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8),
                                (unsigned char)(v >> 16), (unsigned char)(v >> 24)};
    Bytes(b, sizeof(b));
}

void StreamWriter::UInt16(uint16_t value)
{
    const unsigned char b[2] = {(unsigned char)value, (unsigned char)(value >> 8)};
    Bytes(b, sizeof(b));
}

void StreamWriter::Float(float value)
{
    // The bit pattern is copied, not converted: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Int((int32_t)bits);
}

void StreamWriter::Bytes(const void* data, size_t len)
{
    if (!m_ok || len == 0)
        return;
    if (!m_stream || len > (size_t)INT_MAX || !m_stream->Write(data, (int)len))
        m_ok = false;
}

void StreamWriter::SizedBlock(const std::vector<unsigned char>& bytes)
{
    // Tested before the length goes out, so an oversized block writes nothing at all.
    if (bytes.size() > (size_t)INT32_MAX) {
        m_ok = false;
        return;
    }
    Int((int32_t)bytes.size());
    Bytes(bytes.data(), bytes.size());
}

} // namespace MapGen
