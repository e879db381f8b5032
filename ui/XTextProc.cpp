/*
 * Reads bracketed help markup and feeds one chapter of it to a line view. The constructor and
 * ChangeText both end in takeText, which keeps a cleaned, terminated copy in text with its length.
 * GetChapterList and ParseData walk that copy with GetWord, passing each answered position back in
 * until it is -1, and split commands with GetCommandArg. ParseData carries the state of the walk
 * (inside the chapter, inside a link, open colours) and turns words and pictures into items that
 * it offers to the view.
 */
#include "ui/XTextProc.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "include/XSmartLog.h"
#include "include/stream.h"
#include "ui/XItems.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XWin.h"

namespace Windows {

const char* const XTextProc::PLAIN_CHAPTER = "xxx";
const char* const XTextProc::PICTURE = "8000.tga";

namespace {

// Takes an unsigned char so that bytes from 128 up count as letters; as negative signed values
// they would pass for blanks.
bool isBlank(unsigned char c)
{
    return c <= ' ';
}

// The hexadecimal number of a command argument ("0x" may precede it).
bool readHex(const char* arg, unsigned* out)
{
    // Reading stops at the first character that is not a hexadecimal digit, so "A0zz" gives 0xA0;
    // an argument that starts with no digit fails.
    return std::sscanf(arg, "%x", out) == 1;
}

} // namespace

XTextProc::XTextProc(const char* textOrFile, TEXT_PROC_MODE mode)
{
    if (mode == TPM_FILE) {
        // When the file fails, takeText still runs, so text is not null after construction.
        if (!textOrFile || !readFile(textOrFile))
            takeText("", 0);
    } else {
        const char* source = textOrFile ? textOrFile : "";
        takeText(source, int(std::strlen(source)));
    }
}

XTextProc::~XTextProc()
{
    delete[] text;
}

bool XTextProc::readFile(const char* name)
{
    XFileStream file;
    if (!file.Open(name, 1)) {
        XSmartLog::WriteWarning("Help text %s cannot be opened", name);
        return false;
    }
    const int size = file.Size();
    if (size < 0 || size > MAX_FILE) {
        XSmartLog::WriteError("Help text %s is refused: its size is not between 0 and %d bytes", name, MAX_FILE);
        return false;
    }
    std::vector<char> bytes(size_t(size) + 1, 0);
    if (size > 0 && file.Read(bytes.data(), size) != 1) {
        XSmartLog::WriteError("Help text %s cannot be read", name);
        return false;
    }
    takeText(bytes.data(), size);
    return true;
}

// Copies at most n bytes and stops at a zero byte, so length can end up below n. The old buffer is
// freed first, so source must not point into text.
void XTextProc::takeText(const char* source, int n)
{
    delete[] text;
    text = new char[size_t(n) + 1];
    int kept = 0;
    for (int i = 0; i < n && source[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        text[kept++] = (c >= 1 && c <= 31) ? ' ' : char(c);
    }
    text[kept] = 0;
    length = kept;
}

void XTextProc::ChangeText(const char* newText)
{
    if (!text)
        return;
    const char* source = newText ? newText : "";
    takeText(source, int(std::strlen(source)));
}

int XTextProc::GetCommandOffset(int position) const
{
    for (int i = position < 0 ? 0 : position; i < length; ++i)
        if (text[i] == '[' && GetCommandLen(i) > 0)
            return i;
    return -1;
}

int XTextProc::GetCommandLen(int position) const
{
    if (position < 0 || position >= length || text[position] != '[')
        return -1;
    // The last offset tried is 249, which makes a command of 250 characters, brackets included;
    // with its terminator it fits a WORD_BUFFER of 256.
    for (int i = position + 1; i < length && i - position < MAX_COMMAND; ++i)
        if (text[i] == ']')
            return i - position + 1;
    return -1;
}

// An answer other than -1 lies past position, so a loop that passes it back in comes to an end.
// For "ab[br]cd", calls from 0, 2 and 6 read "ab", "[br]" and "cd" and answer 2, 6 and 8; the call
// from 8 answers -1.
int XTextProc::GetWord(int position, char* out) const
{
    out[0] = 0;
    if (position < 0)
        return -1;
    int i = position;
    while (i < length && isBlank(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= length)
        return -1;
    if (text[i] == '[') {
        const int n = GetCommandLen(i);
        if (n < 0)
            return -1;
        std::memcpy(out, text + i, size_t(n));
        out[n] = 0;
        return i + n;
    }
    // The last word of the text counts like any other.
    int n = 0;
    while (i < length && n < MAX_WORD && !isBlank(static_cast<unsigned char>(text[i])) && text[i] != '[')
        out[n++] = text[i++];
    out[n] = 0;
    return i;
}

// Counts tokens from the front on each call. In "[color 0xA00000]" token 0 is "color" and token 1
// is "0xA00000"; asking for token 2 meets the "]" and answers 0.
int XTextProc::GetCommandArg(const char* command, int n, char* out)
{
    out[0] = 0;
    if (!command || command[0] != '[')
        return 0;
    const char* p = command + 1;
    for (int token = 0;; ++token) {
        while (*p == ' ')
            ++p;
        if (!*p || *p == ']')
            return 0;
        const char* start = p;
        while (*p && *p != ' ' && *p != ']')
            ++p;
        if (token == n) {
            size_t len = size_t(p - start);
            if (len > size_t(MAX_WORD))
                len = size_t(MAX_WORD);
            std::memcpy(out, start, len);
            out[len] = 0;
            return 1;
        }
    }
}

void XTextProc::GetChapterList(std::list<CHAPTER>* out)
{
    char word[WORD_BUFFER];
    char arg[WORD_BUFFER];
    for (int pos = GetWord(0, word); pos >= 0; pos = GetWord(pos, word)) {
        if (word[0] != '[' || !GetCommandArg(word, 0, arg) || std::strcmp(arg, "chapter") != 0)
            continue;
        if (!GetCommandArg(word, 1, arg))
            continue;
        CHAPTER c{};
        // arg holds at most 255 characters, so the 256-byte name does not shorten it.
        std::snprintf(c.name, sizeof c.name, "%s", arg);
        out->push_back(c);
    }
}

void XTextProc::ParseData(const char* chapter, XMultiLineCtrl* view)
{
    if (!view || !chapter)
        return;
    char word[WORD_BUFFER];
    char name[WORD_BUFFER];
    char arg[WORD_BUFFER];
    // A stack, so that runs can nest: a word after an inner "[/color]" takes the outer colour
    // again, and defaultColour applies once the stack is empty.
    std::vector<unsigned> colours;
    bool inside = false;
    bool inLink = false;
    std::string shown;
    for (int pos = GetWord(0, word); pos >= 0; pos = GetWord(pos, word)) {
        if (word[0] == '[') {
            if (!GetCommandArg(word, 0, name))
                continue;
            const bool hasArg = GetCommandArg(word, 1, arg) != 0;
            if (std::strcmp(name, "chapter") == 0) {
                // A second chapter of the same name is shown as well, after the first.
                if (hasArg && std::strcmp(arg, chapter) == 0)
                    inside = true;
                continue;
            }
            if (!inside)
                continue;
            if (inLink) {
                // A link run takes in everything up to its end unseen.
                if (std::strcmp(name, "/link") == 0)
                    inLink = false;
                continue;
            }
            unsigned value = 0;
            if (std::strcmp(name, "/chapter") == 0) {
                inside = false;
            } else if (std::strcmp(name, "color") == 0) {
                if (hasArg && readHex(arg, &value))
                    colours.push_back(value);
            } else if (std::strcmp(name, "/color") == 0) {
                // A closing command with no open run is ignored, as pop_back on an empty vector is
                // undefined.
                if (!colours.empty())
                    colours.pop_back();
            } else if (std::strcmp(name, "br") == 0) {
                view->NewLine();
            } else if (std::strcmp(name, "img") == 0) {
                if (hasArg && readHex(arg, &value)) {
                    XCtrlItem* item = new XSimpleImgCtrlItem(XWin::CreateAlphaSprite(PICTURE));
                    // An item the view did not take has no other owner, so Invalidate gives up the
                    // creator's reference.
                    if (!view->AddItemToLine(item))
                        item->Invalidate();
                }
            } else if (std::strcmp(name, "link") == 0) {
                // Without an argument no link run opens, and the words that follow are shown.
                inLink = hasArg;
            }
            continue;
        }
        if (!inside || inLink)
            continue;
        shown.assign(word);
        // GetWord drops the blanks between words, so the gap is put back here as part of the item.
        shown += ' ';
        XCtrlItem* item = new XSimpleTextCtrlItem(shown.c_str(), colours.empty() ? defaultColour : colours.back(),
                                                  XWin::font13);
        if (!view->AddItemToLine(item))
            item->Invalidate();
    }
}

// With colour 0xA00000, "Hi" becomes "[chapter xxx][color 0xA00000]Hi[/color][/chapter]". Brackets
// in plain are copied as they are, so ParseData reads them as commands.
std::string XTextProc::WrapAsChapter(const char* plain, unsigned colour)
{
    std::string out = "[chapter ";
    out += PLAIN_CHAPTER;
    out += ']';
    if (colour) {
        char open[32];
        std::snprintf(open, sizeof open, "[color 0x%06X]", colour);
        out += open;
    }
    out += plain ? plain : "";
    if (colour)
        out += "[/color]";
    out += "[/chapter]";
    return out;
}

} // namespace Windows
