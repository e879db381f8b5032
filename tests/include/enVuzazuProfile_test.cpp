/*
 * Checks the settings class by writing values through one typed call and reading them back through
 * another, which fixes their text form in the ini file, the handling of defaults and the matching
 * of names regardless of case. The path of the ini file in use is static state, so it carries over
 * from one test to the next, and a test that selects the music file has to switch back. The last
 * two tests leave the file alone and check the built-in catalogue of settings: its kinds, its
 * defaults and the number of rows in each section.
 */
#include "include/enVuzazuProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/PrefsTestEnv.h"

using namespace Windows;
using korvane_test::PrefsTestEnv;

namespace {

std::string readString(const char* section, const char* key, unsigned size = 64)
{
    std::string buf(size, '\0');
    enVuzazuProfile::GetString(section, key, "<none>", buf.data(), size);
    return buf.c_str();
}

} // namespace

TEST(enVuzazuProfile, StartsOnTheSettingsFileAndSwitches)
{
    enVuzazuProfile start;  // what the program's static instance does
    EXPECT_STREQ(enVuzazuProfile::ini_file_path, ".\\settings.ini");

    // The getter answers with a forward slash although the field held a backslash just before.
    EXPECT_STREQ(enVuzazuProfile::GetIniFilePath(), "./settings.ini");
    enVuzazuProfile::SwitchIniToMusic();
    EXPECT_STREQ(enVuzazuProfile::GetIniFilePath(), "./music.ini");
    // Still 0 while the music file is selected, so a 0 here does not mean that the settings file
    // is in use.
    EXPECT_EQ(enVuzazuProfile::nWhatINIDealWith, 0);
    enVuzazuProfile::SwitchIniToSettings();
    EXPECT_STREQ(enVuzazuProfile::GetIniFilePath(), "./settings.ini");
    EXPECT_STREQ(enVuzazuProfile::ini_file_path, "./settings.ini");
}

TEST(enVuzazuProfile, FloatsGoThroughTheirSixDecimalText)
{
    PrefsTestEnv env;
    EXPECT_FLOAT_EQ(enVuzazuProfile::GetFloat("Sound", "FXVolume", 0.5f), 0.5f);

    ASSERT_EQ(enVuzazuProfile::WriteFloat("Sound", "FXVolume", 1.25f), 1);
    EXPECT_EQ(readString("Sound", "FXVolume"), "1.250000");
    // The integer reader takes the digits before the point of "1.250000", giving 1 and not the
    // default 7.
    EXPECT_EQ(enVuzazuProfile::GetInt("Sound", "FXVolume", 7), 1);
    EXPECT_FLOAT_EQ(enVuzazuProfile::GetFloat("sound", "fxvolume", 0.5f), 1.25f);
}

TEST(enVuzazuProfile, IntsRoundTripWithTheirDefaults)
{
    PrefsTestEnv env;
    EXPECT_EQ(enVuzazuProfile::GetInt("Graphix", "Width", 800), 800);
    ASSERT_EQ(enVuzazuProfile::WriteInt("Graphix", "Width", 1024), 1);
    EXPECT_EQ(enVuzazuProfile::GetInt("Graphix", "Width", 800), 1024);

    // Above 2147483647 the text is negative.
    ASSERT_EQ(enVuzazuProfile::WriteInt("misc", "menu2", 0xFFFFFFFFu), 1);
    // 0xFFFFFFFF is 4294967295 as an unsigned value; as a signed 32-bit number the same bits are
    // -1.
    EXPECT_EQ(readString("misc", "menu2"), "-1");
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "menu2", 0), -1);
}

TEST(enVuzazuProfile, NamesSpeltApartAreOneSetting)
{
    PrefsTestEnv env;
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AiLevel", 3), 3);
    ASSERT_EQ(enVuzazuProfile::WriteInt("misc", "AILevel", 2), 1);
    // The write under the other spelling is found here, so the default 3 no longer applies. The
    // catalogue still lists AILevel and AiLevel as two rows, with defaults 1 and 3.
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AiLevel", 3), 2);
    EXPECT_EQ(enVuzazuProfile::GetInt("Misc", "ailevel", 3), 2);
}

TEST(enVuzazuProfile, StringsAreCutToTheBufferAndAnswerTheirLength)
{
    PrefsTestEnv env;
    ASSERT_EQ(enVuzazuProfile::WriteString("misc", "scenario", "training01"), 1);
    char buf[6];
    // The answer is the full length of the stored text, 10, not the number of characters copied.
    // The buffer of 6 takes five characters and the terminating zero, so an answer of 6 or more
    // means that the text was cut.
    EXPECT_EQ(enVuzazuProfile::GetString("misc", "scenario", "", buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "train");
    EXPECT_EQ(readString("misc", "local_alias"), "<none>");
}

TEST(enVuzazuProfile, MusicFileKeepsItsOwnSections)
{
    PrefsTestEnv env;
    enVuzazuProfile::SwitchIniToMusic();
    enVuzazuProfile::WriteString("music", "terra", "a.ogg 1 0 0");
    const std::string music = readString("music", "terra");
    // Must come before the test ends, or the next user of the static path would work on the music
    // file.
    enVuzazuProfile::SwitchIniToSettings();
    EXPECT_EQ(music, "a.ogg 1 0 0");
    EXPECT_EQ(readString("music", "terra"), "<none>");
}

TEST(enVuzazuProfile, CatalogueRowsMatchTheirReaders)
{
    struct Row {
        const char* section;
        const char* key;
        VUZAZU_SETTING_KIND kind;
        // One double serves both kinds: it is cast to int or float before the comparison, so 0.005
        // is compared at float precision.
        double def;
        bool written;
    } rows[] = {
        {"Graphix", "CPUSharing", VSK_INT, -1, false},
        {"Graphix", "Width", VSK_INT, 800, true},
        {"Graphix", "Gamma", VSK_FLOAT, 1.0, true},
        {"Graphix", "SkipAll", VSK_INT, 0, false},
        {"Sound", "Quality", VSK_INT, 22050, true},
        {"misc", "AILevel", VSK_INT, 1, true},
        {"misc", "AiLevel", VSK_INT, 3, false},
        {"misc", "AiSimulationTotalGames", VSK_INT, 1000, false},
        {"misc", "combat_speed", VSK_FLOAT, 1.0, true},
        {"Misc", "ShowIntro", VSK_INT, 1, false},
        {"ai", "INFA_RISK", VSK_FLOAT, 0.005, false},
        {"ai", "LTRN_RISK", VSK_FLOAT, 5.0, false},
        {"network", "server_port", VSK_INT, 6005, false},
        {"network", "was_error", VSK_INT, 0, true},
        {"dialogs", "YourAction", VSK_INT, 1, true},
    };
    for (const Row& r : rows) {
        const VUZAZU_SETTING* s = FindVuzazuSetting(r.section, r.key);
        // Stops the test on a missing row, because the next lines follow the pointer.
        ASSERT_NE(s, nullptr) << r.section << "/" << r.key;
        EXPECT_EQ(s->kind, r.kind) << r.key;
        EXPECT_EQ(s->bWritten, r.written) << r.key;
        if (r.kind == VSK_INT)
            EXPECT_EQ(s->nDefault, static_cast<int>(r.def)) << r.key;
        else
            EXPECT_FLOAT_EQ(s->fDefault, static_cast<float>(r.def)) << r.key;
    }
    const VUZAZU_SETTING* scenario = FindVuzazuSetting("misc", "scenario");
    ASSERT_NE(scenario, nullptr);
    EXPECT_STREQ(scenario->sDefault, "");
    const VUZAZU_SETTING* host = FindVuzazuSetting("network", "server_host");
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->sDefault, "localhost");
    const VUZAZU_SETTING* admin = FindVuzazuSetting("network", "admin_password");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(std::strlen(admin->sDefault), 3u);
    // Unlike the ini file, the catalogue tells upper from lower case: "ailevel" matches neither
    // spelling.
    EXPECT_EQ(FindVuzazuSetting("misc", "ailevel"), nullptr);
    EXPECT_STREQ(VUZAZU_MUSIC_DEFAULT_PLAYLIST, "antarcticus.ogg 1000000 0 0");
}

TEST(enVuzazuProfile, CatalogueHoldsEverySettingOnce)
{
    int perSection[7] = {};
    const char* sections[7] = {"Graphix", "Sound", "misc", "Misc", "ai", "network", "dialogs"};
    for (int i = 0; i < vuzazu_settings_count; ++i) {
        const VUZAZU_SETTING& s = vuzazu_settings[i];
        // Comparing addresses finds duplicates: if two rows had the same section and key, the
        // lookup could answer with only one of them and the check would fail for the other.
        EXPECT_EQ(FindVuzazuSetting(s.section, s.key), &s) << s.section << "/" << s.key;
        int in = 0;
        for (int j = 0; j < 7; ++j) {
            const bool here = std::strcmp(s.section, sections[j]) == 0;
            perSection[j] += here;
            in += here;
        }
        // Every setting lies in one of the sections, and a text setting has
        // a default text where the others have none.
        EXPECT_EQ(in, 1) << s.section << "/" << s.key;
        EXPECT_EQ(s.sDefault != nullptr, s.kind == VSK_STRING) << s.section << "/" << s.key;
    }
    // In the order of the names above, 100 rows in total. A setting added to or removed from the
    // catalogue needs its count changed here.
    const int expected[7] = {28, 6, 17, 2, 13, 6, 28};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(perSection[j], expected[j]) << sections[j];
}
