#pragma once
// Short original intro clips: a procedural animation encoded with
// libavcodec (MPEG-4 part 2) into QuickTime (".mov") and AVI (".avi")
// containers.

#include <cstdint>
#include <string>

namespace soundgen {

// The colour of the clip's frame at (x, y): four quadrants whose colours
// step once a second, and a band that sweeps across. Tests compare decoded
// frames with it.
struct Rgb {
    uint8_t r, g, b;
};
Rgb clipQuadrantColour(int quadrant, int second);

// Writes a clip of the given size, frame rate and length; false on failure.
bool writeClip(const std::string& path, int width, int height, int fps, int frames);

// The five intro clips of the front end into the data folder.
bool writeIntroClips(const std::string& dataFolder);

} // namespace soundgen
