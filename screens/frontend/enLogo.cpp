/*
 * Plays the start-up logos as a sequence driven by the drawing itself: each onDraw adds the frame
 * step to fElapsed, derives the three-second slot from it and loads a new picture when the slot
 * changes. The table index is the slot plus skippedLogosCount, so missing files shift later logos
 * forward. Once that sum reaches logosCount, nothing more is drawn.
 */
#include "screens/frontend/enLogo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/stream.h"

namespace Windows {

const char* const logoNames[4] = {"pelmora.jpg", "ostrivan.jpg", "dulcetro.jpg", "vardell.jpg"};
// Must keep the order of logoNames: these paths only test that a file exists, while the sprite is
// created from the name at the same index.
const char* const fLogoNames[4] = {"data\\pelmora.jpg", "data\\ostrivan.jpg", "data\\dulcetro.jpg",
                                   "data\\vardell.jpg"};
const int logosCount = 4;
const float timeFor1Logo = 3.0f;
int skippedLogosCount = 0;

namespace {

const int LOGO_MATERIAL = 39;
const float MAX_STEP = 0.2f;

bool fileExists(const char* path)
{
    XFileStream file;
    if (!file.Open(path, XFS_READ))
        return false;
    file.Close();
    return true;
}

// Whole seconds divided by three, rounded down: 5.9 becomes 5, then slot 1.
int wholeSlot(float seconds)
{
    return int(float(int(seconds)) / timeFor1Logo);
}

} // namespace

float transparency(float time, float fade, float hold, float start)
{
    float value = 0.0f;
    // With start 3, hold 2 and fade 1, time 5.25 gives 1 - 0.25 = 0.75. The fade must not be 0, as
    // it divides.
    if (time - start < hold)
        value = time >= start ? 1.0f : 0.0f;
    else
        value = 1.0f - std::fabs((time - hold - start) / fade);
    return std::clamp(value, 0.0f, 1.0f);
}

enLogo::enLogo() : fTotal(float(logosCount) * timeFor1Logo)
{
    if (XWin::main)
        XWin::main->Add(this, false);
}

enLogo::~enLogo()
{
    if (pLogo)
        intrusive_ptr_release(pLogo);
}

// The first existing logo from index on; each missing one is counted and
// takes its time off the sequence.
void enLogo::loadFrom(int index)
{
    if (pLogo) {
        intrusive_ptr_release(pLogo);
        pLogo = nullptr;
    }
    // Index and skip count rise together, so slot + skippedLogosCount still names the loaded logo.
    // If the second file is missing, slot 1 moves from index 1 to 2 and the total drops from 12 to
    // 9 seconds.
    for (; index < logosCount; ++index) {
        if (fileExists(fLogoNames[index]))
            break;
        ++skippedLogosCount;
        fTotal -= timeFor1Logo;
    }
    if (index >= logosCount)
        return;
    pLogo = XWin::CreateAlphaSprite(logoNames[index]);
    pLogo->SetMaterial(LOGO_MATERIAL);
    nShown = index;
}

int enLogo::onDraw()
{
    if (!pLogo && nShown < 0)
        loadFrom(skippedLogosCount);
    const int oldSlot = wholeSlot(fElapsed);
    // The cap keeps a slow frame from jumping past a logo: at 0.2 seconds a frame, the slot rises
    // by one at most.
    const float step = std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, MAX_STEP);
    fElapsed = std::min(fElapsed + std::max(step, 0.0f), std::max(fTotal, 0.0f));
    const int slot = wholeSlot(fElapsed);
    if (slot + skippedLogosCount >= logosCount)
        return 0;
    if (slot > oldSlot)
        loadFrom(slot + skippedLogosCount);
    // Tested again because loadFrom may have run out of files and raised the skip count.
    if (!pLogo || slot + skippedLogosCount >= logosCount)
        return 0;
    const float opacity = transparency(fElapsed, 1.0f, 2.0f, float(slot) * timeFor1Logo);
    std::memset(&pLogo->ShadingGroup.MaterialColors, 0, sizeof pLogo->ShadingGroup.MaterialColors);
    pLogo->emissive.a = opacity;
    int width = 800, height = 600;
    if (enEngine::theEngine) {
        width = enEngine::theEngine->Params.Width;
        height = enEngine::theEngine->Params.Height;
    }
    // Centres the 800 x 600 picture; a 1024 x 768 screen puts it at an offset of (112, 84).
    pLogo->Draw(float(rect.left + width / 2 - 400), float(rect.top + height / 2 - 300));
    giveOSTime();
    return 0;
}

} // namespace Windows
