#pragma once
// A land patch's ground picture: the patch's colour picture and the grain
// the detail texture lays on it, made once at load so that the land's
// program reads one texture where it read three (the colour, the grains'
// shares and the detail texture). Its colour is the colour picture's; its
// alpha the grain's brightness factor times GRAIN_ONE (128 leaves the
// colour as it is, 0 black, 255 nearly twice as bright).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"

namespace Windows {

// Where a patch lies under the detail texture: the detail's coordinates at
// the patch's top-left corner and their change across and down the patch.
struct enGroundPlace {
    float detailU = 0.0f, detailV = 0.0f;
    float detailAcross = 1.0f, detailDown = 1.0f;
};

class enGroundPicture {
public:
    // A patch's picture: about as fine as the detail's grain on a patch.
    static const int WIDTH = 512, HEIGHT = 256;
    static const int GRAIN_ONE = 128;
    // The detail texture's coordinates per world unit.
    static constexpr float DETAIL_PER_UNIT = 0.01f;

    // Samples the pictures at the centres of width x height texels as the
    // land's program read them (the colour and shares clamped at the
    // patch's edges, the detail mirrored at its own). Without shares or
    // detail the grain is left out (alpha GRAIN_ONE). False for an empty
    // colour picture, shares or detail, or a size outside 1..4096.
    static bool Make(const Quorvel::DecodedPicture& colour, const Quorvel::DecodedPicture* shares,
                     const Quorvel::DecodedPicture* detail, const enGroundPlace& place, int width,
                     int height, Quorvel::DecodedPicture& out);

    // One texture for a map's patches, each picture at (column x WIDTH, row
    // x HEIGHT), so that patches drawn together read one texture: its
    // width and height (powers of two, as a texture is made); false when
    // it would be wider or higher than a texture can be.
    static bool AtlasSize(int across, int down, int* width, int* height);
    // Copies the picture into the atlas with its top-left texel at (x, y).
    static void Place(const Quorvel::DecodedPicture& picture, int x, int y, Quorvel::DecodedPicture& atlas);
    // Repeats the last column and row of the atlas's used width x height
    // to its edges, so the filters and mipmaps at the map's edge read the
    // edge's texels as a patch's own picture gave them.
    static void Extend(int width, int height, Quorvel::DecodedPicture& atlas);
};

// Ground pictures made before in this process, found by their sources'
// bytes (the patch's colour and shares pictures and the detail's picture
// file as the map holds them), place and size: a map loaded again takes
// its ground pictures from here instead of decoding and sampling its
// pictures again. It keeps at most KEPT_BYTES of pictures (and their
// patches' pictures), dropping the longest unused first. Safe to use from several threads.
class enGroundPictureCache {
public:
    static constexpr size_t KEPT_BYTES = size_t(96) << 20;
    struct Sources {
        const std::vector<unsigned char>& colour;
        // Empty for a picture made without grain.
        const std::vector<unsigned char>& shares;
        const std::vector<unsigned char>& detail;
        enGroundPlace place;
        int width = 0, height = 0;
    };
    // The picture kept for these sources, or null.
    static std::shared_ptr<const Quorvel::DecodedPicture> Find(const Sources& sources);
    // Keeps the picture made from these sources; returns it.
    static std::shared_ptr<const Quorvel::DecodedPicture> Keep(const Sources& sources,
                                                                Quorvel::DecodedPicture&& picture);
    // Drops every kept picture; the bytes kept now.
    static void Clear();
    static size_t KeptBytes();
};

} // namespace Windows
