#pragma once
// The sounds that the effect definitions name (engine/effects/tables/
// sounds.tbl): each file becomes a short original sound of its family,
// chosen from its name and flags, and the folder of them is packed into
// the data folder.

#include <string>
#include <vector>

#include "tools/soundgen/SoundSynth.h"

namespace soundgen {

struct TableSound {
    int type = 0;
    std::string file;
    int loop = 0;
    int kind = 0; // 0 positional, 1 flat, 2 streamed
};

// The rows of the sound table, in table order. False with "file:line: what"
// in error when the table does not read.
bool readSoundTable(const std::string& path, std::vector<TableSound>& out, std::string& error);

// The family of a file: "engine", "servo", "flight", "burst", "flame",
// "volley" (loops); "zap", "shot", "blast", "splash", "whistle", "spinup",
// "spindown", "clank", "setup", "click" (one-shots); "voice", "narration";
// "music" for the ".ogg".
std::string soundFamily(const TableSound& sound);

// The sound of a file; a loop joins its end to its start without a step.
Pcm synthTableSound(const TableSound& sound);

// Writes every distinct file of the table into the folder: ".wav" files
// as 16-bit (unit sounds) or 8-bit (voices, narration) PCM, the ".ogg" as
// Ogg Vorbis. False with a message when one cannot be written.
bool writeTableSounds(const std::vector<TableSound>& sounds, const std::string& folder, std::string& error);

} // namespace soundgen
