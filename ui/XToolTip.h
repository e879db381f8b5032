#pragma once
// The tooltip window: a row of 16-pixel tiles with the text centred on it,
// shown by XWin::Run above a window the mouse rests on.

#include <vector>

#include "ui/XWin.h"

namespace Windows {

class XToolTip : public XWin {
public:
    static constexpr int TILE = 16;

    explicit XToolTip(const char* text);
    ~XToolTip() override;
    const char* GetWindowClassName() override { return "XToolTip"; }
    int onDraw() override;

    enString* text = nullptr;
    std::vector<enComplexSprite*> tiles;
    enComplexSprite* end = nullptr;
    int nTiles = 0;
};

} // namespace Windows
