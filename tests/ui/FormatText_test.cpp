// Texts used as printf formats: a text is handed out only when it takes
// the arguments its caller passes.

#include "ui/LocalInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GameLogTest.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "ui/XWin.h"

using namespace Windows;

TEST(FormatText, ConversionsMustMatchTheArgumentsInOrder)
{
    struct Case {
        const char* text;
        const char* conversions;
        bool matches;
    } cases[] = {
        {"Turn %d of %d", "%d%d", true},
        {"%s won with %5.1f%% of the land", "%s%f", true},
        {"%-10s|%08X|%c", "%s%d%d", true},
        {"%ld units", "%ld", true},
        {"%*d", "%d%d", true},
        {"No arguments, 100%%", "", true},
        {"%s", "%d", false},
        {"%d %s", "%s%d", false},
        {"%s %s", "%s", false},
        {"%d", "%ld", false},
        {"Saved %n", "", false},
        {"%1$s", "%s", false},
        {"broken %", "", false},
        {"%y", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMatches(c.text, c.conversions), c.matches) << c.text << " / " << c.conversions;
}

TEST(FormatText, MismatchedTextIsRefusedAndTheKeyShown)
{
    korvane_test::gameWarningsOn();  // fixes the game channel's level before its first line
    korvane_test::TempDir dir;
    const std::string path = dir.file("texts.txt");
    korvane_test::writeFile(path, "fmt_turn \"Turn %d of %d\"\r\nfmt_bad \"Hello %s\"\r\nfmt_last \"Player %s\"");
    ASSERT_TRUE(text_hash_table.Restore(path.c_str()));

    korvane_test::LogCapture log;
    EXPECT_STREQ(XWin::GetFormatString("fmt_turn", "%d%d"), "Turn %d of %d");
    // The last line has no line end and is read all the same.
    EXPECT_STREQ(XWin::GetFormatString("fmt_last", "%s"), "Player %s");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_STREQ(XWin::GetFormatString("fmt_bad", "%d"), "fmt_bad");
    EXPECT_EQ(log.count("Text of 'fmt_bad' does not take the arguments '%d'; the key is shown."), 1);
    EXPECT_STREQ(XWin::GetFormatString("fmt_missing", "%d"), "");
    EXPECT_EQ(log.count("Record for 'fmt_missing' key not found!"), 1);
}
