#pragma once
// An RGBA picture in memory and its PNG encoding (libpng), the form the
// engine decodes map pictures and textures from.

#include <string>
#include <vector>

#include "tools/mapgen/TerrainLegend.h"

namespace MapGen {

class PngImage {
public:
    PngImage(int width, int height, Rgb fill);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Set(int x, int y, Rgb colour);
    // The colour and the alpha channel's value.
    void Set(int x, int y, Rgb colour, unsigned char alpha);
    Rgb Get(int x, int y) const;

    // The PNG file's bytes; false with the reason in error.
    bool Encode(std::vector<unsigned char>& out, std::string& error) const;

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;    // RGBA, rows from the top
};

} // namespace MapGen
