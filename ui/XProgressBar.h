#pragma once
// The one progress bar: ten segments in a frame at the bottom centre of
// the screen, optionally over a tiled, full-screen backdrop. Work that runs
// outside the frame loop shows it; every update draws a frame at once.

#include <vector>

#include "ui/XWin.h"

namespace Windows {

class XProgressBar : public XWin {
public:
    static constexpr int SEGMENTS = 10;
    static constexpr int WIDTH = 500;
    static constexpr int HEIGHT = 128;

    // backdrop: the picture over the tiles; null picks one of the six
    // "8100.tga" to "8105.tga". Ignored for type 0.
    XProgressBar(PROGRESSBAR_TYPE type, const char* backdrop);
    ~XProgressBar() override;
    const char* GetWindowClassName() override { return "XProgressBar"; }
    int onDraw() override;
    // Shows percent (at most 100) and draws one frame; over the backdrop,
    // only when the segments shown differ from the last frame's.
    void Update(int percent);
    // Segment i shows when 10 i < nPercent.
    int SegmentsShown() const;
    // Its opaque tiles cover the whole screen (every tile loaded).
    bool CoversScreen() const;

    enComplexSprite* segments[SEGMENTS] = {};
    enComplexSprite* frame = nullptr;
    enComplexSprite* backdropPicture = nullptr;
    std::vector<enComplexSprite*> background;
    int nPercent = 0;
    // The segments of the last frame Update drew; -1 before the first.
    int nFrameSegments = -1;
};

} // namespace Windows
