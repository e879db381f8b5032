/*
 * Turns a pixel function into the bytes of a picture: DDS with its chain of mip levels, TGA or
 * BMP, built in memory and written out separately by writeFile. The encoders start with a
 * fixed-size header, then ask the function for each colour in file order and append the result.
 * Multi-byte numbers go low byte first, so a 0xAARRGGBB colour lands as blue, green, red, alpha.
 * DXT1 data takes a further step: 16 pixels at a time are reduced to two 565 end points and
 * sixteen 2-bit indices.
 */
#include "tools/texgen/TexGen.h"

#include <cstdio>
#include <cstring>

namespace texgen {

namespace {

void put16(Bytes& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Overwrites four bytes in place instead of appending, so b must already reach at + 4.
void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

// The 128 bytes are the 4-byte magic plus a 124-byte header, so offsets here count from the start
// of the file. Fields not set stay zero. The mip flags at 8 and 108 appear only when there is more
// than one level.
Bytes ddsHeader(int w, int h, int levels, bool dxt1)
{
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    set32(b, 4, 124);
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0);
    set32(b, 8, flags);
    set32(b, 12, static_cast<uint32_t>(h));
    set32(b, 16, static_cast<uint32_t>(w));
    set32(b, 28, static_cast<uint32_t>(levels));
    set32(b, 76, 32);
    if (dxt1) {
        set32(b, 80, 0x4);
        std::memcpy(b.data() + 84, "DXT1", 4);
    } else {
        // Uncompressed pixels with alpha, 32 bits each. The masks match the byte order put32
        // produces in ddsRGB; change both together.
        set32(b, 80, 0x40 | 0x1);
        set32(b, 88, 32);
        set32(b, 92, 0x00FF0000);
        set32(b, 96, 0x0000FF00);
        set32(b, 100, 0x000000FF);
        set32(b, 104, 0xFF000000);
    }
    set32(b, 108, 0x1000 | (levels > 1 ? 0x8 | 0x400000 : 0));
    return b;
}

int channelSum(uint32_t c)
{
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
}

// The 8-bit colour a 565 value decodes to (channels shifted, not replicated).
uint32_t from565(uint16_t v)
{
    return 0xFF000000u | (((v >> 11) & 31u) * 8 << 16) | (((v >> 5) & 63u) * 4 << 8) | ((v & 31u) * 8);
}

// Squared distance over red, green and blue; alpha is ignored. The largest result, 3 * 255 * 255 =
// 195075, fits an int.
int distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s < 24; s += 8) {
        int x = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
        d += x * x;
    }
    return d;
}

} // namespace

// Keeps the top 5, 6 and 5 bits of the channels and drops the alpha. For 0xFFE03020 they are 28,
// 12 and 4, which pack to 0xE184.
uint16_t to565(uint32_t argb)
{
    return static_cast<uint16_t>((((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) | ((argb >> 3) & 31));
}

void encodeDXT1Block(const uint32_t pixels[16], uint8_t out[8])
{
    uint32_t bright = pixels[0], dark = pixels[0];
    for (int i = 1; i < 16; ++i) {
        if (channelSum(pixels[i]) > channelSum(bright))
            bright = pixels[i];
        if (channelSum(pixels[i]) < channelSum(dark))
            dark = pixels[i];
    }
    uint16_t c0 = to565(bright), c1 = to565(dark);
    // The order of the end points selects the block's mode: c0 > c1 gives four opaque colours. The
    // brighter sum need not have the larger 565 value: cyan (0x07FF) outshines red (0xF800) but is
    // numerically smaller, so the two are swapped.
    if (c0 < c1)
        std::swap(c0, c1);
    uint32_t palette[4] = {from565(c0), from565(c1), 0, 0};
    int count = 2;
    // Equal end points mean the other mode, where index 3 is transparent. The palette then stays
    // at two identical entries, and since a tie keeps the lower index, every pixel gets 0.
    if (c0 > c1) {
        for (int k = 0; k < 2; ++k) {
            uint32_t a = k ? palette[1] : palette[0], b = k ? palette[0] : palette[1], c = 0xFF000000u;
            // Each in-between colour is two thirds of the nearer end point and one third of the
            // other, rounded down: 248 and 0 give 165 and 82.
            for (int s = 0; s < 24; s += 8)
                c |= ((2 * ((a >> s) & 0xFF) + ((b >> s) & 0xFF)) / 3) << s;
            palette[2 + k] = c;
        }
        count = 4;
    }
    out[0] = c0 & 0xFF;
    out[1] = c0 >> 8;
    out[2] = c1 & 0xFF;
    out[3] = c1 >> 8;
    for (int y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 4; ++x) {
            int best = 0;
            for (int k = 1; k < count; ++k)
                if (distance(pixels[y * 4 + x], palette[k]) < distance(pixels[y * 4 + x], palette[best]))
                    best = k;
            // Two bits per pixel with the leftmost in the lowest bits, so indices 0, 1, 2, 3 make
            // the byte 0xE4.
            row |= static_cast<uint8_t>(best << (2 * x));
        }
        out[4 + y] = row;
    }
}

Bytes ddsRGB(int w, int h, int levels, const PixelFn& pixel)
{
    Bytes b = ddsHeader(w, h, levels, false);
    for (int level = 0; level < levels; ++level) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put32(b, pixel(level, x, y, w, h));
        // Each side halves but stops at 1, so a non-square 8 x 2 picture goes on as 4 x 1, then 2
        // x 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return b;
}

Bytes ddsDXT1(int w, int h, int levels, const PixelFn& pixel)
{
    Bytes b = ddsHeader(w, h, levels, true);
    for (int level = 0; level < levels; ++level) {
        // Block counts round up, so levels of 2 x 2 and 1 x 1 still take a whole 8-byte block. A
        // 64 x 64 picture with 7 levels has 256 + 64 + 16 + 4 + 1 + 1 + 1 = 343 blocks.
        for (int by = 0; by < (h + 3) / 4; ++by)
            for (int bx = 0; bx < (w + 3) / 4; ++bx) {
                uint32_t block[16];
                for (int i = 0; i < 16; ++i) {
                    int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // Positions beyond a small level's edge repeat its last column or row, so
                    // pixel is never asked for a point outside the level.
                    block[i] = pixel(level, x < w ? x : w - 1, y < h ? y : h - 1, w, h);
                }
                uint8_t out[8];
                encodeDXT1Block(block, out);
                b.insert(b.end(), out, out + 8);
            }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return b;
}

Bytes tga(int w, int h, int bitsPerPixel, bool rle, const PixelFn& pixel)
{
    Bytes b(18, 0);
    b[2] = rle ? 10 : 2;
    b[12] = w & 0xFF;
    b[13] = w >> 8;
    b[14] = h & 0xFF;
    b[15] = h >> 8;
    b[16] = static_cast<uint8_t>(bitsPerPixel);
    // The low bits give the number of alpha bits. The origin bit stays clear, meaning bottom-left,
    // which is why the rows below run from h - 1 up to 0.
    b[17] = bitsPerPixel == 32 ? 8 : 0;
    auto putPixel = [&](uint32_t c) {
        b.push_back(c & 0xFF);
        b.push_back((c >> 8) & 0xFF);
        b.push_back((c >> 16) & 0xFF);
        if (bitsPerPixel == 32)
            b.push_back(c >> 24);
    };
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w;) {
            uint32_t c = pixel(0, x, y, w, h);
            if (!rle) {
                putPixel(c);
                ++x;
                continue;
            }
            // Every packet is a run, even for a single pixel, which costs one extra byte. Runs
            // stop at the row's end and at 128 pixels, the most that seven bits holding run - 1
            // can express (0xFF). Colours are compared with their alpha, even for 24-bit output.
            int run = 1;
            while (x + run < w && run < 128 && pixel(0, x + run, y, w, h) == c)
                ++run;
            b.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            putPixel(c);
            x += run;
        }
    }
    return b;
}

Bytes bmp(int w, int h, int bitsPerPixel, const PixelFn& pixel)
{
    bool alpha = bitsPerPixel == 32;
    uint32_t headerSize = alpha ? 108 : 40;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored
    // as 16.
    uint32_t stride = (static_cast<uint32_t>(w) * bitsPerPixel + 31) / 32 * 4;
    uint32_t offBits = 14 + headerSize;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offBits + stride * h);
    put32(b, 0);
    put32(b, offBits);
    put32(b, headerSize);
    put32(b, static_cast<uint32_t>(w));
    put32(b, static_cast<uint32_t>(h));
    put16(b, 1);
    put16(b, static_cast<uint32_t>(bitsPerPixel));
    // 3 announces channel masks, which follow the common 40 bytes of the header; 0 is plain
    // uncompressed data.
    put32(b, alpha ? 3 : 0);
    put32(b, stride * h);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    if (alpha) {
        put32(b, 0x00FF0000);
        put32(b, 0x0000FF00);
        put32(b, 0x000000FF);
        put32(b, 0xFF000000);
        // Zero-fills the rest of the 108-byte header, so the pixels start exactly at offBits.
        b.resize(offBits, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(0, x, y, w, h);
            b.push_back(c & 0xFF);
            b.push_back((c >> 8) & 0xFF);
            b.push_back((c >> 16) & 0xFF);
            if (alpha)
                b.push_back(c >> 24);
        }
        b.resize(start + stride, 0);
    }
    return b;
}

bool writeFile(const char* tool, const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data and can itself fail, for instance on a full disk. fclose
    // stands left of && so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "%s: error writing %s\n", tool, path.c_str());
    return ok;
}

} // namespace texgen
