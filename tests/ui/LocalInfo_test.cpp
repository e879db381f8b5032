/*
 * Feeds the record parsers of the text and button tables with literal strings, then loads a whole
 * table from a text file on disk. Restore takes the rest of a line after its key and answers 1 or
 * 0, and a record's fields are checked when the answer is 1. Texts and names that are too long are
 * cut and still accepted, while malformed quotes or missing numbers refuse the record.
 */
#include "ui/LocalInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "include/XQuickHash.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"
#include "support/GameLogTest.h"

using namespace Windows;

TEST(TEXT_LOCAL_INFO, RestoreTakesOneToken)
{
    // A null text marks a refused record, whose field is not compared. Without quotes the token
    // ends at the first blank, so " two words" gives "two"; quotes keep blanks and commas. An
    // empty pair of quotes is refused like a missing token.
    struct Case {
        const char* rest;
        int answer;
        const char* text;
    } cases[] = {
        {" \"Ok\"", 1, "Ok"},
        {"  \"two words, one comma\" ignored", 1, "two words, one comma"},
        {" two words", 1, "two"},
        {"", 0, nullptr},
        {"   ", 0, nullptr},
        {" \"never closed", 0, nullptr},
        {" \"\"", 0, nullptr},
    };
    for (const Case& c : cases) {
        TEXT_LOCAL_INFO info{};
        EXPECT_EQ(info.Restore(c.rest), c.answer) << c.rest;
        if (c.text) {
            EXPECT_STREQ(info.text, c.text) << c.rest;
        }
    }
}

TEST(TEXT_LOCAL_INFO, LongTextIsCut)
{
    // The text is 500 characters over the buffer, and TEXT_SIZE - 1 of them stay, which leaves
    // room for the closing zero.
    const std::string text(TEXT_LOCAL_INFO::TEXT_SIZE + 500, 't');
    TEXT_LOCAL_INFO info{};
    ASSERT_EQ(info.Restore(("\"" + text + "\"").c_str()), 1);
    EXPECT_EQ(std::string(info.text), text.substr(0, TEXT_LOCAL_INFO::TEXT_SIZE - 1));
}

TEST(BUTTON_LOCAL_INFO, RestoreNeedsFourNumbersAndTakesUpToFivePictures)
{
    // Missing pictures become empty names, but a picture whose quote is never closed refuses the
    // whole record. An empty token cannot stand for the fourth number, nor a comma for the blank
    // between two numbers.
    struct Case {
        const char* rest;
        int answer;
        int h;
        const char* pressed;
        const char* disabled;
        const char* focused;
    } cases[] = {
        {" 1 2 3 4 n.tga o.tga p.tga", 1, 4, "p.tga", "", ""},
        {" 1 2 3 4 n o p d \"f f\"", 1, 4, "p", "d", "f f"},
        {" 1 2 3 4 n", 1, 4, "", "", ""},
        {" 1 2 3 4", 1, 4, "", "", ""},
        {" 1 2 3", 0, 0, nullptr, nullptr, nullptr},
        {" 1 2 3 \"\" n o p", 0, 0, nullptr, nullptr, nullptr},
        {" 1 2 3 4 n o \"p", 0, 0, nullptr, nullptr, nullptr},
        {" 1 2 3 4 n o p d \"f", 0, 0, nullptr, nullptr, nullptr},
        {" 1,2 3 4 n o p", 0, 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        BUTTON_LOCAL_INFO info{};
        EXPECT_EQ(info.Restore(c.rest), c.answer) << c.rest;
        if (!c.answer)
            continue;
        EXPECT_EQ(info.x, 1);
        EXPECT_EQ(info.h, c.h);
        EXPECT_STREQ(info.pressed, c.pressed) << c.rest;
        EXPECT_STREQ(info.disabled, c.disabled) << c.rest;
        EXPECT_STREQ(info.focused, c.focused) << c.rest;
    }
}

TEST(BUTTON_LOCAL_INFO, LongPictureNameIsCut)
{
    // The 41 characters that do not fit are dropped and not read as the next picture, so over is
    // still "o".
    const std::string name(BUTTON_LOCAL_INFO::NAME_SIZE + 40, 'n');
    BUTTON_LOCAL_INFO info{};
    ASSERT_EQ(info.Restore((" 1 2 3 4 " + name + " o p").c_str()), 1);
    EXPECT_EQ(std::string(info.normal), name.substr(0, BUTTON_LOCAL_INFO::NAME_SIZE - 1));
    EXPECT_STREQ(info.over, "o");
}

TEST(LocalTables, TextFileWithCrLfLoadsAndWarnsByLine)
{
    if (!korvane_test::gameWarningsOn())
        GTEST_SKIP() << "the game channel's level was fixed earlier in this program";
    korvane_test::TempDir dir;
    const std::string path = dir.file("texts.txt");
    korvane_test::writeFile(path, "; texts\r\nno_text\r\nhello \"Hello, world\"\r\nbye \"Bye\"");
    XQuickHash<TEXT_LOCAL_INFO> table;
    korvane_test::LogCapture log;
    ASSERT_TRUE(table.Restore(path.c_str()));
    EXPECT_EQ(log.count("WARNING [game] parsing '" + path + "' line [2]."), 1);
    XQuickHash<TEXT_LOCAL_INFO>::iterator it;
    // Keys are found whatever their case: the file has "hello".
    ASSERT_TRUE(table.FindHR("HELLO", it));
    EXPECT_STREQ(it->record.text, "Hello, world");
    ASSERT_TRUE(table.FindHR("bye", it));
    EXPECT_STREQ(it->record.text, "Bye");
}
