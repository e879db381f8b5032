/*
 * Draws a dialog's background as a vertical stack of sprites and centres windows on the screen.
 */
#include "screens/frontend/XSettingsFrame.h"

#include "engine/core/render/enComplexSprite.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace Windows {

void DrawSettingsFrame(const XRect& rect, enComplexSprite* top, enComplexSprite* const* middle, int count,
                       enComplexSprite* bottom)
{
    float y = float(rect.top);
    if (top) {
        top->Draw(float(rect.left), y);
        y += top->GetHeight();
    }
    for (int i = 0; i < count; ++i) {
        if (middle[i])
            middle[i]->Draw(float(rect.left), y);
        // Advances even past a null piece. From y 100, with a top piece 40 high and three middle
        // pieces, the bottom piece is drawn at 236.
        y += 32.0f;
    }
    if (bottom)
        bottom->Draw(float(rect.left), y);
}

void CentreOnScreen(XWin& win)
{
    const XScrData* screen = XScrData::GetScreenData();
    win.MoveTo((screen->screenWidth - win.rect.Width()) / 2, (screen->screenHeight - win.rect.Height()) / 2);
}

} // namespace Windows
