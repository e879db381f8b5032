// Loaded before SDL into the game program by bench/program_frames.sh
// (LD_PRELOAD): counts the frames the program presents, at each buffer
// swap as its own frame counter does, and keeps the count in the file that
// KORVANE_SWAP_COUNT names (one line, rewritten in place at every swap).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int countFile()
{
    static const int fd = [] {
        const char* name = std::getenv("KORVANE_SWAP_COUNT");
        return name && *name ? open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

unsigned long long gSwaps = 0;

} // namespace

struct SDL_Window;
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto* const swap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (swap)
        swap(window);
    ++gSwaps;
    if (const int fd = countFile(); fd >= 0) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%20llu\n", gSwaps);
        if (n > 0 && pwrite(fd, line, size_t(n), 0) < 0)
            return;
    }
}
