/*
 * Holds money to the range from -MAX_MONEY to MAX_MONEY, both in stored bytes and in play. The
 * helpers store a country list, and the first two tests put one bad value into it, bare or inside
 * a map file, and expect the restore to refuse it. The last test works from the other side:
 * payments and script commands push against the limit, and the list they leave must still pass
 * Store and Restore.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "support/CommandTestGame.h"
#include "support/LogicMapTestMaps.h"
#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "include/stream.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Both offsets count from the start of a country's record, so the tests add RECORD: the first
// money counter lies at byte 8 + 84 = 92 of the list, the bank at 8 + 128 = 136.
const size_t MONEY_AT = 84;
const size_t BANK_AT = 128;
// Slot 0's flag, then slot 1's flag, then its record.
const size_t RECORD = 8;

std::string listBytes(int bank)
{
    XCountryList list;
    auto* c = new XCountry();
    // Clears the whole field, so the bytes after the short name are zeros in the stored record.
    std::memset(c->szKeyName, 0, sizeof c->szKeyName);
    std::snprintf(c->szKeyName, sizeof c->szKeyName, "Midland");
    c->nBank = bank;
    list.SetCountry(1, c);
    XMemoryStream s;
    list.Store(&s);
    return streamBytes(s);
}

// Header, no picture, a logic map of country 1 and its country list.
std::string mapBytes(const std::string& countries)
{
    const std::string logic =
        logicMapBytes(4, 2, [](int, int) { return 2; }, [](int, int) { return 1; }) + countries;
    std::string bytes;
    appendInt(bytes, 0x1234);
    appendInt(bytes, 16);
    appendInt(bytes, 16);
    // The end of the logic part, where the terrain starts: four ints make a header of 16 bytes, so
    // 100 bytes of logic would give 116.
    appendInt(bytes, 16 + static_cast<int>(logic.size()));
    return bytes + logic + "TERRAIN";
}

int restoreCountries(XCountryList& list, const std::string& bytes)
{
    XMemoryStream s;
    s.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so Restore needs the stream rewound first.
    s.Seek(0, SM_BEGIN);
    return list.Restore(&s);
}

} // namespace

TEST(CountryMoney, AMapWhoseBankIsNearTheIntLimitIsRefused)
{
    TempDir dir;
    ScopedChdir cwd(dir.path());
    std::filesystem::create_directory(dir.file("maps"));
    writeFile(dir.file("maps/rich.map"), mapBytes(listBytes(INT_MAX - 3)));
    // MAX_MONEY itself is still allowed; the limit is inclusive.
    writeFile(dir.file("maps/fair.map"), mapBytes(listBytes(MAX_MONEY)));

    LogCapture log;
    XCountryList rich;
    EXPECT_EQ(rich.RestoreFromMap("rich.map"), 0);
    EXPECT_TRUE(log.contains("Country record 'Midland': bad bank"));
    XCountryList fair;
    ASSERT_EQ(fair.RestoreFromMap("fair.map"), 1);
    EXPECT_EQ(fair[1]->nBank, MAX_MONEY);
}

TEST(CountryMoney, EveryCounterOutOfRangeIsRefused)
{
    const std::string good = listBytes(0);
    for (size_t at : {MONEY_AT, MONEY_AT + 4, MONEY_AT + 8, MONEY_AT + 12, MONEY_AT + 16,
                      MONEY_AT + 20, BANK_AT}) {
        // One step past either end, then the int extremes. INT_MIN matters because it has no
        // positive counterpart, so a check by absolute value would overflow.
        for (int value : {MAX_MONEY + 1, -MAX_MONEY - 1, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(testing::Message() << "offset " << at << " value " << value);
            std::string bytes = good;
            setIntAt(bytes, RECORD + at, value);
            LogCapture log;
            XCountryList list;
            EXPECT_EQ(restoreCountries(list, bytes), 0);
            EXPECT_TRUE(log.contains(at == BANK_AT ? "bad bank" : "bad money"));
        }
        std::string edge = good;
        setIntAt(edge, RECORD + at, -MAX_MONEY);
        XCountryList list;
        EXPECT_EQ(restoreCountries(list, edge), 1);
    }
}

TEST(CountryMoney, PaymentsStopAtTheLimitInsteadOfWrapping)
{
    XCountry revenue;
    revenue.nBank = MAX_MONEY - 1;
    revenue.am.amTotalRevenue = 40;
    revenue.am.amRevenueDoze = 4;
    // A doze of 4 would lift the bank to MAX_MONEY + 3. It stops at the limit, yet the total drops
    // by the full 4, from 40 to 36, so the excess is lost.
    revenue.CollectRevenue();
    EXPECT_EQ(revenue.nBank, MAX_MONEY);
    EXPECT_EQ(revenue.am.amTotalRevenue, 36);

    XCountry contribution;
    contribution.nBank = MAX_MONEY;
    contribution.am.amContribution = MAX_MONEY;
    contribution.CollectContribution();
    EXPECT_EQ(contribution.nBank, MAX_MONEY);
    EXPECT_EQ(contribution.am.amContribution, 0);

    // A script's money command is held in the range a stored country allows.
    CommandTestGame game;
    for (auto [kind, value, held] : {std::tuple{MT_BANK, INT_MAX, MAX_MONEY},
                                     std::tuple{MT_GUERILLA, INT_MIN, -MAX_MONEY},
                                     std::tuple{MT_RESOURCES, 77, 77}}) {
        XMoneyCmd cmd(1, kind, value);
        cmd.pGameData = &game.data;
        cmd.ApplyCommand(false);
        EXPECT_EQ(kind == MT_BANK ? game.west->nBank : kind == MT_GUERILLA
                                                          ? game.west->am.amGuerilla
                                                          : game.west->am.amResources,
                  held);
    }
    // Values clamped by the commands fit what Restore accepts; unclamped ones would make a list
    // that can be stored but not read back.
    XMemoryStream s;
    ASSERT_EQ(game.data.country_list->Store(&s), 1);
    s.Seek(0, SM_BEGIN);
    XCountryList back;
    EXPECT_EQ(back.Restore(&s), 1);
}
