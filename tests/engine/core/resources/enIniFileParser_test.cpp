/*
 * Checks how one line is split into tokens and how keys and sections are looked up in a whole
 * text. The texts are given in memory, so no files are involved. Lookups start from the parser's
 * current section, which setSection moves one level down at a time; the tests write -1 into the
 * level to start again from the top.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/resources/enIniFileParser.h"
#include "include/helpers.h"
#include "support/EngineTestValues.h"

using namespace Windows;

namespace {

// The caller owns the parser and gives it up with SAFE_RELEASE.
enIniFileParser* parse(const std::string& text)
{
    return new enIniFileParser(text.data(), (unsigned long)text.size());
}

std::string str(enIniFileParser& p, const char* key, int occurrence = 0, int index = 0)
{
    char* v = nullptr;
    return p.getString(&v, key, occurrence, index) == 0 ? std::string(v) : "<fail>";
}

// Returns -12345 on failure, a number that none of the texts contain, so a missing key cannot be
// mistaken for a value of 0.
int num(enIniFileParser& p, const char* key, int occurrence = 0, int index = 0)
{
    int v = -12345;
    return p.getInt(&v, key, occurrence, index) == 0 ? v : -12345;
}

} // namespace

TEST(enIniString, SplitsAtRunsOfSpacesAndEqualsAndLowersLetters)
{
    struct Case {
        const char* line;
        const char* key;
        const char* value;  // token 1, null when missing
    } cases[] = {
        {"Key=Value", "key", "value"},
        {"key = = ==   value", "key", "value"},
        {"key\t= v", "key\t", "v"},
        {" key", "", "key"},
        {"key", "key", nullptr},
        {"key ", "key", ""},
    };
    // A tab is no separator and stays in the key. A leading space gives an empty first token, and
    // a trailing one an empty second token, where "key" alone has no second token at all.
    for (const Case& c : cases) {
        enIniString s(c.line, std::string(c.line).size());
        EXPECT_STREQ(s.getValueAsChar(0), c.key) << c.line;
        if (c.value)
            EXPECT_STREQ(s.getValueAsChar(1), c.value) << c.line;
        else
            EXPECT_EQ(s.getValueAsChar(1), nullptr) << c.line;
    }
    enIniString n("n -42x 99999999999 -99999999999 +7 x", 36);
    // Reading stops at the first character that is no digit, so "-42x" gives -42. Numbers too
    // large for an int are held at its limits, and a word or a missing token gives 0.
    EXPECT_EQ(n.getValueAsInt(1), -42);
    EXPECT_EQ(n.getValueAsInt(2), 2147483647);
    EXPECT_EQ(n.getValueAsInt(3), -2147483647 - 1);
    EXPECT_EQ(n.getValueAsInt(4), 7);
    EXPECT_EQ(n.getValueAsInt(5), 0);
    EXPECT_EQ(n.getValueAsInt(9), 0);
}

TEST(enIniFileParser, LinesEndAtCrAndTheLastLineNeedsNone)
{
    enIniFileParser* p = parse("a = 1\r\nB = Mixed\r\nlast = 3");
    // The line feed after each CR starts no line of its own, and the text after the last CR counts
    // as one.
    EXPECT_EQ(p->GetLineCount(), 3u);
    EXPECT_EQ(num(*p, "A"), 1);
    EXPECT_EQ(str(*p, "b"), "mixed");
    EXPECT_EQ(num(*p, "last"), 3);
    SAFE_RELEASE(p);

    p = parse("");
    EXPECT_EQ(p->GetLineCount(), 0u);
    EXPECT_EQ(str(*p, "a"), "<fail>");
    SAFE_RELEASE(p);

    // A key far longer than any fixed buffer.
    const std::string key(5000, 'k');
    p = parse(key + " = long\r\n");
    EXPECT_EQ(str(*p, key.c_str()), "long");
    SAFE_RELEASE(p);
}

TEST(enIniFileParser, SectionsNestAndEndAtTheirLevel)
{
    enIniFileParser* p = parse(
        "top = 0\r\n"
        "[skin]\r\n"
        "[[Nation0]]\r\n"
        "NotDamaged = Tank_Green.DDS\r\n"
        "[other]\r\n"
        "[[late]]\r\n"
        "x = 1\r\n");
    EXPECT_EQ(num(*p, "top"), 0);
    EXPECT_EQ(p->setSection("nation0", 1), FAIL);  // level must follow -1
    EXPECT_EQ(p->m_nSectionLevel, -1);
    ASSERT_EQ(p->setSection("Skin", 0), 0);
    ASSERT_EQ(p->setSection("Nation0", 1), 0);
    EXPECT_EQ(str(*p, "notdamaged"), "tank_green.dds");
    // The current level is 1, so 2 would be the next one allowed.
    EXPECT_EQ(p->setSection("deeper", 3), FAIL);

    // A subsection is searched only up to the next header of its parent's level.
    p->m_nSectionLevel = 0;
    // The search starts in [skin] and ends at [other], so [[late]], which belongs to [other], is
    // not found.
    EXPECT_EQ(p->setSection("late", 1), FAIL);
    p->m_nSectionLevel = -1;
    EXPECT_EQ(p->setSection("missing", 0), FAIL);
    SAFE_RELEASE(p);
}

TEST(enIniFileParser, GetIntStopsAtAnyHeaderWhileGetStringReadsOnAcrossItsLevel)
{
    enIniFileParser* p = parse(
        "[a]\r\n"
        "k = 1\r\n"
        "[b]\r\n"
        "k = 2\r\n"
        "only_b = B\r\n"
        "addAnimation = walk 0 10\r\n"
        "addAnimation = run 11 20\r\n"
        "addAnimation = die 21 30\r\n");
    ASSERT_EQ(p->setSection("a", 0), 0);
    EXPECT_EQ(num(*p, "k"), 1);
    // The second "k" lies behind the [b] header, where getInt stops; getString goes on and finds
    // "2".
    EXPECT_EQ(num(*p, "k", 1), -12345);
    EXPECT_EQ(str(*p, "k", 1), "2");
    EXPECT_EQ(num(*p, "only_b"), -12345);
    EXPECT_EQ(str(*p, "only_b"), "b");
    unsigned long dw = 0;
    // getDWORD reads past the header as getString does.
    EXPECT_EQ(p->getDWORD(&dw, "k", 1, 0), 0);
    EXPECT_EQ(dw, 2u);

    p->m_nSectionLevel = -1;
    ASSERT_EQ(p->setSection("b", 0), 0);
    EXPECT_EQ(str(*p, "addanimation", 0, 0), "walk");
    EXPECT_EQ(num(*p, "addanimation", 1, 2), 20);
    EXPECT_EQ(str(*p, "addanimation", 2, 1), "21");
    EXPECT_EQ(str(*p, "addanimation", 3, 0), "<fail>");
    EXPECT_EQ(str(*p, "addanimation", 0, 3), "<fail>");
    EXPECT_EQ(p->getString(nullptr, "k", 0, 0), FAIL);
    SAFE_RELEASE(p);
}
