// Writes the fonts, the sample meshes with their skins and the water
// textures into the folder given.
#include <cstdio>
#include <string>

#include "tools/assetgen/FontGen.h"
#include "tools/assetgen/MeshGen.h"
#include "tools/assetgen/SceneMeshes.h"
#include "tools/assetgen/UnitModels.h"
#include "tools/assetgen/WaterGen.h"
#include "tools/texgen/TexGen.h"

namespace {

bool write(const std::string& path, const assetgen::Bytes& bytes)
{
    return texgen::writeFile("assetgen", path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for a wrong command line, 1 when some file could not be written and 0
    // when every write succeeded.
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    for (const assetgen::FontFiles& f : assetgen::systemFonts()) {
        // The write stands before ok in the &&, so after one failure the remaining files are still
        // written while ok stays false to the end. With the operands swapped, the first failure
        // would skip every later write.
        ok = write(dir + f.fntName, f.fnt) && ok;
        ok = write(dir + f.tgaName, f.tga) && ok;
    }
    for (const assetgen::NamedFile& f : assetgen::meshFiles())
        ok = write(dir + f.name, f.bytes) && ok;
    for (const assetgen::NamedFile& f : assetgen::waterFiles())
        ok = write(dir + f.name, f.bytes) && ok;
    for (const assetgen::NamedFile& f : assetgen::unitModelFiles())
        ok = write(dir + f.name, f.bytes) && ok;
    for (const assetgen::NamedFile& f : assetgen::sceneMeshFiles())
        ok = write(dir + f.name, f.bytes) && ok;
    return ok ? 0 : 1;
}
