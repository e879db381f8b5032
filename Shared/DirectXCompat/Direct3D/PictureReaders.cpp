/*
 * Turns BMP, PNG, JPEG and TGA bytes into 32-bit texels with alpha in the top byte, then red,
 * green and blue. The read method picks a decoder from the leading bytes and tries TGA last,
 * because that format has no signature at its start and is recognised only by plausible header
 * fields. The TGA and BMP readers compare each block with the length before reading it and put the
 * top row first. On failure the answer is false with a reason in the error string, and the picture
 * is written only after the checks have passed.
 */
#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"

#include "Shared/Host/HostPicture.h"
#include "include/XByteReader.h"

namespace Quorvel {

namespace {

using Windows::LoadLE16;
using Windows::LoadLE32;

uint32_t argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Each channel must already be within 0 to 255, or its high bits would spill into the
    // neighbour. Opaque red gives 0xFFFF0000.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// 5-bit channels scaled to 8 bits; the top bit is alpha when `useAlpha`.
uint32_t from1555(uint32_t v, bool useAlpha)
{
    uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    uint32_t a = useAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
    // Multiplying before dividing maps 31 to exactly 255, and 16 to 131. The word 0xFC00 with
    // alpha in use becomes 0xFFFF0000.
    return argb(r * 255 / 31, g * 255 / 31, b * 255 / 31, a);
}

bool sizeOk(long w, long h)
{
    // Bounding both sides also bounds the texel count that the readers allocate.
    return w > 0 && h > 0 && w <= PictureReaders::MAX_SIDE && h <= PictureReaders::MAX_SIDE;
}

// A TGA colour of `bytes` bytes (2, 3 or 4), or a grey byte.
uint32_t tgaColor(const uint8_t* p, int bytes, bool grey, bool alphaBits)
{
    if (grey)
        return argb(p[0], p[0], p[0], 255);
    if (bytes == 2)
        return from1555(LoadLE16(p), alphaBits);
    // Colours are stored blue first, so the bytes 10, 20, 30 mean red 30, green 20, blue 10.
    if (bytes == 3)
        return argb(p[2], p[1], p[0], 255);
    return argb(p[2], p[1], p[0], p[3]);
}

} // namespace

bool PictureReaders::looksLikeTGA(const uint8_t* data, size_t length)
{
    if (!data || length <= 20)
        return false;
    switch (data[2]) {
    // Types 32 and 33 pass here but readTGA refuses them, so the caller gets an error naming the
    // type instead of an unknown format.
    case 1: case 2: case 3: case 9: case 10: case 11: case 32: case 33:
        break;
    default:
        return false;
    }
    // Read as signed, so a stored side of 0x8000 or more turns negative and is refused.
    int16_t w = static_cast<int16_t>(LoadLE16(data + 12)), h = static_cast<int16_t>(LoadLE16(data + 14));
    return w > 0 && h > 0;
}

bool PictureReaders::looksLikeBMP(const uint8_t* data, size_t length)
{
    return data && length >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool PictureReaders::readTGA(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error)
{
    if (length < 18)
        return error = "TGA header cut short", false;
    int type = data[2], bpp = data[16], desc = data[17];
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    bool rle = type >= 9 && type <= 11, mapped = type == 1 || type == 9, grey = type == 3 || type == 11;
    int w = static_cast<int16_t>(LoadLE16(data + 12)), h = static_cast<int16_t>(LoadLE16(data + 14));
    if (!(type == 1 || type == 2 || type == 3 || rle))
        return error = "TGA image type " + std::to_string(type) + " not supported", false;
    if (!sizeOk(w, h))
        return error = "TGA size out of range", false;
    if ((mapped && bpp != 8) || (grey && bpp != 8) || (!mapped && !grey && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32))
        return error = "TGA pixel depth " + std::to_string(bpp) + " not supported", false;
    // The first byte gives the length of an identification field between the 18-byte header and
    // the colour map.
    size_t pos = 18 + data[0];
    std::vector<uint32_t> palette;
    // A true-colour image may carry a map too; it is read all the same so that the position moves
    // past it.
    if (data[1]) {
        // Entry bits are rounded up to whole bytes: 15 bits take 2 bytes.
        size_t first = LoadLE16(data + 3), count = LoadLE16(data + 5), entry = (data[7] + 7) / 8;
        if (entry < 2 || entry > 4)
            return error = "TGA colour map entry size not supported", false;
        if (pos + count * entry > length)
            return error = "TGA colour map cut short", false;
        // Pixels index the map by absolute number, so entries before the first stored one are
        // filled with opaque black. With first 16 and count 240 the palette has 256 entries, 0 to
        // 15 black.
        palette.assign(first + count, 0xFF000000u);
        for (size_t i = 0; i < count; ++i)
            palette[first + i] = tgaColor(data + pos + i * entry, static_cast<int>(entry), false, true);
        pos += count * entry;
    } else if (mapped) {
        return error = "TGA colour-mapped image without a map", false;
    }
    int bytes = (bpp + 7) / 8;
    // The low four descriptor bits count the alpha bits. When they are 0, the top bit of a 16-bit
    // pixel is ignored and the pixel is opaque.
    bool alphaBits = (desc & 15) != 0;
    auto pixel = [&](const uint8_t* p) -> uint32_t {
        if (mapped)
            return p[0] < palette.size() ? palette[p[0]] : 0xFF000000u;
        return tgaColor(p, bytes, grey, alphaBits || bpp == 32);
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    size_t n = 0, total = pixels.size();
    while (n < total) {
        if (!rle) {
            if (pos + bytes > length)
                return error = "TGA pixel data cut short", false;
            pixels[n++] = pixel(data + pos);
            pos += bytes;
            continue;
        }
        if (pos >= length)
            return error = "TGA pixel data cut short", false;
        // The low 7 bits hold the run less one, the top bit says whether one colour repeats: 0x83
        // is one colour for 4 pixels, 0x03 is 4 separate pixels.
        int header = data[pos++], run = (header & 127) + 1;
        // Runs may cross row ends, as the pixels fill one flat array; only the end of the image
        // stops them.
        if (n + run > total)
            return error = "TGA run past the image", false;
        if (header & 128) {
            if (pos + bytes > length)
                return error = "TGA pixel data cut short", false;
            uint32_t c = pixel(data + pos);
            pos += bytes;
            for (int i = 0; i < run; ++i)
                pixels[n++] = c;
        } else {
            // The whole run is checked at once, so the loop below needs no test of its own.
            if (pos + static_cast<size_t>(run) * bytes > length)
                return error = "TGA pixel data cut short", false;
            for (int i = 0; i < run; ++i, pos += bytes)
                pixels[n++] = pixel(data + pos);
        }
    }
    bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
    out.width = w;
    out.height = h;
    out.texels.assign(pixels.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom first unless the descriptor says otherwise: in a bottom-up
            // image 4 high, output row 0 takes stored row 3.
            int sx = rightToLeft ? w - 1 - x : x, sy = topDown ? y : h - 1 - y;
            out.texels[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(sy) * w + sx];
        }
    return true;
}

uint32_t PictureReaders::maskedChannel(uint32_t v, uint32_t mask)
{
    // This also protects the loop below, which would never find a set bit in a zero mask.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // 64 bits keep the product from overflowing under a wide mask. For mask 0x7E0 the shift is 5
    // and the maximum 63, so a channel of 32 becomes 129.
    uint64_t max = mask >> shift, c = (v & mask) >> shift;
    return static_cast<uint32_t>(c * 255 / max);
}

bool PictureReaders::readBMP(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error)
{
    // 54 bytes are the 14-byte file header plus the smallest info header accepted, 40 bytes.
    if (length < 54 || !looksLikeBMP(data, length))
        return error = "BMP header cut short", false;
    uint32_t offBits = LoadLE32(data + 10), headerSize = LoadLE32(data + 14);
    if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > length)
        return error = "BMP header size " + std::to_string(headerSize) + " not supported", false;
    long w = static_cast<int32_t>(LoadLE32(data + 18)), h = static_cast<int32_t>(LoadLE32(data + 22));
    int bpp = LoadLE16(data + 28);
    uint32_t compression = LoadLE32(data + 30), colorsUsed = LoadLE32(data + 46);
    // A negative height marks rows stored top first. The sign is removed before sizeOk, which
    // refuses negative sides.
    bool topDown = h < 0;
    h = topDown ? -h : h;
    if (!sizeOk(w, h))
        return error = "BMP size out of range", false;
    if (compression != 0 && compression != 3)
        return error = "BMP compression " + std::to_string(compression) + " not supported", false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return error = "BMP pixel depth " + std::to_string(bpp) + " not supported", false;
    // The defaults for 16-bit pixels are 5 bits a channel; only compression 3 replaces the colour
    // masks.
    uint32_t rMask = 0x7C00, gMask = 0x3E0, bMask = 0x1F, aMask = 0;
    if (bpp == 32)
        rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
    if (compression == 3) {
        if (14 + 40 + 12 > length)
            return error = "BMP channel masks cut short", false;
        // The masks lie at the same offsets whether they follow a 40-byte header or are part of a
        // longer one.
        rMask = LoadLE32(data + 54), gMask = LoadLE32(data + 58), bMask = LoadLE32(data + 62);
        // A header of 56 bytes reaches to offset 70, which the size check above has already
        // covered.
        if (headerSize >= 56)
            aMask = LoadLE32(data + 66);
    } else if (headerSize >= 56 && bpp == 32) {
        aMask = LoadLE32(data + 66);
    }
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // Zero colours used means the full table, for example 16 entries at 4 bits a pixel.
        size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        size_t at = 14 + headerSize;
        if (count > 256 || at + count * 4 > length)
            return error = "BMP palette cut short", false;
        // Entries are blue, green, red and a fourth byte that is ignored; palette colours are
        // opaque.
        for (size_t i = 0; i < count; ++i)
            palette.push_back(argb(data[at + i * 4 + 2], data[at + i * 4 + 1], data[at + i * 4], 255));
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits use 9 bytes but take 12.
    size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
    // The offset is tested first so that the unsigned subtraction can't wrap.
    if (offBits > length || stride * h > length - offBits)
        return error = "BMP pixel data cut short", false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.texels.assign(static_cast<size_t>(w) * h, 0);
    for (long y = 0; y < h; ++y) {
        const uint8_t* row = data + offBits + stride * (topDown ? y : h - 1 - y);
        for (long x = 0; x < w; ++x) {
            uint32_t c;
            if (bpp <= 8) {
                unsigned bit = static_cast<unsigned>(x * bpp);
                // The leftmost pixel sits in the highest bits. At 4 bits a pixel, x = 1 starts at
                // bit 4, so the shift is 0 and the low half of byte 0 is taken.
                unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // The file may declare fewer colours than the depth allows; an index beyond them
                // becomes opaque black.
                c = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bpp == 24) {
                c = argb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255);
            } else {
                uint32_t v = bpp == 16 ? LoadLE16(row + x * 2) : LoadLE32(row + x * 4);
                // A missing alpha mask has to be caught here, because maskedChannel answers 0 for
                // it and the picture would turn fully transparent.
                c = argb(maskedChannel(v, rMask), maskedChannel(v, gMask), maskedChannel(v, bMask),
                         aMask ? maskedChannel(v, aMask) : 255);
            }
            out.texels[static_cast<size_t>(y) * w + x] = c;
        }
    }
    return true;
}

bool PictureReaders::read(const uint8_t* data, size_t length, DecodedPicture& out, std::string& error)
{
    if (looksLikeBMP(data, length))
        return readBMP(data, length, out, error);
    if (Host::HostPicture::isPng(data, length) || Host::HostPicture::isJpeg(data, length)) {
        Host::HostPicture picture;
        if (!picture.decode(data, length))
            return error = "PNG or JPEG picture could not be decoded", false;
        out.width = static_cast<int>(picture.width());
        out.height = static_cast<int>(picture.height());
        const std::vector<uint8_t>& p = picture.pixels();
        // Four bytes make one texel, taken in the order red, green, blue, alpha.
        out.texels.resize(p.size() / 4);
        for (size_t i = 0; i < out.texels.size(); ++i)
            out.texels[i] = argb(p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3]);
        return true;
    }
    if (looksLikeTGA(data, length))
        return readTGA(data, length, out, error);
    error = "unknown picture format";
    return false;
}

} // namespace Quorvel
