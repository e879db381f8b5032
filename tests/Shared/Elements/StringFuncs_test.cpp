/*
 * Pins the results of itoa, stricmp, strupr and strlwr through small tables and in-place edits,
 * including the returned pointers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "Shared/Elements/StringFuncs.h"

TEST(StringFuncs, Itoa)
{
    struct Case {
        int value;
        int radix;
        const char* text;
    } cases[] = {
        {255, 16, "ff"},
        {-1, 16, "ffffffff"},
        {0, 16, "0"},
        {0, 10, "0"},
        {-42, 10, "-42"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MAX, 10, "2147483647"},
    };
    for (const Case& c : cases) {
        // Twelve bytes just hold the longest row, "-2147483648": eleven characters and the
        // terminator.
        char buf[12];
        EXPECT_EQ(itoa(c.value, buf, c.radix), buf);
        EXPECT_STREQ(buf, c.text) << c.value << " radix " << c.radix;
    }
    char buf[12];
    // Each of these radixes must throw. A normal return reaches ADD_FAILURE, and an exception of
    // an unrelated type would escape the handler.
    for (int radix : {0, 2, 8, 36}) {
        try {
            itoa(5, buf, radix);
            ADD_FAILURE() << "radix " << radix;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unknown base value.");
        }
    }
}

TEST(StringFuncs, Stricmp)
{
    struct Case {
        const char* a;
        const char* b;
        // The loop compares with EXPECT_EQ, so the answer must be exactly -1, 0 or 1, not just the
        // right sign.
        int answer;
    } cases[] = {
        {"Alpha", "alphabet", -1},
        {"alphabet", "ALPHA", 1},
        {"ABC", "abc", 0},
        {"", "", 0},
        {"", "a", -1},
        {"abd", "ABC", 1},
        {"a_", "A[", 1}, // '_' against '[', not folded
    };
    for (const Case& c : cases)
        EXPECT_EQ(stricmp(c.a, c.b), c.answer) << c.a << " / " << c.b;
}

TEST(StringFuncs, CaseConversionTouchesLettersOnly)
{
    // The characters @ [ ` { lie directly beside the ASCII letter ranges, so a range check that is
    // off by one would change them.
    std::string s = "Map_01 @[`{zZ";
    EXPECT_EQ(strupr(s.data()), s.data());
    EXPECT_EQ(s, "MAP_01 @[`{ZZ");
    EXPECT_EQ(strlwr(s.data()), s.data());
    EXPECT_EQ(s, "map_01 @[`{zz");
}
