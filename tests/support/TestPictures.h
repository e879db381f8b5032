/*
 * Builds image data in memory: a position-dependent RGBA pattern, the same pattern as a PNG, and a
 * single-colour JPEG. testPixel is the one source of the pattern, so a test can compute the value
 * it expects at a pixel. PNG keeps those values exactly, while JPEG is lossy and its decoded
 * colours need a tolerance.
 */
#pragma once
// Small pictures encoded in memory for the picture, texture and map tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace korvane_test {

// The colour of pixel (x, y) in the test pictures: red, green, blue, alpha.
inline void testPixel(unsigned x, unsigned y, uint8_t out[4])
{
    // The cast keeps the low 8 bits: x = 7 gives 259 - 256 = 3.
    out[0] = static_cast<uint8_t>(x * 37);
    out[1] = static_cast<uint8_t>(y * 53);
    out[2] = 200;
    out[3] = static_cast<uint8_t>(255 - x);
}

inline std::vector<uint8_t> testPixels(unsigned width, unsigned height)
{
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            testPixel(x, y, &px[(static_cast<size_t>(y) * width + x) * 4]);
    return px;
}

// A PNG of testPixels; empty when libpng refuses.
inline std::string pngBytes(unsigned width, unsigned height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> px = testPixels(width, height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call fills a buffer of
    // that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr))
        return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

// A JPEG of one flat colour.
inline std::string jpegBytes(unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler exits the process on a fatal error, such as a zero width.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (unsigned x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(mem), size);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest had this buffer allocated with malloc because mem was null, and
    // jpeg_destroy_compress leaves it to the caller; out already holds a copy.
    free(mem);
    return out;
}

} // namespace korvane_test
