/*
 * Parses a small text map and checks the values it yields, then damages the same text one edit at
 * a time and checks that each damage is refused with a fitting message. The good text is the base
 * of every case, so a change to it can move the line numbers and the search strings that the table
 * of errors relies on.
 */
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "support/TinyMap.h"
#include "tools/mapgen/MapDescription.h"

using korvane_test::replaced;
using korvane_test::tinyDescription;
using MapGen::MapDescription;
using Windows::XPOS;

TEST(MapDescription, ReadsSizeCountriesAndHexes)
{
    MapDescription map;
    std::string error;
    ASSERT_TRUE(map.Parse(tinyDescription(), error)) << error;
    EXPECT_EQ(6, map.Width());
    EXPECT_EQ(6, map.Height());

    ASSERT_EQ(2u, map.Countries().size());
    // The list keeps the order of the country lines. Entry 0 owns the hexes of territory 1 and
    // entry 1 those of territory 2; territory 0 means no country.
    const MapGen::CountryEntry& a = map.Countries()[0];
    EXPECT_EQ("cn_one", a.key);
    EXPECT_EQ(Windows::ET_HIGH, a.econ);
    EXPECT_EQ(Windows::GREEN, a.ally);
    EXPECT_EQ(XPOS(1, 1), a.capital);
    const MapGen::CountryEntry& b = map.Countries()[1];
    EXPECT_EQ(Windows::ET_LOW, b.econ);
    EXPECT_EQ(Windows::NONE, b.ally);
    EXPECT_EQ(XPOS(2, 2), b.capital);

    EXPECT_EQ(3, map.Terrain(1, 1));    // plain
    EXPECT_EQ(4, map.Terrain(3, 1));    // steppe
    EXPECT_EQ(6, map.Terrain(2, 2));    // forest
    EXPECT_EQ(5, map.Terrain(3, 3));    // ice
    EXPECT_EQ(1, map.Terrain(4, 2));    // sea
    EXPECT_EQ(1, map.Territory(1, 1));
    EXPECT_EQ(2, map.Territory(3, 1));
    EXPECT_EQ(2, map.Territory(2, 2));
    EXPECT_EQ(1, map.Territory(2, 4));
    EXPECT_EQ(0, map.Territory(3, 3));
    // Places between hexes are no hexes at all.
    EXPECT_FALSE(map.IsValid(1, 2));
    // Asking for a place that is no hex is allowed and gives 0, the same answer as for a hex
    // without an owner.
    EXPECT_EQ(0, map.Territory(1, 2));
}

TEST(MapDescription, CarriageReturnsAndMissingTrailingBlanksAreAccepted)
{
    std::string text;
    // Puts a carriage return before each newline, which gives the text the line ends of a Windows
    // file.
    for (char c : tinyDescription()) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    MapDescription map;
    std::string error;
    EXPECT_TRUE(map.Parse(text, error)) << error;
}

TEST(MapDescription, TheSunIsTheMapsOwnWhenGiven)
{
    MapDescription plain;
    std::string error;
    ASSERT_TRUE(plain.Parse(tinyDescription(), error)) << error;
    EXPECT_FALSE(plain.SunGiven());

    MapDescription map;
    // The sun line holds azimuth, elevation and then red, green and blue from 0 to 255.
    ASSERT_TRUE(map.Parse(replaced(tinyDescription(), "size 6 6\n", "size 6 6\nsun 205 24 214 226 255\n"), error))
        << error;
    ASSERT_TRUE(map.SunGiven());
    EXPECT_EQ(205, map.Sun().azimuth);
    EXPECT_EQ(24, map.Sun().elevation);
    // Colours are stored as shares of 255, so 214 becomes about 0.839 and 255 becomes 1.
    EXPECT_FLOAT_EQ(214.0f / 255.0f, map.Sun().colour[0]);
    EXPECT_FLOAT_EQ(1.0f, map.Sun().colour[2]);
}

// One edit to the good text: from is swapped for to, and what names the case in the test's name
// and its failure output.
struct BadDescription {
    const char* what;
    const char* from;
    const char* to;
    const char* message;    // part of the error, with the line it names
};

class MapDescriptionErrors : public testing::TestWithParam<BadDescription> {};

// Runs once for each row of the table. The message is searched for as a part of the error, so a
// row can leave out the wording or the line number it doesn't care about.
TEST_P(MapDescriptionErrors, AreRefusedWithTheLine)
{
    const BadDescription& c = GetParam();
    MapDescription map;
    std::string error;
    EXPECT_FALSE(map.Parse(replaced(tinyDescription(), c.from, c.to), error)) << c.what;
    EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
}

const BadDescription kBadDescriptions[] = {
    {"unknown statement", "size 6 6", "scale 6 6", "line 2: unknown statement"},
    {"size too small", "size 6 6", "size 1 6", "line 2: the size must lie"},
    {"size too large", "size 6 6", "size 6 513", "line 2: the size must lie"},
    {"size not a number", "size 6 6", "size 6 six", "line 2: size wants"},
    {"two sizes", "size 6 6\n", "size 6 6\nsize 6 6\n", "line 3: a second size"},
    {"grid before size", "size 6 6\n", "", "the size must come before"},
    {"rows missing", " ~ ~ ~\nend\nterritory", "end\nterritory", "terrain grid has 5 rows"},
    {"row too wide", "~ ~ ~\n . , ~", "~ ~ ~ ~\n . , ~", "line 6: the row is wider"},
    {"mark between hexes", ". f ~\n", ".xf ~\n", "line 8: 'x' at column 1, between"},
    {"hex missing", ". f ~\n", ". f\n", "line 8: hex (4, 2) is missing"},
    {"unknown terrain", ". f ~\n", ". Q ~\n", "line 8: unknown terrain 'Q' at (2, 2)"},
    {"undeclared country", "a B -\n", "a B z\n", "line 16: 'z' at (4, 2) is no declared"},
    {"country on ice", " a - -\n", " a b -\n", "line 17: (3, 3): terrain '#' belongs"},
    {"two capitals", "a B -\n", "A B -\n", "line 16: a second capital for 'A'"},
    {"no capital", " A b -\n", " a b -\n", "line 3: country 'a' has no capital"},
    {"capital at sea", "a B -\n", "a b B\n", "line 16: the capital of 'B' at (4, 2) is at sea"},
    {"no country", "country a cn_one high green\ncountry b cn_two low none\n", "",
     "is no declared country"},
    {"letter taken", "country b cn_two", "country a cn_two", "line 4: letter 'a' is taken"},
    {"capital letter", "country b cn_two", "country B cn_two", "one of a to z"},
    {"key taken, any case", "cn_two", "CN_ONE", "line 4: key \"CN_ONE\" is taken"},
    {"key with a full stop", "cn_two", "cn.two", "key \"cn.two\""},
    {"key too long", "cn_two", "cn_twenty_characters", "key \"cn_twenty_characters\""},
    {"bad economy", "low none", "poor none", "economy \"poor\""},
    {"bad ally", "low none", "low blue", "ally \"blue\""},
    {"short country line", "cn_two low none", "cn_two low", "country wants"},
    {"unclosed grid", " - - -\nend\n", " - - -\n", "without its closing \"end\""},
    {"second grid", "territory\n", "terrain\n", "a second terrain grid"},
    {"sun short", "size 6 6\n", "size 6 6\nsun 200 30 255 255\n", "line 3: sun wants"},
    {"sun below the horizon", "size 6 6\n", "size 6 6\nsun 200 2 255 255 255\n", "line 3: the sun's azimuth"},
    {"sun azimuth", "size 6 6\n", "size 6 6\nsun 360 30 255 255 255\n", "line 3: the sun's azimuth"},
    {"sun colour", "size 6 6\n", "size 6 6\nsun 200 30 255 256 255\n", "line 3: the sun's colour"},
    {"two suns", "size 6 6\n", "size 6 6\nsun 200 30 255 255 255\nsun 200 30 255 255 255\n",
     "line 4: a second sun"},
};

// GoogleTest takes only letters, digits and underscores in a case's name, and no name twice. Each
// other character becomes an underscore, so "key taken, any case" turns into key_taken__any_case.
// Two descriptions that differ just in punctuation would collide.
std::string CaseName(const testing::TestParamInfo<BadDescription>& info)
{
    std::string name;
    // The cast inside matters: isalnum is undefined for a negative char.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum((unsigned char)*p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MapDescriptionErrors, testing::ValuesIn(kBadDescriptions),
                         CaseName);
