#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Shared/Elements/PathConv.h"

using namespace Windows;

TEST(PathConv, ConvertsSeparatorsInPlace)
{
    char p[] = ".\\local\\misc.txt";
    EXPECT_EQ(winToMacPath(p), p);
    EXPECT_STREQ(p, "./local/misc.txt");
    EXPECT_EQ(macToWinPath(p), p);
    EXPECT_STREQ(p, ".\\local\\misc.txt");
    EXPECT_EQ(winToMacPath(nullptr), nullptr);

    std::string s = "data\\pack\\a.dat";
    EXPECT_STREQ(winToMacPathCW(s), "data/pack/a.dat");
    EXPECT_EQ(s, "data/pack/a.dat");
}

TEST(PathConv, FilenamePart)
{
    struct Case {
        const char* path;
        const char* part; // null: none
    } cases[] = {
        {"maps\\a.map", "a.map"},
        {"./maps/a.map", "a.map"},
        {"a/b\\c/d", "c/d"}, // a backslash wins over later slashes
        {".\\maps\\", ""},
        {"plain.txt", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string buf = c.path;
        char* part = getFilenamePartFromWinPath(buf.data());
        if (c.part)
            EXPECT_STREQ(part, c.part) << c.path;
        else
            EXPECT_EQ(part, nullptr) << c.path;
    }
    EXPECT_EQ(getFilenamePartFromWinPath(nullptr), nullptr);
}

TEST(PathConv, TrailingSlashGrowsTheCAllocation)
{
    char* p = strdup("save\\joe");
    p = forceTrailingSlashOnWinPath(p);
    EXPECT_STREQ(p, "save\\joe\\");
    char* same = forceTrailingSlashOnWinPath(p);
    EXPECT_EQ(same, p);
    EXPECT_STREQ(same, "save\\joe\\");
    std::free(same); // callers free with free()

    char* empty = forceTrailingSlashOnWinPath(strdup(""));
    EXPECT_STREQ(empty, "\\");
    std::free(empty);
}
