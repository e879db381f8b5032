/*
 * Checks how a player's name becomes a folder and how the profile in that folder is created,
 * opened, updated and removed. The name tests come first, then two on the network cache, whose
 * root follows the logged name, then those that work on real files under "./save". The open
 * profile and the logged name are static members of XPlayerProfile and outlive a test, so both
 * fixtures reset them in their destructors. Most file tests create a profile first, and close and
 * reopen it when they want to see what reached the disk.
 */
#include "screens/frontend/XPlayerProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>

#include "Shared/Elements/UserFolders.h"
#include "online/cache/XClientStorage.h"
#include "support/CacheTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;

TEST(XPlayerProfile, SafeAliasFolderNames)
{
    // Dots, slashes and the other listed signs turn into underscores one for one, while spaces and
    // double quotes stay. So ".." becomes "__" and the six signs of "../../" become six
    // underscores, which leaves nothing that could lead to a parent folder.
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Mr. Smith/2", "Mr_ Smith_2"},
        {"a'b*c,d.e/f:g;h<i>j?k\\l|m", "a_b_c_d_e_f_g_h_i_j_k_l_m"},
        {"say \"hi\"", "say \"hi\""},
        {"..", "__"},
        {"../../etc", "______etc"},
        // Past a byte of 128 or more only the separators change.
        {"ab\xe9.*?", "ab\xe9.*?"},
        {"ab\xe9/..\\x", "ab\xe9_.._x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XPlayerProfile::SafeAlias(c.name), c.folder) << c.name;
    EXPECT_EQ(XPlayerProfile::SafeAlias(nullptr), "");
    // Long names are cut, not refused: of 5000 letters 1023 remain.
    EXPECT_EQ(XPlayerProfile::SafeAlias(std::string(5000, 'x').c_str()).size(), 1023u);
}

TEST(XPlayerProfile, LoggedNameIsCutToItsField)
{
    // The field holds 31 letters and the closing zero, so 69 of the hundred are dropped. A null
    // name clears the field, just as an empty one does.
    XPlayerProfile::SetLoggedPlayerName(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(XPlayerProfile::logged_player_name), std::string(31, 'n'));
    XPlayerProfile::SetLoggedPlayerName(nullptr);
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
}

namespace {

class LoggedPlayerCache : public korvane_test::CacheTest {
protected:
    // Runs even when an ASSERT ends a test early. Without it the next test would find its cache
    // root in this player's folder.
    ~LoggedPlayerCache() override { XPlayerProfile::SetLoggedPlayerName(""); }
};

} // namespace

TEST_F(LoggedPlayerCache, TheCacheLivesInTheLoggedPlayersFolder)
{
    XPlayerProfile::SetLoggedPlayerName("Mr. Smith/2");
    // The root follows the logged name with no further call: it uses the same folder name as
    // SafeAlias, and with nobody logged in it is empty.
    EXPECT_EQ(XClientStorage::GetRoot(), ProfilesFolder() + "/Mr_ Smith_2/net/");
    XPlayerProfile::SetLoggedPlayerName("");
    EXPECT_EQ(XClientStorage::GetRoot(), "");
}

TEST_F(LoggedPlayerCache, HostileNamesStayInsideTheirFolder)
{
    // Four dots and a slash make five underscores, a plain folder right under "save". Used as it
    // is, the name would lead the cache file out of that folder.
    XPlayerProfile::SetLoggedPlayerName("../..");
    std::filesystem::create_directories("save/_____/net");
    GAME_RECORD record{};
    record.id = 1;
    const std::list<GAME_RECORD> games = {record};
    ASSERT_EQ(XClientStorage::StoreGamesList(&games), 1);
    EXPECT_TRUE(exists("save/_____/net/gml.bin"));
    EXPECT_FALSE(exists("gml.bin"));
}

namespace {

P_PROFILE makeRecord(const char* name, const char* password, const char* alias = "Alias")
{
    // Zeroed first because CreateWritesTheFolderAndAnOwnerOnlyFile compares the whole record byte
    // by byte with the file. snprintf writes no further than the closing zero, so the rest of each
    // field keeps these zeros.
    P_PROFILE r{};
    std::snprintf(r.alias, sizeof r.alias, "%s", alias);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.password, sizeof r.password, "%s", password);
    std::snprintf(r.country, sizeof r.country, "Calder");
    std::snprintf(r.email, sizeof r.email, "me@example.org");
    return r;
}

// A resources folder of its own with "./settings.ini", which is also the
// user's data folder, so "./save" is the profiles' folder.
class Profiles : public ::testing::Test {
protected:
    Profiles() : data("XDG_DATA_HOME", dir.path().c_str()), inside(made(dir.file("korvane")))
    {
        // The members are built before this body runs, so the working folder is already "korvane"
        // and both relative paths land in it.
        korvane_test::writeFile("settings.ini", "[misc]\r\nmenu=2\r\n");
        std::filesystem::create_directories("save");
    }
    // Clears the open profile and the logged name, which would otherwise be seen by the next test.
    ~Profiles() override { XPlayerProfile::CloseProfile(); }

    // Makes the folder and hands its path back, so it exists by the time the initializer list
    // changes into it.
    static std::string made(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The order counts: the other two are built from dir's path. They are undone in reverse, so
    // the old working folder and the variable are restored before dir goes.
    korvane_test::TempDir dir;
    korvane_test::ScopedEnv data;
    korvane_test::ScopedChdir inside;
};

} // namespace

TEST_F(Profiles, CreateWritesTheFolderAndAnOwnerOnlyFile)
{
    const P_PROFILE record = makeRecord("Mr. Smith/2", "secret");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    const std::string folder = "save/Mr_ Smith_2";
    for (const char* part : {"/net", "/local"})
        EXPECT_TRUE(std::filesystem::is_directory(folder + part)) << part;
    // The new profile starts with a copy of the settings file in the working folder.
    EXPECT_EQ(korvane_test::readFile(folder + "/settings.ini"), "[misc]\r\nmenu=2\r\n");
    const std::string bytes = korvane_test::readFile(folder + "/profile.bin");
    // The file is the record's 367 bytes as they lie in memory, with no head and nothing after
    // them.
    ASSERT_EQ(bytes.size(), 367u);
    EXPECT_EQ(std::memcmp(bytes.data(), &record, 367), 0);
    // The file holds the password, so neither the group nor others may have a single right to it.
    // The mask leaves just their bits, and one of them set would fail the test.
    const auto perms = std::filesystem::status(folder + "/profile.bin").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(folder + "/profile.bin.writing"));
    // Creating a profile also opens it and logs its player in; the logged name is the one typed,
    // not the folder's.
    EXPECT_STREQ(XPlayerProfile::profile.password, "secret");
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "Mr. Smith/2");
}

TEST_F(Profiles, NothingIsMadeWithoutNameOrPassword)
{
    const P_PROFILE noPassword = makeRecord("Anna", "");
    const P_PROFILE noName = makeRecord("", "pw");
    EXPECT_EQ(XPlayerProfile::CreateProfile(&noPassword), 0);
    EXPECT_EQ(XPlayerProfile::CreateProfile(&noName), 0);
    EXPECT_EQ(XPlayerProfile::CreateProfile(nullptr), 0);
    // A refused record must leave no half-made folder behind, and nobody logged in.
    EXPECT_TRUE(std::filesystem::is_empty("save"));
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
}

TEST_F(Profiles, OpenReadsWholeRecordsOnly)
{
    const P_PROFILE record = makeRecord("Anna", "pw");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    // Clears what CreateProfile left in memory, so the e-mail checked below can only come from the
    // file.
    XPlayerProfile::CloseProfile();
    EXPECT_EQ(XPlayerProfile::OpenProfile("Anna"), 1);
    EXPECT_STREQ(XPlayerProfile::profile.email, "me@example.org");
    // Opening leaves the logged name alone.
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
    // A short file and a missing one leave the open profile as it is.
    std::filesystem::create_directories("save/Short");
    // 100 of the 367 bytes: the file can be read, but it is not a whole record.
    korvane_test::writeFile("save/Short/profile.bin", std::string(100, 'x'));
    EXPECT_EQ(XPlayerProfile::OpenProfile("Short"), 0);
    EXPECT_EQ(XPlayerProfile::OpenProfile("Nobody"), 0);
    EXPECT_STREQ(XPlayerProfile::profile.name, "Anna");
    // Texts without their zero are cut inside their fields.
    std::filesystem::create_directories("save/Full");
    // The right size with no zero byte in it. The password field then gives 14 letters and the
    // e-mail field 255, the last byte of each being turned into the closing zero.
    korvane_test::writeFile("save/Full/profile.bin", std::string(367, 'y'));
    EXPECT_EQ(XPlayerProfile::OpenProfile("Full"), 1);
    EXPECT_EQ(std::string(XPlayerProfile::profile.password), std::string(14, 'y'));
    EXPECT_EQ(std::string(XPlayerProfile::profile.email), std::string(255, 'y'));
}

TEST_F(Profiles, CreatingAgainKeepsTheCacheAndRefreshesSettings)
{
    const P_PROFILE record = makeRecord("Anna", "pw");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    // Stand for a cache filled and settings changed since the profile was made. The second
    // CreateProfile must keep the first file, put the second back to the default and replace the
    // record.
    korvane_test::writeFile("save/Anna/net/gml.bin", "cache");
    korvane_test::writeFile("save/Anna/settings.ini", "changed");
    const P_PROFILE again = makeRecord("Anna", "other");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&again), 1);
    EXPECT_EQ(korvane_test::readFile("save/Anna/net/gml.bin"), "cache");
    EXPECT_EQ(korvane_test::readFile("save/Anna/settings.ini"), "[misc]\r\nmenu=2\r\n");
    EXPECT_STREQ(XPlayerProfile::profile.password, "other");
}

TEST_F(Profiles, UpdateRewritesTheFourFields)
{
    const P_PROFILE record = makeRecord("Anna", "pw");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    // With nobody logged in the update still reaches Anna's file, so it goes by the open profile
    // and not by the logged name.
    XPlayerProfile::SetLoggedPlayerName("");
    ASSERT_TRUE(XPlayerProfile::UpdateProfile("Ace", "newpw", "ace@example.org", "Ysmeer"));
    // Closing and opening again makes the checks below read the file, not the values left in
    // memory.
    XPlayerProfile::CloseProfile();
    ASSERT_EQ(XPlayerProfile::OpenProfile("Anna"), 1);
    EXPECT_STREQ(XPlayerProfile::profile.alias, "Ace");
    EXPECT_STREQ(XPlayerProfile::profile.password, "newpw");
    EXPECT_STREQ(XPlayerProfile::profile.email, "ace@example.org");
    EXPECT_STREQ(XPlayerProfile::profile.country, "Ysmeer");
    // Without an open profile there is nothing to update.
    XPlayerProfile::CloseProfile();
    EXPECT_FALSE(XPlayerProfile::UpdateProfile("a", "b", "c", "d"));
}

TEST_F(Profiles, RemoveDeletesTheFolderSoANewProfileStartsEmpty)
{
    const P_PROFILE record = makeRecord("Mr. Smith", "pw");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    korvane_test::writeFile("save/Mr_ Smith/net/gml.bin", "cache");
    // Goes by the logged name, deletes the folder with all that is in it, then clears both the
    // logged name and the open profile.
    XPlayerProfile::RemoveProfile();
    EXPECT_FALSE(std::filesystem::exists("save/Mr_ Smith"));
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
    EXPECT_STREQ(XPlayerProfile::profile.name, "");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    // A player who takes the same name later must not inherit the old cache.
    EXPECT_TRUE(std::filesystem::is_empty("save/Mr_ Smith/net"));
}

TEST_F(Profiles, RemoveNeverLeavesSave)
{
    // A link in "./save" goes as a link; what it points at stays.
    std::filesystem::create_directories("outside");
    korvane_test::writeFile("outside/keep", "x");
    // The target is read from where the link lies, so "../outside" seen from "save" is the folder
    // made above.
    std::filesystem::create_directory_symlink("../outside", "save/Linked");
    XPlayerProfile::SetLoggedPlayerName("Linked");
    XPlayerProfile::RemoveProfile();
    // symlink_status looks at the link itself. A plain exists() follows it, and would also say no
    // for a link that is still there but points nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("save/Linked")));
    EXPECT_EQ(korvane_test::readFile("outside/keep"), "x");
    // Names that would climb out become plain names inside "./save".
    std::filesystem::create_directories("save/x");
    // ".." becomes "__", "../outside" becomes "___outside" and "/" becomes "_". After the byte e9
    // the dots stay, but the slash still changes, so "\xe9/.." is one name and not a step upwards.
    // The name is set again in each round because RemoveProfile clears it.
    for (const char* name : {"..", "../outside", "/", "\xe9/..", "\xe9.."}) {
        XPlayerProfile::SetLoggedPlayerName(name);
        XPlayerProfile::RemoveProfile();
    }
    EXPECT_TRUE(std::filesystem::exists("outside/keep"));
    // Shows that "save" itself was not taken for the folder to delete.
    EXPECT_TRUE(std::filesystem::exists("save/x"));
    EXPECT_TRUE(std::filesystem::exists("settings.ini"));
}
