/*
 * Checks the scrambled file format in both directions. Encode turns a stream into a 20-byte
 * header, "KORV", twelve bytes and "ENCR", followed by a body as long as the content. Decode
 * undoes that when both marks are present and otherwise passes the file through unchanged, so
 * callers can read either kind. The helpers run these calls on memory streams, and each test works
 * in its own temporary folder.
 */
#include "include/XSecureFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "include/stream.h"
#include "support/TestSupport.h"
#include "support/Bytes.h"

using namespace Windows;
using korvane_test::readFile;
using korvane_test::TempDir;
using korvane_test::writeFile;

namespace {

std::string decode(const std::string& path, int* answer = nullptr)
{
    XMemoryStream out;
    const int ok = XSecureFile::Decode(&out, path.c_str());
    if (answer)
        *answer = ok;
    // The bytes are returned even when decoding fails, so a test that must tell an empty file from
    // a failure has to ask for the answer.
    return korvane_test::streamBytes(out);
}

int encode(const std::string& content, const std::string& path)
{
    XMemoryStream in;
    if (!content.empty())
        in.Write(content.data(), static_cast<int>(content.size()));
    // Encode needs the stream at its start; without this rewind it would answer 0, as
    // FailuresAnswer0 shows.
    in.Seek(0, SM_BEGIN);
    return XSecureFile::Encode(&in, path.c_str());
}

// Bytes 0..n-1 repeating, so every body index and byte value shows up.
std::string filePattern(size_t n)
{
    std::string s(n, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern. Index 0 gives 0, but
    // index 256 gives 1792 + 1, which is 1 as a byte.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

} // namespace

TEST(XSecureFile, PlainAndScrambledDecodeToTheSameContent)
{
    TempDir dir;
    for (size_t size : {size_t(0), size_t(1), size_t(19), size_t(65536), size_t(200001)}) {
        const std::string content = filePattern(size);
        writeFile(dir.file("plain.txt"), content);
        ASSERT_EQ(1, encode(content, dir.file("secret.txt"))) << size;
        EXPECT_EQ(20 + size, readFile(dir.file("secret.txt")).size());
        EXPECT_EQ(content, decode(dir.file("plain.txt"))) << size;
        EXPECT_EQ(content, decode(dir.file("secret.txt"))) << size;
    }
}

TEST(XSecureFile, FileLayoutIsTheFormats)
{
    TempDir dir;
    const std::string content = filePattern(70000);
    ASSERT_EQ(1, encode(content, dir.file("cl.bin")));
    const std::string file = readFile(dir.file("cl.bin"));
    ASSERT_EQ(content.size() + 20, file.size());
    EXPECT_EQ("KORV", file.substr(0, 4));
    EXPECT_EQ("ENCR", file.substr(16, 4));
    // The body's key is the header byte at offset 12, among the twelve between the marks.
    const unsigned key = static_cast<unsigned char>(file[12]);
    // The squares of the last two indices pass the ranges of int and of 32-bit unsigned. Unsigned
    // arithmetic wraps them, and the low byte is unaffected because 2^32 is a multiple of 256.
    for (unsigned i : {0u, 1u, 255u, 256u, 46341u, 69999u}) {
        const unsigned c = static_cast<unsigned char>(content[i]);
        const unsigned expected = ((c + key + i * i + XSecureFile::BODY_ADDEND) & 0xFF) ^ XSecureFile::BODY_MASK;
        EXPECT_EQ(expected, static_cast<unsigned char>(file[20 + i])) << i;
    }
}

TEST(XSecureFile, EncodingTwiceDiffersButDecodesAlike)
{
    TempDir dir;
    ASSERT_EQ(1, encode("same words", dir.file("a")));
    ASSERT_EQ(1, encode("same words", dir.file("b")));
    // Only bytes 4 to 15 are compared, since the marks around them are the same in both files.
    EXPECT_NE(readFile(dir.file("a")).substr(4, 12), readFile(dir.file("b")).substr(4, 12));
    EXPECT_EQ("same words", decode(dir.file("a")));
    EXPECT_EQ("same words", decode(dir.file("b")));
}

TEST(XSecureFile, HeaderEdges)
{
    TempDir dir;
    const std::string header = std::string("KORV") + std::string(12, '\x55') + "ENCR";
    writeFile(dir.file("only-header"), header);
    int answer = 0;
    EXPECT_EQ("", decode(dir.file("only-header"), &answer));
    EXPECT_EQ(1, answer);

    // One byte short of a full header, the file counts as plain and comes back whole.
    writeFile(dir.file("nineteen"), header.substr(0, 19));
    EXPECT_EQ(header.substr(0, 19), decode(dir.file("nineteen"), &answer));
    EXPECT_EQ(1, answer);

    // Magic without the closing mark is another file's header.
    const std::string other = std::string("KORV") + std::string(12, 'x') + "ENCX" + "tail";
    writeFile(dir.file("other"), other);
    EXPECT_EQ(other, decode(dir.file("other")));
}

TEST(XSecureFile, DecodeWritesAtTheStreamPosition)
{
    TempDir dir;
    writeFile(dir.file("t.txt"), "body");
    XMemoryStream out;
    // The write leaves the position at 5, and the decoded text must follow it instead of replacing
    // "head:".
    out.Write("head:", 5);
    ASSERT_EQ(1, XSecureFile::Decode(&out, dir.file("t.txt").c_str()));
    EXPECT_EQ("head:body", korvane_test::streamBytes(out));
}

TEST(XSecureFile, FailuresAnswer0)
{
    TempDir dir;
    XMemoryStream out;
    EXPECT_EQ(0, XSecureFile::Decode(&out, dir.file("missing").c_str()));
    EXPECT_EQ(0, out.Size());
    EXPECT_EQ(0, encode("x", dir.file("no-folder/file")));

    // A source not rewound cannot give its whole size: nothing replaces the old file.
    writeFile(dir.file("kept"), "old");
    XMemoryStream in;
    in.Write("abc", 3);
    EXPECT_EQ(0, XSecureFile::Encode(&in, dir.file("kept").c_str()));
    EXPECT_EQ("old", readFile(dir.file("kept")));
}

TEST(XSecureFile, FailedBodyWriteAnswers0AndKeepsTheOldFile)
{
    TempDir dir;
    writeFile(dir.file("kept"), "old");
    // A file size limit makes the body's write fail as on a full disk.
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error that Encode
    // can answer with 0.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved one can be put back. That happens before the
    // checks, which read files and may print.
    small.rlim_cur = 1000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const int answer = encode(filePattern(300000), dir.file("kept"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(0, answer);
    EXPECT_EQ("old", readFile(dir.file("kept")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("kept.tmp")));
}
