/*
 * Types a story onto the screen at a steady rate, with pictures and numbered sounds between its
 * parts. ParseText cuts the story into words, paragraph ends and picture markers, and current
 * walks that list. onDraw drives the rest by time: while typing is set it calls Type_a_Char for
 * the characters due; a picture marker clears typing and sets picturePhase, and when the sound and
 * the hold are over the new picture is shown and StartTyping clears the lines. After the last
 * element Stop sets finished and a prompt appears; a key or a released button calls end().
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "include/helpers.h"
#include "ui/XCtrlInput.h"
#include "ui/XScrData.h"
#include "ui/XScroll.h"
#include "ui/XTextCtrl.h"

namespace Windows {

const float XScrollTyper::PICTURE_HOLD = 2.0f;

namespace {

const float MUSIC_STEP = 0.00001f;
const float QUIET_MUSIC = 0.02f;
const unsigned long TEXT_COLOUR = 0xFFFFFF00;
const unsigned long PROMPT_COLOUR = 0xFFB0B8C0;
const int PROMPT_ABOVE_BOTTOM = 24;

enSoundController* controller()
{
    enEngine* e = enEngine::theEngine;
    return e ? e->pSoundController : nullptr;
}

void applyVolumes(float music, float gui)
{
    enEngine* e = enEngine::theEngine;
    if (!e)
        return;
    enEngineParams p = e->Params;
    p.MusicVolume = music;
    p.GUIVolume = gui;
    // For the story only: the stored settings keep the player's levels.
    e->applyVolume(&p, false);
}

// Copies at most n characters into a name field, cut to fit.
void copyName(char (&out)[WORDS::NAME_SIZE], const char* from, int n)
{
    // The field keeps one byte for the closing zero, so 19 characters fit and longer names are
    // cut.
    if (n >= WORDS::NAME_SIZE) {
        QV_assert_failed("name fits its field", "scroll", __LINE__);
        n = WORDS::NAME_SIZE - 1;
    }
    std::memcpy(out, from, size_t(n));
    out[n] = 0;
}

} // namespace

XScrollTyper::XScrollTyper(const char* text, const char* music)
    : story(text ? text : "")
{
    // An empty story returns early, so current must already be a valid end for Type_a_Char to
    // test.
    current = words.end();
    font = font18;
    setMargins();
    if (story.empty())
        return;
    ParseText();
    const XScrData* screen = XScrData::GetScreenData();
    rect = {0, 0, screen->screenWidth, screen->screenHeight};
    StartTyping();
    if (enEngine* e = enEngine::theEngine) {
        // The levels are read before applyVolumes changes them; volumesSaved tells the destructor
        // that there is something to restore.
        savedMusicVolume = e->Params.MusicVolume;
        savedGUIVolume = e->Params.GUIVolume;
        volumesSaved = true;
        applyVolumes(QUIET_MUSIC, 1.0f);
    }
    StartStoryMusic(music && music[0] ? music : "paradise.ogg");
    if (enSoundController* c = controller())
        c->PlaySoundA(sound);
}

XScrollTyper::~XScrollTyper()
{
    if (volumesSaved)
        applyVolumes(savedMusicVolume, savedGUIVolume);
    for (WORDS* w : words)
        delete w;
    SAFE_RELEASE(currentPicture);
    SAFE_RELEASE(nextPicture);
}

void XScrollTyper::setMargins()
{
    const XScrData* screen = XScrData::GetScreenData();
    margin = screen->screenWidth * 10 / 100;
    rightLimit = screen->screenWidth - margin;
    lowestLineY = screen->screenHeight - LINE_STEP;
}

// A word is an offset and a length into story, so story must not change once it is parsed.
void XScrollTyper::AddNewWord(int start, int n, bool paragraphEnd)
{
    WORDS* w = new WORDS();
    w->text = start;
    w->length = n;
    w->paragraphEnd = paragraphEnd;
    words.push_back(w);
}

// "Hi @a.tga,b@ you" gives the word at 0 of length 2, a picture marker with the names "a.tga" and
// "b", the word at 13 of length 3 and a paragraph end.
void XScrollTyper::ParseText()
{
    const char* text = story.c_str();
    const int len = int(story.size());
    int start = -1;
    auto closeWord = [&](int at) {
        if (start >= 0)
            AddNewWord(start, at - start, false);
        start = -1;
    };
    int i = 0;
    while (i < len) {
        const char c = text[i];
        if (c == ' ') {
            closeWord(i++);
            continue;
        }
        if (c == '~') {
            closeWord(i++);
            AddNewWord(i, 0, true);
            continue;
        }
        if (c != '@') {
            if (start < 0)
                start = i;
            ++i;
            continue;
        }
        closeWord(i);
        const char* open = text + i + 1;
        const char* close = std::strchr(open, '@');
        // An unclosed marker ends the parse, and what follows it is not typed.
        if (!close) {
            QV_assert_failed("end_pict_name && end_pict_name < (text + len)", "scroll", __LINE__);
            break;
        }
        const int markerLen = int(close - open);
        if (markerLen > MAX_MARKER) {
            QV_assert_failed("nLength < 41", "scroll", __LINE__);
        }
        WORDS* mark = new WORDS();
        mark->picture = true;
        mark->text = i;
        const char* comma = static_cast<const char*>(std::memchr(open, ',', size_t(markerLen)));
        if (!comma) {
            QV_assert_failed("comma", "scroll", __LINE__);
            copyName(mark->pictureName, open, markerLen);
        } else {
            copyName(mark->pictureName, open, int(comma - open));
            copyName(mark->secondName, comma + 1, int(close - comma - 1));
        }
        words.push_back(mark);
        // The character after the closing "@" is skipped.
        i = int(close - text) + 2;
    }
    if (start >= 0 && start < len) {
        closeWord(len);
        AddNewWord(len, 0, true);
    }
    current = words.begin();
    atWordStart = true;
}

void XScrollTyper::StartTyping()
{
    newLine = true;
    typingTime = 0.0f;
    typedChars = 0;
    typing = true;
    const int h = XScrData::GetScreenData()->screenHeight;
    // Text starts at mid-screen under a picture, or 210 pixels higher without one: 300 or 90 on a
    // 600-pixel screen. currentPicture must therefore be up to date before the call.
    lineY = currentPicture ? h / 2 : h / 2 - 210;
    for (XTextCtrl* l : lines)
        l->Remove();
    lines.clear();
    line = nullptr;
}

void XScrollTyper::Stop()
{
    finished = true;
    typing = false;
}

bool XScrollTyper::soundBusy() const
{
    enSoundController* c = controller();
    return c && c->isEffectPlayedQueued(sound);
}

void XScrollTyper::advance()
{
    ++current;
    atWordStart = true;
    // Stop clears typing, which also ends onDraw's loop over the characters due.
    if (current == words.end())
        Stop();
}

void XScrollTyper::newLineControl()
{
    line = new XTextCtrl("", TEXT_COLOUR, font);
    Add(line);
    line->MoveTo(rect.left + margin, rect.top + lineY);
    lines.push_back(line);
}

// The next line's top: one step down, or the lines shift up when the step
// would pass the lowest line (reach it, with reachIsEnough).
void XScrollTyper::nextLineDown(bool reachIsEnough)
{
    const int below = lineY + LINE_STEP;
    // On a 600-pixel screen the lowest line is 570. From 540 a paragraph end still steps down to
    // 570, while a wrapped line shifts the others up and stays at 540.
    if (reachIsEnough ? below >= lowestLineY : below > lowestLineY)
        ShiftUp();
    else
        lineY = below;
}

// Moves the lines up one step and leaves lineY alone, so the next line takes the place just freed.
void XScrollTyper::ShiftUp()
{
    const int h = XScrData::GetScreenData()->screenHeight;
    for (XTextCtrl* l : lines) {
        l->Move(0, -LINE_STEP);
        // Lines that would run into the picture are parked 200 pixels above the window, out of
        // sight: on a 600-pixel screen, those whose top is at 330 or less.
        if (currentPicture && l->rect.top - rect.top <= h / 2 + LINE_STEP)
            l->MoveTo(l->rect.left, rect.top - 200);
    }
}

bool XScrollTyper::IsNextWordOverload(const char* word, int length)
{
    if (!line)
        return false;
    // The control itself does the measuring, so its text is swapped for the trial and put back
    // before returning.
    const std::string old = line->GetText();
    std::string trial = old;
    trial += ' ';
    trial.append(word, size_t(length));
    line->SetText(trial.c_str());
    const int width = line->GetTextWidth();
    line->SetText(old.c_str());
    return width > rightLimit - margin;
}

// Adds one character per call. The space before a word takes a call of its own and leaves nextChar
// in place, so "a b" needs three calls.
void XScrollTyper::GrowTextUp(bool withSpace)
{
    if (!line)
        return;
    std::string text = line->GetText();
    if (withSpace && nextChar == wordStart) {
        text += ' ';
        spacePending = true;
    } else {
        if (int(text.size()) >= MAX_LINE) {
            // A word longer than a line goes on below.
            nextLineDown(true);
            newLineControl();
            text.clear();
        }
        text += story[size_t(nextChar)];
        ++nextChar;
        spacePending = false;
    }
    line->SetText(text.c_str());
}

void XScrollTyper::Type_a_Char()
{
    if (current == words.end()) {
        Stop();
        return;
    }
    WORDS* w = *current;
    if (atWordStart && w->paragraphEnd) {
        nextLineDown(false);
        newLine = true;
        advance();
        return;
    }
    if (atWordStart && w->picture) {
        pictureHold = PICTURE_HOLD;
        // The hold must not run while the part's sound still plays; onDraw restarts it when the
        // sound ends.
        if (soundBusy())
            waitingForSound = true;
        SAFE_RELEASE(nextPicture);
        // The bare name ".tga" stands for no picture: nextPicture stays null, and the next part is
        // typed without one.
        if (std::strcmp(w->pictureName, ".tga") != 0) {
            nextPicture = CreateAlphaSprite(w->pictureName);
            if (nextPicture && !nextPicture->GetFirstTexture())
                SAFE_RELEASE(nextPicture);
        }
        std::snprintf(secondName, sizeof secondName, "%s", w->secondName);
        typing = false;
        picturePhase = true;
        newLine = true;
        advance();
        return;
    }
    if (atWordStart) {
        const bool wasNewLine = newLine;
        if (newLine || !line)
            newLineControl();
        wordStart = nextChar = w->text;
        // wordEnd is the last character itself, so the word is done when nextChar has passed it.
        wordEnd = w->text + w->length - 1;
        if (IsNextWordOverload(story.c_str() + w->text, w->length)) {
            // On a fresh line there is nothing to gain from wrapping, so an overlong word is typed
            // here anyway.
            if (wasNewLine) {
                QV_assert_failed("!bWasNewLine", "scroll", __LINE__);
                GrowTextUp(false);
            } else {
                nextLineDown(true);
                newLineControl();
                GrowTextUp(false);
            }
        } else {
            GrowTextUp(!std::string(line->GetText()).empty());
        }
        newLine = false;
        atWordStart = false;
    } else {
        GrowTextUp(false);
    }
    if (!spacePending && nextChar > wordEnd)
        advance();
}

void XScrollTyper::end()
{
    if (ended)
        return;
    ended = true;
    if (enSoundController* c = controller()) {
        c->apiUpdate(MUSIC_STEP);
        c->TerminateCurrentSoundEffect();
    }
    EndStoryMusic();
}

int XScrollTyper::onDraw()
{
    const float step = ControlFrameStep();
    if (picturePhase && !soundBusy()) {
        // The first frame after the sound restarts the hold, so the full two seconds count from
        // the sound's end.
        if (waitingForSound) {
            waitingForSound = false;
            pictureHold = PICTURE_HOLD;
        } else {
            pictureHold -= step;
        }
        if (pictureHold <= 0.0f && !finished) {
            // The parts' sounds are numbered in order: 756 is played at the start, 757 after the
            // first picture marker.
            ++sound;
            if (enSoundController* c = controller())
                c->PlaySoundA(sound);
            picturePhase = false;
            SAFE_RELEASE(currentPicture);
            // The sprite changes owner here; nextPicture is cleared so that it isn't released
            // twice.
            currentPicture = nextPicture;
            nextPicture = nullptr;
            StartTyping();
        }
    }
    if (currentPicture) {
        const XScrData* screen = XScrData::GetScreenData();
        currentPicture->Draw(float(rect.left + (screen->screenWidth - PICTURE_W) / 2),
                             float(rect.top + (screen->screenHeight - PICTURE_H) / 2 - 120));
    }
    if (typing) {
        typingTime += step;
        // Counts from the total time, so fractions of a character carry over between frames: at
        // 0.5 seconds 9 are due, and with 7 typed n is 2.
        const int n = int(std::trunc(typingTime * CHARS_PER_SECOND)) - typedChars;
        for (int i = 0; i < n && typing; ++i)
            Type_a_Char();
        typedChars += n;
    }
    if (finished && !pPrompt) {
        const XScrData* screen = XScrData::GetScreenData();
        pPrompt = new XTextCtrl(GetString("story_continue"), PROMPT_COLOUR, font13);
        Add(pPrompt);
        pPrompt->MoveTo(rect.left + (screen->screenWidth - pPrompt->GetTextWidth()) / 2,
                        rect.top + screen->screenHeight - PROMPT_ABOVE_BOTTOM);
    }
    giveOSTime(10);
    return XDialog::onDraw();
}

int XScrollTyper::onAnyKeyDown()
{
    end();
    return 0;
}

int XScrollTyper::onLeftButtonUp(XPoint*)
{
    end();
    return 0;
}

int XScrollTyper::onRightButtonUp(XPoint*)
{
    end();
    return 0;
}

int XScrollTyper::onMidButtonUp(XPoint*)
{
    end();
    return 0;
}

int XScrollTyper::onResize()
{
    setMargins();
    const XScrData* screen = XScrData::GetScreenData();
    if (!story.empty()) {
        rect.right = rect.left + screen->screenWidth;
        rect.bottom = rect.top + screen->screenHeight;
    }
    return 0;
}

} // namespace Windows
