/*
 * Shows a loading bar at the bottom centre of the screen, over a tiled backdrop for types other
 * than 0. XWin's static functions hold the one current bar and its counters: a value is turned
 * into a percentage of nProgressBarMaxVal and passed to Update. Update asks the engine for a frame
 * at once instead of waiting for the next one, and leaves it out when a bar with tiles would show
 * the same number of segments. The counters work without a bar as well.
 */
#include "ui/XProgressBar.h"

#include <cstdio>
#include <cstdlib>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/render/enRenderer.h"
#include "include/helpers.h"
#include "ui/XScrData.h"

namespace Windows {

// With the default of 100 a value is its own percentage.
int XWin::nProgressBarMaxVal = 100;
int XWin::nProgressBarCurVal = 0;

namespace {

const int TILE_W = 128;
const int TILE_H = 64;

// Render state 11 of the device, as the bar sets it around its loading.
void setLoadState(DWORD value)
{
    enDevice* device = enEngine::currentDevice();
    if (device && device->GetDevice())
        device->GetDevice()->SetRenderState(11, value);
}

} // namespace

XProgressBar::XProgressBar(PROGRESSBAR_TYPE type, const char* backdrop)
{
    setLoadState(100);
    frame = CreateAlphaSprite("8003.tga");
    const XScrData* screen = XScrData::GetScreenData();
    if (type != 0) {
        // Declared out here because backdrop may point into it until the sprite has been created.
        char name[16];
        if (!backdrop) {
            // Picks one of six names, 8100.tga to 8105.tga.
            std::snprintf(name, sizeof name, "%x.tga", 0x8100 + std::rand() % 6);
            backdrop = name;
        }
        backdropPicture = CreateAlphaSprite(backdrop);
        // The extra row and column cover what whole tiles leave over: 1024 by 768 gives 13 rows of
        // 9, 117 tiles.
        const int count = (screen->screenHeight / TILE_H + 1) * (screen->screenWidth / TILE_W + 1);
        for (int i = 0; i < count; ++i)
            background.push_back(CreateAlphaSprite("8004.tga"));
    }
    for (enComplexSprite*& segment : segments)
        segment = CreateAlphaSprite("8006.tga");
    rect = {0, 0, WIDTH, HEIGHT};
    MoveTo((screen->screenWidth - WIDTH) / 2, screen->screenHeight - HEIGHT);
    nPercent = 0;
    setLoadState(50);
}

XProgressBar::~XProgressBar()
{
    for (enComplexSprite*& segment : segments)
        SAFE_RELEASE(segment);
    for (enComplexSprite*& tile : background)
        SAFE_RELEASE(tile);
    SAFE_RELEASE(frame);
    SAFE_RELEASE(backdropPicture);
}

int XProgressBar::SegmentsShown() const
{
    int n = 0;
    // A segment shows once the percentage is past its start: 0 shows none, 20 shows two and 21
    // shows three.
    while (n < SEGMENTS && 10 * n < nPercent)
        ++n;
    return n;
}

bool XProgressBar::CoversScreen() const
{
    // The tiles are drawn with the backdrop picture.
    if (background.empty() || !backdropPicture)
        return false;
    // One missing or undersized tile would leave a gap, and then the screen may not be reported as
    // covered.
    for (const enComplexSprite* tile : background)
        if (!tile || tile->GetWidth() < float(TILE_W) || tile->GetHeight() < float(TILE_H))
            return false;
    return true;
}

void XProgressBar::Update(int percent)
{
    // Values above 100 are cut; negative ones stay and show no segment.
    nPercent = percent > 100 ? 100 : percent;
    // Over the opaque backdrop only the segments can change: a frame that
    // would repeat the last one is not drawn again.
    const int shown = SegmentsShown();
    // Going from 21 to 29 keeps three segments, so nothing is drawn. A bar without tiles is drawn
    // on every call.
    if (!background.empty() && shown == nFrameSegments)
        return;
    nFrameSegments = shown;
    if (enEngine::theEngine)
        enEngine::theEngine->Render();
}

int XProgressBar::onDraw()
{
    if (CoversScreen())
        if (enRenderer* renderer = enEngine::currentRenderer())
            renderer->CoverScreen();
    if (backdropPicture) {
        const XScrData* screen = XScrData::GetScreenData();
        // Must match the column count used when the tiles were made: with 9 columns, tile 10 lands
        // in column 1 of row 1, at (128, 64).
        const int columns = screen->screenWidth / TILE_W + 1;
        for (size_t i = 0; i < background.size(); ++i)
            background[i]->Draw(float(int(i) % columns * TILE_W), float(int(i) / columns * TILE_H));
        backdropPicture->Draw((screen->screenWidth - backdropPicture->GetWidth()) / 2.0f,
                              (screen->screenHeight - backdropPicture->GetHeight()) / 2.0f);
    }
    frame->Draw(float(rect.left), float(rect.top));
    // The same test as in SegmentsShown; if the two differed, Update would skip frames that had
    // changed.
    for (int i = 0; i < SEGMENTS; ++i)
        if (10 * i < nPercent)
            segments[i]->Draw(float(rect.left + 133 + 24 * i), float(rect.top + 78));
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        enEngine::theEngine->pTimer->bResetHistory = 1;
    return XWin::onDraw();
}

void XWin::ShowProgressBar(PROGRESSBAR_TYPE type, const char* backdrop)
{
    // A second bar is refused with an assertion and the first one stays.
    if (progress_bar) {
        QV_assert_failed("progress_bar == NULL", __FILE__, __LINE__);
        return;
    }
    XProgressBar* bar = new XProgressBar(type, backdrop);
    progress_bar = bar;
}

void XWin::HideProgressBar()
{
    if (!progress_bar)
        return;
    // Holds the bar while the shared pointer is cleared, so it is still there for Invalidate.
    XPtr<XProgressBar> bar = progress_bar;
    progress_bar = nullptr;
    bar->Invalidate();
}

void XWin::UpdateProgressBar(int value)
{
    // Stored even without a bar, so IncProgressBarValue goes on counting from it.
    nProgressBarCurVal = value;
    // A maximum below 1 gives 0 instead of a division by zero; 50 of 200 gives 25.
    if (progress_bar)
        progress_bar->Update(nProgressBarMaxVal < 1 ? 0 : value * 100 / nProgressBarMaxVal);
}

void XWin::IncProgressBarValue()
{
    UpdateProgressBar(nProgressBarCurVal + 1);
}

} // namespace Windows
