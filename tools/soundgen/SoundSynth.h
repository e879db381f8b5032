#pragma once
// Original sounds synthesised in code: short effects for WAVE files and
// music loops for Ogg Vorbis, plus the writers of both formats.

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Pcm {
    int channels = 1;
    int rate = 22050;
    std::vector<int16_t> samples; // interleaved
};

// A short effect by name: "click", "blast", "shot", "engine" (a loop),
// "chime". Unknown names give an empty sound.
Pcm synthEffect(const std::string& kind, unsigned seed);

// A music loop of the given length in whole bars: stereo, 22050 Hz. The
// seed chooses key, tempo and pattern; the loop joins without a click.
Pcm synthMusic(unsigned seed, int bars);

// A RIFF WAVE file of 8- or 16-bit PCM.
std::vector<uint8_t> makeWave(const Pcm& pcm, int bits = 16);

// An Ogg Vorbis stream; empty when the encoder refuses the input.
std::vector<uint8_t> encodeOgg(const Pcm& pcm, float quality = 0.2f);

// Writes bytes to a file; false when it cannot be written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace soundgen
