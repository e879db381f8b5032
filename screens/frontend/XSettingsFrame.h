#pragma once
// What the settings dialogs share: their framed background and their place
// in the middle of the screen.

namespace Windows {

class XWin;
class enComplexSprite;
struct XRect;

// The top piece, the middle pieces one under another 32 pixels apart, then
// the bottom piece, from the rectangle's top left; missing pieces are
// passed over (a missing middle piece still takes its place).
void DrawSettingsFrame(const XRect& rect, enComplexSprite* top, enComplexSprite* const* middle, int count,
                       enComplexSprite* bottom);
// Centres the window on the current screen layout.
void CentreOnScreen(XWin& win);

} // namespace Windows
