/*
 * Sorts a screen size into one of five classes and fills the one shared layout record from it.
 * SetResolution overwrites current in place, so a pointer from GetScreenData sees the new layout
 * at once.
 */
#include "ui/XScrData.h"

namespace Windows {

namespace {

// Words 6, 7 and 15 of each resolution class.
struct ResolutionRow {
    int word6, word7, word15;
};

const ResolutionRow _res_data[5] = {
    {20, 35, 4},  // 640 x 480 and smaller
    {20, 35, 4},  // 800 x 600
    {16, 46, 4},  // 1024 x 768
    {22, 62, 4},  // 1280 x 1024
    {22, 62, 4},  // 1600 x 1200 and larger
};

} // namespace

XScrData XScrData::current = {0, 0, 800, 600, 800, 600, 20, 35, 576, 8, 800, 600, 224, 592, 216, 4, 800, 600};

int XScrData::GetResolution(int w, int h)
{
    if (w < 800 || h < 600)
        return 0;
    if (w < 1024 || h < 768)
        return 1;
    if (w < 1280 || h < 1024)
        return 2;
    // Both sides must reach a class: 1920 x 1080 has the width for 4 but not the height, so it
    // ends as 3.
    if (w >= 1600 && h >= 1200)
        return 4;
    return 3;
}

void XScrData::SetResolution(int w, int h)
{
    const ResolutionRow& row = _res_data[GetResolution(w, h)];
    XScrData& d = current;
    d.left3D = 0;
    d.top3D = 0;
    d.word2 = w;
    d.word3 = h;
    d.width3D = w;
    d.height3D = h;
    d.word6 = row.word6;
    d.word7 = row.word7;
    // At 800 x 600 these two are 576 and 8.
    d.word8 = w - 224;
    d.word9 = h - 592;
    d.word10 = w;
    d.word11 = h;
    d.word12 = 224;
    d.word13 = 592;
    d.word15 = row.word15;
    d.word14 = 224 - 2 * row.word15;
    d.screenWidth = w;
    d.screenHeight = h;
}

} // namespace Windows
