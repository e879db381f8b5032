#pragma once
// The textures of the scene's sprites, beams and lights: blasts, flames,
// laser rays and the beam, lightning, arrows, the move marker, shockwaves,
// wakes, track prints, shadow and light decals, the ground glow of lights
// and the health bar. Each is drawn from a formula at its size; the file's
// extension chooses its format (TGA or BMP, a DDS with mip levels, or a
// JPEG for pictures without alpha).

#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace texgen {

struct SpritePicture {
    std::string name;
    int width;
    int height;
    PixelFn pixel;   // level 0 only is read for BMP, TGA and JPEG
};

// Every picture, unencoded.
std::vector<SpritePicture> spritePictures();
// File name and bytes of every picture.
std::vector<std::pair<std::string, Bytes>> spriteTextures();

// A baseline JPEG of w x h from the pixels (alpha dropped); empty on failure.
Bytes jpeg(int w, int h, int quality, const PixelFn& pixel);

} // namespace texgen
