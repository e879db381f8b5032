// The players list's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "online/cache/XOnlineRecords.h"

using namespace Windows;

namespace {

// Zeroing the record first gives the fields not set here a defined value when records are
// compared.
PLAYER5_RECORD player(const char* name, int wins, int rank, int losses = 0)
{
    PLAYER5_RECORD p{};
    std::strcpy(p.name, name);
    p.wins = wins;
    p.rank = rank;
    p.losses = losses;
    return p;
}

// The comparison reads its key and direction from static members of PLAYER5_RECORD, so both are
// set before the sort and put back after it; otherwise the setting would leak into later tests.
// Taking the list by value lets a test sort the same list again.
std::vector<std::string> sorted(std::vector<PLAYER5_RECORD> list, int type, int direction)
{
    const int savedType = PLAYER5_RECORD::sort_type, savedDirection = PLAYER5_RECORD::direction;
    PLAYER5_RECORD::sort_type = type;
    PLAYER5_RECORD::direction = direction;
    std::sort(list.begin(), list.end());
    PLAYER5_RECORD::sort_type = savedType;
    PLAYER5_RECORD::direction = savedDirection;
    std::vector<std::string> names;
    for (const PLAYER5_RECORD& p : list)
        names.push_back(p.name);
    return names;
}

} // namespace

TEST(PlayerOrder, MentorsComeFirstInEitherDirectionOfTheNameSort)
{
    const std::vector<PLAYER5_RECORD> list = {player("bob", 1, 1), player("Zed_MENTOR", 1, 1), player("amy", 1, 1),
                                              player("MENTOR", 1, 1), player("Cat", 1, 1), player("mentor", 1, 1)};
    // Case-blind names; "mentor" is no mentor, the mark is case-sensitive.
    EXPECT_EQ(sorted(list, 0, 1), (std::vector<std::string>{"MENTOR", "Zed_MENTOR", "amy", "bob", "Cat", "mentor"}));
    // Direction 0 reverses the names within each group, yet the mentors stay in front.
    EXPECT_EQ(sorted(list, 0, 0), (std::vector<std::string>{"Zed_MENTOR", "MENTOR", "mentor", "Cat", "bob", "amy"}));
    // Equal names by rank, then by wins.
    EXPECT_EQ(sorted({player("Ann", 5, 2), player("ann", 3, 2), player("ANN", 9, 1)}, 0, 1),
              (std::vector<std::string>{"ANN", "ann", "Ann"}));
}

TEST(PlayerOrder, WinsAndRankSortsBreakTiesDownToTheName)
{
    const std::vector<PLAYER5_RECORD> list = {player("dee", 3, 1), player("eve", 12, 4), player("abe", 3, 1),
                                              player("cal", 3, 0)};
    // Three players tie on 3 wins: cal leads with rank 0, then abe precedes dee by name at rank 1.
    EXPECT_EQ(sorted(list, 1, 1), (std::vector<std::string>{"eve", "cal", "abe", "dee"}));
    // Only the comparison of wins turns round: eve with 12 moves to the end, while the tied three
    // keep their order.
    EXPECT_EQ(sorted(list, 1, 0), (std::vector<std::string>{"cal", "abe", "dee", "eve"}));
    const std::vector<PLAYER5_RECORD> ranks = {player("ron", 2, 7, 1), player("sam", 4, 7, 1), player("tim", 1, 7, 6),
                                               player("uma", 1, 9, 0), player("ann", 1, 3, 0)};
    // Equal ranks: more losses first, then fewer wins, then the name.
    EXPECT_EQ(sorted(ranks, 2, 1), (std::vector<std::string>{"uma", "tim", "ron", "sam", "ann"}));
    // The three at rank 7 again keep their order; only ann with 3 and uma with 9 change places.
    EXPECT_EQ(sorted(ranks, 2, 0), (std::vector<std::string>{"ann", "tim", "ron", "sam", "uma"}));
}
