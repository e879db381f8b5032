/*
 * Checks rank names, deadline, elapsed and issue-date arithmetic, and the filter on links sent by
 * the server. The time tests build stamps relative to the current clock, so their comparisons
 * allow for seconds passing during the run. Their fixture loads the text tables and points the
 * client storage at its own temporary directory, which keeps a stored server offset from reaching
 * another test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "include/xpacket.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "support/TestSupport.h"
#include "ui/XEditCtrl.h"
#include "ui/XWin.h"

using namespace Windows;

namespace {

// The stamp of `ago` seconds before now by the local clock.
XTIME stampAgo(long ago)
{
    const std::time_t t = std::time(nullptr) - ago;
    std::tm tm{};
    localtime_r(&t, &tm);
    // XTIME counts months and days from zero but keeps the full year: 3 January 2000 is {2000, 0,
    // 2}.
    return XTIME{tm.tm_year + 1900, tm.tm_mon, tm.tm_mday - 1, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The texts in the game's tables, no server offset.
class PlayerTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the tables are loaded once per process, by whichever test of the fixture runs
        // first.
        static bool loaded = false;
        if (!loaded) {
            korvane_test::ScopedChdir here(korvane_test::resourcesDir());
            XWin::BaseInit();
            loaded = true;
        }
        XClientStorage::SetRoot((dir.path() + "/").c_str());
    }
    // Runs before dir is destroyed, so the storage root moves away while the directory still
    // exists.
    void TearDown() override { XClientStorage::SetRoot(""); }

    static std::string format3(const char* key, int a, int b, int c)
    {
        char out[256];
        std::snprintf(out, sizeof out, XWin::GetString(key), a, b, c);
        return out;
    }

    korvane_test::TempDir dir;
};

} // namespace

TEST(PlayerRanks, NamesTwoToTenAndConscriptOtherwise)
{
    const struct {
        int rank;
        const char* key;
    } cases[] = {{2, "Private"},  {3, "Corporal"}, {4, "Sergeant"},  {5, "Lieutenant"}, {6, "Captain"},
                 {7, "Major"},    {8, "Colonel"},  {9, "General"},   {10, "Marshal"},   {1, "Conscript"},
                 {11, "Conscript"}, {0, "Conscript"}, {-5, "Conscript"}};
    for (const auto& c : cases)
        EXPECT_STREQ(PLAYER_RANK_REC::GetRank(c.rank), c.key) << c.rank;
}

TEST_F(PlayerTimes, DeadlineCodesAllowTheirDaysAndAnyOtherCodeFourteen)
{
    const XTIME start = stampAgo(0);
    // A code is matched on year, month and day together: {2000, 0, 3} gives 3 days, but changing
    // only its month or year falls back to 14.
    const struct {
        XTIME code;
        int days;
    } cases[] = {
        {{2000, 0, 1, 0, 0, 0}, 1},   {{2000, 0, 3, 0, 0, 0}, 3},  {{2000, 0, 7, 0, 0, 0}, 7},
        {{2000, 0, 14, 0, 0, 0}, 14}, {{2000, 0, 2, 0, 0, 0}, 14}, {{2000, 1, 3, 0, 0, 0}, 14},
        {{2001, 0, 3, 0, 0, 0}, 14},  {{0, 0, 0, 0, 0, 0}, 14},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RestToDeadline(&start, &c.code), c.days * 86400.0, 2.0) << c.code.year << " " << c.code.day;
}

TEST_F(PlayerTimes, TheServerOffsetCountsInElapsedTime)
{
    const long serverAhead = -3600;  // the server's clock an hour ahead of ours
    // Holds the server's time despite its name. The stored offset is local minus server, hence
    // -3600, and subtracting it from our clock makes a stamp of this moment 3600 seconds old.
    long local = static_cast<long>(std::time(nullptr)) + 3600;
    XClientStorage::SetServerTime(&local);
    long offset = 0;
    XClientStorage::GetServerTime(&offset);
    ASSERT_NEAR(offset, serverAhead, 2);
    const XTIME now = stampAgo(0);
    EXPECT_NEAR(ElapsedSince(&now), 3600.0, 2.0);
}

TEST_F(PlayerTimes, RestTextIsEmptyAtZeroAndBelowAndCutsToMinutes)
{
    EXPECT_EQ(RestText(0), "");
    EXPECT_EQ(RestText(-10), "");
    // 90119 seconds are 1 day, 1 hour, 1 minute and 59 seconds; the odd seconds are dropped, not
    // rounded up.
    EXPECT_EQ(RestText(86400 + 3600 + 60 + 59), format3("ni_001a", 1, 1, 1));
    EXPECT_EQ(RestText(59), format3("ni_001a", 0, 0, 0));
}

TEST_F(PlayerTimes, IssueDateIsEmptyUnderASecondAndCountsDaysHoursMinutes)
{
    const XTIME now = stampAgo(-5);  // a stamp in the future
    EXPECT_STREQ(GetIssueDate(&now), "");
    const XTIME before = stampAgo(86400 + 3600 + 60 + 1);
    EXPECT_EQ(std::string(GetIssueDate(&before)), format3("ni_001", 1, 1, 1));
}

TEST(ServerLinks, OnlyHttpHttpsAndMailtoReachTheOpener)
{
    std::vector<std::string> opened;
    // Static because a lambda converted to a plain function pointer cannot capture the local
    // vector.
    static std::vector<std::string>* sink = nullptr;
    sink = &opened;
    bool (*saved)(const char*) = XHyperLink::OpenLink;
    XHyperLink::OpenLink = [](const char* url) {
        sink->push_back(url);
        return true;
    };
    const struct {
        const char* link;
        bool opens;
    } cases[] = {
        {"http://example.org/news", true},  {"HTTPS://example.org", true},  {"mailto:desk@example.org", true},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"example.org", false},
        {"/usr/bin/xterm", false},          {"-e http://x", false},         {"http://a b", false},
        {"http://a\nb", false},             {"http://", false},             {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenServerLink(c.link), c.opens) << c.link;
    // The opener is global, so it is put back before the lambda's target vector goes out of scope.
    XHyperLink::OpenLink = saved;
    // Accepted links arrive unchanged, capitals included.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/news", "HTTPS://example.org",
                                                "mailto:desk@example.org"}));
}
