#pragma once
// The benches' look at the frame about to be presented: the viewport's
// pixels read back, and written as a binary PPM with the top row first.

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvane_bench {

// RGB rows from the bottom, as GL gives them; empty without a viewport.
inline std::vector<unsigned char> readViewport(int* width, int* height)
{
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    *width = view[2];
    *height = view[3];
    if (*width <= 0 || *height <= 0)
        return {};
    std::vector<unsigned char> rgb(size_t(*width) * size_t(*height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, *width, *height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// False when the file cannot be opened.
inline bool writePpm(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y)
        std::fwrite(&rgb[size_t(y) * size_t(width) * 3], 1, size_t(width) * 3, out);
    std::fclose(out);
    return true;
}

} // namespace korvane_bench
