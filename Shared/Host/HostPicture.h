#pragma once
// Picture decoding from memory: PNG through libpng, JPEG through libjpeg,
// into 8-bit RGBA pixels. The host layer's stand-in for the platform's
// picture importers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvel::Host {

class HostPicture {
public:
    // Pictures beyond what a texture can be (wider or higher than MAX_SIDE,
    // or of more than MAX_PIXELS) are refused before their pixels are
    // allocated.
    static const unsigned MAX_SIDE = 4096;
    static const unsigned MAX_PIXELS = 2048 * 2048;

    // Decodes the picture; false, with an error on the system log and the
    // picture left empty, for data that is not a readable PNG or JPEG.
    bool decode(const void* data, size_t size);

    // Whether the data starts like a picture decode() reads.
    static bool isPng(const void* data, size_t size);
    static bool isJpeg(const void* data, size_t size);

    unsigned width() const { return m_width; }
    unsigned height() const { return m_height; }
    // width × height pixels of red, green, blue, alpha; rows from the top.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }

    void clear();

private:
    bool decodePng(const void* data, size_t size);
    bool decodeJpeg(const void* data, size_t size);
    static bool sizeAllowed(unsigned width, unsigned height);

    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace Quorvel::Host
