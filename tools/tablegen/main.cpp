// Turns one table file into a C++ header and source holding its rows as a
// constant array. Refuses a malformed or out-of-range row, naming the file
// and line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/tablegen/TableGen.h"

namespace {

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "tablegen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: korvane_tablegen TABLE_FILE HEADER SOURCE HEADER_INCLUDE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tablegen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    TableGen::Table table;
    std::string error;
    if (!TableGen::Parse(text.str(), argv[1], table, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bool ok = writeText(argv[2], TableGen::EmitHeader(table));
    ok = writeText(argv[3], TableGen::EmitSource(table, argv[4])) && ok;
    return ok ? 0 : 1;
}
