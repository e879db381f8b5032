// The markup processor: chapters, colour runs, line breaks, pictures, link
// runs and the words it reads, laid out into a line view; its bounds on
// words, commands, files and wrapped texts.

#include "ui/XTextProc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "support/TestSupport.h"
#include "ui/ControlsEnv.h"
#include "ui/XItems.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::ControlsEnv;

namespace {

// Turns a laid-out view into one string, so a test can compare words, colours, pictures and line
// breaks at once. layOut() builds the view and parses into it, and shown() reads it back.
class Markup : public ControlsEnv {
protected:
    // The view's lines, " / " between them; a word as its text, followed by
    // "#rrggbb" when it is coloured; a picture as "<img>".
    static std::string shown(XMultiLineCtrl* view)
    {
        std::string out;
        bool firstLine = true;
        for (XCtrlItem* line : view->items) {
            if (!firstLine)
                out += " / ";
            firstLine = false;
            bool firstItem = true;
            for (XCtrlItem* item : static_cast<XSimpleLineCtrl*>(line)->GetContainer()->items) {
                if (!firstItem)
                    out += ' ';
                firstItem = false;
                if (auto* word = dynamic_cast<XSimpleTextCtrlItem*>(item)) {
                    std::string text = word->GetText()->GetText();
                    EXPECT_FALSE(text.empty());
                    EXPECT_EQ(text.back(), ' ') << text;  // every word carries one space
                    // The space that ends each word is taken off here, because the string puts its
                    // own space between items.
                    text.pop_back();
                    out += text;
                    // Colour 0 stands for no colour run, so such a word gets no suffix.
                    if (const unsigned long c = word->GetText()->GetColor()) {
                        char hex[24];
                        // Filled with zeros to six digits, so 0x10 reads as "#000010".
                        std::snprintf(hex, sizeof hex, "#%06lx", c);
                        out += hex;
                    }
                } else if (dynamic_cast<XSimpleImgCtrlItem*>(item)) {
                    out += "<img>";
                } else {
                    // An item of another kind shows as "?" and so fails the comparison instead of
                    // vanishing from it.
                    out += "?";
                }
            }
        }
        return out;
    }

    // Uses a new view for each call, so nothing from an earlier chapter can mix in.
    std::string layOut(const std::string& text, const char* chapter)
    {
        XMultiLineCtrl* view = new XMultiLineCtrl(387, 330);
        root->Add(view);
        XTextProc markup(text.c_str(), TPM_TEXT);
        markup.ParseData(chapter, view);
        // The string is made before Remove, since the items it reads belong to the view.
        const std::string out = shown(view);
        view->Remove();
        return out;
    }
};

} // namespace

TEST_F(Markup, LaysOutOneChapterWithItsRunsBreaksPicturesAndLinks)
{
    // In the nested colour case w1 takes a00000 and w2 the inner 00ff00. The first close goes back
    // to a00000 for w3, and the second leaves w4 without colour. A close with no run open changes
    // nothing.
    const struct {
        const char* name;
        const char* text;
        const char* chapter;
        const char* expected;
    } cases[] = {
        {"two chapters, the first", "[chapter A]one two[/chapter][chapter B]three[/chapter]", "A", "one two"},
        {"two chapters, the second", "[chapter A]one two[/chapter][chapter B]three[/chapter]", "B", "three"},
        {"a chapter that is not there", "[chapter A]one[/chapter]", "C", ""},
        {"names are matched with case", "[chapter a]one[/chapter][Chapter A]two", "A", ""},
        {"another chapter command stays inside", "[chapter A]one [chapter B]two[/chapter]three", "A", "one two"},
        {"entered again after leaving", "[chapter A]one[/chapter]out[chapter A]two", "A", "one two"},
        {"nested colour runs",
         "[chapter A][color 0xA00000]w1 [color 00FF00]w2[/color] w3[/color] w4[/chapter]", "A",
         "w1#a00000 w2#00ff00 w3#a00000 w4"},
        {"a close with no run open", "[chapter A][/color]w1 [color 0x10]w2[/color][/color]w3", "A",
         "w1 w2#000010 w3"},
        {"a colour that is not a number", "[chapter A][color none]w1[/color]w2", "A", "w1 w2"},
        {"line breaks, after a word without a space", "[chapter A]a[br]b [br] c", "A", "a / b / c"},
        {"pictures whatever their argument", "[chapter A][img 1][img ff]x", "A", "<img> / <img> x"},
        {"a picture needs an argument", "[chapter A][img]x", "A", "x"},
        {"a link run is not shown", "[chapter A]a [link http://korvane.example]the link[br] text[/link] b", "A",
         "a b"},
        {"unknown commands are skipped", "[chapter A]a [b]bold[/b] [font 3]c", "A", "a bold c"},
        {"the last word of the text is kept", "[chapter A]first last", "A", "first last"},
        {"line ends and tabs read as spaces", "[chapter A]a\r\nb\tc\n", "A", "a b c"},
        {"an unclosed command ends the reading", "[chapter A]a [color 0x1 b c", "A", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layOut(c.text, c.chapter), c.expected) << c.name;
}

TEST_F(Markup, ReadsWordsAndCommandArgumentsWithinBounds)
{
    // A run longer than a word's room is read as several words.
    const std::string longWord(600, 'w');
    XTextProc words(("x " + longWord + "[br]").c_str(), TPM_TEXT);
    char out[XTextProc::WORD_BUFFER];
    // GetWord reads from a position, writes the word and returns the position to go on from, or -1
    // when the reading ends.
    int pos = words.GetWord(0, out);
    EXPECT_STREQ(out, "x");
    size_t total = 0;
    int pieces = 0;
    // Stops at the command after the long run, or at the end of the text, so the sums cover the
    // w's alone.
    while ((pos = words.GetWord(pos, out)) >= 0 && out[0] != '[') {
        EXPECT_LE(std::strlen(out), size_t(XTextProc::MAX_WORD));
        total += std::strlen(out);
        ++pieces;
    }
    EXPECT_EQ(total, longWord.size());
    // All 600 characters come out in three pieces, none longer than MAX_WORD, so a long run is cut
    // without loss.
    EXPECT_EQ(pieces, 3);
    EXPECT_STREQ(out, "[br]");
    // At the end the buffer is emptied as well, so a caller does not see the previous word again.
    EXPECT_EQ(words.GetWord(pos, out), -1);
    EXPECT_STREQ(out, "");

    // A command is read whole up to 250 characters; a longer one ends the
    // reading.
    const std::string fits = "[color " + std::string(250 - 8, 'f') + "]";
    // "[color " and "]" take 8 characters. With 242 f's the first command is 250 long; one more f
    // makes this one 251, just over the limit.
    const std::string tooLong = "[color " + std::string(250 - 7, 'f') + "]";
    XTextProc commands((fits + " " + tooLong + " after").c_str(), TPM_TEXT);
    pos = commands.GetWord(0, out);
    EXPECT_EQ(std::string(out), fits);
    // The reading ends at the long command, so the word "after" is not reached.
    EXPECT_EQ(commands.GetWord(pos, out), -1);
    // Commands are numbered from 0 in order. The second is the one too long to read, so its offset
    // and its length are both -1.
    EXPECT_EQ(commands.GetCommandOffset(0), 0);
    EXPECT_EQ(commands.GetCommandOffset(1), -1);
    EXPECT_EQ(commands.GetCommandLen(0), 250);
    EXPECT_EQ(commands.GetCommandLen(1), -1);

    char arg[XTextProc::WORD_BUFFER];
    // Argument 0 is the command's own name, and a run of spaces separates arguments like a single
    // one, which makes "b" argument 2.
    EXPECT_EQ(XTextProc::GetCommandArg("[link  http://a  b]", 0, arg), 1);
    EXPECT_STREQ(arg, "link");
    EXPECT_EQ(XTextProc::GetCommandArg("[link  http://a  b]", 2, arg), 1);
    EXPECT_STREQ(arg, "b");
    // Past the last argument, and for an empty command, the result is 0.
    EXPECT_EQ(XTextProc::GetCommandArg("[link  http://a  b]", 3, arg), 0);
    EXPECT_EQ(XTextProc::GetCommandArg("[]", 0, arg), 0);
}

TEST_F(Markup, WrapsPlainTextsOfAnyLengthAsOneChapter)
{
    EXPECT_EQ(XTextProc::WrapAsChapter("one two"), "[chapter xxx]one two[/chapter]");
    EXPECT_EQ(XTextProc::WrapAsChapter("one", 0xA00000), "[chapter xxx][color 0xA00000]one[/color][/chapter]");
    // Wrapping and layout must agree on the chapter name: were PLAIN_CHAPTER something other than
    // the name written by the wrapper, the view would stay empty.
    EXPECT_EQ(layOut(XTextProc::WrapAsChapter("one two", 0xA00000), XTextProc::PLAIN_CHAPTER), "one#a00000 two#a00000");

    // Far longer than any buffer of the layout: every word arrives.
    std::string big;
    for (int i = 0; i < 1500; ++i)
        big += "word" + std::to_string(i) + " ";
    XMultiLineCtrl* view = new XMultiLineCtrl(387, 330);
    root->Add(view);
    XTextProc markup(XTextProc::WrapAsChapter(big.c_str()).c_str(), TPM_TEXT);
    markup.ParseData(XTextProc::PLAIN_CHAPTER, view);
    int words = 0;
    std::string last;
    for (XCtrlItem* line : view->items)
        for (XCtrlItem* item : static_cast<XSimpleLineCtrl*>(line)->GetContainer()->items) {
            ++words;
            last = item->GetHashString();
        }
    // Count and last word together show that nothing was dropped along the way or cut off at the
    // end.
    EXPECT_EQ(words, 1500);
    EXPECT_EQ(last, "word1499 ");
    view->Remove();
}

TEST_F(Markup, ListsChaptersAndReadsTheHelpFile)
{
    // The middle chapter has no name and is left out of the list, and "Two x" is listed by its
    // first argument alone.
    XTextProc text("[chapter One]a[/chapter] [chapter] [chapter Two x]b", TPM_TEXT);
    std::list<CHAPTER> chapters;
    text.GetChapterList(&chapters);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_STREQ(chapters.front().name, "One");
    EXPECT_STREQ(chapters.back().name, "Two");

    // The game's help file has the three chapters of the viewer, each with
    // words and the board picture somewhere.
    XTextProc help("help.txt", TPM_FILE);
    // Emptied first, so the names compared below come from the help file alone.
    chapters.clear();
    help.GetChapterList(&chapters);
    std::list<std::string> names;
    for (const CHAPTER& c : chapters)
        names.push_back(c.name);
    EXPECT_EQ(names, (std::list<std::string>{"Controls", "Rules", "TIPS"}));
    int pictures = 0;
    for (const char* chapter : {"Controls", "Rules", "TIPS"}) {
        // The file's text goes through the same path as a text given directly, one chapter at a
        // time.
        const std::string laidOut = layOut(help.GetText(), chapter);
        EXPECT_GT(laidOut.size(), 200u) << chapter;
        // Each search starts one character after the last find, so a picture is counted once.
        for (size_t at = laidOut.find("<img>"); at != std::string::npos; at = laidOut.find("<img>", at + 1))
            ++pictures;
    }
    EXPECT_GE(pictures, 1);

    // A missing file is an empty text; so is one too large to take.
    XTextProc missing("no-such-help.txt", TPM_FILE);
    EXPECT_EQ(missing.GetLength(), 0);
    korvane_test::TempDir dir;
    const std::string huge = dir.path() + "/huge.txt";
    {
        std::FILE* f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(1024, 'a');
        // The loop runs once more than MAX_FILE / 1024, so the file is larger than MAX_FILE
        // whatever its value.
        for (int i = 0; i <= XTextProc::MAX_FILE / 1024; ++i)
            std::fwrite(block.data(), 1, block.size(), f);
        // Closed before it is read, since data still in the write buffer would make the file look
        // smaller.
        std::fclose(f);
    }
    XTextProc tooLarge(huge.c_str(), TPM_FILE);
    EXPECT_EQ(tooLarge.GetLength(), 0);

    // Only a held text is replaced.
    text.ChangeText("[chapter One]c\nd");
    // The new text gets the same treatment of line ends: the line feed between c and d has become
    // a space.
    EXPECT_STREQ(text.GetText(), "[chapter One]c d");
}
