/*
 * Lays a text out into justified lines and moves them up a tiled screen until the last has left
 * the top. The constructor runs ParseText, which fills words, then MakeLines, which gives the
 * words places through Align and finds textBottom, and then StartScroll. From then on onDraw
 * advances scrollTime, and TextTop turns it into the offset for the words in placed. A key, a
 * mouse button or the end of the text leads to end(), which stops the music and breaks the modal
 * loop. The two music functions serve XScrollTyper as well.
 */
#include "ui/XScroll.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/XCtrlInput.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const float MUSIC_STEP = 0.00001f;

enSoundController* controller()
{
    enEngine* e = enEngine::theEngine;
    return e ? e->pSoundController : nullptr;
}

} // namespace

void StartStoryMusic(const char* file)
{
    enSoundController* c = controller();
    if (!c || !file)
        return;
    char entry[320];
    // The name is cut to 255 characters so that the numbers after it still fit the 320-byte
    // buffer.
    std::snprintf(entry, sizeof entry, "%.255s 10000000 0 0", file);
    c->flushPlayList();
    c->addPlayListEntry(entry);
    c->apiUpdate(MUSIC_STEP);
}

void EndStoryMusic()
{
    if (enSoundController* c = controller()) {
        c->flushPlayList();
        c->apiUpdate(MUSIC_STEP);
    }
    XWin::BreakLoop();
}

// ------------------------------------------------------------------ XScroll

XScroll::XScroll(const char* text, const char* music)
{
    font = font24;
    // Comes before MakeLines, which breaks its lines between margin and rightLimit; on a screen
    // 800 pixels wide they are 80 and 720.
    setMargins();
    MakeTileList();
    const XScrData* screen = XScrData::GetScreenData();
    rect = {0, 0, screen->screenWidth, screen->screenHeight};
    if (text && text[0]) {
        ParseText(text);
        MakeLines();
        StartScroll(true);
        StartStoryMusic(music && music[0] ? music : "epic.ogg");
    }
}

XScroll::~XScroll()
{
    // words owns the elements; placed holds the same pointers and must not free them.
    for (WORDS* w : words) {
        SAFE_RELEASE(w->string);
        delete w;
    }
    freeTiles();
}

void XScroll::setMargins()
{
    const int w = XScrData::GetScreenData()->screenWidth;
    margin = w * 10 / 100;
    rightLimit = w - margin;
}

void XScroll::freeTiles()
{
    for (enComplexSprite*& s : tiles)
        SAFE_RELEASE(s);
    tiles.clear();
}

void XScroll::MakeTileList()
{
    freeTiles();
    const XScrData* screen = XScrData::GetScreenData();
    // Rounds up so that a partly covered column or row gets tiles too: 800 x 600 needs 13 x 10 =
    // 130 tiles.
    const int across = screen->screenWidth / TILE + (screen->screenWidth % TILE ? 1 : 0);
    const int down = screen->screenHeight / TILE + (screen->screenHeight % TILE ? 1 : 0);
    for (int i = 0; i < across * down; ++i) {
        enComplexSprite* sprite = CreateAlphaSprite("8129.tga");
        if (!sprite) {
            QV_assert_failed("sprite", "scroll", __LINE__);
            continue;
        }
        tiles.push_back(sprite);
    }
}

void XScroll::AddNewWord(const char* word, int n)
{
    WORDS* w = new WORDS();
    const std::string text(word, size_t(n));
    w->string = CreateString(text.c_str(), font);
    if (!w->string)
        QV_assert_failed("newWord->string", "scroll", __LINE__);
    else
        w->width = int(w->string->GetTextWidth());
    words.push_back(w);
}

// Cuts the text at spaces, "~" and "@"; start is the open word's first character, or -1 between
// words. "One two~" becomes two words and a paragraph end.
void XScroll::ParseText(const char* text)
{
    int start = -1;
    const int n = int(std::strlen(text));
    auto closeWord = [&](int at) {
        if (start >= 0)
            AddNewWord(text + start, at - start);
        start = -1;
    };
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == ' ') {
            closeWord(i);
        } else if (c == '~' || c == '@') {
            closeWord(i);
            WORDS* mark = new WORDS();
            (c == '~' ? mark->paragraphEnd : mark->gap) = true;
            words.push_back(mark);
        } else if (start < 0) {
            start = i;
        }
    }
    // A text that ends inside a word gets a closing paragraph end, which keeps its last line from
    // being spread to the right margin.
    if (start >= 0) {
        closeWord(n);
        WORDS* end = new WORDS();
        end->paragraphEnd = true;
        words.push_back(end);
    }
}

// Places one line's words from x on. When justifying, the spare pixels left are divided afresh at
// each space, so the rounding remainder isn't lost: 100 spare pixels over 3 spaces give 33, 33 and
// 34.
void XScroll::Align(std::list<WORDS*>::iterator first, std::list<WORDS*>::iterator end, int x, int y,
                    int lineWidth, int wordCount, bool justify)
{
    int spare = rightLimit - x - lineWidth;
    int gaps = wordCount - 1;
    int at = x;
    bool firstWord = true;
    for (auto it = first; it != end; ++it) {
        WORDS* w = *it;
        if (w->gap || w->paragraphEnd)
            continue;  // a gap only narrows the spread
        if (!firstWord) {
            int step = WORD_SPACE;
            if (justify && gaps > 0) {
                step = spare / gaps;
                spare -= step;
                --gaps;
            }
            at += step;
        }
        firstWord = false;
        if (w->string) {
            w->x = at;
            w->y = y;
            placed.push_back(w);
        }
        at += w->width;
    }
    textBottom = y + LINE_STEP;
}

// Walks the words and looks one ahead: a line closes when the next word would reach rightLimit,
// when a paragraph end follows or when the list ends. count is the number of words on the open
// line, so WORD_SPACE * count already includes the space before the next one.
void XScroll::MakeLines()
{
    placed.clear();
    int y = 0;
    const int x = margin;
    int lineWidth = 0, count = 0;
    auto lineStart = words.begin();
    for (auto it = words.begin(); it != words.end(); ++it) {
        WORDS* w = *it;
        if (w->paragraphEnd) {
            y += LINE_STEP;
            lineStart = std::next(it);
            continue;
        }
        if (w->gap) {
            lineWidth += GAP;
        } else {
            if (count == 0)
                lineStart = it;
            lineWidth += w->width;
            ++count;
        }
        if (count == 0)
            continue;
        if (x + lineWidth + WORD_SPACE * (count - 1) >= rightLimit)
            QV_assert_failed("0 && \"It is impossible 'cause everything has been calculated before!\"", "scroll",
                             __LINE__);
        const auto next = std::next(it);
        bool breakHere = false, justify = true;
        if (next == words.end()) {
            breakHere = true;
        } else if ((*next)->paragraphEnd) {
            breakHere = true;
            justify = false;
        } else if (!(*next)->gap && x + lineWidth + (*next)->width + WORD_SPACE * count >= rightLimit) {
            breakHere = true;
        }
        if (!breakHere)
            continue;
        Align(lineStart, next, x, y, lineWidth, count, justify);
        if (justify)
            y += LINE_STEP;  // a paragraph end adds its own
        lineWidth = 0;
        count = 0;
        lineStart = next;
    }
}

void XScroll::StartScroll(bool fromBottom)
{
    running = true;
    scrollTime = 0.0f;
    startY = fromBottom ? XScrData::GetScreenData()->screenHeight : -textBottom;
}

void XScroll::Stop()
{
    running = false;
}

int XScroll::TextTop() const
{
    return startY - int(std::trunc(scrollTime * RISE_PER_SECOND));
}

void XScroll::end()
{
    // A second key or click finds the flag set, so the music and the loop are ended once.
    if (ended)
        return;
    ended = true;
    running = false;
    EndStoryMusic();
}

int XScroll::onDraw()
{
    const int screenW = XScrData::GetScreenData()->screenWidth;
    float x = float(rect.left), y = float(rect.top);
    for (enComplexSprite* tile : tiles) {
        tile->Draw(x, y);
        x += tile->GetWidth() > 0 ? tile->GetWidth() : float(TILE);
        // A row ends once its tiles reach the screen's right edge, which matches MakeTileList's
        // count as long as the picture is 64 pixels wide.
        if (x - float(rect.left) >= float(screenW)) {
            x = float(rect.left);
            y += tile->GetHeight() > 0 ? tile->GetHeight() : float(TILE);
        }
    }
    if (running) {
        scrollTime += ControlFrameStep();
        // The text's bottom has reached the window's top. On a 600-pixel screen, 20 lines
        // (textBottom 600) rise 1200 pixels, which takes 40 seconds.
        if (TextTop() <= -textBottom) {
            giveOSTime(END_PAUSE_MS);
            end();
            return 0;
        }
    }
    const int top = TextTop();
    for (WORDS* w : placed)
        DrawStringRel(w->x, top + w->y, w->string, 0xFFFFFFFF);
    return XDialog::onDraw();
}

int XScroll::onAnyKeyDown()
{
    end();
    return 0;
}

int XScroll::onLeftButtonDown(XPoint*)
{
    end();
    return 0;
}

int XScroll::onRightButtonDown(XPoint*)
{
    end();
    return 0;
}

int XScroll::onMidButtonDown(XPoint*)
{
    end();
    return 0;
}

// Breaks the lines anew for the new width, while scrollTime and startY stay, so the scroll goes on
// instead of starting over.
int XScroll::onResize()
{
    setMargins();
    MakeTileList();
    const XScrData* screen = XScrData::GetScreenData();
    rect.right = rect.left + screen->screenWidth;
    rect.bottom = rect.top + screen->screenHeight;
    placed.clear();
    MakeLines();
    return 0;
}

} // namespace Windows
