// The small Win32 functions that act: strings, rectangles, addresses for
// the browser, sound files, and real file copies and deletions.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "support/TestSupport.h"

using namespace Windows;

TEST(WinSmall, StringFunctions)
{
    char pw[] = "secret";
    EXPECT_STREQ(strnset(pw, '*', 6), "******");
    char shortText[] = "ab";
    EXPECT_STREQ(strnset(shortText, '*', 10), "**"); // stops at the end
    EXPECT_EQ(shortText[2], '\0');

    char buf[16];
    EXPECT_EQ(lstrcpyA(buf, "Kor"), buf);
    EXPECT_STREQ(lstrcatA(buf, "vane"), "Korvane");

    RECT r{};
    EXPECT_EQ(SetRect(&r, 1, 2, 3, 4), 1);
    EXPECT_EQ(r.left + r.top * 10 + r.right * 100 + r.bottom * 1000, 4321);
}

TEST(WinSmall, BrowserAddresses)
{
    struct Case {
        const char* text;
        const char* address; // "" when nothing opens
    } cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org", "http://example.org"},
        {"example.org/page", "http://example.org/page"},
        {"mailto:someone@example.org", "http://mailto:someone@example.org"},
        {"/etc/passwd", ""},
        {"http://", ""},
        {"", ""},
        {"http://a b", ""},
        {"http://a\nb", ""},
        {"-x", "http://-x"}, // never an option of the opener
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quorvel::browserAddress(c.text), c.address) << c.text;
    EXPECT_EQ(Quorvel::browserAddress(nullptr), "");
    EXPECT_EQ(Quorvel::OpenURLInBrowser("http://a b"), 0);
}

TEST(WinSmall, ShellExecuteOpensOnlyOnOpen)
{
    EXPECT_EQ(ShellExecuteA(nullptr, "print", "http://example.org", nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 1), nullptr);
}

TEST(WinSmall, PlaySoundOfAMissingOrBrokenFileAnswersZero)
{
    korvane_test::TempDir dir;
    EXPECT_EQ(PlaySoundA(dir.file("none.wav").c_str(), nullptr, 0), 0);
    korvane_test::writeFile(dir.file("bad.wav"), "RIFF\x10\0\0\0WAVEjunk");
    EXPECT_EQ(PlaySoundA(dir.file("bad.wav").c_str(), nullptr, 0), 0);
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), 0);
}

TEST(WinSmall, CopyAndDeleteTouchTheFiles)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir here(dir.path());
    korvane_test::writeFile("a.txt", "profile");
    EXPECT_EQ(CopyFileA("a.txt", "b.txt", TRUE), 1);
    EXPECT_EQ(korvane_test::readFile("b.txt"), "profile");
    korvane_test::writeFile("a.txt", "newer");
    EXPECT_EQ(CopyFileA("a.txt", "b.txt", TRUE), 0); // kept
    EXPECT_EQ(korvane_test::readFile("b.txt"), "profile");
    EXPECT_EQ(CopyFileA("a.txt", "b.txt", FALSE), 1);
    EXPECT_EQ(korvane_test::readFile("b.txt"), "newer");
    EXPECT_EQ(CopyFileA("missing.txt", "c.txt", FALSE), 0);

    ASSERT_EQ(::mkdir("sub", 0755), 0);
    EXPECT_EQ(CopyFileA("a.txt", "sub\\d.txt", FALSE), 1); // Windows-style path
    EXPECT_EQ(DeleteFileA("sub\\d.txt"), 1);
    EXPECT_EQ(DeleteFileA("sub\\d.txt"), 0);
    EXPECT_EQ(DeleteFileA(nullptr), 0);
}

TEST(WinSmall, InertFunctionsAnswerTheirFixedValues)
{
    EXPECT_EQ(PeekMessageA(nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 1);
    EXPECT_EQ(SetForegroundWindow(nullptr), 1);
    EXPECT_EQ(GetAsyncKeyState(17), 0);
    EXPECT_EQ(SetFileAttributesA("x", 0), 0);
    EXPECT_EQ(getMaxVertexPrograms(), 19);
    char text[8] = "stale";
    EXPECT_EQ(D3DXGetErrorStringA(-1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST(WinSmall, CompareFileTimeOrdersByBothHalves)
{
    const FILETIME early{0xFFFFFFFFu, 1}, later{0, 2}, same{0, 2};
    EXPECT_EQ(CompareFileTime(&later, &early), 1);
    EXPECT_EQ(CompareFileTime(&early, &later), -1);
    EXPECT_EQ(CompareFileTime(&later, &same), 0);
    EXPECT_EQ(CompareFileTime(nullptr, &later), 0);
}
