/*
 * Keeps a picture as one packed buffer of four bytes per pixel and has libpng's simplified API
 * turn it into PNG bytes in memory. Set and Get find a pixel by the same offset, and Encode reads
 * the buffer as it stands.
 */
#include "tools/mapgen/PngImage.h"

#include <png.h>

namespace MapGen {

namespace {
const int CHANNELS = 4;
}

PngImage::PngImage(int width, int height, Rgb fill)
    : m_width(width), m_height(height), m_pixels((size_t)width * height * CHANNELS)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, fill);
}

void PngImage::Set(int x, int y, Rgb colour)
{
    Set(x, y, colour, 255);
}

void PngImage::Set(int x, int y, Rgb colour, unsigned char alpha)
{
    if (x < 0 || x >= m_width || y < 0 || y >= m_height)
        return;
    // Widening to size_t first keeps the product from overflowing int. In a picture 10 wide, pixel
    // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    unsigned char* p = &m_pixels[((size_t)y * m_width + x) * CHANNELS];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = alpha;
}

Rgb PngImage::Get(int x, int y) const
{
    if (x < 0 || x >= m_width || y < 0 || y >= m_height)
        return Rgb{0, 0, 0};
    const unsigned char* p = &m_pixels[((size_t)y * m_width + x) * CHANNELS];
    return Rgb{p[0], p[1], p[2]};
}

bool PngImage::Encode(std::vector<unsigned char>& out, std::string& error) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)m_width;
    image.height = (png_uint_32)m_height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // The measured size also tells the second call how much room out has.
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // By now size holds the bytes really written, so any slack is cut off.
    out.resize(size);
    return true;
}

} // namespace MapGen
