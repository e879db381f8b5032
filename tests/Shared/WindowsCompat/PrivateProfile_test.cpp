#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Shared/WindowsCompat/PrivateProfile.h"
#include "support/PrefsTestEnv.h"

using namespace korvane_test;
using namespace Windows;

TEST(PrivateProfile, EntryNameIsBaseNameHashSection)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        { "./settings.ini", "settings.ini#Graphix" },
        { ".\\some\\folder\\settings.ini", "settings.ini#Graphix" },
        { "/a\\b/music.ini", "music.ini#Graphix" },
        { "settings.ini", "settings.ini#Graphix" },
        { "dir/", "#Graphix" },
    };
    for (const auto& c : cases) {
        char* name = makeKeyNameForProfileReq("Graphix", c.file);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name) << c.file;
        std::free(name);
    }
    EXPECT_EQ(makeKeyNameForProfileReq(nullptr, "./settings.ini"), nullptr);
    EXPECT_EQ(makeKeyNameForProfileReq("Graphix", nullptr), nullptr);
}

TEST(PrivateProfile, FilesWithOneBaseNameShareTheirSections)
{
    PrefsTestEnv env;
    EXPECT_EQ(GetPrivateProfileIntA("Graphix", "Width", 800, "./settings.ini"), 800);

    ASSERT_TRUE(WritePrivateProfileStringA("misc", "AILevel", "2", ".\\some\\folder\\settings.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("Misc", "ailevel", 3, "./settings.ini"), 2);
    EXPECT_EQ(GetPrivateProfileIntA("MISC", "AiLevel", 3, "/elsewhere/settings.ini"), 2);
    EXPECT_EQ(GetPrivateProfileIntA("misc", "AILevel", 1, "./music.ini"), 1);
}

TEST(PrivateProfile, StringIsCutToTheBufferAndAnswersTheFullLength)
{
    PrefsTestEnv env;
    const std::string value(300, 'q');
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", value.c_str(), "./settings.ini"));
    char dst[250];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", dst, sizeof(dst), "./settings.ini"), 300u);
    EXPECT_EQ(std::string(dst), value.substr(0, 249));

    // A missing key with no default gives an empty text.
    std::strcpy(dst, "stale");
    EXPECT_EQ(GetPrivateProfileStringA("s", "none", nullptr, dst, sizeof(dst), "./settings.ini"), 0u);
    EXPECT_STREQ(dst, "");
}

TEST(PrivateProfile, DefaultsOnlySectionThenOneWrite)
{
    PrefsTestEnv env(defaultsPlist("settings.ini#Sound", "<key>Quality</key><string>11025</string>"
                                                         "<key>Field</key><string>3</string>"));
    EXPECT_EQ(GetPrivateProfileIntA("Sound", "Quality", 22050, "./settings.ini"), 11025);
    ASSERT_TRUE(WritePrivateProfileStringA("Sound", "Quality", "44100", "./settings.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("Sound", "Quality", 22050, "./settings.ini"), 44100);
    EXPECT_EQ(GetPrivateProfileIntA("Sound", "Field", 2, "./settings.ini"), 3);
}

TEST(PrivateProfile, NullValueDeletesTheKey)
{
    PrefsTestEnv env;
    ASSERT_TRUE(WritePrivateProfileStringA("misc", "scenario", "first.scn", "./settings.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("misc", "menu", "2", "./settings.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("misc", "scenario", nullptr, "./settings.ini"));

    char dst[32];
    GetPrivateProfileStringA("misc", "scenario", "none", dst, sizeof(dst), "./settings.ini");
    EXPECT_STREQ(dst, "none");
    EXPECT_EQ(GetPrivateProfileIntA("misc", "menu", 1, "./settings.ini"), 2);
}
