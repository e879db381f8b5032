// korvane_mapgen DESCRIPTION OUTPUT: writes the map file OUTPUT (".map")
// from the planet described in the text file DESCRIPTION.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mapgen/MapBuilder.h"
#include "tools/mapgen/MapDescription.h"

namespace {

// Descriptions are a few dozen kilobytes; anything far larger is a mistake.
const std::streamoff MAX_DESCRIPTION_BYTES = 4 << 20;

bool ReadText(const char* path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open the description";
        return false;
    }
    in.seekg(0, std::ios::end);
    if (in.tellg() > MAX_DESCRIPTION_BYTES) {
        error = "the description is too large";
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

int Fail(const char* path, const std::string& error)
{
    std::fprintf(stderr, "korvane_mapgen: %s: %s\n", path, error.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane_mapgen DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::string text, error;
    MapGen::MapDescription map;
    if (!ReadText(argv[1], text, error) || !map.Parse(text, error))
        return Fail(argv[1], error);
    std::vector<unsigned char> bytes;
    if (!MapGen::MapBuilder::Build(map, bytes, error))
        return Fail(argv[1], error);
    if (!MapGen::MapBuilder::WriteFile(argv[2], bytes, error))
        return Fail(argv[2], error);
    return 0;
}
