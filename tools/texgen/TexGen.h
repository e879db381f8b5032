#pragma once
// Writers of small sample textures: DDS files (DXT1 and 32-bit RGB with
// their mip levels), TGA and BMP pictures. Pixels are given as 0xAARRGGBB,
// rows from the top.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace texgen {

typedef std::vector<uint8_t> Bytes;
// The colour of pixel (x, y) of a level `level` of size w x h.
typedef std::function<uint32_t(int level, int x, int y, int w, int h)> PixelFn;

// A DDS file of w x h (powers of two) with `levels` levels of 32-bit pixels
// stored blue, green, red, alpha, with the matching channel masks.
Bytes ddsRGB(int w, int h, int levels, const PixelFn& pixel);
// A DXT1 DDS file: each 4 x 4 block is encoded from the pixels with the
// block's brightest and darkest colours as its end points.
Bytes ddsDXT1(int w, int h, int levels, const PixelFn& pixel);
// One DXT1 block from 16 pixels.
void encodeDXT1Block(const uint32_t pixels[16], uint8_t out[8]);
// 24- or 32-bit TGA; run-length encoded when `rle`; stored bottom-up.
Bytes tga(int w, int h, int bitsPerPixel, bool rle, const PixelFn& pixel);
// 24- or 32-bit BMP stored bottom-up (32-bit with a bit-field alpha mask).
Bytes bmp(int w, int h, int bitsPerPixel, const PixelFn& pixel);

// Writes the bytes to a new file; false, with a message naming the tool,
// when that fails.
bool writeFile(const char* tool, const std::string& path, const Bytes& bytes);

// 565 colour of 0xAARRGGBB.
uint16_t to565(uint32_t argb);

} // namespace texgen
