/*
 * Tests the text, hash and folder helpers. GetToken and its integer and hex forms return the rest
 * of the text, or null on failure, so a caller reads a line by feeding each result into the next
 * call. The folder tests work on a real temporary directory, where vRmDir must delete a tree
 * without following symbolic links.
 */
#include "Shared/Elements/vHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::TempDir;

namespace {

// Reads every token of a text until the rest stops moving (an empty token at
// a comma or the end) or a call fails.
std::string nextToken(const char*& text)
{
    char out[64];
    // The X fill makes a missing terminator show up as stray characters, which a zeroed buffer
    // would hide.
    std::memset(out, 'X', sizeof out);
    // The caller's pointer moves through the reference. After a failed call it is null, so it must
    // not be passed in again.
    text = GetToken(text, out, sizeof out);
    return text ? std::string(out) : std::string("<null>");
}

} // namespace

TEST(GetToken, WalksTheLineOfTheExample)
{
    // The first call skips the space and stops after 12; the second takes the quoted words and the
    // closing quote. The comma is never consumed, so further calls give empty tokens at the same
    // place until the caller steps over it.
    const char* text = " 12 \"two words\",x";
    EXPECT_EQ(nextToken(text), "12");
    EXPECT_EQ(nextToken(text), "two words");
    EXPECT_EQ(nextToken(text), "");
    EXPECT_STREQ(text, ",x");
    EXPECT_EQ(nextToken(text), "");
    EXPECT_STREQ(text, ",x");
}

TEST(GetToken, TokenRules)
{
    // Control bytes such as \x01 and \x1f separate tokens just as spaces do, while bytes above 127
    // belong to the token. Comparing them as signed characters would wrongly make them separators.
    struct Case {
        const char* text;
        const char* token;
        // Starts at whatever ended the token: "5,6" leaves ",6". A closing quote is consumed, so a
        // quoted token leaves the text right after it. A quote inside an unquoted token is an
        // ordinary character.
        const char* rest;
    } cases[] = {
        {"", "", ""},
        {" \t\r\n\x01 ", "", ""},
        {"abc def", "abc", " def"},
        {"\t\x1f" "abc\x01" "def", "abc", "\x01" "def"},
        {"5,6", "5", ",6"},
        {",5", "", ",5"},
        {"\"\" next", "", " next"},
        {"\"a, b\"c", "a, b", "c"},
        {"\xc3\xa9t\xc3\xa9 x", "\xc3\xa9t\xc3\xa9", " x"},
        {"a\"b\" c", "a\"b\"", " c"},
    };
    for (const Case& c : cases) {
        // The old content proves that an empty token is really written as an empty string.
        char out[32] = "junk";
        const char* rest = GetToken(c.text, out, sizeof out);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_STREQ(out, c.token) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(GetToken, UnclosedQuoteFailsAndLeavesOutAlone)
{
    char out[16] = "keep";
    EXPECT_EQ(GetToken("  \"no end, here", out, sizeof out), nullptr);
    EXPECT_STREQ(out, "keep");
}

TEST(GetToken, LongTokenIsCutToTheBufferAndTerminated)
{
    char guard[12];
    std::memset(guard, '#', sizeof guard);
    // Only the first 8 bytes are the buffer; the rest must stay untouched.
    const char* rest = GetToken("abcdefghijklmnop tail", guard, 8);
    ASSERT_NE(rest, nullptr);
    // Seven characters and the terminator fill the 8 bytes. The uncopied part of the token is
    // still skipped, so the rest is " tail" and not "hijklmnop tail".
    EXPECT_STREQ(guard, "abcdefg");
    EXPECT_EQ(std::string(guard + 8, 4), "####");
    EXPECT_STREQ(rest, " tail");

    rest = GetToken("\"quoted long text\",", guard, 5);
    EXPECT_STREQ(guard, "quot");
    EXPECT_STREQ(rest, ",");

    // With room for one byte only the terminator is written, yet the whole token is passed over.
    char one[1] = {'x'};
    EXPECT_STREQ(GetToken("abc d", one, 1), " d");
    EXPECT_EQ(one[0], '\0');
}

TEST(GetTokenInt, ConvertsOrFailsLeavingTheValue)
{
    // Text that is no number, such as "zz", still succeeds with 0, and values beyond the int range
    // are clamped. An empty token or an unclosed quote fails.
    struct Case {
        const char* text;
        bool ok;
        int value;
        const char* rest;
    } cases[] = {
        {"5,6", true, 5, ",6"},
        {"  -42 x", true, -42, " x"},
        {"zz", true, 0, ""},
        {"\"17\" y", true, 17, " y"},
        {"99999999999", true, INT_MAX, ""},
        {"-99999999999", true, INT_MIN, ""},
        {"", false, 0, nullptr},
        {"   ", false, 0, nullptr},
        {",5", false, 0, nullptr},
        {"\"\"", false, 0, nullptr},
        {"\"12", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A value that no row expects, so any write on the failing path is noticed.
        int value = 1234;
        const char* rest = GetToken(c.text, &value);
        if (!c.ok) {
            EXPECT_EQ(rest, nullptr) << c.text;
            EXPECT_EQ(value, 1234) << c.text;
            continue;
        }
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(GetTokenInt, ReadsANumberLongerThanAnyFixedBuffer)
{
    // The digits that matter come after 300 zeros, so converting a shortened copy of the token
    // would give 0 instead of 77.
    std::string text(300, '0');
    text += "77 rest";
    int value = 0;
    EXPECT_STREQ(GetToken(text.c_str(), &value), " rest");
    EXPECT_EQ(value, 77);
}

TEST(GetTokenHex, ConvertsOrFailsLeavingTheValue)
{
    // Unlike the decimal form, "zz" is a failure here. Eight digits fill all 32 bits, so
    // "ffffffff" comes back as -1.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"ff0000", true, 16711680},
        {"FF,1", true, 255},
        {"0x1A", true, 26},
        {"ffffffff", true, -1},
        {"\"80\"", true, 128},
        {"zz", false, 0},
        {"", false, 0},
        {"\"\"", false, 0},
        {"\"ff", false, 0},
    };
    for (const Case& c : cases) {
        int value = 1234;
        const char* rest = GetTokenHex(c.text, &value);
        EXPECT_EQ(rest != nullptr, c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 1234) << c.text;
    }
    int value = 0;
    EXPECT_STREQ(GetTokenHex("ab cd", &value), " cd");
}

TEST(vGetHash, IsCaseBlindAndWrapsAt32Bits)
{
    EXPECT_EQ(vGetHash(""), 0u);
    EXPECT_EQ(vGetHash("AbC"), vGetHash("abc"));
    // This and the next value fit h = h * 37 + byte over lower-case letters. Seven z's sum to
    // 321713583614, which leaves 3886003710 modulo 2^32.
    EXPECT_EQ(vGetHash("HELLO"), 200180656u);
    EXPECT_EQ(vGetHash("zzzzzzz"), 3886003710u);
    // Bytes above 127 count as unsigned values.
    EXPECT_EQ(vGetHash("\xc9"), 201u);
    // 201 - 157 = 44. As a signed char the byte would be -55 and give another remainder.
    EXPECT_EQ(vGetHash("\xc9") % 157u, 44u);
}

TEST(vStrUpr, UpperCasesInPlace)
{
    // An array and not a pointer to a literal, because the text is changed in place. The byte \xe9
    // must survive, as only ASCII letters are converted.
    char text[] = "abc Xy1_\xe9";
    EXPECT_EQ(vStrUpr(text), text);
    EXPECT_STREQ(text, "ABC XY1_\xe9");
}

TEST(GetProtocolVersion, Is0x1001)
{
    EXPECT_EQ(GetProtocolVersion(), 4097);
}

TEST(vMkDir, CreatesOneOwnerOnlyFolder)
{
    TempDir tmp;
    const std::string dir = tmp.file("game");
    ASSERT_EQ(vMkDir(dir.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An existing folder is an error, and so is a missing parent: only the last path component is
    // created.
    EXPECT_EQ(vMkDir(dir.c_str()), -1);
    EXPECT_EQ(vMkDir(tmp.file("no/parent").c_str()), -1);
}

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    // Uses lstat so that a link counts as itself. With stat, a dangling link would look absent.
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

TEST(vRmDir, RemovesTheTreeButNeverWhatLinksPointAt)
{
    TempDir tmp;
    const std::string outside = tmp.file("outside");
    ASSERT_EQ(vMkDir(outside.c_str()), 0);
    korvane_test::writeFile(outside + "/keep.txt", "precious");

    const std::string root = tmp.file("save");
    ASSERT_EQ(vMkDir(root.c_str()), 0);
    ASSERT_EQ(vMkDir((root + "/net").c_str()), 0);
    ASSERT_EQ(vMkDir((root + "/net/000000001").c_str()), 0);
    korvane_test::writeFile(root + "/profile.bin", "p");
    korvane_test::writeFile(root + "/net/000000001/history.bin", "h");
    ASSERT_EQ(symlink(outside.c_str(), (root + "/net/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (root + "/filelink").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/dangling", (root + "/dangling").c_str()), 0);

    // Success is 1 and failure 0 here, whereas vMkDir returns 0 and -1. The trailing slash must be
    // accepted for a real folder.
    EXPECT_EQ(vRmDir((root + "/").c_str()), 1);
    EXPECT_FALSE(exists(root));
    EXPECT_EQ(korvane_test::readFile(outside + "/keep.txt"), "precious");
}

TEST(vRmDir, FailsWithoutRemovingWhatIsNoFolder)
{
    TempDir tmp;
    korvane_test::ScopedChdir here(tmp.path());
    ASSERT_EQ(vMkDir("target"), 0);
    korvane_test::writeFile("target/keep.txt", "k");
    korvane_test::writeFile("file.txt", "f");
    ASSERT_EQ(symlink("target", "link"), 0);

    EXPECT_EQ(vRmDir("missing"), 0);
    EXPECT_EQ(vRmDir("file.txt"), 0);
    EXPECT_EQ(vRmDir("link"), 0);
    // A trailing slash normally makes the system follow the link to its folder, so this form needs
    // refusing separately. The next two paths both name the current folder and must be refused as
    // well.
    EXPECT_EQ(vRmDir("link/"), 0);
    EXPECT_EQ(vRmDir("."), 0);
    EXPECT_EQ(vRmDir("target/.."), 0);
    EXPECT_EQ(vRmDir(""), 0);

    EXPECT_TRUE(exists("file.txt"));
    EXPECT_TRUE(exists("link"));
    EXPECT_EQ(korvane_test::readFile("target/keep.txt"), "k");
}
