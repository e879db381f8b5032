/*
 * Checks the hash table through pairs added directly, single lines given to Parse, lines read from
 * a stream by UniGets, and whole files given to Restore, which logs a warning for a line it
 * refuses. WordRec serves as the record type, so what a line stored can be read back as one short
 * word through find. Memory streams are rewound after writing, because reading starts at the
 * current position. The tests that compare warnings skip themselves when the game channel does not
 * print them.
 */
#include "include/XQuickHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/XSecureFile.h"
#include "include/stream.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"
#include "support/GameLogTest.h"

using namespace Windows;
using korvane_test::LogCapture;
using korvane_test::TempDir;
using korvane_test::writeFile;

namespace {

// A record of one short word: the next token of its line.
struct WordRec {
    char text[16];
    // Answers 1 only if GetToken succeeds and the token is not empty, so a record can refuse its
    // line.
    int Restore(const char* rest) { return GetToken(rest, text, sizeof text) && text[0] ? 1 : 0; }
};

typedef XQuickHash<WordRec> Table;

WordRec word(const char* text)
{
    // The zeroed array and the limit of 15 characters keep the last byte zero, which strncpy alone
    // would not ensure for a long text.
    WordRec r{};
    std::strncpy(r.text, text, sizeof r.text - 1);
    return r;
}

// The record's text, or "<none>".
std::string find(Table& t, const char* key)
{
    Table::iterator it;
    // The iterator is read only after FindHR succeeds. The text is copied into the result, so it
    // stays valid when the table changes.
    return t.FindHR(key, it) ? it->record.text : "<none>";
}

std::vector<std::string> warnings(const LogCapture& log)
{
    std::vector<std::string> out;
    // Only lines that begin with the parsing warning count, and they keep their logged order, so
    // other output does not disturb the comparison.
    for (const std::string& line : log.lines)
        if (line.find("WARNING [game] parsing") == 0)
            out.push_back(line);
    return out;
}

std::string warningFor(const std::string& path, int line)
{
    return "WARNING [game] parsing '" + path + "' line [" + std::to_string(line) + "].";
}

} // namespace

TEST(XQuickHash, LaterKeyReplacesTheRecordInPlaceWithItsSpelling)
{
    Table t;
    t.AddPair("IDS_OK", word("Ok"));
    Table::iterator first;
    // This iterator is kept across the second AddPair. Reading the new text and spelling through
    // it below shows that the entry was overwritten where it stood.
    ASSERT_TRUE(t.FindHR("IDS_OK", first));

    t.AddPair("ids_ok", word("Fine"));
    Table::iterator again;
    for (const char* key : {"IDS_OK", "ids_ok", "Ids_Ok"}) {
        ASSERT_TRUE(t.FindHR(key, again)) << key;
        EXPECT_TRUE(again == first) << key;  // the same record, not a second one
    }
    EXPECT_STREQ(first->record.text, "Fine");
    EXPECT_STREQ(first->key, "ids_ok");
}

TEST(XQuickHash, TwoKeysOfOneBucketAreBothFound)
{
    // The colliding key is searched for at run time, so the test holds for whatever hash and
    // bucket count the table uses. The loop ends at the first "k" plus number that lands in the
    // bucket of "k0".
    const unsigned bucket = vGetHash("k0") % Table::BUCKETS;
    std::string other;
    for (int i = 1; other.empty(); ++i) {
        std::string k = "k" + std::to_string(i);
        if (vGetHash(k.c_str()) % Table::BUCKETS == bucket)
            other = k;
    }
    Table t;
    t.AddPair("k0", word("first"));
    t.AddPair(other.c_str(), word("second"));
    EXPECT_EQ(find(t, "k0"), "first");
    EXPECT_EQ(find(t, other.c_str()), "second");
    EXPECT_EQ(find(t, "k00"), "<none>");
}

TEST(XQuickHash, ParseAnswers)
{
    struct Case {
        const char* line;
        int answer;
        const char* key;
        const char* text;
    } cases[] = {
        {"KEY word", 1, "KEY", "word"},
        {"  KEY   \"two words\" tail", 1, "KEY", "two words"},
        {"\"a key\" word", 1, "a key", "word"},
        {"KEY two words", 1, "KEY", "two"},
        {"KEY", 0, nullptr, nullptr},
        {"KEY \"open", 0, nullptr, nullptr},
        {"\"open key word", 0, nullptr, nullptr},
        {"\"\" word", 0, nullptr, nullptr},
        {",KEY word", 0, nullptr, nullptr},
    };
    // Each line gets a fresh table, so an earlier "KEY" cannot satisfy a later lookup. Refused
    // lines have a null key and only their answer is checked.
    for (const Case& c : cases) {
        Table t;
        EXPECT_EQ(t.Parse(c.line), c.answer) << c.line;
        if (c.key) {
            EXPECT_EQ(find(t, c.key), c.text) << c.line;
        }
    }
}

TEST(XQuickHash, KeysAndRecordsAreCutToTheirBuffers)
{
    const std::string longKey(40, 'K');
    Table t;
    EXPECT_EQ(t.Parse((longKey + " word").c_str()), 1);
    EXPECT_EQ(find(t, longKey.substr(0, Table::KEY_SIZE - 1).c_str()), "word");
    // Only the stored key is cut. The lookup compares all 40 characters, so the full key misses
    // while its first KEY_SIZE - 1 characters hit.
    EXPECT_EQ(find(t, longKey.c_str()), "<none>");

    t.AddPair(longKey.c_str(), word("other"));  // the same cut key
    EXPECT_EQ(find(t, longKey.substr(0, Table::KEY_SIZE - 1).c_str()), "other");

    EXPECT_EQ(t.Parse("W abcdefghijklmnopqrstuvwxyz"), 1);
    // The 26 letters are cut to 15, "a" to "o", since text has 16 bytes including the terminator;
    // the line is still accepted.
    EXPECT_EQ(find(t, "W"), "abcdefghijklmno");
}

TEST(XQuickHash, UniGetsReadsEveryLine)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},  // the last line needs no line feed
        {"x\ry\n", {"xy"}},
    };
    for (const Case& c : cases) {
        XMemoryStream s;
        s.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        s.Seek(0, SM_BEGIN);
        std::vector<std::string> got;
        char buf[8];
        // The loop stops at any answer but UG_LINE, so each case line must fit buf: seven
        // characters and the terminator. An empty line still counts as a line, but nothing is
        // reported after a final line feed.
        while (Table::UniGets(buf, sizeof buf, &s) == Table::UG_LINE)
            got.push_back(buf);
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

TEST(XQuickHash, UniGetsCutsALineThatDoesNotFit)
{
    XMemoryStream s;
    s.Write("abcdefghij\nk\n", 13);
    s.Seek(0, SM_BEGIN);
    char buf[5];
    // Five bytes hold "abcd" and the terminator. The rest, "efghij", is consumed with its line
    // feed, so the next call starts at "k" and not in the middle of the long line.
    EXPECT_EQ(Table::UniGets(buf, sizeof buf, &s), Table::UG_TOO_LONG);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(Table::UniGets(buf, sizeof buf, &s), Table::UG_LINE);
    EXPECT_STREQ(buf, "k");
    EXPECT_EQ(Table::UniGets(buf, sizeof buf, &s), Table::UG_END);
}

TEST(XQuickHash, RestoreWarnsWithTheLineNumberOfEveryRefusedLine)
{
    if (!korvane_test::gameWarningsOn())
        GTEST_SKIP() << "the game channel's level was fixed earlier in this program";
    TempDir dir;
    const std::string path = dir.file("table.txt");
    writeFile(path,
              "; a comment\r\n"           // 1
              "ab\r\n"                    // 2
              "\r\n"                      // 3
              "ONLY_KEY\r\n"              // 4: refused
              "one \"1\"\r\n"             // 5
              "OPEN \"never closed\r\n"   // 6: refused
              "two \"2\"\r\n"             // 7
              "\"\" empty_key\r\n"        // 8: refused
              "three 3");                 // 9: no line feed
    Table t;
    LogCapture log;
    ASSERT_TRUE(t.Restore(path.c_str()));
    EXPECT_EQ(warnings(log), (std::vector<std::string>{
                                 warningFor(path, 4), warningFor(path, 6), warningFor(path, 8)}));
    EXPECT_EQ(find(t, "one"), "1");
    EXPECT_EQ(find(t, "two"), "2");
    EXPECT_EQ(find(t, "three"), "3");
    EXPECT_EQ(find(t, "ab"), "<none>");
}

TEST(XQuickHash, RestoreRefusesALineLongerThanItsBuffer)
{
    if (!korvane_test::gameWarningsOn())
        GTEST_SKIP() << "the game channel's level was fixed earlier in this program";
    TempDir dir;
    const std::string path = dir.file("long.txt");
    std::string huge = "big " + std::string(Table::LINE_SIZE + 100, 'x');
    writeFile(path, "first 1\n" + huge + "\nafter 2\n");
    Table t;
    LogCapture log;
    ASSERT_TRUE(t.Restore(path.c_str()));
    EXPECT_EQ(warnings(log), std::vector<std::string>{warningFor(path, 2)});
    EXPECT_EQ(find(t, "big"), "<none>");
    EXPECT_EQ(find(t, "first"), "1");
    EXPECT_EQ(find(t, "after"), "2");
}

TEST(XQuickHash, RestoreKeepsEarlierRecordsAndReadsScrambledFiles)
{
    TempDir dir;
    writeFile(dir.file("plain.txt"), "a 1\nb 2\n");
    XMemoryStream content;
    content.Write("b 3\nc 4\n", 8);
    content.Seek(0, SM_BEGIN);
    ASSERT_EQ(XSecureFile::Encode(&content, dir.file("scrambled.txt").c_str()), 1);

    Table t;
    ASSERT_TRUE(t.Restore(dir.file("plain.txt").c_str()));
    ASSERT_TRUE(t.Restore(dir.file("scrambled.txt").c_str()));
    EXPECT_EQ(find(t, "a"), "1");
    // The second file adds to the table instead of clearing it: "b" goes from 2 to 3, while "a"
    // from the first file stays.
    EXPECT_EQ(find(t, "b"), "3");
    EXPECT_EQ(find(t, "c"), "4");

    // A file that cannot be opened answers false and leaves the loaded records as they were.
    EXPECT_FALSE(t.Restore(dir.file("missing.txt").c_str()));
    EXPECT_EQ(find(t, "a"), "1");
}
