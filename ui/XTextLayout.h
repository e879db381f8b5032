#pragma once
// Breaking a text into lines of at most a width, by words or by
// characters, and where a caret after a given character lands. Windows
// are made from the result by XTextCtrlEx; the input fields use it to
// measure without making any.

#include <functional>
#include <string>
#include <vector>

namespace Windows {

struct TextLine {
    std::string text;
    int y;        // top of the line, from the block's top
    int number;   // from 1
};

struct TextLayout {
    std::vector<TextLine> lines;   // the non-empty lines
    int count = 1;                 // lines, empty ones included
    int caretX = 0, caretY = 0;
    int caretLine = -1;            // index into lines of the caret's line, or -1
};

// Width of a text in pixels.
typedef std::function<int(const std::string&)> TextMeasure;

// By words: leading spaces and runs of spaces go, control characters go, a
// line that gets too wide goes back to its last space (or, without one, is
// cut before the character that overflowed it). By characters: every
// character but the line feed is kept and a line breaks before the one that
// overflows it. A line keeps at least one character, so a character wider
// than the width still moves on. caretIndex >= 0 asks for the point just
// after character caretIndex - 1.
TextLayout LayOutText(const std::string& text, int width, int lineHeight, int caretIndex,
                      bool byChars, size_t maxLine, const TextMeasure& measure);

// Replaces every occurrence of pattern in text.
void ReplaceAll(std::string& text, const char* pattern, const char* replacement);

} // namespace Windows
