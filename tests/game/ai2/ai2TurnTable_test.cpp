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

} // namespace
} // namespace Windows
