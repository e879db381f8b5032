#include <gtest/gtest.h>

#include <cstring>

#include "Shared/Elements/Prefs.h"
#include "support/PrefsTestEnv.h"

using namespace korvane_test;
using Quorvel::Prefs;

namespace {

Prefs& prefs()
{
    return *Prefs::instance();
}

} // namespace

TEST(Prefs, NamesAreCaseBlindAndKeepTheirFirstSpelling)
{
    PrefsTestEnv env;
    ASSERT_EQ(prefs().set("settings.ini#misc", "AILevel", "2"), 1);
    ASSERT_EQ(prefs().set("SETTINGS.INI#MISC", "ailevel", "4"), 1);

    int level = 0;
    EXPECT_EQ(prefs().get("Settings.ini#Misc", "AiLevel", &level, 3, true), 0);
    EXPECT_EQ(level, 4);
    Quorvel::Host::PreferenceDomain stored;
    std::string error;
    ASSERT_TRUE(Quorvel::Host::readPropertyList(env.storeFile(), &stored, &error)) << error;
    EXPECT_EQ(stored, (Quorvel::Host::PreferenceDomain{ { "settings.ini#misc", { { "AILevel", "4" } } } }));
}

TEST(Prefs, DefaultsSitBehindStoredValues)
{
    PrefsTestEnv env(defaultsPlist("settings.ini#Sound", "<key>Quality</key><string>11025</string>"
                                                         "<key>Field</key><string>3</string>"));
    int quality = 0;
    EXPECT_EQ(prefs().get("settings.ini#sound", "quality", &quality, 22050, true), 1);
    EXPECT_EQ(quality, 11025);
    // Without the defaults the caller's default answers.
    EXPECT_EQ(prefs().get("settings.ini#Sound", "Quality", &quality, 22050, false), 1);
    EXPECT_EQ(quality, 22050);

    // Writing one key of a defaults-only section stores just that key.
    ASSERT_EQ(prefs().set("settings.ini#Sound", "Quality", "44100"), 1);
    int field = 0;
    EXPECT_EQ(prefs().get("settings.ini#Sound", "Quality", &quality, 0, true), 0);
    EXPECT_EQ(prefs().get("settings.ini#Sound", "Field", &field, 0, true), 1);
    EXPECT_EQ(quality, 44100);
    EXPECT_EQ(field, 3);
    std::string text = readFile(env.storeFile());
    EXPECT_NE(text.find("44100"), std::string::npos);
    EXPECT_EQ(text.find("Field"), std::string::npos);
}

TEST(Prefs, LongValueIsCutToTheBufferButReportsItsLength)
{
    PrefsTestEnv env;
    const std::string value(300, 'v');
    ASSERT_EQ(prefs().set("e", "k", value.c_str()), 1);

    char dst[250];
    std::memset(dst, '#', sizeof(dst));
    int len = sizeof(dst);
    EXPECT_EQ(prefs().get("e", "k", dst, &len, "def", true), 0);
    EXPECT_EQ(len, 300);
    EXPECT_EQ(std::string(dst), value.substr(0, 249));

    // The text form reads through 500 characters.
    const std::string longer(600, 'w');
    ASSERT_EQ(prefs().set("e", "k", longer.c_str()), 1);
    std::string out;
    prefs().get("e", "k", &out, "", true);
    EXPECT_EQ(out, longer.substr(0, 499));

    len = 0;
    EXPECT_EQ(prefs().get("e", "k", dst, &len, nullptr, true), 0);
    EXPECT_EQ(len, 600);
}

TEST(Prefs, MissingValueGivesTheCallersDefault)
{
    PrefsTestEnv env;
    char dst[8] = "keep";
    int len = sizeof(dst);
    EXPECT_EQ(prefs().get("e", "missing", dst, &len, "a long default", true), 1);
    EXPECT_STREQ(dst, "a long ");
    EXPECT_EQ(len, 14);

    // No default text: dst is left as it was.
    std::strcpy(dst, "keep");
    len = sizeof(dst);
    EXPECT_EQ(prefs().get("e", "missing", dst, &len, nullptr, true), 1);
    EXPECT_STREQ(dst, "keep");
    EXPECT_EQ(len, 0);

    int i = 0;
    float f = 0;
    std::string s;
    prefs().get("e", "missing", &i, -17, true);
    prefs().get("e", "missing", &f, 0.5f, true);
    prefs().get("e", "missing", &s, "text", true);
    EXPECT_EQ(i, -17);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(s, "text");
}

TEST(Prefs, NumbersAreStoredAsText)
{
    PrefsTestEnv env;
    const struct {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        { "1.250000", 1, 1.25f },
        { "-2147483648", -2147483647 - 1, -2147483648.0f },
        { "abc", 0, 0.0f },
        { "", 0, 0.0f },
        { " 42 ", 42, 42.0f },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(prefs().set("numbers", "n", c.text), 1);
        int i = 99;
        float f = 99;
        prefs().get("numbers", "n", &i, 7, true);
        prefs().get("numbers", "n", &f, 7.0f, true);
        EXPECT_EQ(i, c.asInt) << c.text;
        EXPECT_EQ(f, c.asFloat) << c.text;
    }
}

TEST(Prefs, RemoveBringsTheDefaultBack)
{
    PrefsTestEnv env(defaultsPlist("e", "<key>k</key><string>shipped</string>"));
    ASSERT_EQ(prefs().set("e", "k", "mine"), 1);
    ASSERT_EQ(prefs().set("e", "other", "x"), 1);
    EXPECT_EQ(prefs().remove("E", "K"), 1);
    std::string out;
    EXPECT_EQ(prefs().get("e", "k", &out, "", true), 1);
    EXPECT_EQ(out, "shipped");
    EXPECT_EQ(readFile(env.storeFile()).find("mine"), std::string::npos);
    EXPECT_EQ(prefs().remove("none", "k"), 1);
}

TEST(Prefs, UnreadableDefaultsMeanNoDefaults)
{
    PrefsTestEnv env("<plist><dict><key>e</key>");
    std::string out;
    EXPECT_EQ(prefs().get("e", "k", &out, "caller", true), 1);
    EXPECT_EQ(out, "caller");
}

TEST(Prefs, FailedWriteAnswersZeroWithAnErrorLine)
{
    PrefsTestEnv env;
    TempDir other;
    writeFile(other.file("plain-file"), "x");
    ScopedEnv config("XDG_CONFIG_HOME", other.file("plain-file").c_str());
    Quorvel::Host::PreferenceStore::reset();

    LogCapture log;
    EXPECT_EQ(prefs().set("e", "k", "v"), 0);
    EXPECT_EQ(prefs().set("e", nullptr, "v"), 0);
    EXPECT_EQ(log.count("ERROR [Prefs.cpp] "), 2);
    EXPECT_EQ(log.count("synchronize preferences"), 1);
}

TEST(Prefs, MissingValueIsAWarningOnTheStoreChannel)
{
    PrefsTestEnv env;
    ASSERT_EQ(prefs().set("logging", "Prefs.cpp", "3"), 1);
    LogCapture log;
    int value = 0;
    prefs().get("e", "missing", &value, 5, true);
    // The store's channel reads its level at its first use in the program.
    if (log.lines.empty())
        GTEST_SKIP() << "the store's channel was set up earlier in this program";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("WARNING [Prefs.cpp] ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(":Registry missing item"), std::string::npos) << log.lines[0];
    EXPECT_EQ(value, 5);
}
