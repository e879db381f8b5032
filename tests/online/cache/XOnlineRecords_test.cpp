/*
 * Checks that the online records turn into fixed little-endian byte layouts and back without loss.
 * Most tests go through two helpers, one storing a record into a string and one restoring a record
 * from a string, so they can compare whole byte images or look at single offsets. Damaged input is
 * covered too: text without a closing zero, short data and null streams. The last tests cover the
 * order of time stamps and the time stamps that serve as deadline codes.
 */
#include "online/cache/XOnlineRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "include/stream.h"
#include "support/Bytes.h"

using namespace Windows;

namespace {

std::string stored(const auto& record)
{
    XMemoryStream s;
    EXPECT_EQ(StoreRecord(&s, record), 1);
    return korvane_test::streamBytes(s);
}

// Hands back the result of RestoreRecord instead of checking it, so that tests can also expect a
// failure.
template <typename R>
int restoreFrom(const std::string& bytes, R& record)
{
    XMemoryStream s;
    korvane_test::rewindWith(s, bytes);
    return RestoreRecord(&s, record);
}

// Random stored bytes whose text fields end in a zero (the form a writer
// produces) read and written again give the same bytes: every field sits at
// its offset and reserved bytes travel unchanged.
template <typename R>
void expectBytesSurvive(const std::vector<size_t>& textEnds)
{
    // Seeded with the stored size, so a record type gets the same bytes at every run.
    std::mt19937 random(R::STORED_SIZE);
    std::string bytes(R::STORED_SIZE, '\0');
    // Gives 1 to 255 and never zero, so a byte that is skipped and left zero shows up in the
    // comparison.
    for (char& c : bytes)
        c = static_cast<char>(random() % 255 + 1);
    // These are offsets of the last byte of a text field. In a game record the first name starts
    // at 4 and takes 32 bytes, so its zero belongs at 35.
    for (size_t end : textEnds)
        bytes[end] = '\0';
    R record;
    ASSERT_EQ(restoreFrom(bytes, record), 1);
    EXPECT_EQ(stored(record), bytes) << R::STORED_SIZE;
}

} // namespace

TEST(OnlineRecords, StoredSizesAreTheFormats)
{
    EXPECT_EQ(stored(XTIME{}).size(), 24u);
    EXPECT_EQ(stored(GAME_RECORD{}).size(), 284u);
    EXPECT_EQ(stored(CHALLENGE_RECORD{}).size(), 504u);
    EXPECT_EQ(stored(MESSAGE_RECORD{}).size(), 520u);
    EXPECT_EQ(stored(MESSAGEX_RECORD{}).size(), 524u);
    EXPECT_EQ(stored(PLAYER5_RECORD{}).size(), 100u);
    EXPECT_EQ(stored(PLAYER6_INFO{}).size(), 20u);
    EXPECT_EQ(stored(ONLINE_PROFILE_RECORD{}).size(), 360u);
}

TEST(OnlineRecords, StoredBytesSurviveAReadAndAWrite)
{
    expectBytesSurvive<XTIME>({});
    expectBytesSurvive<GAME_RECORD>({35, 67, 99});
    expectBytesSurvive<CHALLENGE_RECORD>({35, 67, 99, 163, 503});
    expectBytesSurvive<MESSAGE_RECORD>({263, 519});
    expectBytesSurvive<MESSAGEX_RECORD>({263, 519});
    expectBytesSurvive<PLAYER5_RECORD>({31, 75});
    expectBytesSurvive<PLAYER6_INFO>({});
    // Alias and e-mail, bytes 40 to 327, are not listed because they need no closing zero in the
    // stored form.
    expectBytesSurvive<ONLINE_PROFILE_RECORD>({39, 359});
}

TEST(OnlineRecords, GameRecordFieldsAreLittleEndianAtTheirOffsets)
{
    GAME_RECORD r{};
    // Four different bytes, so a swapped order cannot pass.
    r.id = 0x01020304;
    std::strcpy(r.player1, "Alpha");
    std::strcpy(r.player2, "Beta");
    std::strcpy(r.scenario, "duel");
    r.state1 = GPS_WON;
    r.state2 = GPS_SURRENDERED;
    r.turns1 = 0xFFFFFFFFu;
    r.turns2 = 7;
    r.last_turn2 = XTIME{2004, 11, 30, 23, 59, 58};
    r.deadline = XTIME{2000, 0, 7, 0, 0, 0};
    r.created.year = 2003;
    r.reserved3 = -5;
    const std::string b = stored(r);
    EXPECT_EQ(b.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_STREQ(b.c_str() + 4, "Alpha");
    EXPECT_STREQ(b.c_str() + 36, "Beta");
    EXPECT_STREQ(b.c_str() + 68, "duel");
    EXPECT_EQ(korvane_test::intAt(b, 104), GPS_WON);
    EXPECT_EQ(korvane_test::intAt(b, 108), GPS_SURRENDERED);
    // The largest unsigned count has all bits set and reads as -1 through a signed int.
    EXPECT_EQ(korvane_test::intAt(b, 176), -1);
    EXPECT_EQ(korvane_test::intAt(b, 180), 7);
    // A stored time is six ints, year first: last_turn2 starts at 208, so its second is at 208 +
    // 20 = 228. The deadline follows at 232 with its day at 232 + 8 = 240.
    EXPECT_EQ(korvane_test::intAt(b, 208), 2004);
    EXPECT_EQ(korvane_test::intAt(b, 228), 58);
    EXPECT_EQ(korvane_test::intAt(b, 240), 7);
    EXPECT_EQ(korvane_test::intAt(b, 256), 2003);
    EXPECT_EQ(korvane_test::intAt(b, 280), -5);

    GAME_RECORD back{};
    ASSERT_EQ(restoreFrom(b, back), 1);
    EXPECT_EQ(back.turns1, 0xFFFFFFFFu);
    EXPECT_STREQ(back.player2, "Beta");
    EXPECT_EQ(back.last_turn2.day, 30);
    EXPECT_EQ(stored(back), b);
}

TEST(OnlineRecords, TextFieldsAlwaysEndInsideTheirArrays)
{
    // Every byte non-zero: a hostile file or packet.
    GAME_RECORD game;
    ASSERT_EQ(restoreFrom(std::string(284, 'A'), game), 1);
    // The field has 32 bytes and the last one is given up for the closing zero.
    EXPECT_EQ(std::strlen(game.player1), 31u);
    EXPECT_EQ(std::strlen(game.scenario), 31u);

    CHALLENGE_RECORD challenge;
    ASSERT_EQ(restoreFrom(std::string(504, 'B'), challenge), 1);
    EXPECT_EQ(std::strlen(challenge.text), 255u);

    // Alias and e-mail may fill their fields whole; nothing is lost.
    ONLINE_PROFILE_RECORD profile;
    ASSERT_EQ(restoreFrom(std::string(360, 'C'), profile), 1);
    // All 32 stored characters survive, so the array in memory must be longer than the stored
    // field to hold the zero.
    EXPECT_EQ(std::strlen(profile.alias), 32u);
    EXPECT_EQ(std::strlen(profile.email), 256u);
    EXPECT_EQ(std::strlen(profile.password), 31u);
    // 32 bytes of alias and 256 of e-mail make the 288 compared here.
    EXPECT_EQ(stored(profile).substr(40, 288), std::string(288, 'C'));
}

TEST(OnlineRecords, AShortReadLeavesTheRecordAlone)
{
    MESSAGEX_RECORD m{};
    m.message.id = 99;
    std::strcpy(m.message.text, "kept");
    const std::string full = stored(MESSAGEX_RECORD{});
    // One byte short of the 524 needed; the record must not be filled halfway.
    EXPECT_EQ(restoreFrom(full.substr(0, 523), m), 0);
    EXPECT_EQ(restoreFrom(std::string(), m), 0);
    EXPECT_EQ(m.message.id, 99);
    EXPECT_STREQ(m.message.text, "kept");
    EXPECT_EQ(StoreRecord(nullptr, m), 0);
    EXPECT_EQ(RestoreRecord(nullptr, m), 0);
}

TEST(XTIME, OrdersFieldByFieldYearFirst)
{
    const XTIME a{2004, 5, 1, 0, 0, 0};
    // The year decides although each later field of the 2005 stamp is smaller or equal.
    EXPECT_TRUE(a < (XTIME{2005, 0, 0, 0, 0, 0}));
    EXPECT_FALSE((XTIME{2005, 0, 0, 0, 0, 0}) < a);
    EXPECT_TRUE(a < (XTIME{2004, 5, 1, 0, 0, 1}));
    // The earlier month wins over a later day and time.
    EXPECT_TRUE((XTIME{2004, 4, 30, 23, 59, 59}) < a);
    // A stamp is not less than itself, as sorting requires.
    EXPECT_FALSE(a < a);
}

TEST(XTIME, DeadlineCodes)
{
    // Only year 2000, month 0 and day 1, 3, 7 or 14 form a code that gives its own day count.
    // Anything else falls back to 14: day 5, or day 3 with month 1 or year 2001.
    struct Case {
        XTIME code;
        int days;
    } cases[] = {
        {{2000, 0, 1, 0, 0, 0}, 1},   {{2000, 0, 3, 0, 0, 0}, 3},   {{2000, 0, 7, 0, 0, 0}, 7},
        {{2000, 0, 14, 0, 0, 0}, 14}, {{2000, 0, 5, 0, 0, 0}, 14},  {{2000, 0, 0, 0, 0, 0}, 14},
        {{2000, 1, 3, 0, 0, 0}, 14},  {{2001, 0, 3, 0, 0, 0}, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code.DeadlineDays(), c.days) << c.code.year << "/" << c.code.month << "/" << c.code.day;
}
