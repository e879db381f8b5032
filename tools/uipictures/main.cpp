// Writes the window toolkit's pictures (every registered family) into the
// folder given.
#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "tools/texgen/TexGen.h"
#include "tools/uipictures/Families.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uipictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    std::set<std::string> written;
    bool ok = true;
    for (const auto& [family, draw] : uipictures::families()) {
        for (const auto& [given, bytes] : draw()) {
            // The engine looks loose files up by their lower-case names.
            std::string name = given;
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (!written.insert(name).second) {
                std::fprintf(stderr, "uipictures: %s drawn twice (family %s)\n", name.c_str(), family);
                ok = false;
                continue;
            }
            ok = texgen::writeFile("uipictures", dir + name, bytes) && ok;
        }
    }
    return ok ? 0 : 1;
}
