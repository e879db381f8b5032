/*
 * Checks that a stored list is refused when a transport's slots and its passengers' own records
 * contradict each other. One sound list of three units is stored, then each case changes a single
 * int and restores the bytes into a new game.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const size_t LIST_COUNT = 4;
const size_t UNIT_ENTRY = 4 + UNIT_RECORD_SIZE;
// Offsets in a unit record.
const size_t AT_TRANSPORT = 28;
const size_t AT_INSIDE = 32;
const size_t AT_LOADED = 68;

// Where the record of the list's n-th unit starts.
size_t recordOf(int n)
{
    // The last 4 steps over the id in front of the record: unit 1 has its record at 4 + 112 + 4 =
    // 120.
    return LIST_COUNT + UNIT_ENTRY * static_cast<size_t>(n) + 4;
}

} // namespace

TEST(UnitListTransports, ATransportAndItsPassengersMustAgree)
{
    UnitStatics keep;
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);     // unit 0 of the list
    XUnit* tank = game.place(U_TANK, 3, 3);             // 1: aboard
    XUnit* free = game.place(U_TANK, 4, 4);             // 2: on the map
    ASSERT_TRUE(tank->GoIn(transport));
    XMemoryStream stored;
    ASSERT_TRUE(game.data.all_units->Store(&stored));
    const std::string good = streamBytes(stored);
    ASSERT_EQ(intAt(good, recordOf(0) + AT_LOADED), tank->GetID());

    // The check has to run both ways: a listed unit must say it is aboard this transport, and a
    // unit aboard must be listed there exactly once. AT_LOADED + 4 is the transport's second slot.
    const struct {
        const char* what;
        int unit;           // whose record changes
        size_t offset;
        int value;
        const char* error;
    } cases[] = {
        {"lists a unit on the map", 0, AT_LOADED + 4, free->GetID(), "disagree"},
        {"lists an unknown unit", 0, AT_LOADED + 4, 999, "disagree"},
        {"lists a unit twice", 0, AT_LOADED + 4, tank->GetID(), "disagree"},
        {"forgets its passenger", 0, AT_LOADED, 0, "disagree"},
        {"a passenger of another unit", 1, AT_TRANSPORT, free->GetID(), "disagree"},
        {"a listed unit not aboard", 1, AT_INSIDE, 0, "disagree"},
        {"aboard itself", 2, AT_LOADED, free->GetID(), "aboard itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        setIntAt(bytes, recordOf(c.unit) + c.offset, c.value);
        UnitTestGame other;
        XMemoryStream stream;
        rewindWith(stream, bytes);
        LogCapture log;
        EXPECT_FALSE(other.data.all_units->Restore(&stream));
        EXPECT_TRUE(log.contains(c.error));
        // No unit of the refused list is left in the list or on the map.
        EXPECT_EQ(other.data.all_units->GetCount(), c.unit == 2 ? 2 : 0);
        EXPECT_EQ(other.at(4, 4), nullptr);
        // A unit aboard itself is refused at its own record, so the two units before it stay in
        // the list; a disagreement empties the list.
        if (c.unit != 2) {
            EXPECT_EQ(other.at(2, 2), nullptr);
        }
    }
}
