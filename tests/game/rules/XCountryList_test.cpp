/*
 * Checks how countries are stored, restored, numbered and searched in a list whose usable slots
 * are 1 to 254. One helper fills a country with recognisable values; the tests store it, change
 * bytes at known record offsets and restore the result to see what is accepted, refused or kept.
 * Others cover the mapping between slots and city ids, the searches, and how Init sorts the map's
 * hexes. Countries placed in a slot are left to the list, while those that never enter one are
 * deleted by hand. A closing loop restores randomly damaged lists and checks the ranges of what
 * was read.
 */
#include "game/rules/XCountry.h"

#include <climits>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "include/stream.h"
#include "support/LogCapture.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Record offsets of the stored form.
const size_t AT_CAPITAL_SIZE = 20;
// Seven positions of two ints each take 56 bytes, so the next field starts at 80.
const size_t AT_CAPITAL_POS = 24;
const size_t AT_ECON = 80;
// Six ints, 24 bytes, reach up to the secret ally at 108.
const size_t AT_MONEY = 84;
const size_t AT_SECRET_ALLY = 108;
const size_t AT_DISCLOSED = 112;
const size_t AT_ATTACKED_BY = 116;
const size_t AT_CONTRIBUTION_BY = 120;
const size_t AT_CAPITAL_COLOR = 124;
const size_t AT_BANK = 128;
// This flag is a single byte, so the ints after it lie at odd offsets (133, 137, 141).
const size_t AT_JUST_DISCLOSED = 132;
const size_t AT_BORDER = 141;
// Four groups of four bytes, followed by the last int at 161, which makes a record 165 bytes long.
const size_t AT_STRIPS = 145;
const size_t AT_DISABLED = 161;

// A country with a distinct value in every stored field.
XCountry* richCountry(const char* key, int seed)
{
    // The caller owns the result until it hands it to a list with SetCountry.
    XCountry* c = new XCountry();
    std::snprintf(c->szKeyName, sizeof c->szKeyName, "%s", key);
    // One position is in use, yet all seven are filled below, because the record stores the unused
    // ones too.
    c->capital.capital_size = 1;
    for (int i = 0; i < CAPITAL_POSITIONS; ++i)
        c->capital.capital_position[i] = XPOS(seed + i, seed + 2 * i);
    c->nEconType = ET_MEDIUM;
    // The fifth amount is negative so that a lost sign would show; seed 70 gives -75.
    c->am = {seed + 1, seed + 2, seed + 3, seed + 4, -(seed + 5), seed + 6};
    c->colSecretAlly = GREEN;
    c->bDisclosed = 1;
    c->colAttackedBy = RED;
    c->colContributionTakenBy = RED;
    c->colCapitalColor = GREEN;
    c->nBank = 1000 + seed;
    c->bJustDisclosed = 1;
    // The border colour accepts -1, a value the attacked-by field refuses.
    c->colBorder = -1;
    c->capital.nPlanesAction[0] = 2;
    c->capital.nPlanesAction[2] = 1;
    c->capital.bStrip[1] = 1;
    c->capital.bStrip[2] = 1;
    c->bDisabled = 1;
    return c;
}

std::string storedList(const XCountryList& list)
{
    XMemoryStream s;
    EXPECT_EQ(list.Store(&s), 1);
    return streamBytes(s);
}

int restoreList(XCountryList& list, const std::string& bytes)
{
    XMemoryStream s;
    rewindWith(s, bytes);
    return list.Restore(&s);
}

// The stored list of one country in slot 1.
std::string oneCountryList()
{
    XCountryList list;
    // The stored bytes start with the empty flag of slot 0 and the present flag of slot 1, 4 bytes
    // each, so the country's record begins at byte 8. The flags of the other 253 slots follow it.
    list.SetCountry(1, richCountry("Alpha", 10));
    return storedList(list);
}

} // namespace

TEST(XCountry, RecordIsLittleEndianFieldByField)
{
    XCountry* c = richCountry("Alpha", 10);
    XMemoryStream s;
    ASSERT_EQ(c->Store(&s), 1);
    const std::string r = streamBytes(s);
    delete c;
    ASSERT_EQ(r.size(), 165u);
    // The explicit length 6 is needed to include the zero, as a string built from the literal
    // alone would stop before it.
    EXPECT_EQ(std::string(r.data(), 6), std::string("Alpha\0", 6));
    EXPECT_EQ(intAt(r, AT_CAPITAL_SIZE), 1);
    EXPECT_EQ(intAt(r, AT_CAPITAL_POS), 10);          // position 0: x
    EXPECT_EQ(intAt(r, AT_CAPITAL_POS + 4), 10);      // y
    EXPECT_EQ(intAt(r, AT_CAPITAL_POS + 6 * 8), 16);  // position 6: x
    EXPECT_EQ(intAt(r, AT_CAPITAL_POS + 6 * 8 + 4), 22);
    EXPECT_EQ(intAt(r, AT_ECON), ET_MEDIUM);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(intAt(r, AT_MONEY + 4 * k), 11 + k);
    EXPECT_EQ(intAt(r, AT_MONEY + 16), -15);
    EXPECT_EQ(intAt(r, AT_MONEY + 20), 16);
    EXPECT_EQ(intAt(r, AT_SECRET_ALLY), GREEN);
    EXPECT_EQ(intAt(r, AT_DISCLOSED), 1);
    EXPECT_EQ(intAt(r, AT_ATTACKED_BY), RED);
    EXPECT_EQ(intAt(r, AT_CONTRIBUTION_BY), RED);
    EXPECT_EQ(intAt(r, AT_CAPITAL_COLOR), GREEN);
    EXPECT_EQ(intAt(r, AT_BANK), 1010);
    EXPECT_EQ(r[AT_JUST_DISCLOSED], 1);
    // richCountry sets nothing for these two ints, yet the record holds 7 in both.
    EXPECT_EQ(intAt(r, 133), 7);
    EXPECT_EQ(intAt(r, 137), 7);
    EXPECT_EQ(intAt(r, AT_BORDER), -1);
    // A group is the plane action followed by three bytes that repeat the strip flag. Strip 0 has
    // action 2 and no flag: 2, 0, 0, 0. Strip 1 has the flag alone: 0, 1, 1, 1. Strip 2 has both:
    // 1, 1, 1, 1.
    const char strips[16] = {2, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(r.substr(AT_STRIPS, 16), std::string(strips, 16));
    EXPECT_EQ(intAt(r, AT_DISABLED), 1);
}

TEST(XCountryList, StoredListRoundTripsByteForByte)
{
    XCountryList list;
    list.SetCountry(1, richCountry("Alpha", 10));
    list.SetCountry(7, richCountry("Beta Land", 70));
    // 254 is the last usable slot, so the three countries cover both ends and the middle.
    list.SetCountry(254, richCountry("Omega", 254));
    const std::string first = storedList(list);
    // All 255 slots write a 4-byte flag, and a present country adds its 165 bytes: 1020 + 495 =
    // 1515.
    EXPECT_EQ(first.size(), 255u * 4 + 3 * 165);
    EXPECT_EQ(intAt(first, 0), 0);  // slot 0 absent
    EXPECT_EQ(intAt(first, 4), 1);  // slot 1 present

    XCountryList copy;
    ASSERT_EQ(restoreList(copy, first), 1);
    EXPECT_EQ(storedList(copy), first);
    ASSERT_NE(copy[7], nullptr);
    EXPECT_EQ(copy[7]->nID, 7u);
    EXPECT_STREQ(copy[7]->szKeyName, "Beta Land");
    EXPECT_EQ(copy[7]->am.amGuerilla, -75);
    EXPECT_EQ(copy.GetCountryCount(), 3);
}

TEST(XCountryList, SlotZeroIsReadButNotKept)
{
    std::string bytes = oneCountryList();
    // Present flag 5 (any non-zero) and a record for slot 0.
    std::string slot0;
    appendInt(slot0, 5);
    XCountry* c = richCountry("Zero", 0);
    XMemoryStream s;
    c->Store(&s);
    delete c;
    slot0 += streamBytes(s);
    // The four zero bytes of slot 0's flag give way to a flag and a full record. Restore has to
    // consume that record, or slot 1 would be read from the middle of it; finding "Alpha" below
    // shows that it does.
    bytes.replace(0, 4, slot0);

    XCountryList list;
    ASSERT_EQ(restoreList(list, bytes), 1);
    EXPECT_EQ(list[0], nullptr);
    ASSERT_NE(list[1], nullptr);
    EXPECT_STREQ(list[1]->szKeyName, "Alpha");
    EXPECT_EQ(list.GetCountryCount(), 1);
}

TEST(XCountryList, CityIds)
{
    XCountryList list;
    list.SetCountry(1, new XCountry());
    list.SetCountry(254, new XCountry());
    // A city id is 13000 + 256 * slot, so slot 1 gives 13256 and slot 254 gives 13000 + 65024 =
    // 78024.
    EXPECT_EQ(XCountryList::GetCityID(1u), 13256);
    EXPECT_EQ(XCountryList::GetCityID(254u), 78024);
    EXPECT_EQ(XCountryList::GetCityID(list[254]), 78024);

    // 13255 and 13513 are one off a valid id, 13000 and 78280 belong to the unusable slots 0 and
    // 255, and 78536 would be slot 256. INT_MIN is here because subtracting 13000 from it does not
    // fit in an int.
    const struct {
        int id;
        XCountry* expected;
    } cases[] = {
        {13256, list[1]}, {78024, list[254]}, {13512, nullptr},  // slot 2 is empty
        {13255, nullptr}, {13513, nullptr},   {13000, nullptr},   {0, nullptr},
        {-243, nullptr},  {78280, nullptr},   {78536, nullptr},   {INT_MAX, nullptr},
        {INT_MIN, nullptr}, {7, nullptr},     {4100, nullptr},
    };
    for (const auto& k : cases)
        EXPECT_EQ(list.GetCountryByCityID(k.id), k.expected) << k.id;
}

TEST(XCountryList, CityIdOfNothingIsReported)
{
    AssertCapture asserts;
    // Slot 0 is reported but still gets a value from the formula, and a null country is treated as
    // slot 0.
    EXPECT_EQ(XCountryList::GetCityID(0u), 13000);
    EXPECT_EQ(XCountryList::GetCityID(static_cast<const XCountry*>(nullptr)), 13000);
    ASSERT_EQ(asserts.lines.size(), 2u);
    EXPECT_NE(asserts.lines[0].find("cid"), std::string::npos);
    EXPECT_NE(asserts.lines[1].find("pCountry"), std::string::npos);
}

TEST(XCountryList, SlotsOutsideTheListAreRefused)
{
    XCountryList list;
    XCountry* c = new XCountry();
    // A refused country is neither deleted nor changed into an unusable one, so the same object
    // can be offered again until slot 254 takes it.
    EXPECT_FALSE(list.SetCountry(0, c));
    EXPECT_FALSE(list.SetCountry(255, c));
    EXPECT_FALSE(list.SetCountry(-1, c));
    EXPECT_TRUE(list.SetCountry(254, c));
    EXPECT_EQ(c->nID, 254u);
    EXPECT_EQ(list[255], nullptr);
    EXPECT_EQ(list[-1], nullptr);
}

TEST(XCountryList, CountsAndSearches)
{
    XCountryList list;
    for (int id : {3, 5, 9}) {
        XCountry* c = new XCountry();
        c->colSecretAlly = id == 9 ? GREEN : RED;
        c->nEconType = id == 5 ? ET_LOW : ET_HIGH;
        list.SetCountry(id, c);
    }
    // Slot 5 drops out of the hidden count, leaving slot 3 as the one hidden RED ally.
    // GetRandomCountry still finds it, so that search does not skip disclosed countries.
    list[5]->bDisclosed = 1;
    myList<XCountry*> all;
    list.GetCountries(all);
    EXPECT_EQ(all, (myList<XCountry*>{list[3], list[5], list[9]}));
    EXPECT_EQ(list.GetHiddenAllyCount(RED), 1);
    EXPECT_EQ(list.GetHiddenAllyCount(GREEN), 1);
    // One country at most matches in these searches, which makes the random choice predictable.
    EXPECT_EQ(list.GetRandomCountry(ET_LOW, RED), list[5]);
    EXPECT_EQ(list.GetRandomCountry(ET_HIGH, GREEN), list[9]);
    EXPECT_EQ(list.GetRandomCountry(ET_MEDIUM, RED), nullptr);
}

TEST(XCountryList, InitSortsHexesIntoLandAndCoast)
{
    UnitStatics statics;
    TinyMap map;
    map.width = 4;
    map.height = 4;
    // Row 3 is coastal sea without a country; country 1 holds row 0,
    // country 2 rows 1 and 2.
    map.terrain = [](int, int y) { return y == 3 ? 1 : 2; };
    map.territory = [](int, int y) { return y == 0 ? 1 : (y < 3 ? 2 : 0); };
    UnitTestGame game(map);
    XCountryList& list = *game.data.country_list;
    list.SetCountry(1, new XCountry());
    list.SetCountry(2, new XCountry());
    // The countries must be in their slots before Init, which hands out hexes by the map's
    // territory numbers.
    list.Init(&game.data);
    // Hexes exist where x and y are both even or both odd, so a row of width 4 has two. They are
    // listed row by row with x rising.
    EXPECT_EQ(list[1]->lstLand, (myList<XPOS>{XPOS(0, 0), XPOS(2, 0)}));
    EXPECT_TRUE(list[1]->lstCoast.empty());
    EXPECT_EQ(list[2]->lstLand,
              (myList<XPOS>{XPOS(1, 1), XPOS(3, 1), XPOS(0, 2), XPOS(2, 2)}));
    // Sea hexes touching only country 2's land.
    EXPECT_EQ(list[2]->lstCoast, (myList<XPOS>{XPOS(1, 3), XPOS(3, 3)}));
}

TEST(XCountryList, DisclosedWithoutAllyIsReportedAndRead)
{
    std::string bytes = oneCountryList();
    // The record is still marked as disclosed, so this makes a contradiction. It raises one
    // assertion but does not fail the load.
    setIntAt(bytes, 8 + AT_SECRET_ALLY, NONE);
    AssertCapture asserts;
    XCountryList list;
    EXPECT_EQ(restoreList(list, bytes), 1);
    EXPECT_EQ(asserts.lines.size(), 1u);
    ASSERT_NE(list[1], nullptr);
    EXPECT_TRUE(list[1]->isDisclosed());
}

// A value out of range fails the load with an error naming the field.
TEST(XCountryList, BadRecordValuesAreRefused)
{
    const size_t rec = 8;  // slot 0's flag, slot 1's flag
    const struct {
        // Counted from the start of the record, not of the list.
        size_t offset;
        int value;
        bool byte;
        const char* error;
    } cases[] = {
        {AT_ECON, 3, false, "bad economy type"},
        {AT_ECON, -1, false, "bad economy type"},
        {AT_SECRET_ALLY, 3, false, "bad colour"},
        {AT_ATTACKED_BY, -1, false, "bad colour"},
        {AT_CONTRIBUTION_BY, 7, false, "bad colour"},
        {AT_CAPITAL_COLOR, 1 << 20, false, "bad colour"},
        {AT_BORDER, -2, false, "bad border colour"},
        {AT_BORDER, 3, false, "bad border colour"},
        {AT_CAPITAL_SIZE, 8, false, "bad capital size"},
        {AT_CAPITAL_SIZE, -1, false, "bad capital size"},
        {AT_CAPITAL_POS, 512, false, "bad capital position"},
        {AT_CAPITAL_POS + 4, -1, false, "bad capital position"},
        {AT_STRIPS + 8, 3, true, "bad plane action"},
        {19, 'x', true, "the name is not terminated"},
    };
    // Each case damages one field of a fresh copy, so the error counted below can come from no
    // other field.
    const std::string good = oneCountryList();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.error);
        std::string bytes = good;
        if (k.byte)
            bytes[rec + k.offset] = static_cast<char>(k.value);
        else
            setIntAt(bytes, rec + k.offset, k.value);
        // Changing byte 19 alone would leave the zero after "Alpha" in place, so all 20 name bytes
        // are overwritten.
        if (k.offset == 19)
            std::memset(&bytes[rec], 'x', 20);
        LogCapture log;
        XCountryList list;
        EXPECT_EQ(restoreList(list, bytes), 0);
        EXPECT_EQ(log.count(k.error), 1);
        // The failure is logged twice: once for the field and once for the slot it was found in.
        EXPECT_EQ(log.count("can't read the country in slot 1"), 1);
    }
}

TEST(XCountryList, UnusedCapitalPositionsAreKeptAsStored)
{
    std::string bytes = oneCountryList();
    // With a capital size of 1, entry 0 is range-checked and entry 1 is not. A negative
    // coordinate, refused in entry 0, therefore survives the round trip here.
    setIntAt(bytes, 8 + AT_CAPITAL_POS + 8, -77);  // entry 1, beyond the size
    XCountryList list;
    ASSERT_EQ(restoreList(list, bytes), 1);
    EXPECT_EQ(storedList(list), bytes);
}

TEST(XCountryList, ShortStreamFailsAndKeepsWhatWasRead)
{
    const std::string good = oneCountryList();
    // The cuts fall before any byte, inside slot 0's flag, right after slot 1's present flag,
    // inside its record, and in the flag of the last slot.
    for (size_t cut : {size_t(0), size_t(3), size_t(8), size_t(8 + 100), good.size() - 1}) {
        XCountryList list;
        LogCapture log;
        EXPECT_EQ(restoreList(list, good.substr(0, cut)), 0) << cut;
        EXPECT_GE(log.count("ERROR [game]"), 1) << cut;
    }
    XCountryList list;
    // Slot 1 was complete before the stream ran out in the last flag, so it stays in the list
    // although the load reports failure.
    EXPECT_EQ(restoreList(list, good.substr(0, good.size() - 1)), 0);
    ASSERT_NE(list[1], nullptr);
    EXPECT_STREQ(list[1]->szKeyName, "Alpha");
}

TEST(XCountryList, RestoreReplacesTheOldCountries)
{
    XCountryList list;
    list.SetCountry(9, new XCountry());
    ASSERT_EQ(restoreList(list, oneCountryList()), 1);
    // Slot 9 is marked empty in the stored list, so the country it held before must go.
    EXPECT_EQ(list[9], nullptr);
    EXPECT_EQ(list.GetCountryCount(), 1);
}

// Mutated and cut copies of a stored list: never a crash, and whatever is
// read stays inside the ranges the rules index with.
TEST(XCountryList, MutatedBytesNeverBreakTheList)
{
    XCountryList source;
    source.SetCountry(1, richCountry("Alpha", 10));
    source.SetCountry(2, richCountry("Beta", 20));
    source.SetCountry(200, richCountry("Gamma", 30));
    const std::string good = storedList(source);
    // The fixed seed and the standard's exact definition of mt19937 make a failing round
    // repeatable.
    std::mt19937 rng(20240611);
    LogCapture quiet;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        // Between 1 and 8 bytes are overwritten; about one copy in four is then also cut to a
        // shorter length, possibly to nothing.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        if (rng() % 4 == 0)
            bytes.resize(rng() % bytes.size());
        XCountryList list;
        // The result is ignored because damage may or may not be detected. The countries left in
        // the list have to be within range either way.
        restoreList(list, bytes);
        for (int id = 0; id < XCountryList::SLOT_COUNT; ++id) {
            const XCountry* c = list[id];
            if (!c)
                continue;
            ASSERT_GE(c->nEconType, ET_LOW);
            ASSERT_LE(c->nEconType, ET_HIGH);
            ASSERT_LE(c->colSecretAlly, GREEN);
            ASSERT_LE(c->capital.capital_size, CAPITAL_POSITIONS);
            // A length below 20 means the terminator lies inside the name field.
            ASSERT_LT(std::strlen(c->szKeyName), 20u);
            ASSERT_LT(std::strlen(c->GetName()), 20u);
        }
        // Emptied after each round so that the captured log does not grow over 3000 of them.
        quiet.lines.clear();
    }
}
