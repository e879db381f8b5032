#pragma once
// Reads a table file (a schema of typed columns, then rows keyed by index)
// and writes it as a constant C++ array. The file format is described in
// tools/README.md.

#include <cstdint>
#include <string>
#include <vector>

namespace TableGen {

enum class Kind { Int, Float, Name, IntList, FloatList, NameList, PairList, CellList };

struct Column {
    std::string name;
    Kind kind = Kind::Int;
    bool key = false;        // part of the row's key (leading positional)
    bool named = false;      // given as name=value, optional
    bool hasDefault = false;
    bool ranged = false;     // lo..hi applies (to list elements, to a cell's index)
    double lo = 0.0;
    double hi = 0.0;
    unsigned capacity = 0;   // lists: most elements
};

// One cell of a row. Scalars use the first element of their vector.
struct Value {
    std::vector<std::int64_t> ints;    // Int, IntList; CellList: the indices
    std::vector<double> floats;        // Float, FloatList, PairList (flat pairs)
    std::vector<std::string> names;    // Name, NameList
    std::vector<std::uint32_t> bits;   // CellList: the cells' 32-bit values
};

struct Table {
    std::string file;            // as named in messages and the generated comment
    std::string rowType;         // the generated struct
    std::string arrayName;       // the generated array; its count is arrayName + "Count"
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

// Parses the text of `file`. On a malformed or out-of-range line returns
// false with "file:line: what" in `error`.
bool Parse(const std::string& text, const std::string& file, Table& out, std::string& error);

// The generated header and source; the source includes `headerInclude`.
std::string EmitHeader(const Table& table);
std::string EmitSource(const Table& table, const std::string& headerInclude);

} // namespace TableGen
