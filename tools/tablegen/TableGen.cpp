/*
 * Turns the text of a table file into typed rows and renders them as a C++ struct and a constant
 * array. Parse cuts comments and splits each line into tokens, then hands them to Parser, which
 * reads column declarations until "rows" and data rows after it. Columns, their default texts and
 * the values of a row share one index, and that order also becomes the order of the struct's
 * fields. The helpers report bad input by throwing Failure, which Parse turns into a message with
 * file and line. EmitHeader and EmitSource check nothing, so they need a Table that Parse has
 * accepted.
 */
#include "tools/tablegen/TableGen.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace TableGen {

namespace {

const unsigned kMaxName = 47;       // a pack directory entry holds 48 bytes with the zero
// Largest list capacity a column may declare; readColumn enforces it.
const unsigned kMaxCapacity = 4096;

// Carries the message only. Parse adds the file and line when it catches it, so the text should
// not name a position.
struct Failure {
    std::string what;
};

// Splits on runs of whitespace, so no value can contain a blank, and a carriage return at the
// line's end disappears. A blank line gives an empty vector, which Parse skips.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t)
        out.push_back(t);
    return out;
}

// Keeps empty pieces: "1,,2" gives "1", "" and "2", and an empty string gives one empty piece. The
// element readers refuse an empty piece, so a stray comma is an error and not silently dropped.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// Accepted strings are written unquoted into the generated code as type, array and field names.
// The casts to unsigned char are needed because the ctype functions are undefined for negative
// values.
bool isIdentifier(const std::string& s)
{
    if (s.empty() || s.size() > 64 || !(std::isalpha((unsigned char)s[0]) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_'))
            return false;
    return true;
}

// The allowed characters include no quote or backslash, which is why EmitSource can put names
// between quotes without escaping them.
bool isName(const std::string& s)
{
    if (s.empty() || s.size() > kMaxName)
        return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

// Base 10 throughout, so "010" is ten. The longest plain value, "-2147483648", has 11 characters,
// and the limit of 12 keeps the number well inside a long long. On failure v keeps its old value.
bool parseInt(const std::string& s, std::int64_t& v)
{
    if (s.empty() || s.size() > 12)
        return false;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    // The test of *end refuses trailing text such as "12x", and also a lone sign, where nothing
    // was converted.
    if (errno || *end || n < INT32_MIN || n > INT32_MAX)
        return false;
    v = n;
    return true;
}

// The first-character test refuses words such as "nan" and "inf"; "-inf" gets past it and is
// caught by isfinite. The bound of 3.0e38 lies below the largest float, so the later narrowing to
// float cannot overflow.
bool parseFloat(const std::string& s, double& v)
{
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '+' || s[0] == '.'))
        return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(d) || std::fabs(d) > 3.0e38)
        return false;
    v = d;
    return true;
}

// For messages only; generated code uses floatLiteral and intLiteral.
std::string number(double d)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Both ends are included, and a column without a range accepts everything.
void checkRange(const Column& c, double v)
{
    if (c.ranged && (v < c.lo || v > c.hi))
        throw Failure{c.name + ": " + number(v) + " is outside " + number(c.lo) + ".." + number(c.hi)};
}

std::int64_t readInt(const Column& c, const std::string& s)
{
    std::int64_t v = 0;
    if (!parseInt(s, v))
        throw Failure{c.name + ": \"" + s + "\" is not a 32-bit integer"};
    // A 32-bit integer converts to double exactly, so the comparison with the limits loses
    // nothing.
    checkRange(c, (double)v);
    return v;
}

// Pass ranged as false when the column's range belongs to something other than this number, as
// with the value of a cell.
double readFloat(const Column& c, const std::string& s, bool ranged = true)
{
    double v = 0;
    if (!parseFloat(s, v))
        throw Failure{c.name + ": \"" + s + "\" is not a number"};
    if (ranged)
        checkRange(c, v);
    return v;
}

std::string readName(const Column& c, const std::string& s)
{
    if (!isName(s))
        throw Failure{c.name + ": \"" + s + "\" is not a name (1 to 47 of A-Z a-z 0-9 _ . -)"};
    return s;
}

// A cell holds an integer, or a float when the text has a point or exponent.
std::uint32_t readCellBits(const Column& c, const std::string& s)
{
    // The spelling picks the type: "5" is stored as the integer 5, while "5.0" is stored as the
    // bits of the float, 0x40A00000. Changing how a value is written therefore changes the stored
    // bits.
    if (s.find_first_of(".eE") == std::string::npos) {
        std::int64_t v = 0;
        if (!parseInt(s, v))
            throw Failure{c.name + ": \"" + s + "\" is not a 32-bit integer"};
        // Going through int32_t keeps the two's complement pattern, so -1 becomes 4294967295.
        return (std::uint32_t)(std::int32_t)v;
    }
    float f = (float)readFloat(c, s, false);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Scalars return from the first switch; whatever is left is a list, split at its commas. Callers
// handle "-" beforehand in fieldValue, so an empty list does not come through here.
Value readValue(const Column& c, const std::string& text)
{
    Value v;
    switch (c.kind) {
    case Kind::Int:
        v.ints.push_back(readInt(c, text));
        return v;
    case Kind::Float:
        v.floats.push_back(readFloat(c, text));
        return v;
    case Kind::Name:
        v.names.push_back(readName(c, text));
        return v;
    default:
        break;
    }
    std::vector<std::string> parts = split(text, ',');
    if (parts.size() > c.capacity)
        throw Failure{c.name + ": " + std::to_string(parts.size()) + " elements, at most " +
                      std::to_string(c.capacity)};
    // Cell indices seen so far in this one value. They are compared as numbers, so "3:1,03:2" is
    // refused as a duplicate.
    std::set<std::int64_t> indices;
    for (const std::string& p : parts) {
        switch (c.kind) {
        case Kind::IntList:
            v.ints.push_back(readInt(c, p));
            break;
        case Kind::FloatList:
            v.floats.push_back(readFloat(c, p));
            break;
        case Kind::NameList:
            v.names.push_back(readName(c, p));
            break;
        case Kind::PairList: {
            std::vector<std::string> ab = split(p, ':');
            if (ab.size() != 2)
                throw Failure{c.name + ": \"" + p + "\" is not a pair a:b"};
            // Both halves go flat into floats: "1:2,3:4" becomes 1, 2, 3, 4. EmitSource relies on
            // this and halves the size to count the pairs.
            v.floats.push_back(readFloat(c, ab[0]));
            v.floats.push_back(readFloat(c, ab[1]));
            break;
        }
        case Kind::CellList: {
            std::vector<std::string> ab = split(p, ':');
            if (ab.size() != 2)
                throw Failure{c.name + ": \"" + p + "\" is not a cell index:value"};
            std::int64_t index = readInt(c, ab[0]);
            if (!indices.insert(index).second)
                throw Failure{c.name + ": cell " + ab[0] + " given twice"};
            // The index and its bits are pushed together, so ints[i] and bits[i] describe the same
            // cell.
            v.ints.push_back(index);
            v.bits.push_back(readCellBits(c, ab[1]));
            break;
        }
        default:
            break;
        }
    }
    return v;
}

// Defined by exclusion: a new Kind counts as a list until it is named here.
bool isList(Kind k)
{
    return k != Kind::Int && k != Kind::Float && k != Kind::Name;
}

// Reads "DIRECTIVE NAME TYPE [lo..hi] [= DEFAULT]" from a line with at least one token. Only the
// presence of a default is recorded; Parser::header takes its text from the last token and
// validates it.
Column readColumn(const std::vector<std::string>& t, bool key, bool named)
{
    const std::string& directive = t[0];
    if (t.size() < 3)
        throw Failure{directive + ": expected \"" + directive + " NAME TYPE ...\""};
    Column c;
    c.key = key;
    c.named = named;
    c.name = t[1];
    if (!isIdentifier(c.name))
        throw Failure{directive + ": \"" + c.name + "\" is not a field name"};
    std::string type = t[2];
    static const std::map<std::string, Kind> scalars = {
        {"int", Kind::Int}, {"float", Kind::Float}, {"name", Kind::Name}};
    static const std::map<std::string, Kind> lists = {{"int", Kind::IntList},
                                                      {"float", Kind::FloatList},
                                                      {"name", Kind::NameList},
                                                      {"pair", Kind::PairList},
                                                      {"cell", Kind::CellList}};
    size_t bracket = type.find('[');
    if (bracket == std::string::npos) {
        auto it = scalars.find(type);
        if (it == scalars.end())
            throw Failure{c.name + ": unknown type \"" + type + "\""};
        c.kind = it->second;
    } else {
        auto it = lists.find(type.substr(0, bracket));
        std::int64_t n = 0;
        // The check for the closing bracket must precede the substr: for "int[" the length would
        // wrap around. For "int[8]" the bracket is at 3 and the size is 6, so one character is
        // taken from position 4, "8".
        if (it == lists.end() || type.back() != ']' ||
            !parseInt(type.substr(bracket + 1, type.size() - bracket - 2), n) || n < 1 ||
            n > kMaxCapacity)
            throw Failure{c.name + ": unknown type \"" + type + "\" (lists are TYPE[1.." +
                          std::to_string(kMaxCapacity) + "])"};
        c.kind = it->second;
        c.capacity = (unsigned)n;
    }
    if (key && c.kind != Kind::Int)
        throw Failure{c.name + ": a key is an int"};
    size_t i = 3;
    // The third token after the directive is a range unless it is "=". Since it is split at
    // points, a bound cannot contain one: "0.5..1" gives four pieces and is refused, while
    // "5e-1..1" reads as 0.5 to 1.
    if (i < t.size() && t[i] != "=") {
        std::vector<std::string> r = split(t[i], '.');
        // "lo..hi" splits into lo, "", hi.
        if (r.size() != 3 || !r[1].empty())
            throw Failure{c.name + ": \"" + t[i] + "\" is not a range lo..hi"};
        if (c.kind == Kind::Name || c.kind == Kind::NameList || c.kind == Kind::PairList)
            throw Failure{c.name + ": a " + type + " takes no range"};
        // A cell list takes integer bounds because its range limits the index, not the value.
        bool integral = c.kind == Kind::Int || c.kind == Kind::IntList || c.kind == Kind::CellList;
        std::int64_t a = 0, b = 0;
        if (integral ? !(parseInt(r[0], a) && parseInt(r[2], b))
                     : !(parseFloat(r[0], c.lo) && parseFloat(r[2], c.hi)))
            throw Failure{c.name + ": \"" + t[i] + "\" is not a range lo..hi"};
        if (integral) {
            c.lo = (double)a;
            c.hi = (double)b;
        }
        if (c.lo > c.hi)
            throw Failure{c.name + ": empty range " + t[i]};
        c.ranged = true;
        ++i;
    } else if (key) {
        throw Failure{c.name + ": a key needs a range lo..hi"};
    }
    if (i < t.size()) {
        // Here i stands just after the type or the range, and exactly one token must follow the
        // "=".
        if (t[i] != "=" || i + 2 != t.size())
            throw Failure{c.name + ": expected \"= DEFAULT\" after the type"};
        if (key)
            throw Failure{c.name + ": a key has no default"};
        c.hasDefault = true;
        ++i;
    }
    // A row may leave out an opt field, so there must be something to fill it with.
    if (named && !c.hasDefault)
        throw Failure{c.name + ": an opt field needs \"= DEFAULT\""};
    return c;
}

// The value of column c given as `text` ("-" takes the default).
Value fieldValue(const Column& c, const std::string& text, const std::string& defaultText)
{
    // "-" stands for the default. When the default is itself "-", the result is a Value with empty
    // vectors, which EmitSource writes as an empty list or an empty string.
    if (text == "-") {
        if (!c.hasDefault)
            throw Failure{c.name + ": has no default; give a value"};
        if (defaultText == "-")
            return Value{};
        return readValue(c, defaultText);
    }
    return readValue(c, text);
}

// Holds what must survive from line to line. Parse sets currentLine before each call, sends lines
// to header until inRows becomes true and to row from then on.
struct Parser {
    Table& table;
    std::vector<std::string> defaults;   // the default text of each column
    // Maps each key, with one number per key column, to the line that first used it.
    std::map<std::vector<std::int64_t>, unsigned> keys;
    bool inRows = false;

    void header(const std::vector<std::string>& t)
    {
        const std::string& d = t[0];
        // An empty rowType means that the "table" statement is still to come; isIdentifier
        // guarantees it is not empty afterwards.
        if (table.rowType.empty()) {
            if (d != "table" || t.size() != 3 || !isIdentifier(t[1]) || !isIdentifier(t[2]))
                throw Failure{"the file starts with \"table ROWTYPE ARRAYNAME\""};
            table.rowType = t[1];
            table.arrayName = t[2];
            return;
        }
        if (d == "rows") {
            if (t.size() != 1)
                throw Failure{"\"rows\" stands alone on its line"};
            // Looking at the first column is enough, because keys are only accepted at the front.
            if (table.columns.empty() || !table.columns[0].key)
                throw Failure{"a table needs at least one key column before \"rows\""};
            inRows = true;
            return;
        }
        if (d != "key" && d != "col" && d != "opt")
            throw Failure{"unknown statement \"" + d + "\" (table, key, col, opt, rows)"};
        Column c = readColumn(t, d == "key", d == "opt");
        for (const Column& o : table.columns)
            if (o.name == c.name)
                throw Failure{c.name + ": declared twice"};
        // Together with the next check this fixes the order key, col, opt. Rows depend on it: the
        // positional fields form a prefix of the columns, and the keys a prefix of those.
        if ((c.key && !table.columns.empty() && !table.columns.back().key) ||
            (!c.key && table.columns.empty()))
            throw Failure{c.name + ": keys come before the other columns"};
        if (!c.named && !table.columns.empty() && table.columns.back().named)
            throw Failure{c.name + ": positional columns come before opt fields"};
        std::string def = c.hasDefault ? t.back() : "";
        if (c.hasDefault && isList(c.kind) && def != "-")
            throw Failure{c.name + ": a list's default is \"-\" (empty)"};
        // Running the default through readValue also applies the range, so a bad default fails at
        // its declaration and not at the first row that uses it.
        if (c.hasDefault && def != "-")
            readValue(c, def);   // the default itself must be valid
        if (c.hasDefault && def == "-" && !isList(c.kind) && c.kind != Kind::Name)
            throw Failure{c.name + ": a number's default is a number"};
        // Both vectors grow together, as row uses one index for the two.
        table.columns.push_back(c);
        defaults.push_back(def);
    }

    // With the columns "key id", "col speed" and "opt tag", the row "3 - tag=ab" has two
    // positional fields, the second taking its default, and one named field. Rows are kept in file
    // order, not sorted by key.
    void row(const std::vector<std::string>& t)
    {
        size_t positional = 0;
        // Positional fields end at the first token with "=", which no valid name, number or list
        // contains.
        while (positional < t.size() && t[positional].find('=') == std::string::npos)
            ++positional;
        size_t wanted = 0;
        while (wanted < table.columns.size() && !table.columns[wanted].named)
            ++wanted;
        if (positional != wanted)
            throw Failure{"a row has " + std::to_string(wanted) + " positional fields, this one " +
                          std::to_string(positional)};
        std::vector<Value> values(table.columns.size());
        std::vector<bool> given(table.columns.size(), false);
        for (size_t i = 0; i < positional; ++i) {
            values[i] = fieldValue(table.columns[i], t[i], defaults[i]);
            given[i] = true;
        }
        for (size_t i = positional; i < t.size(); ++i) {
            size_t eq = t[i].find('=');
            std::string name = t[i].substr(0, eq);
            std::string text = t[i].substr(eq + 1);
            // The search starts after the positional columns, so those cannot be set by name.
            size_t col = wanted;
            while (col < table.columns.size() && table.columns[col].name != name)
                ++col;
            if (col == table.columns.size())
                throw Failure{"unknown field \"" + name + "\""};
            if (given[col])
                throw Failure{name + ": given twice"};
            // An empty text is refused; the default is asked for with "-" or by leaving the field
            // out.
            if (text.empty())
                throw Failure{name + ": no value after \"=\""};
            values[col] = fieldValue(table.columns[col], text, defaults[col]);
            given[col] = true;
        }
        // Fills the fields left out. Each of these columns has a default, as readColumn demands it
        // for opt fields.
        for (size_t col = wanted; col < table.columns.size(); ++col)
            if (!given[col])
                values[col] = fieldValue(table.columns[col], "-", defaults[col]);
        std::vector<std::int64_t> key;
        // ints[0] exists here: a key is an int without a default, so "-" has already been refused.
        for (size_t i = 0; i < table.columns.size() && table.columns[i].key; ++i)
            key.push_back(values[i].ints[0]);
        // emplace leaves an existing entry alone, so on a repeat the iterator still gives the line
        // of the first use.
        auto [it, fresh] = keys.emplace(key, currentLine);
        if (!fresh)
            throw Failure{"key given twice (first on line " + std::to_string(it->second) + ")"};
        table.rows.push_back(std::move(values));
    }

    unsigned currentLine = 0;
};

// The field's type in the generated struct. The span, pair and cell names must match what
// enTableSpan.h declares, since EmitHeader includes it.
const char* cppType(Kind k)
{
    switch (k) {
    case Kind::Int: return "std::int32_t";
    case Kind::Float: return "float";
    case Kind::Name: return "const char*";
    case Kind::IntList: return "enTableSpan<std::int32_t>";
    case Kind::FloatList: return "enTableSpan<float>";
    case Kind::NameList: return "enTableSpan<const char*>";
    case Kind::PairList: return "enTableSpan<enTablePair>";
    case Kind::CellList: return "enTableSpan<enTableCell>";
    }
    return "";
}

// The element type of a list column's pool; it has to agree with the span type that cppType gives
// for the same kind. Scalars have no pool.
const char* poolType(Kind k)
{
    switch (k) {
    case Kind::IntList: return "std::int32_t";
    case Kind::FloatList: return "float";
    case Kind::NameList: return "const char*";
    case Kind::PairList: return "enTablePair";
    case Kind::CellList: return "enTableCell";
    default: return "";
    }
}

// Narrows to float first, then prints nine significant digits, which is enough to read the same
// float back. 0.1 becomes "0.100000001f".
std::string floatLiteral(double d)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", (double)(float)d);
    std::string s = buf;
    // "3f" is not a valid literal, so 3 becomes "3.0f"; a text with an exponent, such as "1e+20",
    // needs only the suffix.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s + "f";
}

std::string intLiteral(std::int64_t v)
{
    // INT32_MIN has no literal of its own.
    return v == INT32_MIN ? "(-2147483647 - 1)" : std::to_string(v);
}

} // namespace

// Clears out before reading. After a failure it holds whatever was read up to that point, so use
// it only when the result is true.
bool Parse(const std::string& text, const std::string& file, Table& out, std::string& error)
{
    out = Table{};
    out.file = file;
    // The initialisers follow the order of Parser's members; currentLine is last and starts at 0
    // by its own default.
    Parser p{out, {}, {}, false};
    std::istringstream in(text);
    std::string line;
    try {
        while (std::getline(in, line)) {
            // Counted before comments and blank lines are dropped, so messages match the line
            // numbers in an editor.
            ++p.currentLine;
            // A "#" starts a comment wherever it stands, even inside a token.
            size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            std::vector<std::string> t = tokens(line);
            if (t.empty())
                continue;
            if (p.inRows)
                p.row(t);
            else
                p.header(t);
        }
        // This check and the next run after the last line, so their messages carry its number.
        if (!p.inRows)
            throw Failure{"no \"rows\" line"};
        if (out.rows.empty())
            throw Failure{"the table has no rows"};
    } catch (const Failure& f) {
        error = file + ":" + std::to_string(p.currentLine) + ": " + f.what;
        return false;
    }
    return true;
}

// Declares the fields in column order. EmitSource fills the struct by position, so the two must
// walk the columns alike.
std::string EmitHeader(const Table& table)
{
    std::string s = "// Generated by korvane_tablegen from " + table.file +
                    "; edit that file, not this one.\n#pragma once\n\n#include <cstdint>\n\n"
                    "#include \"engine/core/resources/enTableSpan.h\"\n\nnamespace Windows {\n\n"
                    "struct " + table.rowType + " {\n";
    for (const Column& c : table.columns)
        s += std::string("    ") + cppType(c.kind) + " " + c.name + ";\n";
    s += "};\n\nextern const " + table.rowType + " " + table.arrayName + "[];\nextern const unsigned " +
         table.arrayName + "Count;\n\n} // namespace Windows\n";
    return s;
}

// Works through one column at a time, so that the elements of a list column end up side by side in
// a single pool array. The text of each cell waits in fields until the rows are written at the
// end.
std::string EmitSource(const Table& table, const std::string& headerInclude)
{
    std::string pools;
    std::vector<std::vector<std::string>> fields(table.rows.size(),
                                                 std::vector<std::string>(table.columns.size()));
    for (size_t col = 0; col < table.columns.size(); ++col) {
        const Column& c = table.columns[col];
        std::string pool;
        // Elements already in this column's pool, which is also the offset of the next list.
        size_t used = 0;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const Value& v = table.rows[r][col];
            std::string& f = fields[r][col];
            switch (c.kind) {
            // The continue goes on to the next row, so scalars skip the pool code below.
            case Kind::Int: f = intLiteral(v.ints[0]); continue;
            case Kind::Float: f = floatLiteral(v.floats[0]); continue;
            // names is empty when the default "-" was taken, which gives "".
            case Kind::Name: f = "\"" + (v.names.empty() ? std::string() : v.names[0]) + "\""; continue;
            default: break;
            }
            size_t n = c.kind == Kind::PairList ? v.floats.size() / 2
                       : c.kind == Kind::FloatList ? v.floats.size()
                       : c.kind == Kind::NameList  ? v.names.size()
                                                   : v.ints.size();
            // An empty list needs no storage. If a whole column is empty, used stays 0 and no pool
            // is written, as C++ has no arrays of size zero.
            if (n == 0) {
                f = "{nullptr, 0}";
                continue;
            }
            // Lists of 2, 0 and 3 elements give "Pool + 0, 2", "{nullptr, 0}" and "Pool + 2, 3",
            // each pool name preceded by the column's.
            f = "{" + c.name + "Pool + " + std::to_string(used) + ", " + std::to_string(n) + "}";
            for (size_t i = 0; i < n; ++i) {
                switch (c.kind) {
                case Kind::IntList: pool += intLiteral(v.ints[i]); break;
                case Kind::FloatList: pool += floatLiteral(v.floats[i]); break;
                case Kind::NameList: pool += "\"" + v.names[i] + "\""; break;
                case Kind::PairList:
                    pool += "{" + floatLiteral(v.floats[2 * i]) + ", " + floatLiteral(v.floats[2 * i + 1]) + "}";
                    break;
                case Kind::CellList:
                    pool += "{" + std::to_string(v.ints[i]) + ", " + std::to_string(v.bits[i]) + "u}";
                    break;
                default: break;
                }
                // Breaks the line after every eighth element, counted across the rows of the
                // column. The separator left after the last element is legal in an initialiser.
                pool += (used + i) % 8 == 7 ? ",\n    " : ", ";
            }
            used += n;
        }
        if (used)
            pools += "const " + std::string(poolType(c.kind)) + " " + c.name + "Pool[] = {\n    " + pool +
                     "\n};\n";
    }
    // The include is required for linking: a const array at namespace scope is local to its source
    // unless an extern declaration comes first, and the header from EmitHeader supplies that.
    std::string s = "// Generated by korvane_tablegen from " + table.file +
                    "; edit that file, not this one.\n#include \"" + headerInclude +
                    "\"\n\nnamespace Windows {\n\n";
    // The pools must precede the row array that points into them; the unnamed namespace keeps
    // their names from clashing with other generated sources.
    if (!pools.empty())
        s += "namespace {\n\n" + pools + "\n} // namespace\n\n";
    s += "const " + table.rowType + " " + table.arrayName + "[] = {\n";
    for (const auto& row : fields) {
        s += "    {";
        for (size_t i = 0; i < row.size(); ++i)
            s += (i ? ", " : "") + row[i];
        s += "},\n";
    }
    s += "};\n\nconst unsigned " + table.arrayName + "Count = " + std::to_string(table.rows.size()) +
         ";\n\n} // namespace Windows\n";
    return s;
}

} // namespace TableGen
