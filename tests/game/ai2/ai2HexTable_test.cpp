/*
 * Checks a table that stores only a window of a hex map: cells written inside the window must read
 * back unchanged, and every other cell must read one shared value, zero until fill sets it.
 */
#include <gtest/gtest.h>

#include "game/ai2/ai2HexTable.h"

namespace Windows {
namespace {

TEST(ai2HexTable, AWindowKeepsEachOfItsHexesAndTheRestReadsTheSharedValue)
{
    // Odd corners and widths: the window's cells must still not overlap.
    for (const auto& corners : {std::make_tuple(1, 3, 6, 5), std::make_tuple(0, 0, 8, 6),
                                std::make_tuple(3, 1, 3, 6), std::make_tuple(5, 5, 2, 6)}) {
        const auto [x0, y0, x1, y1] = corners;
        ai2HexTable<double> t;
        t.resize(9, 7, x0, y0, x1, y1);
        ASSERT_EQ(t.width(), 9);
        ASSERT_EQ(t.height(), 7);
        // Init captures are used because C++17 lambdas cannot capture structured bindings by name.
        auto inside = [x0 = x0, y0 = y0, x1 = x1, y1 = y1](int x, int y) {
            return x >= x0 && x <= x1 && y >= y0 && y <= y1;
        };
        // Hexes are the cells where x and y are both even or both odd, so row 1 starts at x = 1.
        for (int y = 0; y < 7; ++y)
            for (int x = y & 1; x < 9; x += 2)
                if (inside(x, y))
                    t(x, y) = 100 * x + y + 1;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool own = !((x ^ y) & 1) && inside(x, y);
                EXPECT_EQ(t(x, y), own ? 100 * x + y + 1 : 0.0) << x << "," << y;
            }
        // The fill must reach the shared value too: (1, 0) is no hex and lies in no window's own
        // storage.
        t.fill(-1.0);
        EXPECT_EQ(t(8, 0), -1.0);
        EXPECT_EQ(t(1, 0), -1.0);
    }
}

} // namespace
} // namespace Windows
