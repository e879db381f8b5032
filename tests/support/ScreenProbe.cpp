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
//   korvane_screen_probe SHOT.xwd patches X0 Y0 X1 Y1 R G B [MOST [LEAST [APART]]]
//       the middles of the densest patches of pixels within 40 of colour
//       r g b (every other pixel counted in 8-pixel cells of the window), one
//       "x y" a line, at most MOST of them (default 1); status 1 when there
//       is none. A patch holds at least LEAST matching pixels in its 5 x 5
//       cells (default 30) and lies at least APART cells from those found
//       before it (default 5): smaller and closer for hexes seen from afar.
//   korvane_screen_probe SHOT.xwd field X0 Y0 X1 Y1
//       what a text field shows: "GLYPHS CARET", the runs of columns holding
//       dark pixels (text on the field's light face) wider than two pixels,
//       and 1 when a run of two columns or fewer (the caret) is there, else
//       0. A column counts when it holds more dark pixels than the emptiest
//       column of the rectangle (the field's border rows).
//
//   korvane_screen_probe SHOT.xwd QUERY -- QUERY ...
//       several of the above read from one reading of the shot, their
//       answers in order; the status is the highest of theirs.
//
// Shares are printed as whole percents. A damaged dump fails with status 2.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/mapgen/PngImage.h"

namespace {

// The dump, mapped: its pixels are looked up where they lie (a look reads a
// few rectangles, not the whole window, and the file is not copied).
struct Shot {
    int width = 0, height = 0;
    const uint8_t* data = nullptr;
    size_t size = 0, pixels = 0, bytesPerLine = 0;
    bool lsbFirst = true;
    Shot() = default;
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    ~Shot()
    {
        if (data)
            munmap(const_cast<uint8_t*>(data), size);
    }
    // The pixel at x y (rows from the top) as red, green, blue.
    void rgb(int x, int y, uint8_t out[3]) const
    {
        const uint8_t* p = &data[pixels + size_t(y) * bytesPerLine + size_t(x) * 4];
        // Least significant byte first: blue, green, red.
        out[0] = lsbFirst ? p[2] : p[1];
        out[1] = lsbFirst ? p[1] : p[2];
        out[2] = lsbFirst ? p[0] : p[3];
    }
};

uint32_t bigEndian(const uint8_t* d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

// Maps the file whole; a folder, an empty file or one too large is refused.
bool mapFile(const char* path, Shot& shot, std::string& why)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        why = "cannot read the window dump";
        return false;
    }
    // The largest dump read is 8192 x 8192 at 4 bytes a pixel.
    if (st.st_size > (off_t(1) << 28) + 65536 * 12 + 4096) {
        close(fd);
        why = "too large for a window dump";
        return false;
    }
    if (st.st_size < 100) {
        close(fd);
        why = "too short for a window dump";
        return false;
    }
    void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        why = "cannot map the window dump";
        return false;
    }
    shot.data = static_cast<const uint8_t*>(map);
    shot.size = size_t(st.st_size);
    return true;
}

// Reads a 24- or 32-bit TrueColor dump.
bool readShot(const char* path, Shot& shot, std::string& why)
{
    if (!mapFile(path, shot, why))
        return false;
    const uint8_t* d = shot.data;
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
    if (shot.size < pixels + size_t(bytesPerLine) * height) {
        why = "the dump is cut short";
        return false;
    }
    shot.width = int(width);
    shot.height = int(height);
    shot.pixels = pixels;
    shot.bytesPerLine = bytesPerLine;
    shot.lsbFirst = byteOrder == 0;
    return true;
}

struct Area {
    int x0, y0, x1, y1;
};

// The game's picture fills the window with its proportions kept: its scale
// and the margins left and above it.
struct Frame {
    double scale, left, top;
};

Frame frameOf(const Shot& s)
{
    double scale = double(s.width) / 800.0;
    if (600.0 * scale > s.height)
        scale = double(s.height) / 600.0;
    return {scale, (s.width - 800.0 * scale) / 2, (s.height - 600.0 * scale) / 2};
}

// A rectangle in the game's 800 x 600 coordinates as window pixels.
Area toWindow(const Shot& s, int x0, int y0, int x1, int y1)
{
    const Frame f = frameOf(s);
    auto clampX = [&](double v) { return v < 0 ? 0 : v > s.width ? s.width : int(v); };
    auto clampY = [&](double v) { return v < 0 ? 0 : v > s.height ? s.height : int(v); };
    return {clampX(f.left + x0 * f.scale), clampY(f.top + y0 * f.scale), clampX(f.left + x1 * f.scale),
            clampY(f.top + y1 * f.scale)};
}

template <class F>
long each(const Shot& s, const Area& a, F f)
{
    long n = 0;
    uint8_t p[3];
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x, ++n) {
            s.rgb(x, y, p);
            f(p);
        }
    return n;
}

// The densest patches of a colour (see the head of the file); the cells keep
// the order they were first seen in, which breaks ties between equal patches.
int patches(const Shot& s, const Area& a, const int rgb[3], int most, int least, int apart)
{
    const int across = s.width / 8 + 1, down = s.height / 8 + 1;
    std::vector<int> count(size_t(across) * down, 0);
    std::vector<int> seen;
    for (int y = a.y0; y < a.y1; y += 2)
        for (int x = a.x0; x < a.x1; x += 2) {
            uint8_t p[3];
            s.rgb(x, y, p);
            if (std::abs(p[0] - rgb[0]) < 40 && std::abs(p[1] - rgb[1]) < 40 && std::abs(p[2] - rgb[2]) < 40) {
                const int cell = (y / 8) * across + x / 8;
                if (count[size_t(cell)]++ == 0)
                    seen.push_back(cell);
            }
        }
    auto near = [&](int cell) {
        const int cx = cell % across, cy = cell / across;
        int n = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i)
                if (cx + i >= 0 && cx + i < across && cy + j >= 0 && cy + j < down)
                    n += count[size_t((cy + j) * across + cx + i)];
        return n;
    };
    std::vector<std::pair<int, int>> ranked; // (-near, cell), in the order seen
    for (int cell : seen)
        if (count[size_t(cell)] >= 2)
            ranked.emplace_back(-near(cell), cell);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<int> found;
    for (const auto& entry : ranked) {
        const int cell = entry.second;
        if (-entry.first < least || int(found.size()) == most)
            break;
        const bool apartFromAll = std::all_of(found.begin(), found.end(), [&](int f) {
            return std::abs(cell % across - f % across) >= apart || std::abs(cell / across - f / across) >= apart;
        });
        if (apartFromAll)
            found.push_back(cell);
    }
    const Frame f = frameOf(s);
    for (int cell : found)
        std::printf("%d %d\n", int(((cell % across) * 8 + 4 - f.left) / f.scale),
                    int(((cell / across) * 8 + 4 - f.top) / f.scale));
    return found.empty() ? 1 : 0;
}

// What a text field shows (see the head of the file).
void field(const Shot& s, const Area& a)
{
    std::vector<int> counts;
    for (int x = a.x0; x < a.x1; ++x) {
        int n = 0;
        for (int y = a.y0; y < a.y1; ++y) {
            uint8_t p[3];
            s.rgb(x, y, p);
            n += p[0] + p[1] + p[2] < 300;
        }
        counts.push_back(n);
    }
    const int floor = counts.empty() ? 0 : *std::min_element(counts.begin(), counts.end());
    counts.push_back(floor);
    int glyphs = 0, caret = 0, run = 0;
    for (int n : counts) {
        if (n > floor) {
            ++run;
            continue;
        }
        if (run > 2)
            ++glyphs;
        else if (run > 0)
            caret = 1;
        run = 0;
    }
    std::printf("%d %d\n", glyphs, caret);
}

int usage()
{
    std::fprintf(stderr, "usage: korvane_screen_probe SHOT.xwd QUERY [-- QUERY]...; a QUERY is png OUT | lit"
                         " | bright|mean|colours|field X0 Y0 X1 Y1 | patches X0 Y0 X1 Y1 R G B [MOST [LEAST [APART]]]\n");
    return 2;
}

// Writes the shot as a PNG.
int writePng(const Shot& shot, const char* path)
{
    MapGen::PngImage image(shot.width, shot.height, MapGen::Rgb{0, 0, 0});
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            uint8_t p[3];
            shot.rgb(x, y, p);
            image.Set(x, y, MapGen::Rgb{p[0], p[1], p[2]});
        }
    std::vector<unsigned char> bytes;
    std::string why;
    if (!image.Encode(bytes, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 2;
}

// One query: its name and arguments (argv[0] the name); its status.
int query(const Shot& shot, int argc, char** argv)
{
    if (argc < 1)
        return usage();
    const std::string what = argv[0];
    if (what == "png" && argc == 2)
        return writePng(shot, argv[1]);
    if (what == "lit" && argc == 1) {
        long lit = 0;
        const long n = each(shot, {0, 0, shot.width, shot.height},
                            [&](const uint8_t* p) { lit += p[0] + p[1] + p[2] > 30; });
        std::printf("%ld\n", n ? lit * 1000 / n : 0);
        return 0;
    }
    if (argc < 5)
        return usage();
    const Area a = toWindow(shot, std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (what == "patches" && argc >= 8 && argc <= 11) {
        const int rgb[3] = {std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
        auto optional = [&](int i, int otherwise) { return argc > i ? std::atoi(argv[i]) : otherwise; };
        return patches(shot, a, rgb, optional(8, 1), optional(9, 30), optional(10, 5));
    }
    if (argc != 5)
        return usage();
    if (what == "field") {
        field(shot, a);
    } else if (what == "bright") {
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
    int status = 0;
    for (int first = 2; first < argc;) {
        int end = first;
        while (end < argc && std::string(argv[end]) != "--")
            ++end;
        const int answer = query(shot, end - first, argv + first);
        if (answer == 2)
            return 2;
        status = std::max(status, answer);
        first = end + 1;
    }
    return status;
}
