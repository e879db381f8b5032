#pragma once
// Readers of TGA and BMP pictures into 32-bit texels (blue in bits 0-7,
// green 8-15, red 16-23, alpha 24-31), rows from the top. Every size and
// offset is checked against the data; bad input gives an error text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
};

class PictureReaders {
public:
    static constexpr int MAX_SIDE = 8192;

    // TGA data has no magic: longer than 20 bytes, a known image type at
    // byte 2 and positive width and height.
    static bool looksLikeTGA(const uint8_t* data, size_t length);
    static bool looksLikeBMP(const uint8_t* data, size_t length);

    // False with `error` set when the data can't be read.
    static bool readTGA(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error);
    static bool readBMP(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error);
    // The value of the bits under `mask`, scaled to 0..255 (0 for no mask).
    static uint32_t maskedChannel(uint32_t value, uint32_t mask);
    // Any picture: TGA, BMP, or PNG and JPEG through the host's decoder.
    static bool read(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error);
};

} // namespace Quorvel
