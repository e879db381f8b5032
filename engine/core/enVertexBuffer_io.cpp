/*
 * Helpers for geometry buffers: finding the device, checking and reading a chunk, resizing the
 * memory copy and writing a chunk. A chunk is a 12-byte head of tag, count and type, followed by
 * the elements, all little-endian. Callers run readHead first, because copyFromLE does no check
 * against the source length.
 */
#include "engine/core/enVertexBuffer_io.h"

#include "engine/core/enDevice.h"
#include "engine/core/enEngine.h"
#include "include/stream.h"

namespace Windows {
namespace enBufferIO {

// Null while there is no engine or it has no device, so callers must test the result.
IDirect3DDevice8* device()
{
    enEngine* e = enEngine::theEngine;
    return e && e->pDevice ? e->pDevice->GetDevice() : nullptr;
}

int readHead(const unsigned char* at, unsigned long length, uint32_t tag, uint32_t typeCount,
             uint32_t (*stride)(uint32_t type), uint32_t* count, uint32_t* type)
{
    if (!at || length < 12 || readLE32(at) != tag)
        return EN_E_FAIL;
    *count = readLE32(at + 4);
    *type = readLE32(at + 8);
    if (*type >= typeCount)
        return EN_E_INVALIDARG;
    // The product is taken in 64 bits: 0x80000001 two-byte elements would wrap to 2 in 32 bits and
    // pass the length test. Bytes left after the body are allowed, so another chunk may follow.
    const uint64_t body = uint64_t(*count) * stride(*type);
    if (body > length - 12 || body > 0x7FFFFFFFu)
        return EN_E_FAIL;
    return EN_S_OK;
}

void copyFromLE(unsigned char* to, const unsigned char* from, uint32_t bytes, uint32_t width)
{
    for (uint32_t i = 0; i + width <= bytes; i += width) {
        if (width == 4) {
            const uint32_t v = readLE32(from + i);
            std::memcpy(to + i, &v, 4);
        } else {
            const uint16_t v = uint16_t(from[i] | from[i + 1] << 8);
            std::memcpy(to + i, &v, 2);
        }
    }
}

void resizeCopy(unsigned char*& data, uint32_t oldBytes, uint32_t bytes, int keep)
{
    // The new block is allocated before the old one is freed, so a throwing allocation leaves data
    // intact. Whatever is not copied stays zero.
    unsigned char* copy = new unsigned char[bytes ? bytes : 1]();
    if (keep == 1 && data)
        std::memcpy(copy, data, oldBytes < bytes ? oldBytes : bytes);
    delete[] data;
    data = copy;
}

int writeChunk(XStream* stream, uint32_t tag, uint32_t count, uint32_t type, const unsigned char* data,
               uint32_t bytes, uint32_t width)
{
    if (!stream)
        return EN_E_INVALIDARG;
    auto put32 = [stream](uint32_t v) {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        stream->Write(b, 4);
    };
    put32(tag);
    put32(count);
    put32(type);
    // Null data writes the head alone. Otherwise width bytes go out per element, low byte first:
    // the 16-bit value 0x1234 becomes 34 12.
    for (uint32_t i = 0; data && i + width <= bytes; i += width) {
        uint32_t v = 0;
        std::memcpy(&v, data + i, width);
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        stream->Write(b, int(width));
    }
    return EN_S_OK;
}

} // namespace enBufferIO
} // namespace Windows
