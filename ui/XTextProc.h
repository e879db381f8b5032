#pragma once
// The markup of help texts: chapters, coloured runs, line breaks, pictures
// and link runs, laid out one chapter at a time, word by word, into a line
// view. Commands are bracketed words ("[color 0xA00000]"); the text has no
// line ends of its own (control characters read as spaces).

#include <list>
#include <string>

namespace Windows {

class XMultiLineCtrl;

// 0: the argument is a file name; any other value: it is the text itself.
typedef int TEXT_PROC_MODE;
const TEXT_PROC_MODE TPM_FILE = 0;
const TEXT_PROC_MODE TPM_TEXT = 1;

struct CHAPTER {
    char name[256];
};

class XTextProc {
public:
    // The longest bracketed command read, "[" and "]" included; a longer
    // one ends the reading.
    static const int MAX_COMMAND = 250;
    // The longest plain word; a longer run of characters is read as several
    // words of at most this length.
    static const int MAX_WORD = 255;
    // What GetWord and GetCommandArg may write, the terminator included.
    static const int WORD_BUFFER = MAX_WORD + 1;
    // A help file larger than this is refused (an empty text, logged).
    static const int MAX_FILE = 1 << 20;
    // The chapter that a plain text is wrapped as.
    static const char* const PLAIN_CHAPTER;
    // The picture that every "[img]" shows.
    static const char* const PICTURE;

    XTextProc(const char* textOrFile, TEXT_PROC_MODE mode);
    ~XTextProc();
    XTextProc(const XTextProc&) = delete;
    XTextProc& operator=(const XTextProc&) = delete;

    // Replaces the text (only when one is held).
    void ChangeText(const char* text);
    // Adds the chapter's words and pictures to the view's current line and
    // the lines after it; the view is not cleared.
    void ParseData(const char* chapter, XMultiLineCtrl* view);
    // Appends the name of every chapter command, in order.
    void GetChapterList(std::list<CHAPTER>* out);

    // Reads the word at or after position into out (WORD_BUFFER bytes):
    // a whole bracketed command, or a run of characters above the space
    // stopping before a space or "[". Answers the position after it, or -1
    // when there is none.
    int GetWord(int position, char* out) const;
    // 1 with the n-th space-separated token of the bracketed command in
    // out (token 0 is its name), 0 when it has fewer tokens.
    static int GetCommandArg(const char* command, int n, char* out);
    // The position of the next "[" at or after position that is closed
    // within MAX_COMMAND characters, or -1.
    int GetCommandOffset(int position) const;
    // The characters from the "[" at position up to its "]" (both
    // included), or -1 when it is not closed within MAX_COMMAND.
    int GetCommandLen(int position) const;

    // A plain text as the one chapter PLAIN_CHAPTER, its words in colour
    // when colour is not 0.
    static std::string WrapAsChapter(const char* text, unsigned colour = 0);

    const char* GetText() const { return text ? text : ""; }
    int GetLength() const { return length; }

    char* text = nullptr;
    int length = 0;
    // The colour of words outside every colour run.
    unsigned defaultColour = 0;

private:
    void takeText(const char* source, int n);
    bool readFile(const char* name);
};

} // namespace Windows
