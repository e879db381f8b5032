#pragma once
// Two full-screen modal windows that tell a story under their own music:
// XScroll lets a text rise over a tiled backdrop and closes itself when the
// text has left the top; XScrollTyper types a story out character by
// character, with pictures and spoken parts between its paragraphs. Both
// end on any key or mouse button.

#include <list>
#include <string>

#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class enFont;
class enString;
class XTextCtrl;

// One element of a story: a word, a paragraph end, a gap (XScroll) or a
// picture marker (XScrollTyper).
struct WORDS {
    static const int NAME_SIZE = 20;

    enString* string = nullptr;  // XScroll: the word in its font
    int x = 0;                   // XScroll: the word's place
    int length = 0;              // XScrollTyper: characters of the word
    int y = 0;                   // XScroll: its line's top from the text's origin
    int width = 0;               // XScroll: its width in the font
    bool gap = false;            // XScroll: 40 pixels of space
    bool picture = false;        // XScrollTyper: a picture marker
    bool paragraphEnd = false;
    int text = 0;                // XScrollTyper: where the word starts in the story
    char pictureName[NAME_SIZE] = {};
    char secondName[NAME_SIZE] = {};
};

// Sets the music of a story: the play list becomes the one file.
void StartStoryMusic(const char* file);
// Ends the story's music and its modal loop.
void EndStoryMusic();

class XScroll : public XDialog {
public:
    static const int LINE_STEP = 30;
    static const int GAP = 40;
    static const int WORD_SPACE = 8;
    static const int RISE_PER_SECOND = 30;
    static const int TILE = 64;
    static const int END_PAUSE_MS = 3000;

    // An empty music name plays "epic.ogg".
    XScroll(const char* text, const char* music);
    ~XScroll() override;

    const char* GetWindowClassName() override { return "XScroll"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onMidButtonDown(XPoint* pos) override;
    int onResize() override;

    // From the bottom of the screen, or with the text just above the top.
    void StartScroll(bool fromBottom);
    void Stop();
    void ParseText(const char* text);
    void AddNewWord(const char* word, int n);
    void MakeLines();
    void Align(std::list<WORDS*>::iterator first, std::list<WORDS*>::iterator end, int x, int y, int lineWidth,
               int words, bool justify);
    void MakeTileList();

    // The text's top now, relative to the window.
    int TextTop() const;

    std::list<WORDS*> words;
    std::list<WORDS*> placed;
    int rightLimit = 0;
    enFont* font = nullptr;
    int margin = 0;
    bool running = false;
    int startY = 0;
    int textBottom = 0;
    float scrollTime = 0.0f;
    std::list<enComplexSprite*> tiles;

private:
    void end();
    void freeTiles();
    void setMargins();
    bool ended = false;
};

class XScrollTyper : public XDialog {
public:
    static const int LINE_STEP = 30;
    static const int CHARS_PER_SECOND = 18;
    static const int FIRST_SOUND = 756;
    static const float PICTURE_HOLD;
    static const int PICTURE_W = 415, PICTURE_H = 293;
    // The longest picture marker ("name,second").
    static const int MAX_MARKER = 40;
    // A line holds at most this many characters; typing goes on below.
    static const int MAX_LINE = 900;

    // An empty music name plays "paradise.ogg".
    XScrollTyper(const char* text, const char* music);
    ~XScrollTyper() override;

    const char* GetWindowClassName() override { return "XScrollTyper"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onLeftButtonUp(XPoint* pos) override;
    int onRightButtonUp(XPoint* pos) override;
    int onMidButtonUp(XPoint* pos) override;
    int onResize() override;

    void StartTyping();
    void Stop();
    void ParseText();
    void AddNewWord(int start, int n, bool paragraphEnd);
    void Type_a_Char();
    void GrowTextUp(bool withSpace);
    void ShiftUp();
    // Whether the line with a space and the word would be wider than the
    // room between the margins.
    bool IsNextWordOverload(const char* word, int length);

    std::list<WORDS*> words;
    std::list<WORDS*> unused;
    int rightLimit = 0;
    enFont* font = nullptr;
    int margin = 0;
    int lineY = 0;
    float pictureHold = 0.0f;
    bool typing = false;
    int wordStart = 0, wordEnd = 0, nextChar = 0;
    std::string story;
    bool newLine = true;
    XTextCtrl* line = nullptr;
    std::list<WORDS*>::iterator current;
    bool atWordStart = true;
    int typedChars = 0;
    float typingTime = 0.0f;
    bool spacePending = false;
    int lowestLineY = 0;
    std::list<XTextCtrl*> lines;
    enComplexSprite* currentPicture = nullptr;
    enComplexSprite* nextPicture = nullptr;
    char secondName[WORDS::NAME_SIZE] = {};
    bool picturePhase = false;
    bool finished = false;
    // Shown once the story is told: it waits for a key or a click.
    XTextCtrl* pPrompt = nullptr;
    int sound = FIRST_SOUND;
    bool waitingForSound = false;
    float savedMusicVolume = 0.0f;
    float savedGUIVolume = 0.0f;

private:
    void end();
    void setMargins();
    void advance();
    void newLineControl();
    void nextLineDown(bool reachIsEnough);
    bool soundBusy() const;
    bool ended = false;
    bool volumesSaved = false;
};

} // namespace Windows
