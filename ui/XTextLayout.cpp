/*
 * Splits a text into lines that fit a width, breaking at spaces or at single characters, and finds
 * the caret's point in the same pass. Each turn of the outer loop gathers one line, and src
 * records which text position each kept character came from, since dropped characters make the two
 * differ. Both the caret and the place to resume after a break are worked out from src.
 */
#include "ui/XTextLayout.h"

#include <algorithm>
#include <cstring>

namespace Windows {

namespace {

bool isSkipped(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 31 && c != '\n';
}

} // namespace

TextLayout LayOutText(const std::string& text, int width, int lineHeight, int caretIndex,
                      bool byChars, size_t maxLine, const TextMeasure& measure)
{
    TextLayout out;
    const size_t len = text.size();
    const bool wantCaret = caretIndex >= 0;
    bool caretFound = wantCaret && caretIndex == 0;
    // An index past the end counts as the end. For index 0 or an empty text the subtraction wraps
    // round, but caretFound is then already set and the value is not used.
    const size_t before = wantCaret ? std::min(size_t(caretIndex), len) - 1 : 0;   // char n - 1
    if (wantCaret && len == 0)
        caretFound = true;

    size_t pos = 0;
    int y = 0;
    while (pos < len && text[pos] != '\0') {
        while (pos < len && isSkipped(text[pos]))
            ++pos;
        std::string line;
        std::vector<size_t> src;
        bool overflow = false, byFeed = false;
        while (pos < len && text[pos] != '\0') {
            const char c = text[pos];
            if (c == '\n') {
                byFeed = true;
                ++pos;
                break;
            }
            const unsigned char u = static_cast<unsigned char>(c);
            // By words, leading and repeated spaces are dropped, so "a  b" becomes "a b"; by
            // characters they stay.
            const bool take =
                byChars || u >= 33 || (c == ' ' && !line.empty() && line.back() != ' ');
            if (!take) {
                ++pos;
                continue;
            }
            line.push_back(c);
            src.push_back(pos);
            if (line.size() >= maxLine || measure(line) > width) {
                overflow = true;
                const size_t space = byChars ? std::string::npos : line.rfind(' ');
                if (line.size() >= maxLine && measure(line) <= width) {
                    ++pos;   // full: the line ends after this character
                } else if (space != std::string::npos && space > 0) {
                    // The next line resumes after the space. With 10-pixel characters and a width
                    // of 50, "aaa bbb" overflows at its sixth character, leaving "aaa" and
                    // resuming at position 4.
                    pos = src[space] + 1;
                    line.resize(space);
                } else if (line.size() > 1) {
                    pos = src.back();
                    line.pop_back();
                } else {
                    // A lone character too wide for the line is kept; without this step pos would
                    // stand still and the loop would never end.
                    ++pos;
                }
                src.resize(line.size());
                break;
            }
            ++pos;
        }

        const int index = int(out.lines.size());
        if (!line.empty())
            out.lines.push_back({line, y, out.count});
        if (wantCaret && !caretFound && before < pos) {
            caretFound = true;
            // A caret just after a line feed belongs at the start of the next line.
            if (byFeed && before == pos - 1) {
                out.caretX = 0;
                out.caretY = y + lineHeight;
            } else {
                size_t n = 0;
                // Counts the kept characters up to the caret; dropped ones add no width.
                while (n < src.size() && src[n] <= before)
                    ++n;
                out.caretX = measure(line.substr(0, n));
                out.caretY = y;
                out.caretLine = line.empty() ? -1 : index;
            }
        }
        // A line cut by its width goes on below (a lone character kept on
        // a line too narrow for it may have ended the text).
        if (overflow && pos < len) {
            ++out.count;
            y += lineHeight;
        }
        // A feed raises the count even when no text follows, so "a\n" counts one line more than it
        // stores.
        if (byFeed) {
            ++out.count;
            y += lineHeight;
        }
    }
    return out;
}

void ReplaceAll(std::string& text, const char* pattern, const char* replacement)
{
    const size_t plen = std::strlen(pattern);
    if (plen == 0)
        return;
    const size_t rlen = std::strlen(replacement);
    size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, plen, replacement);
        // Stepping over the replacement keeps the search from finding the pattern inside it again.
        at += rlen;
    }
}

} // namespace Windows
