// The generator of the effect definitions' sounds: the family each file
// name gets, and the levels and loop seams of what it synthesises.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "tools/soundgen/TableSounds.h"

using soundgen::TableSound;

namespace {

// Sets just the fields that the tests here vary; the row's type number isn't among them.
TableSound sound(const char* file, int loop, int kind)
{
    TableSound s;
    s.file = file;
    s.loop = loop;
    s.kind = kind;
    return s;
}

// The family depends on more than a word in the name. Both names ending in cannon_fire give
// different sounds, a volley when looped and a shot when not, and flamer_fire turns from flame to
// spindown once _end follows. Kind is 0 for the effects, 1 for voices, narration and clicks, and 2
// for music.
const struct {
    const char* file;
    int loop, kind;
    const char* family;
} kCases[] = {
    {"human_lightbot_move.wav", 1, 0, "engine"},
    {"human_battleship_move.wav", 1, 0, "engine"},
    {"human_tank_turret_turn.wav", 1, 0, "servo"},
    {"human_destroyer_torpedo_run.wav", 1, 0, "flight"},
    {"machinegun_burst.wav", 1, 0, "burst"},
    {"flamer_fire.wav", 1, 0, "flame"},
    {"alien_mortar_cannon_fire.wav", 1, 0, "volley"},
    {"human_heavybot_heavy_laser.wav", 0, 0, "zap"},
    {"lighttank_cannon_fire.wav", 0, 0, "shot"},
    {"bigunitexplode.wav", 0, 0, "blast"},
    {"human_bomber_bomb_splash.wav", 0, 0, "splash"},
    {"human_bomber_bomb_fall.wav", 0, 0, "whistle"},
    {"human_tank_start.wav", 0, 0, "spinup"},
    {"flamer_fire_end.wav", 0, 0, "spindown"},
    {"human_tower_ready.wav", 0, 0, "clank"},
    {"unit_setup.wav", 0, 0, "setup"},
    {"voice_yes_sir.wav", 0, 1, "voice"},
    {"narration_01.wav", 0, 1, "narration"},
    {"gui_button_click.wav", 0, 1, "click"},
    {"antarcticus.ogg", 1, 2, "music"},
};

} // namespace

TEST(TableSounds, EachFileGetsTheSoundOfItsFamilyAtAHealthyLevel)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        TableSound s = sound(c.file, c.loop, c.kind);
        EXPECT_EQ(c.family, soundgen::soundFamily(s));
        soundgen::Pcm pcm = soundgen::synthTableSound(s);
        ASSERT_FALSE(pcm.samples.empty());
        double peak = 0.0, sum = 0.0;
        // Samples are scaled to -1..1 by 32768. The peak limit of 0.99 then lies near 32440, and
        // the lowest accepted level of 0.03 near 983.
        for (int16_t v : pcm.samples) {
            peak = std::fmax(peak, std::fabs(v / 32768.0));
            sum += (v / 32768.0) * (v / 32768.0);
        }
        // The mean runs over the samples of all channels together.
        double rms = std::sqrt(sum / (double)pcm.samples.size());
        EXPECT_LT(peak, 0.99);  // never clipped
        EXPECT_GT(rms, 0.03);   // never silent
        // The sample count covers all channels, so it is divided by them too: 88200 samples in two
        // channels at 44100 a second last one second.
        double seconds = (double)pcm.samples.size() / pcm.channels / pcm.rate;
        EXPECT_LT(seconds, std::string(c.family) == "music" ? 30.0 : 5.0);
    }
}

TEST(TableSounds, ALoopJoinsItsEndToItsStart)
{
    for (const char* file : {"human_tank_turret_turn.wav", "lighttank_move.wav", "human_battleship_move.wav"}) {
        SCOPED_TRACE(file);
        soundgen::Pcm pcm = soundgen::synthTableSound(sound(file, 1, 0));
        const auto& v = pcm.samples;
        // Finds the largest jump between neighbouring samples, which then serves as the limit for
        // the jump from the last sample back to the first. A fixed limit would be too strict for a
        // rough sound or too loose for a smooth one.
        double step = 0.0;
        for (size_t i = 1; i < v.size(); ++i)
            step = std::fmax(step, std::fabs((double)v[i] - v[i - 1]));
        // The seam is no larger a step than the sound takes anywhere else.
        EXPECT_LE(std::fabs((double)v.front() - v.back()), step);
    }
}

TEST(TableSounds, ReadsTheTableAndWritesEveryFileOnce)
{
    korvane_test::TempDir dir;
    std::string table = dir.path() + "/sounds.tbl";
    FILE* f = std::fopen(table.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Two of the three rows name the same file and differ in type and stop, so three rows lead to
    // two files.
    std::fputs("table R Rows\nkey type int 0..1779\ncol file name\ncol stop int 0..1\n"
               "col loop int 0..1\ncol kind int 0..2\nrows\n"
               "647 voice_changed_mind.wav 0 0 1\n777 voice_changed_mind.wav 1 0 1\n"
               "458 human_lightbot_move.wav 1 1 0\n",
               f);
    // Closing flushes the text to the disk; the reader opens the file by its path and could
    // otherwise find it empty.
    std::fclose(f);
    std::vector<TableSound> rows;
    std::string error;
    ASSERT_TRUE(soundgen::readSoundTable(table, rows, error)) << error;
    ASSERT_EQ(3u, rows.size());
    // Rows stay in the table's order and aren't sorted by type: 777 comes before 458.
    EXPECT_EQ(777, rows[1].type);
    EXPECT_EQ(1, rows[2].loop);
    ASSERT_TRUE(soundgen::writeTableSounds(rows, dir.path(), error)) << error;
    for (const char* name : {"voice_changed_mind.wav", "human_lightbot_move.wav"}) {
        FILE* w = std::fopen((dir.path() + "/" + name).c_str(), "rb");
        EXPECT_NE(w, nullptr) << name;
        // A file that didn't open is already reported, and fclose must not be given a null
        // pointer.
        if (w)
            std::fclose(w);
    }
    // A table that can't be opened is refused with an error that names it.
    EXPECT_FALSE(soundgen::readSoundTable(dir.path() + "/missing.tbl", rows, error));
    EXPECT_NE(std::string::npos, error.find("missing.tbl"));
}
