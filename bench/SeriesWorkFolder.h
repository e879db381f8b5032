#pragma once
// The series benchmarks play in a scratch folder that links the game's data
// folders and holds an empty settings folder and the user's data folder with
// empty save and replay folders (XDG_DATA_HOME names it).

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "include/XTextTable.h"

inline const char* SeriesResourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

// The folder's path under /tmp, named after prefix; "" when it cannot be made.
inline std::string MakeSeriesWorkFolder(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
    const char* dir = mkdtemp(pattern.data());
    if (!dir)
        return "";
    const std::filesystem::path work(dir);
    for (const char* folder : {"maps", "scenarios", "local"})
        std::filesystem::create_directory_symlink(std::filesystem::path(SeriesResourcesDir()) / folder, work / folder);
    for (const char* folder : {"korvane/replays", "korvane/savegame", "config"})
        std::filesystem::create_directories(work / folder);
    setenv("XDG_DATA_HOME", work.c_str(), 1);
    return work.string();
}

// The program's text tables, as its start loads them (countries and units
// are named from them); run inside the work folder.
inline void LoadSeriesTextTables()
{
    for (const char* texts : {".\\local\\misc.txt", ".\\local\\misc01.txt", ".\\local\\macstrings.txt"})
        Windows::text_hash_table.Restore(texts);
}

// Makes the folder and enters it, keeps the settings store in it and loads
// the text tables: the work folder of one series process. "" when it cannot
// be made or entered.
inline std::string EnterSeriesWorkFolder(const char* prefix)
{
    const std::string work = MakeSeriesWorkFolder(prefix);
    if (work.empty() || chdir(work.c_str()) != 0)
        return "";
    LoadSeriesTextTables();
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    return work;
}
