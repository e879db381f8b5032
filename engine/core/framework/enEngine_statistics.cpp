// The statistics overlay's strings and the software cursor.

#include <cstdio>

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/text/enFont.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const int STAT_MATERIAL = 28;
const float STAT_DEPTH = 10.0f;

} // namespace

// Returns the resource manager only while there is also a live device to draw with, else null. No
// reference is added, so the caller must not release it.
enResourceManager* enEngine::drawingCache()
{
    enEngine* e = theEngine;
    if (!e || !e->pResourceManager || !e->pDevice || !e->pDevice->GetDevice())
        return nullptr;
    return e->pResourceManager;
}

// Without the font the overlay keeps its lines but draws none.
void enEngine::initStatStrings()
{
    if (!pResourceManager)
        return;
    enResource* font = nullptr;
    if (pResourceManager->GetResource("systemfont10.fnt", &font, 0, true) != 0 || !font)
        return;
    // A resource of another type gives null here, and the reference just obtained is then
    // released. On success that reference passes to Font10 and is held until releaseStatStrings.
    Font10 = dynamic_cast<enFont*>(font);
    if (!Font10) {
        SAFE_RELEASE(font);
        return;
    }
    for (enString*& line : InfoStrings) {
        line = new enString();
        // A line that fails to initialize is dropped alone; the others stay usable, as setInfo
        // tests each string before drawing it.
        if (line->Initialize(Font10, 1, STAT_MATERIAL, EN_TOPLEFT) < 0)
            SAFE_RELEASE(line);
    }
}

void enEngine::releaseStatStrings()
{
    SAFE_RELEASE(Font10);
    for (enString*& line : InfoStrings)
        SAFE_RELEASE(line);
}

// The format must take exactly one long, and entry must be a valid index in both arrays. The text
// is stored in Info even when there is no string to draw it, and is cut to the size of its buffer.
void enEngine::setInfo(int entry, int x, int y, const char* format, long value)
{
    enStatLine& line = Info[entry];
    std::snprintf(line.text, sizeof line.text, format, value);
    line.x = x;
    line.y = y;
    line.shown = true;
    if (enString* text = InfoStrings[entry]) {
        text->SetText(line.text);
        text->SetPosition(x, y, STAT_DEPTH);
        text->Draw();
    }
}

// The engine's cursor sprite at the mouse, when the cursor is drawn in
// software.
void enEngine::drawCursor()
{
    if (!pCursorSprite || !pDevice || !pDevice->IsSoftwareCursor())
        return;
    const float x = pInput ? float(pInput->Mouse.x) : 0.0f;
    const float y = pInput ? float(pInput->Mouse.y) : 0.0f;
    pCursorSprite->Draw(x, y);
}

} // namespace Windows
