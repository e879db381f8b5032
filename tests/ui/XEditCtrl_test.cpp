/*
 * Checks the one-line and multi-line text inputs, the in-place text replacement and the hyperlink
 * by sending them characters, keys and clicks and reading back text, caret and colour. Characters
 * go straight to onChar, while held keys, blinking and hover need frames to run before their
 * effect can be read. An input has to hold the focus before it takes text, so the fixtures' makers
 * give it. The link tests replace the shared opener with one that records addresses, and put the
 * former one back afterwards.
 */
#include "ui/XEditCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text/enTextString.h"
#include "support/LogCapture.h"
#include "ui/ControlsEnv.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::ControlsEnv;
using korvane_test::LogCapture;

namespace {

class EditTest : public ControlsEnv {
protected:
    XTextInputCtrl* input(int maxLength, int fieldWidth = 200)
    {
        XTextInputCtrl* in = new XTextInputCtrl(maxLength, fieldWidth);
        root->Add(in);
        in->MoveTo(100, 100);
        XWin::ChangeFocus(in);
        return in;
    }
    void type(XWin* w, const std::string& s)
    {
        for (char c : s)
            w->onChar(static_cast<unsigned char>(c));
    }
    // Presses a key for one frame and lets it go.
    void tap(int key)
    {
        keyDown(key);
        frame();
        // The frame after the release lets the control see the key up, so a second tap of the same
        // key is a new press and not a held one.
        keyUp(key);
        frame();
    }
};

} // namespace

TEST_F(EditTest, OneLineInputTakesCharactersUpToItsLimitButNeverTheGraveAccent)
{
    XTextInputCtrl* in = input(15);
    type(in, "abc`def");
    EXPECT_STREQ(in->GetText(), "abcdef");
    // Six of the 15 places are taken, so g to o, nine letters, go in and p to u are dropped.
    type(in, "ghijklmnopqrstu");
    EXPECT_STREQ(in->GetText(), "abcdefghijklmno");
    EXPECT_EQ(in->nCaret, 15);

    in->onChar(EK_BACK_CHAR);
    EXPECT_STREQ(in->GetText(), "abcdefghijklmn");
    in->onChar('\x01');   // control characters are not text
    EXPECT_STREQ(in->GetText(), "abcdefghijklmn");
    in->Remove();
}

// A masked field (a password) draws a star for each character and keeps
// the text itself.
TEST_F(EditTest, MaskedInputShowsStarsOnly)
{
    XTextInputCtrl* in = input(15);
    in->masked = true;
    type(in, "s3cret");
    in->FitText();
    EXPECT_STREQ(in->GetText(), "s3cret");
    EXPECT_STREQ(in->visible->GetText(), "******");
    EXPECT_STREQ(in->beforeCaret->GetText(), "******");
    in->Remove();
}

TEST_F(EditTest, UnfocusedOrReadOnlyInputTakesNothing)
{
    XTextInputCtrl* in = input(15);
    XWin::ChangeFocus(nullptr);
    type(in, "abc");
    EXPECT_STREQ(in->GetText(), "");
    XWin::ChangeFocus(in);
    in->bEditable = false;
    type(in, "abc");
    EXPECT_STREQ(in->GetText(), "");
    in->Remove();
}

TEST_F(EditTest, BackspaceAtTheStartAndDeleteAtTheEndDoNothing)
{
    XTextInputCtrl* in = input(15);
    in->SetText("abc");
    // SetText leaves the caret at 0, so there is nothing in front of it to erase.
    in->onChar(EK_BACK_CHAR);
    EXPECT_STREQ(in->GetText(), "abc");
    in->nCaret = 3;
    tap(EK_DELETE);
    EXPECT_STREQ(in->GetText(), "abc");
    // Between a and b: Delete takes the b after the caret, and End then stands at 2, the new
    // length.
    in->nCaret = 1;
    tap(EK_DELETE);
    EXPECT_STREQ(in->GetText(), "ac");
    tap(EK_END);
    EXPECT_EQ(in->nCaret, 2);
    tap(EK_HOME);
    EXPECT_EQ(in->nCaret, 0);
    in->Remove();
}

TEST_F(EditTest, HeldRightRepeatsAfterHalfASecondThenEveryFrame)
{
    XTextInputCtrl* in = input(255);
    in->SetText(std::string(100, 'x').c_str());
    keyDown(EK_RIGHT);
    frame(125);   // the press
    EXPECT_EQ(in->nCaret, 1);
    frame(125);
    frame(125);
    EXPECT_EQ(in->nCaret, 1);   // 0.375 s held
    frame(125);
    EXPECT_EQ(in->nCaret, 2);   // 0.5 s
    // After the half second the steps go by frames and not by time: two frames of only 20 ms move
    // the caret from 2 to 4.
    frame(20);
    frame(20);
    EXPECT_EQ(in->nCaret, 4);
    keyUp(EK_RIGHT);
    frame(20);
    EXPECT_EQ(in->nCaret, 4);
    in->Remove();
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInTheField)
{
    XTextInputCtrl* in = input(255, 100);
    type(in, std::string(60, 'm'));
    // FitText moves nFirstVisible until the caret is inside the field and returns the caret's x
    // within it, which is 0 when the caret is at the start.
    const int caretX = in->FitText();
    EXPECT_GT(in->nFirstVisible, 0);
    EXPECT_LT(int(in->visible->GetTextWidth()), 100);
    EXPECT_LT(caretX, 100);

    // Home brings the start back; the visible text is then cut at its end.
    tap(EK_HOME);
    EXPECT_EQ(in->FitText(), 0);
    EXPECT_EQ(in->nFirstVisible, 0);
    EXPECT_LT(int(in->visible->GetTextWidth()), 100);
    in->Remove();
}

TEST_F(EditTest, ClickPutsTheCaretAtTheBoundaryLeftOfIt)
{
    XTextInputCtrl* in = input(255, 300);
    in->SetText("abcdefgh");
    // The widths of the first three and the first four letters bound the d, and the click lands
    // halfway across it. The caret goes to 3, the boundary on the left. The 100 added is the
    // field's own left edge.
    const int w3 = in->visible->getTextWidth("abc");
    const int w4 = in->visible->getTextWidth("abcd");
    click(100 + (w3 + w4) / 2, 105);
    EXPECT_EQ(in->nCaret, 3);
    click(100 + 290, 105);
    EXPECT_EQ(in->nCaret, 8);
    click(100, 105);
    EXPECT_EQ(in->nCaret, 0);
    in->Remove();
}

TEST_F(EditTest, CaretBlinksEvery150MsWhileFocused)
{
    XTextInputCtrl* in = input(15);
    in->SetText("abc");
    std::vector<unsigned> drawn;
    for (int i = 0; i < 8; ++i) {
        // nSubmitted keeps growing, so the difference over one frame tells whether the caret was
        // drawn in it.
        const unsigned before = in->caretString->nSubmitted;
        frame(50);
        drawn.push_back(in->caretString->nSubmitted - before);
    }
    // On for three frames of 50 ms, then off for three, and so on.
    int on = 0, off = 0;
    // Eight frames make 400 ms, longer than one on and one off phase of 150 ms together, so both
    // are met wherever the blink begins.
    for (unsigned d : drawn)
        (d ? on : off)++;
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);

    XWin::ChangeFocus(nullptr);
    const unsigned before = in->caretString->nSubmitted;
    for (int i = 0; i < 8; ++i)
        frame(50);
    EXPECT_EQ(in->caretString->nSubmitted, before);
    in->Remove();
}

// ----------------------------------------------------------- multi-line input

namespace {

class MultiEditTest : public EditTest {
protected:
    XMultiTextInputCtrl* box()
    {
        XMultiTextInputCtrl* b = new XMultiTextInputCtrl(250);
        root->Add(b);
        b->MoveTo(50, 50);
        XWin::ChangeFocus(b);
        return b;
    }
};

} // namespace

TEST_F(MultiEditTest, EnterStartsALineAndTheBoxRefusesWhatWouldNotFit)
{
    XMultiTextInputCtrl* b = box();
    type(b, "one");
    b->onChar(EK_ENTER_CHAR);
    type(b, "two");
    EXPECT_STREQ(b->GetText(), "one\ntwo");
    EXPECT_EQ(b->nCaretY, 16);

    // Six lines of 16 fill the 100 pixels; a seventh is refused.
    for (int i = 0; i < 4; ++i)
        b->onChar(EK_ENTER_CHAR);
    EXPECT_EQ(b->GetLayout()->GetLineCount(), 6);
    const std::string full = b->GetText();
    const int caret = b->nCaret;
    // InsertText answers 0 for a refusal and must then leave text and caret as they were. The x
    // after it goes in because it adds no line.
    EXPECT_EQ(b->InsertText("\n"), 0);
    EXPECT_EQ(b->GetText(), full);
    EXPECT_EQ(b->nCaret, caret);
    EXPECT_EQ(b->InsertText("x"), 1);
    b->Remove();
}

TEST_F(MultiEditTest, PasteOfALongTextInsertsWhatFits)
{
    XMultiTextInputCtrl* b = box();
    b->PasteText(std::string(300, 'a').c_str());
    // Length, height or width may stop the paste, so the three limits are checked and not an exact
    // count. A box made with 250 may hold at most 249 characters.
    const int len = b->GetTextLength();
    EXPECT_GT(len, 0);
    EXPECT_LE(len, 249);
    EXPECT_LE(b->GetLayout()->GetTextHeight(), 100);
    EXPECT_LE(b->GetLayout()->GetWidestLine(), 380);

    XMultiTextInputCtrl* c = box();
    c->PasteText("a\r\nb\tc");
    EXPECT_STREQ(c->GetText(), "a\nbc");
    b->Remove();
    c->Remove();
}

TEST_F(MultiEditTest, UpAndDownKeepTheColumn)
{
    XMultiTextInputCtrl* b = box();
    type(b, "abcdef");
    b->onChar(EK_ENTER_CHAR);
    type(b, "abcdef");
    // Caret after "abc" of the second line.
    b->nCaret = 10;
    // nCaret was set directly to 10, which is 6 letters, the line break and 3 more. Stepping left
    // and right brings it back there through the control's own key handling before Up and Down
    // rely on the column, so Up lands on 3.
    tap(EK_LEFT);
    tap(EK_RIGHT);
    EXPECT_EQ(b->nCaret, 10);
    EXPECT_EQ(b->nCaretY, 16);
    tap(EK_UP);
    EXPECT_EQ(b->nCaretY, 0);
    EXPECT_EQ(b->nCaret, 3);
    tap(EK_DOWN);
    EXPECT_EQ(b->nCaretY, 16);
    EXPECT_EQ(b->nCaret, 10);
    b->Remove();
}

TEST_F(MultiEditTest, BackspaceAndDelete)
{
    XMultiTextInputCtrl* b = box();
    type(b, "abc");
    b->onChar(EK_BACK_CHAR);
    EXPECT_STREQ(b->GetText(), "ab");
    b->nCaret = 0;
    b->onChar(EK_BACK_CHAR);
    EXPECT_STREQ(b->GetText(), "ab");
    EXPECT_EQ(b->DeleteSymbol(), 1);
    EXPECT_STREQ(b->GetText(), "b");
    b->Remove();
}

TEST(vReplace, ReplacesInPlace)
{
    char text[32] = "a\rb\r\rc";
    vReplace(text, "\r", "");
    EXPECT_STREQ(text, "abc");
    char more[32] = "x[br]y";
    vReplace(more, "[br]", "\n");
    EXPECT_STREQ(more, "x\ny");
}

// ----------------------------------------------------------------- hyperlink

namespace {

// OpenLink is a plain function pointer and cannot carry a list of its own, so recordOpen writes to
// this shared one; it is emptied before each test and each address case.
std::vector<std::string>& opened()
{
    static std::vector<std::string> list;
    return list;
}

bool recordOpen(const char* url)
{
    opened().push_back(url);
    return true;
}

class LinkTest : public ControlsEnv {
protected:
    void SetUp() override
    {
        ControlsEnv::SetUp();
        // OpenLink is shared by all links, so a recorder left in place would outlast this test.
        saved = XHyperLink::OpenLink;
        XHyperLink::OpenLink = recordOpen;
        opened().clear();
    }
    void TearDown() override
    {
        XHyperLink::OpenLink = saved;
        ControlsEnv::TearDown();
    }
    bool (*saved)(const char*) = nullptr;
};

} // namespace

TEST_F(LinkTest, OnlyWebAndMailAddressesOpen)
{
    // The scheme may be in capitals but must stand at the very start and have something after it.
    // An address with a space or a line break in it is refused too.
    struct Case {
        const char* text;
        bool opens;
    } cases[] = {
        {"http://example.org/a", true},
        {"https://example.org/", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"http://", false},
        {"https://a b", false},
        {"-http://x", false},
        {"http://x\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        XHyperLink* link = new XHyperLink(c.text, XWin::font13, 0xFF0000FF, 0xFFFF0000);
        root->Add(link);
        opened().clear();
        LogCapture log;
        link->onLeftButtonDown(nullptr);
        EXPECT_EQ(opened().size(), c.opens ? 1u : 0u) << c.text;
        if (c.opens) {
            EXPECT_EQ(opened()[0], c.text);
        } else {
            EXPECT_EQ(log.count("is not opened"), 1) << c.text;
        }
        link->Remove();
    }
}

TEST_F(LinkTest, LongTextIsCutNotAsserted)
{
    // 20 characters and 400 more make 420, of which the first 255 are kept.
    const std::string url = "https://example.org/" + std::string(400, 'p');
    LogCapture log;
    XHyperLink* link = new XHyperLink(url.c_str(), XWin::font13, 0, 0);
    root->Add(link);
    EXPECT_EQ(std::string(link->GetText()), url.substr(0, 255));
    EXPECT_EQ(log.count("ERROR [assert]"), 0);
    EXPECT_EQ(log.count("cut to 255"), 1);
    link->Remove();
}

TEST_F(LinkTest, HoverColoursTheTextAndShowsTheLinkCursor)
{
    XHyperLink* link = new XHyperLink("https://example.org", XWin::font13, 0xFF0000FF, 0xFFFF0000);
    root->Add(link);
    link->MoveTo(10, 10);
    EXPECT_GT(link->GetTextWidth(), 0);
    EXPECT_EQ(link->rect.bottom - link->rect.top, 20);
    // The link starts at 10, 10 and is 20 high, so 12, 12 is over it; colour and cursor follow
    // with the next frame.
    moveMouse(12, 12);
    frame();
    EXPECT_EQ(link->GetCurrentColor(), 0xFFFF0000u);
    EXPECT_EQ(link->cursor, 8);
    click(12, 12);
    EXPECT_EQ(opened().size(), 1u);
    moveMouse(500, 500);
    frame();
    EXPECT_EQ(link->GetCurrentColor(), 0xFF0000FFu);
    EXPECT_EQ(link->cursor, 0);
    link->Remove();
}
