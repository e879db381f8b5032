#include "engine/core/terrain/enGroundPicture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>

namespace Windows {

namespace {

using Quorvel::DecodedPicture;

// The texels' channels (red, green, blue, alpha) as the readers pack them.
const int SHIFT[4] = {16, 8, 0, 24};
const int MAX_SIDE = 4096;

struct Channels {
    float v[4] = {0, 0, 0, 0};
};

float Channel(uint32_t texel, int c)
{
    return float((texel >> SHIFT[c]) & 255u);
}

// A texel index clamped to the picture, or mirrored at its edges the way
// the land's mirrored-repeat address mode reads the detail texture.
int Clamped(int i, int size)
{
    return std::clamp(i, 0, size - 1);
}

int Mirrored(int i, int size)
{
    const int period = 2 * size;
    int m = i % period;
    if (m < 0)
        m += period;
    return m < size ? m : period - 1 - m;
}

// The two texels a bilinear read at coordinate t (0..1 over size texels)
// blends along one axis, and the second one's weight; a nearest read
// weighs the nearer one alone.
struct Tap {
    int first = 0, second = 0;
    float weight = 0.0f;
};

Tap TapAt(float t, int size, bool mirror, bool nearest)
{
    const float x = t * float(size) - 0.5f;
    const float x0 = std::floor(x);
    const int i = int(x0);
    Tap tap;
    tap.first = mirror ? Mirrored(i, size) : Clamped(i, size);
    tap.second = mirror ? Mirrored(i + 1, size) : Clamped(i + 1, size);
    tap.weight = nearest ? std::round(x - x0) : x - x0;
    return tap;
}

// The taps of n texel centres across the range from..from + span.
std::vector<Tap> Taps(int n, float from, float span, int size, bool mirror, bool nearest)
{
    std::vector<Tap> taps(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        taps[size_t(k)] = TapAt(from + (float(k) + 0.5f) / float(n) * span, size, mirror, nearest);
    return taps;
}

// A row of the picture blended between the two rows a tap reads, its
// channels as floats.
void BlendRow(const DecodedPicture& p, const Tap& down, std::vector<Channels>& out)
{
    out.resize(size_t(p.width));
    const uint32_t* first = &p.texels[size_t(down.first) * size_t(p.width)];
    const uint32_t* second = &p.texels[size_t(down.second) * size_t(p.width)];
    for (int x = 0; x < p.width; ++x)
        for (int c = 0; c < 4; ++c)
            out[size_t(x)].v[c] = Channel(first[x], c) + down.weight * (Channel(second[x], c) - Channel(first[x], c));
}

// The blended row read between the two texels a tap reads.
Channels Read(const std::vector<Channels>& row, const Tap& across)
{
    const Channels &a = row[size_t(across.first)], &b = row[size_t(across.second)];
    Channels out;
    for (int c = 0; c < 4; ++c)
        out.v[c] = a.v[c] + across.weight * (b.v[c] - a.v[c]);
    return out;
}

bool Usable(const DecodedPicture* p)
{
    return p && p->width > 0 && p->height > 0 && p->texels.size() == size_t(p->width) * size_t(p->height);
}

uint32_t Byte(float v)
{
    return uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// The grain's brightness factor: the detail's grains about 0, doubled, each
// by its share.
float Grain(const Channels& detail, const Channels& shares)
{
    float g = 1.0f;
    for (int c = 0; c < 4; ++c)
        g += (detail.v[c] / 127.5f - 1.0f) * (shares.v[c] / 255.0f);
    return g;
}

// A kept ground picture and what it was made from.
struct KeptPicture {
    size_t hash = 0;
    std::vector<unsigned char> colour, shares;
    std::shared_ptr<const std::vector<unsigned char>> detail;
    enGroundPlace place;
    int width = 0, height = 0;
    std::shared_ptr<const DecodedPicture> picture;
    size_t bytes = 0;
};

struct Kept {
    std::mutex lock;
    // The most recently used first.
    std::list<KeptPicture> pictures;
    size_t bytes = 0;
};

Kept& kept()
{
    static Kept k;
    return k;
}

size_t HashBytes(const std::vector<unsigned char>& bytes)
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

size_t HashOf(const enGroundPictureCache::Sources& s)
{
    size_t h = HashBytes(s.colour);
    for (const size_t part : {HashBytes(s.shares), HashBytes(s.detail), size_t(s.width), size_t(s.height)})
        h = h * 1000003u ^ part;
    return h;
}

bool SamePlace(const enGroundPlace& a, const enGroundPlace& b)
{
    return a.detailU == b.detailU && a.detailV == b.detailV && a.detailAcross == b.detailAcross &&
           a.detailDown == b.detailDown;
}

bool Matches(const KeptPicture& k, size_t hash, const enGroundPictureCache::Sources& s)
{
    return k.hash == hash && k.width == s.width && k.height == s.height && SamePlace(k.place, s.place) &&
           k.colour == s.colour && k.shares == s.shares && *k.detail == s.detail;
}

} // namespace

std::shared_ptr<const DecodedPicture> enGroundPictureCache::Find(const Sources& sources)
{
    const size_t hash = HashOf(sources);
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    for (auto it = k.pictures.begin(); it != k.pictures.end(); ++it) {
        if (Matches(*it, hash, sources)) {
            k.pictures.splice(k.pictures.begin(), k.pictures, it);
            return it->picture;
        }
    }
    return nullptr;
}

std::shared_ptr<const DecodedPicture> enGroundPictureCache::Keep(const Sources& sources, DecodedPicture&& picture)
{
    KeptPicture entry;
    entry.hash = HashOf(sources);
    entry.colour = sources.colour;
    entry.shares = sources.shares;
    entry.place = sources.place;
    entry.width = sources.width;
    entry.height = sources.height;
    entry.picture = std::make_shared<const DecodedPicture>(std::move(picture));
    std::shared_ptr<const DecodedPicture> made = entry.picture;
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    // The patches of a map share one detail picture: kept once.
    if (!k.pictures.empty() && *k.pictures.front().detail == sources.detail)
        entry.detail = k.pictures.front().detail;
    else
        entry.detail = std::make_shared<const std::vector<unsigned char>>(sources.detail);
    entry.bytes = made->texels.size() * sizeof(uint32_t) + entry.colour.size() + entry.shares.size();
    if (entry.bytes > KEPT_BYTES)
        return made;
    k.bytes += entry.bytes;
    k.pictures.push_front(std::move(entry));
    while (k.bytes > KEPT_BYTES) {
        k.bytes -= k.pictures.back().bytes;
        k.pictures.pop_back();
    }
    return made;
}

void enGroundPictureCache::Clear()
{
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    k.pictures.clear();
    k.bytes = 0;
}

size_t enGroundPictureCache::KeptBytes()
{
    Kept& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}

bool enGroundPicture::Make(const DecodedPicture& colour, const DecodedPicture* shares, const DecodedPicture* detail,
                           const enGroundPlace& place, int width, int height, DecodedPicture& out)
{
    if (!Usable(&colour) || (shares && !Usable(shares)) || (detail && !Usable(detail)) || width < 1 ||
        height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    const bool grained = shares && detail;
    const std::vector<Tap> colourX = Taps(width, 0.0f, 1.0f, colour.width, false, false);
    const std::vector<Tap> colourY = Taps(height, 0.0f, 1.0f, colour.height, false, false);
    std::vector<Tap> sharesX, sharesY, detailX, detailY;
    if (grained) {
        sharesX = Taps(width, 0.0f, 1.0f, shares->width, false, false);
        sharesY = Taps(height, 0.0f, 1.0f, shares->height, false, false);
        // The detail's own texels, not blended: the ground picture is about
        // as fine as the detail, and a second blend (the filter's, close up)
        // would leave the grain softer than the detail read directly.
        detailX = Taps(width, place.detailU, place.detailAcross, detail->width, true, true);
        detailY = Taps(height, place.detailV, place.detailDown, detail->height, true, true);
    }
    out.width = width;
    out.height = height;
    out.texels.assign(size_t(width) * size_t(height), 0);
    // Each source blended down once a row, then across for each texel.
    std::vector<Channels> colourRow, sharesRow, detailRow;
    for (int j = 0; j < height; ++j) {
        uint32_t* row = &out.texels[size_t(j) * size_t(width)];
        BlendRow(colour, colourY[size_t(j)], colourRow);
        if (grained) {
            BlendRow(*shares, sharesY[size_t(j)], sharesRow);
            BlendRow(*detail, detailY[size_t(j)], detailRow);
        }
        for (int i = 0; i < width; ++i) {
            const Channels c = Read(colourRow, colourX[size_t(i)]);
            float grain = 1.0f;
            if (grained)
                grain = Grain(Read(detailRow, detailX[size_t(i)]), Read(sharesRow, sharesX[size_t(i)]));
            const uint32_t a = Byte(grain * float(GRAIN_ONE));
            row[i] = (a << SHIFT[3]) | (Byte(c.v[0]) << SHIFT[0]) | (Byte(c.v[1]) << SHIFT[1]) | Byte(c.v[2]);
        }
    }
    return true;
}

bool enGroundPicture::AtlasSize(int across, int down, int* width, int* height)
{
    const int most = Quorvel::PictureReaders::MAX_SIDE;
    if (across < 1 || down < 1 || across > most / WIDTH || down > most / HEIGHT)
        return false;
    int w = 1, h = 1;
    while (w < across * WIDTH)
        w *= 2;
    while (h < down * HEIGHT)
        h *= 2;
    if (w > most || h > most)
        return false;
    *width = w;
    *height = h;
    return true;
}

void enGroundPicture::Place(const Quorvel::DecodedPicture& picture, int x, int y, Quorvel::DecodedPicture& atlas)
{
    if (x < 0 || y < 0 || x + picture.width > atlas.width || y + picture.height > atlas.height)
        return;
    for (int row = 0; row < picture.height; ++row)
        std::copy_n(picture.texels.begin() + ptrdiff_t(row) * picture.width, picture.width,
                    atlas.texels.begin() + ptrdiff_t(y + row) * atlas.width + x);
}

void enGroundPicture::Extend(int width, int height, Quorvel::DecodedPicture& atlas)
{
    if (width < 1 || height < 1 || width > atlas.width || height > atlas.height)
        return;
    for (int row = 0; row < height; ++row) {
        auto line = atlas.texels.begin() + ptrdiff_t(row) * atlas.width;
        std::fill(line + width, line + atlas.width, line[width - 1]);
    }
    for (int row = height; row < atlas.height; ++row)
        std::copy_n(atlas.texels.begin() + ptrdiff_t(height - 1) * atlas.width, atlas.width,
                    atlas.texels.begin() + ptrdiff_t(row) * atlas.width);
}

} // namespace Windows
