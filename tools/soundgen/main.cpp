// Writes the game's original sounds and music into <resources>/data, and
// the sounds that the effect definitions name into a folder to be packed:
//   korvane_soundgen sounds <resources folder>
//   korvane_soundgen clips <resources folder>
//   korvane_soundgen table <sounds.tbl> <folder>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/soundgen/ClipEncode.h"
#include "tools/soundgen/SoundSynth.h"
#include "tools/soundgen/TableSounds.h"

namespace {

// Pairs an output file name with the kind and seed handed to synthEffect.
struct Effect {
    const char* file;
    const char* kind;
    unsigned seed;
};

// The effect definitions' sounds come from the table (writeTable).
const Effect kEffects[] = {
    {"new_turn.wav", "chime", 7},
};

// The order matters: writeSounds seeds each track by its position here, so a new name belongs at
// the end if the others are to keep their seeds.
const char* const kMusic[] = {"intro.ogg",   "antarcticus.ogg", "epic.ogg",   "paradise.ogg",
                              "victory.ogg", "defeat.ogg",      "credits.ogg"};

// Expects the folder to exist, as main creates it first. Stops at the first failure and leaves the
// files already written in place.
int writeSounds(const std::string& data)
{
    for (const Effect& e : kEffects) {
        if (!soundgen::writeFile(data + "/" + e.file,
                                 soundgen::makeWave(soundgen::synthEffect(e.kind, e.seed)))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", e.file);
            return 1;
        }
    }
    // The seven tracks get seeds 11 to 17: "intro.ogg" 11, "credits.ogg" 17.
    unsigned seed = 11;
    for (const char* name : kMusic) {
        std::vector<uint8_t> ogg = soundgen::encodeOgg(soundgen::synthMusic(seed++, 4));
        // An empty encoding counts as a failure, so no empty file is written.
        if (ogg.empty() || !soundgen::writeFile(data + "/" + name, ogg)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}

// Nothing is written unless the whole table reads; either step fills the one error text.
int writeTable(const char* table, const char* folder)
{
    std::vector<soundgen::TableSound> sounds;
    std::string error;
    if (!soundgen::readSoundTable(table, sounds, error) ||
        !soundgen::writeTableSounds(sounds, folder, error)) {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

// Exit codes: 0 for success, 1 for a failed run, 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "table") == 0) {
        mkdir(argv[3], 0755);
        return writeTable(argv[2], argv[3]);
    }
    if (argc != 3 || (std::strcmp(argv[1], "sounds") != 0 && std::strcmp(argv[1], "clips") != 0)) {
        std::fprintf(stderr, "usage: korvane_soundgen sounds|clips <resources folder>\n"
                             "       korvane_soundgen table <sounds.tbl> <folder>\n");
        return 2;
    }
    std::string data = std::string(argv[2]) + "/data";
    // The parent comes first because mkdir makes one level only. Results are ignored, since the
    // folders may already exist.
    mkdir(argv[2], 0755);
    mkdir(data.c_str(), 0755);
    if (std::strcmp(argv[1], "sounds") == 0)
        return writeSounds(data);
    return soundgen::writeIntroClips(data) ? 0 : 1;
}
