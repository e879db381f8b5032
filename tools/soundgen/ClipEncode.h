#pragma once
// Short original clips encoded with libavcodec (MPEG-4 part 2) into
// QuickTime (".mov") and AVI (".avi") containers: the intro clips, and a
// test card for the player's tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

// The colour of the test card at (x, y): four quadrants whose colours
// step once a second, and a band that sweeps across. Tests compare decoded
// frames with it.
struct Rgb {
    uint8_t r, g, b;
};
Rgb clipQuadrantColour(int quadrant, int second);

// Writes a test-card clip of the given size, frame rate and length; false
// on failure.
bool writeClip(const std::string& path, int width, int height, int fps, int frames);

// Fills frame `index` as RGB, rows from the top.
using FramePainter = std::function<void(std::vector<uint8_t>& rgb, int width, int height, int index)>;
bool writeClip(const std::string& path, int width, int height, int fps, int frames, const FramePainter& painter);

// The five intro clips of the front end into the data folder, each its own
// scene rendered by IntroFilm.
bool writeIntroClips(const std::string& dataFolder);

} // namespace soundgen
