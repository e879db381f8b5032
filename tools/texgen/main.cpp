// Writes the sample textures into the folder given (a DXT1 and an RGB DDS
// file with their mip levels, a TGA and a BMP picture), the engine's
// start-up pictures and the textures of the geometry built in code.
#include <cstdio>
#include <string>

#include "tools/texgen/EnginePictures.h"
#include "tools/texgen/ParticleTextures.h"
#include "tools/texgen/SceneTextures.h"
#include "tools/texgen/SpriteTextures.h"
#include "tools/texgen/TexGen.h"

namespace {

// Quarters of red, green, blue and white, a dark checker over them, and a
// colour per mip level so levels can be told apart.
uint32_t samplePixel(int level, int x, int y, int w, int h)
{
    static const uint32_t quarter[4] = {0xFFE03020, 0xFF30C040, 0xFF2040E0, 0xFFF0F0F0};
    static const uint32_t levelTint[4] = {0, 0x00101010, 0x00202020, 0x00303030};
    uint32_t c = quarter[(y * 2 / h) * 2 + (x * 2 / w)];
    if (((x / 4) + (y / 4)) % 2)
        c = (c >> 1) & 0xFF7F7F7F;
    return (c | 0xFF000000u) - levelTint[level % 4];
}

bool write(const std::string& path, const texgen::Bytes& bytes)
{
    return texgen::writeFile("texgen", path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen OUTPUT_FOLDER\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    bool ok = write(dir + "sample_dxt1.dds", texgen::ddsDXT1(64, 64, 7, samplePixel));
    ok = write(dir + "sample_rgb.dds", texgen::ddsRGB(32, 32, 6, samplePixel)) && ok;
    ok = write(dir + "sample.tga", texgen::tga(48, 40, 32, true, samplePixel)) && ok;
    ok = write(dir + "sample.bmp", texgen::bmp(40, 24, 24, samplePixel)) && ok;
    for (const auto& [name, bytes] : texgen::enginePictures())
        ok = write(dir + name, bytes) && ok;
    for (const auto& [name, bytes] : texgen::particleTextures())
        ok = write(dir + name, bytes) && ok;
    for (const auto& [name, bytes] : texgen::sceneTextures())
        ok = write(dir + name, bytes) && ok;
    for (const auto& [name, bytes] : texgen::spriteTextures())
        ok = write(dir + name, bytes) && ok;
    return ok ? 0 : 1;
}
