/*
 * Checks text layout on two levels. The first tests call LayOutText with a made-up measure of ten
 * pixels a character, so wrapping and caret places can be worked out by hand. The later ones put
 * real controls under the root window and compare their rectangles with widths measured by the
 * fonts. The layout gives lines with their text, height and number, and the block control turns
 * each line into a child control.
 */
#include "ui/XTextCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/ControlsEnv.h"
#include "ui/XTextLayout.h"

using namespace Windows;
using korvane_test::ControlsEnv;

namespace {

// Every character 10 pixels wide.
int tenEach(const std::string& s)
{
    return int(s.size()) * 10;
}

// Takes the text of the lines kept in the layout; empty lines are not among them, so compare
// l.count as well.
std::vector<std::string> texts(const TextLayout& l)
{
    std::vector<std::string> out;
    for (const TextLine& line : l.lines)
        out.push_back(line.text);
    return out;
}

TextLayout words(const std::string& text, int width, int caret = -1)
{
    return LayOutText(text, width, 16, caret, false, 8191, tenEach);
}

// The same layout broken at characters, where spaces are kept and words may be split.
TextLayout chars(const std::string& text, int width, int caret = -1)
{
    return LayOutText(text, width, 16, caret, true, 8191, tenEach);
}

} // namespace

TEST(TextLayout, WordsBreakAtSpacesAndSqueezeThem)
{
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
        // Counts empty lines too, so it can exceed the number of texts: "a", an empty line and "b"
        // give 3, and an empty text still counts as 1.
        int count;
    } cases[] = {
        {"one  two", 200, {"one two"}, 1},
        {"   lead", 200, {"lead"}, 1},
        {"tab\there", 200, {"tabhere"}, 1},
        {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}, 2},
        {"aaa bbbbbbbbb", 50, {"aaa", "bbbbb", "bbbb"}, 3},
        {"abcdefgh", 30, {"abc", "def", "gh"}, 3},
        {"a\n\nb", 200, {"a", "b"}, 3},
        {"a\n", 200, {"a"}, 2},
        {"", 200, {}, 1},
        // A character wider than the line still moves on.
        {"xyz", 5, {"x", "y", "z"}, 3},
    };
    for (const Case& c : cases) {
        // In "aaa bbbbbbbbb" at width 50 the nine b's don't fit beside "aaa", so they start a new
        // line and are cut after five, 50 pixels.
        const TextLayout l = words(c.text, c.width);
        EXPECT_EQ(texts(l), c.lines) << c.text;
        EXPECT_EQ(l.count, c.count) << c.text;
    }
}

TEST(TextLayout, EmptyLinesKeepTheirHeight)
{
    const TextLayout l = words("a\n\nb", 200);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].y, 0);
    // The empty second line takes its 16 pixels, so "b" starts at 2 * 16 = 32 and is numbered 3,
    // although it is the second line stored.
    EXPECT_EQ(l.lines[1].y, 32);
    EXPECT_EQ(l.lines[1].number, 3);
}

TEST(TextLayout, CharactersKeepSpacesAndBreakBeforeTheOverflow)
{
    const TextLayout l = chars("ab  cdef", 40);
    // Four characters fill 40 pixels exactly and still fit; the fifth would overflow and starts
    // the next line. Both spaces stay at the end of the first.
    EXPECT_EQ(texts(l), (std::vector<std::string>{"ab  ", "cdef"}));
}

TEST(TextLayout, CaretLandsAfterTheCharacterBeforeIt)
{
    // The caret is an index into the source text. In "abcdef" at width 30, caret 4 follows "d",
    // the first character of the second line, so it lands at x = 10, y = 16. An index past the
    // end, such as 99, gives the end of the text.
    struct Case {
        const char* text;
        int width;
        int caret;
        bool byChars;
        int x, y;
    } cases[] = {
        {"ab\ncd", 200, 0, false, 0, 0},
        {"ab\ncd", 200, 2, false, 20, 0},
        {"ab\ncd", 200, 3, false, 0, 16},   // after the line feed
        {"ab\ncd", 200, 5, false, 20, 16},
        {"ab\ncd", 200, 99, false, 20, 16},
        {"aaa bbb", 50, 5, false, 10, 16},   // "bbb" went to the second line
        {"abcdef", 30, 4, true, 10, 16},
        {"", 30, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        const TextLayout l = c.byChars ? chars(c.text, c.width, c.caret) : words(c.text, c.width, c.caret);
        EXPECT_EQ(l.caretX, c.x) << c.text << " @" << c.caret;
        EXPECT_EQ(l.caretY, c.y) << c.text << " @" << c.caret;
    }
}

class TextCtrlTest : public ControlsEnv {};

TEST_F(TextCtrlTest, LineFitsItsTextAndDrawsWhereItIs)
{
    XTextCtrl* t = new XTextCtrl("Hello", 0xFFFFFFFF, XWin::font13);
    root->Add(t);
    ASSERT_NE(t->GetString(), nullptr);
    EXPECT_GT(t->GetTextWidth(), 0);
    // The control is as wide as its text, so the rectangle has to change with each SetText.
    EXPECT_EQ(t->rect.right - t->rect.left, t->GetTextWidth());
    EXPECT_EQ(t->rect.bottom - t->rect.top, 16);
    t->SetText("Hello, world");
    EXPECT_EQ(t->rect.right - t->rect.left, int(t->GetString()->GetTextWidth()));
    EXPECT_STREQ(t->GetText(), "Hello, world");

    t->MoveTo(100, 50);
    frame();
    // One frame submits the string once; a second submission would mean it was drawn twice.
    EXPECT_EQ(t->GetString()->nSubmitted, 1u);
    t->Remove();
}

TEST_F(TextCtrlTest, BreakTagSplitsLinesUnlessACaretIsAsked)
{
    XTextCtrlEx* block = new XTextCtrlEx("first[br]second", 0, 300, 100, XWin::font13, 0);
    root->Add(block);
    // Built without a caret, the block reads [br] as a line break.
    EXPECT_EQ(block->GetLineCount(), 2);
    ASSERT_EQ(block->GetLines().size(), 2u);
    EXPECT_STREQ(block->GetLines().back().ctrl->GetText(), "second");
    EXPECT_EQ(block->GetLines().back().ctrl->rect.top, block->rect.top + 16);
    EXPECT_EQ(block->GetTextHeight(), 32);

    // With caret 3 the tag stays in the text as ordinary characters and the block has a single
    // line.
    block->SetText("first[br]second", 0, 3);
    EXPECT_EQ(block->GetLineCount(), 1);
    EXPECT_STREQ(block->GetLines().front().ctrl->GetText(), "first[br]second");
    block->Remove();
}

TEST_F(TextCtrlTest, SmallFontLinesAre13High)
{
    XTextCtrlEx* block = new XTextCtrlEx("a\nb", 0, 300, 100, XWin::font10, 0);
    root->Add(block);
    EXPECT_EQ(block->GetLineHeight(), 13);
    // Two lines of 13 pixels; other fonts here use 16, so the height must come from the font.
    EXPECT_EQ(block->GetTextHeight(), 26);
    block->Remove();
}

TEST_F(TextCtrlTest, CentringMovesLinesAndTheBlock)
{
    XTextCtrlEx* block = new XTextCtrlEx("ab[br]abcdef", 0, 300, 100, XWin::font13,
                                         XTextCtrlEx::CENTER_LINES | XTextCtrlEx::CENTER_BLOCK);
    root->Add(block);
    block->MoveTo(10, 20);
    const XTextCtrl* first = block->GetLines().front().ctrl;
    const XTextCtrl* second = block->GetLines().back().ctrl;
    // Each line is centred by its own width, so a short line starts further right than a long one.
    EXPECT_EQ(first->rect.left, 10 + (300 - first->GetTextWidth()) / 2);
    EXPECT_EQ(second->rect.left, 10 + (300 - second->GetTextWidth()) / 2);
    // Two lines take 32 of the 100 pixels, so the block starts 34 pixels down, at 54.
    EXPECT_EQ(first->rect.top, 20 + (100 - 32) / 2);
    EXPECT_EQ(block->GetWidestLine(), second->GetTextWidth());
    block->Remove();
}

TEST_F(TextCtrlTest, WrapsByTheThirteenPixelFontWhateverItsOwn)
{
    // The measuring string is in font13 even for a font24 block.
    enString* m = XWin::CreateString("", XWin::font13);
    // The width fits exactly two words in font13, so the third has to wrap.
    const int w = m->getTextWidth("word word");
    XTextCtrlEx* block = new XTextCtrlEx("word word word", 0, w, 100, XWin::font24, 0);
    root->Add(block);
    EXPECT_EQ(block->GetLineCount(), 2);
    EXPECT_STREQ(block->GetLines().front().ctrl->GetText(), "word word");
    block->Remove();
    // The string was made for measuring alone and has no window to free it, so the test releases
    // it.
    SAFE_RELEASE(m);
}

TEST_F(TextCtrlTest, NewTextReplacesTheLines)
{
    XTextCtrlEx* block = new XTextCtrlEx("a\nb\nc", 0, 300, 100, XWin::font13, 0);
    root->Add(block);
    // Lines are children of the block, so a child left over from the old text would show up in
    // this count.
    EXPECT_EQ(block->win_list.size(), 3u);
    block->SetText("only", 0, -1);
    EXPECT_EQ(block->win_list.size(), 1u);
    // Numbering starts again at 1 with each new text.
    EXPECT_EQ(block->GetLines().front().line, 1);
    block->Remove();
}
