// Looks at a screenshot of the game window (an X window dump, as xwd writes
// it) for the end-to-end test: the facts a player would see, in the game's
// own 800 x 600 coordinates whatever the window's size.
//
//   korvane_screen_probe SHOT.xwd png OUT.png      the shot as a PNG
//   korvane_screen_probe SHOT.xwd lit              pixels not black, per thousand
//   korvane_screen_probe SHOT.xwd bright X0 Y0 X1 Y1
//       share of the rectangle's pixels that are bright (text)
//   korvane_screen_probe SHOT.xwd mean X0 Y0 X1 Y1 mean red, green, blue
//   korvane_screen_probe SHOT.xwd colours X0 Y0 X1 Y1
//       how many distinct colours (4 bits a channel) the rectangle holds
//
// Shares are printed as whole percents. A damaged dump fails with status 2.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/mapgen/PngImage.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows from the top
};

uint32_t bigEndian(const std::vector<uint8_t>& d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

// Reads a 24- or 32-bit TrueColor dump.
bool readShot(const char* path, Shot& shot, std::string& why)
{
    // Read whole in one call: the scripts run a probe several times a second.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> d;
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    // The largest dump read is 8192 x 8192 at 4 bytes a pixel; a folder
    // reports a size beyond any file.
    if (size > (std::streamoff(1) << 28) + 65536 * 12 + 4096) {
        why = "too large for a window dump";
        return false;
    }
    if (size > 0) {
        d.resize(size_t(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(d.data()), size))
            d.clear();
    }
    if (d.size() < 100) {
        why = "too short for a window dump";
        return false;
    }
    const uint32_t header = bigEndian(d, 0), width = bigEndian(d, 16), height = bigEndian(d, 20);
    const uint32_t bitsPerPixel = bigEndian(d, 44), bytesPerLine = bigEndian(d, 48);
    const uint32_t colourCount = bigEndian(d, 76);
    const uint32_t byteOrder = bigEndian(d, 28);
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || bitsPerPixel != 32 ||
        bytesPerLine < width * 4 || header < 100 || colourCount > 65536) {
        why = "not a 32-bit dump of a sensible size";
        return false;
    }
    const size_t pixels = size_t(header) + size_t(colourCount) * 12;
    if (d.size() < pixels + size_t(bytesPerLine) * height) {
        why = "the dump is cut short";
        return false;
    }
    shot.width = int(width);
    shot.height = int(height);
    shot.rgb.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &d[pixels + size_t(y) * bytesPerLine + size_t(x) * 4];
            uint8_t* out = &shot.rgb[(size_t(y) * width + x) * 3];
            // Least significant byte first: blue, green, red.
            out[0] = byteOrder == 0 ? p[2] : p[1];
            out[1] = byteOrder == 0 ? p[1] : p[2];
            out[2] = byteOrder == 0 ? p[0] : p[3];
        }
    return true;
}

struct Area {
    int x0, y0, x1, y1;
};

// The game's picture fills the window with its proportions kept; a
// rectangle in its 800 x 600 coordinates as window pixels.
Area toWindow(const Shot& s, int x0, int y0, int x1, int y1)
{
    double scale = double(s.width) / 800.0;
    if (600.0 * scale > s.height)
        scale = double(s.height) / 600.0;
    const double left = (s.width - 800.0 * scale) / 2, top = (s.height - 600.0 * scale) / 2;
    auto clampX = [&](double v) { return v < 0 ? 0 : v > s.width ? s.width : int(v); };
    auto clampY = [&](double v) { return v < 0 ? 0 : v > s.height ? s.height : int(v); };
    return {clampX(left + x0 * scale), clampY(top + y0 * scale), clampX(left + x1 * scale),
            clampY(top + y1 * scale)};
}

template <class F>
long each(const Shot& s, const Area& a, F f)
{
    long n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x, ++n)
            f(&s.rgb[(size_t(y) * s.width + x) * 3]);
    return n;
}

int usage()
{
    std::fprintf(stderr, "usage: korvane_screen_probe SHOT.xwd png OUT | lit | bright|mean|colours X0 Y0 X1 Y1\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    Shot shot;
    std::string why;
    if (!readShot(argv[1], shot, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 2;
    }
    const std::string what = argv[2];
    if (what == "png" && argc == 4) {
        MapGen::PngImage image(shot.width, shot.height, MapGen::Rgb{0, 0, 0});
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint8_t* p = &shot.rgb[(size_t(y) * shot.width + x) * 3];
                image.Set(x, y, MapGen::Rgb{p[0], p[1], p[2]});
            }
        std::vector<unsigned char> bytes;
        if (!image.Encode(bytes, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return out ? 0 : 2;
    }
    if (what == "lit") {
        long lit = 0;
        const long n = each(shot, {0, 0, shot.width, shot.height},
                            [&](const uint8_t* p) { lit += p[0] + p[1] + p[2] > 30; });
        std::printf("%ld\n", n ? lit * 1000 / n : 0);
        return 0;
    }
    if (argc != 7)
        return usage();
    const Area a = toWindow(shot, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (what == "bright") {
        long bright = 0;
        const long n = each(shot, a, [&](const uint8_t* p) { bright += p[0] + p[1] + p[2] > 3 * 170; });
        std::printf("%ld\n", n ? bright * 100 / n : 0);
    } else if (what == "mean") {
        long sum[3] = {0, 0, 0};
        const long n = each(shot, a, [&](const uint8_t* p) {
            for (int i = 0; i < 3; ++i)
                sum[i] += p[i];
        });
        std::printf("%ld %ld %ld\n", n ? sum[0] / n : 0, n ? sum[1] / n : 0, n ? sum[2] / n : 0);
    } else if (what == "colours") {
        std::set<int> seen;
        each(shot, a, [&](const uint8_t* p) { seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)); });
        std::printf("%zu\n", seen.size());
    } else {
        return usage();
    }
    return 0;
}
