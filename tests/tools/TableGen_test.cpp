/*
 * Feeds table texts to the parser and checks the parsed rows, the C++ header and source emitted
 * from them, and the refusals. The row tests put their rows behind one shared schema, while the
 * schema tests bring whole texts of their own. Parsed values are found by the column's place in
 * the schema, and the expected line numbers count from the first line of the joined text, so a
 * change to the shared schema reaches nearly every test here.
 */
#include <string>

#include <gtest/gtest.h>

#include "tools/tablegen/TableGen.h"

using TableGen::Table;

namespace {

// The key and col fields are given by position in each row, and the opt fields as name=value after
// them. Together they make 11 columns, numbered from 0: file is 2, speed 3, frames 6, cells 9. A
// single "-" as a default stands for no value, or for an empty list. A line added here moves every
// row's line number in the refusals below.
const char* const kSchema = R"(# a sample
table SampleRow SampleRows
key  set     int   0..9
key  step    int   0..99
col  file    name
col  speed   float 0..100 = 2.5
opt  tex     name = -
opt  count   int -5..5 = 1
opt  frames  float[3] 0..10 = -
opt  keys    pair[4] = -
opt  names   name[2] = -
opt  cells   cell[53] 0..52 = -
opt  ids     int[2] = -
rows
)";

// Returns the message for rows that must not parse. If they do parse, the failure is recorded here
// and the caller goes on with whatever the error holds.
std::string parseError(const std::string& rows)
{
    Table t;
    std::string error;
    EXPECT_FALSE(TableGen::Parse(std::string(kSchema) + rows, "sample.tbl", t, error)) << rows;
    return error;
}

} // namespace

TEST(TableGen, ReadsEveryFieldKindWithDefaults)
{
    Table t;
    std::string error;
    // The first row leaves everything it can to the defaults: "-" in place of speed asks for its
    // 2.5, and the text after # is dropped. The second row sets each optional field, with count at
    // the lowest value its range allows.
    ASSERT_TRUE(TableGen::Parse(std::string(kSchema) +
                                    "1 0 a.rmd - # defaults\n"
                                    "1 1 b.smd 7.25 tex=ring.txs count=-5 frames=0,9.5 keys=0:1,50:1,60:0 "
                                    "names=x.tga,y.tga cells=5:3,37:1.5 ids=-7,8\n",
                                "sample.tbl", t, error))
        << error;
    EXPECT_EQ("SampleRow", t.rowType);
    EXPECT_EQ("SampleRows", t.arrayName);
    ASSERT_EQ(2u, t.rows.size());
    ASSERT_EQ(11u, t.columns.size());

    const auto& a = t.rows[0];
    EXPECT_EQ("a.rmd", a[2].names[0]);
    EXPECT_DOUBLE_EQ(2.5, a[3].floats[0]);
    // A default of "-" leaves the vector empty; it doesn't store the dash as a name.
    EXPECT_TRUE(a[4].names.empty());
    EXPECT_EQ(1, a[5].ints[0]);
    EXPECT_TRUE(a[6].floats.empty());

    const auto& b = t.rows[1];
    EXPECT_EQ(1, b[0].ints[0]);
    EXPECT_EQ(1, b[1].ints[0]);
    EXPECT_DOUBLE_EQ(7.25, b[3].floats[0]);
    EXPECT_EQ("ring.txs", b[4].names[0]);
    EXPECT_EQ(-5, b[5].ints[0]);
    EXPECT_EQ((std::vector<double>{0, 9.5}), b[6].floats);
    // Pairs are laid out flat, a before b, so three pairs make six numbers.
    EXPECT_EQ((std::vector<double>{0, 1, 50, 1, 60, 0}), b[7].floats);
    EXPECT_EQ((std::vector<std::string>{"x.tga", "y.tga"}), b[8].names);
    // A cell is split over two vectors of the same order: its index goes here and its value into
    // bits.
    EXPECT_EQ((std::vector<int64_t>{5, 37}), b[9].ints);
    // An integer cell keeps its value; one written with a point holds a float's bits.
    EXPECT_EQ((std::vector<uint32_t>{3u, 0x3FC00000u}), b[9].bits);
    EXPECT_EQ((std::vector<int64_t>{-7, 8}), b[10].ints);
}

TEST(TableGen, EmitsAConstantArrayWithListsInPools)
{
    Table t;
    std::string error;
    // The first row fills two of the lists and the second none.
    ASSERT_TRUE(TableGen::Parse(std::string(kSchema) +
                                    "2 3 a.rmd 1 frames=4 cells=52:-1\n"
                                    "2 4 b.rmd 3\n",
                                "dir/sample.tbl", t, error))
        << error;
    const std::string header = TableGen::EmitHeader(t);
    EXPECT_NE(std::string::npos, header.find("struct SampleRow {"));
    // A list becomes a span in the row's struct; its elements live in a pool in the source.
    EXPECT_NE(std::string::npos, header.find("    enTableSpan<float> frames;\n"));
    EXPECT_NE(std::string::npos, header.find("    enTableSpan<enTableCell> cells;\n"));
    EXPECT_NE(std::string::npos, header.find("extern const SampleRow SampleRows[];"));
    EXPECT_NE(std::string::npos, header.find("extern const unsigned SampleRowsCount;"));

    const std::string source = TableGen::EmitSource(t, "tables/sample.h");
    EXPECT_NE(std::string::npos, source.find("#include \"tables/sample.h\""));
    // The name given to the parser is kept in the table and turns up in the emitted text.
    EXPECT_NE(std::string::npos, source.find("from dir/sample.tbl"));
    EXPECT_NE(std::string::npos, source.find("const float framesPool[] = {\n    4.0f, "));
    // The value -1 is written as its 32 bits read without a sign: 4294967296 - 1.
    EXPECT_NE(std::string::npos, source.find("{52, 4294967295u}"));
    // The values stand in schema order. The absent tex becomes an empty string and count its
    // default 1; a filled list points at its start in the pool with its length, and an empty one
    // is a null pointer with length 0.
    EXPECT_NE(std::string::npos, source.find("{2, 3, \"a.rmd\", 1.0f, \"\", 1, {framesPool + 0, 1}, "
                                             "{nullptr, 0}, {nullptr, 0}, {cellsPool + 0, 1}, {nullptr, 0}},"));
    EXPECT_NE(std::string::npos, source.find("const unsigned SampleRowsCount = 2;"));
}

// Each bad row is refused with the file, its line (the schema takes 14
// lines, so the first row is line 15) and what is wrong.
TEST(TableGen, RefusesABadRowNamingFileLineAndField)
{
    const struct {
        const char* rows;
        const char* message;
    } cases[] = {
        {"1 0\n", "sample.tbl:15: a row has 4 positional fields, this one 2"},
        {"1 0 a b c\n", "sample.tbl:15: a row has 4 positional fields, this one 5"},
        {"1 0 a 1\n1 0 b 2\n", "sample.tbl:16: key given twice (first on line 15)"},
        {"10 0 a 1\n", "sample.tbl:15: set: 10 is outside 0..9"},
        {"1 x a 1\n", "sample.tbl:15: step: \"x\" is not a 32-bit integer"},
        {"1 0 a 1e9\n", "sample.tbl:15: speed: 1e+09 is outside 0..100"},
        {"1 0 a nan\n", "sample.tbl:15: speed: \"nan\" is not a number"},
        {"1 0 a 1.5x\n", "sample.tbl:15: speed: \"1.5x\" is not a number"},
        {"1 0 - 1\n", "sample.tbl:15: file: has no default; give a value"},
        {"1 0 a/b 1\n", "sample.tbl:15: file: \"a/b\" is not a name"},
        {"1 0 a 1 tex=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", "tex: \"aaaa"},
        {"1 0 a 1 colour=3\n", "sample.tbl:15: unknown field \"colour\""},
        {"1 0 a 1 count=1 count=2\n", "sample.tbl:15: count: given twice"},
        {"1 0 a 1 count=\n", "sample.tbl:15: count: no value after \"=\""},
        {"1 0 a 1 count=6\n", "sample.tbl:15: count: 6 is outside -5..5"},
        {"1 0 a 1 count=99999999999\n", "count: \"99999999999\" is not a 32-bit integer"},
        {"1 0 a 1 frames=1,2,3,4\n", "sample.tbl:15: frames: 4 elements, at most 3"},
        {"1 0 a 1 frames=1,,2\n", "sample.tbl:15: frames: \"\" is not a number"},
        {"1 0 a 1 frames=11\n", "sample.tbl:15: frames: 11 is outside 0..10"},
        {"1 0 a 1 keys=1:2:3\n", "sample.tbl:15: keys: \"1:2:3\" is not a pair a:b"},
        {"1 0 a 1 cells=53:1\n", "sample.tbl:15: cells: 53 is outside 0..52"},
        {"1 0 a 1 cells=4:1,4:2\n", "sample.tbl:15: cells: cell 4 given twice"},
        {"1 0 a 1 cells=4\n", "sample.tbl:15: cells: \"4\" is not a cell index:value"},
        {"", "sample.tbl:14: the table has no rows"},
    };
    for (const auto& c : cases) {
        const std::string error = parseError(c.rows);
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.rows << " -> " << error;
    }
}

TEST(TableGen, RefusesABadSchemaNamingItsLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"key a int 0..1\n", "t.tbl:1: the file starts with \"table ROWTYPE ARRAYNAME\""},
        {"table R Rs\nkey a int 0..1\nwhat x\n", "t.tbl:3: unknown statement \"what\""},
        {"table R Rs\nkey a float 0..1\nrows\n", "t.tbl:2: a: a key is an int"},
        {"table R Rs\nkey a int\nrows\n", "t.tbl:2: a: a key needs a range lo..hi"},
        {"table R Rs\nkey a int 0..1\ncol b text\n", "t.tbl:3: b: unknown type \"text\""},
        {"table R Rs\nkey a int 0..1\ncol b int[0]\n", "t.tbl:3: b: unknown type \"int[0]\""},
        {"table R Rs\nkey a int 5..1\n", "t.tbl:2: a: empty range 5..1"},
        {"table R Rs\nkey a int 0..1\ncol b name 0..1\n", "t.tbl:3: b: a name takes no range"},
        {"table R Rs\nkey a int 0..1\nopt b int 0..1\n", "t.tbl:3: b: an opt field needs \"= DEFAULT\""},
        {"table R Rs\nkey a int 0..1\nopt b int 0..1 = 2\n", "t.tbl:3: b: 2 is outside 0..1"},
        {"table R Rs\nkey a int 0..1\nopt b float[2] = 1\n", "t.tbl:3: b: a list's default is \"-\""},
        {"table R Rs\nkey a int 0..1\ncol a int\n", "t.tbl:3: a: declared twice"},
        {"table R Rs\nkey a int 0..1\nopt b int = 0\ncol c int\n",
         "t.tbl:4: c: positional columns come before opt fields"},
        {"table R Rs\ncol b int\n", "t.tbl:2: b: keys come before"},
        {"table R Rs\nrows\n", "t.tbl:2: a table needs at least one key column"},
        {"table R Rs\nkey a int 0..1\n", "t.tbl:2: no \"rows\" line"},
        {"table R Rs\nkey 1a int 0..1\n", "t.tbl:2: key: \"1a\" is not a field name"},
    };
    for (const auto& c : cases) {
        // A fresh table and error for each case, so that a message left by an earlier one can't
        // satisfy the search.
        Table t;
        std::string error;
        EXPECT_FALSE(TableGen::Parse(c.text, "t.tbl", t, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << " -> " << error;
    }
}
