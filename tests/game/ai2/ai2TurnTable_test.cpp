#include "game/ai2/ai2TurnTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/RulesTypes.h"

namespace Windows {
namespace {

// Cells are kept in 16 bits only while every value fits; points past that,
// the unreached and either movement's points read back as assigned.
TEST(ai2TurnTable, EveryPointValueReadsBackAsAssigned)
{
    const int values[] = {0, 1, 32765, 32766, 32767, 40000, 1 << 24, IMPASSABLE_COST};
    for (const int own : values)
        for (const int carried : values) {
            myTable<int> a(4, 2), b(4, 2);
            a.fill(7);
            b.fill(IMPASSABLE_COST);
            a(2, 0) = own;
            b(2, 0) = carried;
            b(1, 1) = 3;
            ai2TurnTable t, c;
            t.Assign(a, 20, 0.5);
            c.Assign(b, 30, 0.5);
            EXPECT_DOUBLE_EQ(t(2, 0), own / 20.0 + 0.5) << own;
            EXPECT_DOUBLE_EQ(t(0, 0), 7 / 20.0 + 0.5);
            t.TakeQuicker(c);
            EXPECT_DOUBLE_EQ(t(2, 0), std::min(own / 20.0, carried / 30.0) + 0.5)
                << own << " " << carried;
            EXPECT_DOUBLE_EQ(t(1, 1), 3 / 30.0 + 0.5);
            EXPECT_DOUBLE_EQ(t(0, 0), 7 / 20.0 + 0.5);
            EXPECT_DOUBLE_EQ(t.Least({0, 1}, 1e9), std::min({own / 20.0, carried / 30.0, 7 / 20.0}) + 0.5);
        }
}

// The quicker of two searches over whole tables, against the turns read
// cell by cell: ties go to the carried, addends that round alike too.
TEST(ai2TurnTable, TheQuickerOfTwoSearchesCellByCell)
{
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (const double addend : {0.0, 0.5, 1.0, 7.25})
        for (const int mp : {10, 20, 30, 35}) {
            myTable<int> a(9, 8), b(9, 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x) {
                    a(x, y) = next(7) == 0 ? IMPASSABLE_COST : next(40);
                    b(x, y) = next(7) == 0 ? IMPASSABLE_COST : next(80);
                }
            ai2TurnTable t, c;
            t.Assign(a, mp, addend);
            c.Assign(b, 60, addend);
            t.TakeQuicker(c);
            for (int y = 0; y < 8; ++y)
                for (int x = (y & 1); x < 9; x += 2) {
                    const double own = static_cast<double>(a(x, y)) / mp + addend;
                    const double carried = static_cast<double>(b(x, y)) / 60 + addend;
                    ASSERT_EQ(t(x, y), carried <= own ? carried : own)
                        << x << "," << y << " mp " << mp << " addend " << addend;
                }
            // The least over some hexes (and the cells between them) is the
            // least read cell by cell, the unreached of either movement too.
            for (int round = 0; round < 20; ++round) {
                std::vector<int> halves;
                double least = 1e9;
                if (next(3) == 0) {
                    halves.push_back(-1);
                    least = std::min(least, t.Between());
                }
                for (int k = next(5); k < 36; k += 1 + next(6)) {
                    halves.push_back(k);
                    least = std::min(least, t.AtHalf(k));
                }
                ASSERT_EQ(t.Least(halves, 1e9), least) << "round " << round;
            }
        }
}

// A search's points taken whole, in 32 bits or as 16-bit codes, read as
// assigned: the fast encoding's edges (the largest code, the unreached) and
// points it leaves to the checked one (past the codes, below 0).
TEST(ai2TurnTable, ASearchTakenReadsAsAssignedAndItsPointsRoundTrip)
{
    const int32_t cases[] = {0, 5, 32766, IMPASSABLE_COST, 32767, 40000, -5, -1 - IMPASSABLE_COST};
    for (const int32_t v : cases) {
        const std::vector<int32_t> points{3, v, IMPASSABLE_COST, 0};
        myTable<int> a(4, 2);
        a.fill(IMPASSABLE_COST);
        a(0, 0) = 3, a(2, 0) = v, a(1, 1) = IMPASSABLE_COST, a(3, 1) = 0;
        ai2TurnTable searched, assigned;
        searched.TakeSearch(4, 2, 20, points);
        assigned.Assign(a, 20, 0.0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(searched.AtHalf(k), assigned.AtHalf(k)) << v << " at " << k;
        EXPECT_EQ(searched.Between(), assigned.Between());
        std::vector<int32_t> back;
        searched.PointsInto(back);
        EXPECT_EQ(back, points) << v;
        if (!ai2TurnTable::SearchFitsCodes(v) && v != IMPASSABLE_COST)
            continue;
        const int16_t unreached = ai2TurnTable::UnreachedCode();
        std::vector<int16_t> codes{3, v == IMPASSABLE_COST ? unreached : static_cast<int16_t>(v),
                                   unreached, 0};
        ai2TurnTable coded;
        coded.TakeSearchCodes(4, 2, 20, codes);
        std::vector<int16_t> own;
        ASSERT_TRUE(coded.OwnCodesInto(own));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(coded.AtHalf(k), searched.AtHalf(k)) << v << " at " << k;
        EXPECT_EQ(coded.Between(), searched.Between());
    }
}

// Copies share their cells: a copy written to (the quicker taken, a new
// search, the cells assigned) leaves the table it came from as it was.
TEST(ai2TurnTable, AWrittenCopyLeavesItsOriginal)
{
    myTable<int> a(4, 2), b(4, 2);
    a.fill(40);
    b.fill(10);
    ai2TurnTable t, c;
    t.Assign(a, 20, 0.0);
    c.Assign(b, 20, 0.0);
    ai2TurnTable quicker = t;
    quicker.TakeQuicker(c);
    ai2TurnTable searched = t;
    searched.TakeSearch(4, 2, 20, std::vector<int32_t>(4, 60));
    ai2TurnTable assigned = t;
    assigned.Fill(4, 2, 100, 20, 0.0);
    EXPECT_DOUBLE_EQ(quicker(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(searched(0, 0), 3.0);
    EXPECT_DOUBLE_EQ(assigned(0, 0), 5.0);
    EXPECT_DOUBLE_EQ(t(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(t.Least({0, 1, 2, 3}, 100.0), 2.0);
    EXPECT_DOUBLE_EQ(c(2, 0), 0.5);
}

} // namespace
} // namespace Windows
