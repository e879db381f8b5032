#include "screens/frontend/XPlayerProfile.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "online/cache/XClientStorage.h"
#include "support/CacheTestEnv.h"

using namespace Windows;

TEST(XPlayerProfile, SafeAliasFolderNames)
{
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
    EXPECT_EQ(XPlayerProfile::SafeAlias(std::string(5000, 'x').c_str()).size(), 1023u);
}

TEST(XPlayerProfile, LoggedNameIsCutToItsField)
{
    XPlayerProfile::SetLoggedPlayerName(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(XPlayerProfile::logged_player_name), std::string(31, 'n'));
    XPlayerProfile::SetLoggedPlayerName(nullptr);
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
}

namespace {

class LoggedPlayerCache : public korvane_test::CacheTest {
protected:
    ~LoggedPlayerCache() override { XPlayerProfile::SetLoggedPlayerName(""); }
};

} // namespace

TEST_F(LoggedPlayerCache, TheCacheLivesInTheLoggedPlayersFolder)
{
    XPlayerProfile::SetLoggedPlayerName("Mr. Smith/2");
    EXPECT_EQ(XClientStorage::GetRoot(), "./save/Mr_ Smith_2/net/");
    XPlayerProfile::SetLoggedPlayerName("");
    EXPECT_EQ(XClientStorage::GetRoot(), "");
}

TEST_F(LoggedPlayerCache, HostileNamesStayInsideTheirFolder)
{
    XPlayerProfile::SetLoggedPlayerName("../..");
    std::filesystem::create_directories("save/_____/net");
    GAME_RECORD record{};
    record.id = 1;
    const std::list<GAME_RECORD> games = {record};
    ASSERT_EQ(XClientStorage::StoreGamesList(&games), 1);
    EXPECT_TRUE(exists("save/_____/net/gml.bin"));
    EXPECT_FALSE(exists("gml.bin"));
}
