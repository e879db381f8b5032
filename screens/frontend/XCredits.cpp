/*
 * Runs a full-screen scroll of text lines over a tiled background. The constructor detaches the 3D
 * viewport, mutes the effects, decodes the text into lstLines, switches the music and starts the
 * scroll. From then on onDraw drives everything: it advances the scroll by frame time, then draws
 * the lines with a fade at both ends. A key or mouse button goes to Close, which changes the music
 * and ends the loop. The destructor brings back the viewport and the effects volume.
 */
#include "screens/frontend/XCredits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/text/enTextString.h"
#include "include/XSecureFile.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGame.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// The engine's blended text material: the drawing colour's alpha counts.
const int BLENDED_TEXT_MATERIAL = 33;
const char VERSION_LABEL[] = "v.1.1.191";
// The loading screen's background tile, laid over the whole screen.
const int TILE_W = 128;
const int TILE_H = 64;

enString* MakeString(const char* text)
{
    enString* string = XWin::CreateString(text, XWin::font24);
    if (string)
        string->nMaterial = BLENDED_TEXT_MATERIAL;
    return string;
}

// The cap keeps the text from jumping after a stall, such as the loading before the first frame.
float FrameStep()
{
    enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
}

} // namespace

XCredits::XCredits()
{
    const XScrData* screen = XScrData::GetScreenData();
    // Taken out only if it has a parent; the destructor adds it back to the game if it is still
    // without one.
    if (X3DViewport::World && X3DViewport::World->parent)
        X3DViewport::World->Remove();
    if (enEngine* engine = enEngine::theEngine) {
        // A copy is changed, so only the effects volume differs. The old value is kept for the
        // destructor.
        enEngineParams params = engine->Params;
        fSavedFXVolume = params.FXVolume;
        params.FXVolume = 0.0f;
        engine->applyVolume(&params, false);
    }
    char name[16];
    // Printed in hexadecimal, so the name runs from 8100.tga to 8105.tga.
    std::snprintf(name, sizeof name, "%x.tga", 0x8100 + std::rand() % 6);
    pBackdrop = CreateAlphaSprite(name);
    // The extra row and column cover a remainder at the edges: 1024 by 768 takes 13 rows of 9, or
    // 117 tiles.
    const int tiles = (screen->screenHeight / TILE_H + 1) * (screen->screenWidth / TILE_W + 1);
    for (int i = 0; i < tiles; ++i)
        background.push_back(CreateAlphaSprite("8004.tga"));
    // Must be set before StartScroll, which takes the first line's position from it.
    nBottom = screen->screenHeight - TOP_MARGIN;
    pVersion = new XTextCtrl(VERSION_LABEL, 0xFFFF00, XWin::font13);
    Add(pVersion);
    XMemoryStream stream;
    if (XSecureFile::Decode(&stream, "credits.txt")) {
        stream.Seek(0, SM_BEGIN);
        // One zero byte more than the stream keeps the buffer terminated, and data() valid even
        // for an empty file.
        std::vector<char> text(size_t(stream.Size()) + 1, 0);
        if (stream.Size() > 0)
            stream.Read(text.data(), stream.Size());
        AddTextFromFile(text.data(), stream.Size());
    } else {
        XSmartLog::WriteWarning("credits: 'credits.txt' cannot be read");
    }
    PlayOnly("credits.ogg 10000000 0 0");
    // Comes after the text is loaded, because StartScroll does nothing visible with an empty list.
    StartScroll(true);
    rect = {0, 0, screen->screenWidth, screen->screenHeight};
    onResize();
}

XCredits::~XCredits()
{
    SAFE_RELEASE(pBackdrop);
    for (enComplexSprite*& tile : background)
        SAFE_RELEASE(tile);
    for (ALIGN_STRING& line : lstLines)
        SAFE_RELEASE(line.string);
    lstLines.clear();
    if (X3DViewport::World && !X3DViewport::World->parent && XGame::theGame)
        XGame::theGame->AddToBack(X3DViewport::World, true);
    if (enEngine* engine = enEngine::theEngine) {
        enEngineParams params = engine->Params;
        params.FXVolume = fSavedFXVolume;
        engine->applyVolume(&params, false);
    }
}

// Replaces the whole play list by one entry. Fading is switched off during the flush and the tiny
// update step, so both run without it, and is switched on again afterwards. Without a sound
// controller nothing happens.
void XCredits::PlayOnly(const char* entry)
{
    enEngine* engine = enEngine::theEngine;
    enSoundController* controller = engine ? engine->pSoundController : nullptr;
    if (!controller)
        return;
    controller->bFadeMusic = 0;
    controller->flushPlayList();
    controller->addPlayListEntry(entry);
    controller->apiUpdate(0.00001f);
    controller->bFadeMusic = 1;
}

// An '@' splits a line into a left and a right part, and the screen's centre falls at the end of
// the left one. For that the left part is measured alone, before the '@' is replaced by two
// spaces. A line without '@' is centred as a whole.
void XCredits::AddString(const char* text)
{
    ALIGN_STRING line;
    line.text = text ? text : "";
    const size_t at = line.text.find('@');
    if (at != std::string::npos) {
        if (line.text.size() >= size_t(SPLIT_LINE_MAX)) {
            XSmartLog::WriteWarning("credits: a split line of %zu characters is cut", line.text.size());
            line.text.resize(SPLIT_LINE_MAX - 1);
        }
        const std::string left = line.text.substr(0, at);
        if (enString* measure = MakeString(left.c_str())) {
            line.leftWidth = int(measure->GetTextWidth());
            // The string was made just to be measured, so it is released at once.
            intrusive_ptr_release(measure);
        }
        line.centred = 0;
        line.text.replace(at, 1, "  ");
    }
    line.string = MakeString(line.text.c_str());
    lstLines.push_back(std::move(line));
}

// Splits at a carriage return and skips the character after it. "A\r\nB" gives "A" and "B"; two
// line ends in a row give an empty line, which keeps its height in the scroll. A final line end
// adds no extra line. Only null text returns 0.
int XCredits::AddTextFromFile(const char* text, int length)
{
    if (!text)
        return 0;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] != '\r' || i + 1 >= length)
            continue;
        AddString(std::string(text + start, size_t(i - start)).c_str());
        start = i + 2;
        ++i;
    }
    // The rest after the last line end; a lone carriage return as the very last byte is not split
    // above and is dropped here.
    if (start < length) {
        std::string last(text + start, size_t(length - start));
        if (!last.empty() && last.back() == '\r')
            last.pop_back();
        AddString(last.c_str());
    }
    return 1;
}

void XCredits::StartScroll(bool up)
{
    nFirstY = nBottom;
    fScrollTime = 0.0f;
    // With no lines bScrolling is not set, and onDraw then skips the text.
    if (!lstLines.empty()) {
        bUp = up ? 1 : 0;
        bScrolling = 1;
    }
}

void XCredits::Up()
{
    const int n = int(lstLines.size());
    // The sum is the position just below the last line. Once it reaches the top margin, the scroll
    // begins again from the bottom.
    if (n * LINE_STEP + nFirstY > TOP_MARGIN) {
        fScrollTime += FrameStep();
        // Worked out from the total time, not added up per frame, so rounding to whole pixels does
        // not build up. The speed is one line step per second.
        nFirstY = nBottom - int(fScrollTime * LINE_STEP);
    } else {
        bScrolling = 0;
        StartScroll(true);
    }
}

int XCredits::LineAlpha(int y, int bottom)
{
    const int d = bottom - y;
    const int h = bottom - TOP_MARGIN;
    if (h <= 0)
        return 255;
    const int m = h / 2;
    int alpha = 255;
    if (d < m)
        alpha = d * 510 / h;
    else if (d > m)
        alpha = 255 - (d - m) * 510 / h;
    return std::clamp(alpha, 0, 255);
}

// For a split line, twice the left width is centred: a left part of 60 on a width of 1024 starts
// at 452 and ends at 512, the middle.
int XCredits::LineX(const ALIGN_STRING& line, int w)
{
    int width = line.leftWidth * 2;
    if (line.centred)
        width = line.string ? int(line.string->GetTextWidth()) : 0;
    return (w - width) / 2;
}

void XCredits::DrawTextA()
{
    const int w = XScrData::GetScreenData()->screenWidth;
    int y = nFirstY;
    for (const ALIGN_STRING& line : lstLines) {
        const int alpha = LineAlpha(y, nBottom);
        // An alpha of 0 counts as opaque in DrawString: such a line is left out.
        if (y > TOP_MARGIN - 1 && y <= nBottom && alpha > 0)
            DrawString(LineX(line, w), y, line.string, (unsigned long)alpha << 24 | 0xFFFF00u);
        // Lines that are not drawn advance y as well, so the visible ones keep their places.
        y += LINE_STEP;
    }
}

int XCredits::onDraw()
{
    const XScrData* screen = XScrData::GetScreenData();
    // Tiles are laid row by row: with 9 columns, tile 10 is in column 1 of row 1, at 128, 64.
    const int columns = screen->screenWidth / TILE_W + 1;
    for (size_t i = 0; i < background.size(); ++i)
        if (background[i])
            background[i]->Draw(float(int(i) % columns * TILE_W), float(int(i) / columns * TILE_H));
    if (pBackdrop) {
        pBackdrop->Draw((screen->screenWidth - pBackdrop->GetWidth()) / 2.0f,
                        (screen->screenHeight - pBackdrop->GetHeight()) / 2.0f);
    }
    if (bScrolling) {
        Up();
        DrawTextA();
    }
    giveOSTime();
    return XDialog::onDraw();
}

int XCredits::Close()
{
    // The music is changed here and not in the destructor, which restores only the viewport and
    // the effects volume.
    PlayOnly("intro.ogg 1000000 0 0");
    XWin::BreakLoop();
    return 1;
}

int XCredits::onLeftButtonDown(XPoint*) { return onAnyKeyDown(); }
int XCredits::onRightButtonDown(XPoint*) { return onAnyKeyDown(); }
int XCredits::onMidButtonDown(XPoint*) { return onAnyKeyDown(); }
int XCredits::onAnyKeyDown() { return Close(); }

int XCredits::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(0, 0);
    rect.right = screen->screenWidth;
    rect.bottom = screen->screenHeight;
    // Up derives nFirstY from nBottom on each frame, so a running scroll follows the new height
    // without a restart.
    nBottom = screen->screenHeight - TOP_MARGIN;
    return 0;
}

} // namespace Windows
