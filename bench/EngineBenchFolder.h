#pragma once
// The engine benchmarks run offscreen in a scratch folder that links the
// resources' folders they read; the folder goes when the run ends.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "Shared/Host/HostApp.h"

class EngineBenchFolder {
public:
    // Enters the folder and starts video; ok() says whether both worked.
    EngineBenchFolder(const char* name, std::initializer_list<const char*> linked)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const char* resources = std::getenv("KORVANE_RESOURCES");
        const std::string dir = resources ? resources : KORVANE_BENCH_RESOURCES;
        work = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(work);
        // What the game keeps for the player (the autosave) stays here too.
        setenv("XDG_DATA_HOME", work.c_str(), 1);
        for (const char* folder : linked)
            std::filesystem::create_directory_symlink(dir + "/" + folder, work + "/" + folder);
        if (chdir(work.c_str()) != 0)
            return;
        std::string error;
        if (!Quorvel::Host::HostApp::startVideo(&error)) {
            std::fprintf(stderr, "no video: %s\n", error.c_str());
            return;
        }
        video = true;
    }
    ~EngineBenchFolder()
    {
        if (video)
            Quorvel::Host::HostApp::stopVideo();
        std::filesystem::remove_all(work);
    }
    EngineBenchFolder(const EngineBenchFolder&) = delete;
    EngineBenchFolder& operator=(const EngineBenchFolder&) = delete;

    bool ok() const { return video; }

private:
    std::string work;
    bool video = false;
};
