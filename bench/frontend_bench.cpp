// The front end as the game program runs it, offscreen (SDL's offscreen
// video and dummy audio unless SDL_VIDEODRIVER / SDL_AUDIODRIVER say
// otherwise), in a scratch folder that links the resources and has its own
// settings folder, so every run is a first start:
// - the start-up's steps, each timed (wall and processor time of the whole
//   process), the intro clips and the story left out;
// - the scenario browser filling its list from a folder of 200 scenarios;
// - the main menu's frames over the demo battle.
//
//   korvane_frontend_bench [FRAMES [BROWSER_RUNS]]
//
// FRAMES (default 120) frames are timed after 30 untimed ones; the
// browser's list is made BROWSER_RUNS (default 15) times. Prints medians.
//
// KORVANE_BENCH_FRAMES=DIR checks what is shown instead of the time: the
// engine's clock steps 1/30 s a frame of the loop and stands still
// otherwise, the random generator is seeded with 1 after the tables, and
// every presented frame's hash goes to DIR/frames.txt, the precaching's
// frames and a few of the menu's also as pictures (DIR/frame_NNN.ppm). Two
// builds that show the same thing write the same file.

#include <GL/gl.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Shared/Host/HostApp.h"
#include "bench/BackBufferShot.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "screens/frontend/WinMain.h"
#include "screens/frontend/XScenarioList.h"
#include "ui/XWin.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

const int WARM_UP_FRAMES = 30;
const int SCENARIOS = 200;
const char BROWSER_FOLDER[] = "./scenarios/bench/";

int gFrames = 120;
int gBrowserRuns = 15;

// The frame check (KORVANE_BENCH_FRAMES): its folder, the engine's clock,
// the presented frames so far and the frame loop's passes so far.
std::string gFramesDir;
FILE* gFrameHashes = nullptr;
long long gClockMs = 1000;
int gPresented = 0;
int gLoopFrames = 0;

long long benchClock()
{
    return gClockMs;
}

// The back buffer about to be presented: its hash, and its picture for the
// frames before the frame loop and a few of the loop's.
void captureFrame()
{
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = korvane_bench::readViewport(&w, &h);
    if (rgb.empty())
        return;
    unsigned hash = 2166136261u;
    for (unsigned char c : rgb)
        hash = (hash ^ c) * 16777619u;
    const int n = gPresented++;
    std::fprintf(gFrameHashes, "%03d loop %03d %08x\n", n, gLoopFrames, hash);
    if (gLoopFrames > 0 && gLoopFrames != 1 && gLoopFrames != 2 && gLoopFrames != WARM_UP_FRAMES + 1)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%03d.ppm", n);
    korvane_bench::writePpm(gFramesDir + name, rgb, w, h);
}

} // namespace

// Every presented frame passes here on its way to SDL when the frames are
// checked.
struct SDL_Window;
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto* const swap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (gFrameHashes)
        captureFrame();
    if (swap)
        swap(window);
}

namespace {

double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Processor time of every thread of the process (llvmpipe's included).
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const char* resourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

// The scratch folder: every entry of the resources linked but the folders
// the game writes; the scenarios' folders linked one by one beside the
// browser's own folder of 200 scenarios.
bool makeFolder(const fs::path& work)
{
    const fs::path resources = resourcesDir();
    std::error_code ec;
    fs::create_directories(work / "scenarios", ec);
    fs::create_directories(work / "config", ec);
    for (const auto& entry : fs::directory_iterator(resources, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "save" || name == "savegame" || name == "replays" || name == "scenarios")
            continue;
        fs::create_symlink(entry.path(), work / name, ec);
    }
    for (const auto& entry : fs::directory_iterator(resources / "scenarios", ec))
        fs::create_symlink(entry.path(), work / "scenarios" / entry.path().filename(), ec);
    std::ifstream in(resources / "scenarios" / "western_front.scn", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const size_t title = script.find("TITLE,");
    if (script.empty() || title == std::string::npos)
        return false;
    const size_t titleEnd = script.find('\n', title);
    fs::create_directories(work / "scenarios" / "bench", ec);
    for (int i = 0; i < SCENARIOS; ++i) {
        char name[64], line[64];
        std::snprintf(name, sizeof name, "scenario_%03d.scn", i);
        std::snprintf(line, sizeof line, "TITLE, \"Front %03d\"", i);
        std::ofstream out(work / "scenarios" / "bench" / name, std::ios::binary);
        out << script.substr(0, title) << line << script.substr(titleEnd);
    }
    return true;
}

// One timed start-up step.
struct Step {
    const char* name;
    double wall = 0.0, cpu = 0.0;
};
std::vector<Step> gSteps;

template <typename F>
void timed(const char* name, F&& run)
{
    Step s{name};
    const double w = wallMs(), c = cpuMs();
    run();
    s.wall = wallMs() - w;
    s.cpu = cpuMs() - c;
    gSteps.push_back(s);
}

void browser()
{
    std::vector<double> wall, cpu;
    size_t rows = 0;
    for (int i = 0; i < gBrowserRuns; ++i) {
        const double w = wallMs(), c = cpuMs();
        auto* list = new XScenarioList(BROWSER_FOLDER, Functor1<int, XCtrlItem*>(), Functor1<int, XCtrlItem*>(),
                                       300);
        wall.push_back(wallMs() - w);
        cpu.push_back(cpuMs() - c);
        rows = list->items.size();
        list->Invalidate();
    }
    std::printf("scenario browser: %zu rows, median %.1f ms wall, %.1f ms processor (%d runs)\n", rows,
                median(wall), median(cpu), gBrowserRuns);
}

// Counts the frame loop's passes: untimed ones first, then one wall and
// processor time a frame; quits the loop when done.
class FrameClock : public XWin {
public:
    int Run() override
    {
        const double w = wallMs(), c = cpuMs();
        gClockMs += 33;
        gLoopFrames = frames + 1;
        if (frames == 1) {
            firstFrame = w - lastWall;
            firstFrameCpu = c - lastCpu;
        }
        if (frames > WARM_UP_FRAMES) {
            wall.push_back(w - lastWall);
            cpu.push_back(c - lastCpu);
        }
        lastWall = w;
        lastCpu = c;
        if (++frames > WARM_UP_FRAMES + gFrames && enEngine::theEngine)
            enEngine::theEngine->quitRequested();
        return 0;
    }
    int frames = 0;
    double firstFrame = 0.0, firstFrameCpu = 0.0;
    double lastWall = 0.0, lastCpu = 0.0;
    std::vector<double> wall, cpu;
};

void menuFrames(XGameProgram& program)
{
    auto* clock = new FrameClock();
    clock->lastWall = wallMs();
    clock->lastCpu = cpuMs();
    program.XGameProgram::RunEngine();
    gSteps.push_back({"the frame loop's first frame", clock->firstFrame, clock->firstFrameCpu});
    const double w = median(clock->wall), c = median(clock->cpu);
    std::printf("main menu over the demo battle: %zu frames, median %.1f ms wall (%.1f fps), %.1f ms processor\n",
                clock->wall.size(), w, w > 0.0 ? 1000.0 / w : 0.0, c);
    clock->Invalidate();
}

// The game's steps, each timed; no intro clips, logos or story.
struct TimedProgram : XGameProgram {
    void Prepare() override
    {
        timed("tables and the default profile", [this] { XGameProgram::Prepare(); });
        if (gFrameHashes)
            std::srand(1);
    }
    int StartEngine(HINSTANCE instance) override
    {
        int result = 0;
        timed("the engine made and initialised", [&] { result = XGameProgram::StartEngine(instance); });
        return result;
    }
    void Intro() override {}
    void RootWindow() override
    {
        timed("the root window and fonts", [this] { XGameProgram::RootWindow(); });
    }
    void Logotips() override {}
    void GameWindow(char* replay) override
    {
        timed("the game window (demo battle, main menu)", [&] { XGameProgram::GameWindow(replay); });
    }
    void Precache() override
    {
        timed("precaching behind the bar", [this] { XGameProgram::Precache(); });
    }
    void RunEngine() override
    {
        browser();
        menuFrames(*this);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        gFrames = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        gBrowserRuns = std::max(1, std::atoi(argv[2]));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path work = fs::temp_directory_path() / ("korvane_frontend_bench_" + std::to_string(getpid()));
    if (!makeFolder(work)) {
        std::fprintf(stderr, "no scenario to copy under %s\n", resourcesDir());
        fs::remove_all(work);
        return 1;
    }
    if (const char* dir = std::getenv("KORVANE_BENCH_FRAMES"); dir && *dir) {
        gFramesDir = fs::absolute(dir).string();
        fs::create_directories(gFramesDir);
        gFrameHashes = std::fopen((gFramesDir + "/frames.txt").c_str(), "w");
        if (!gFrameHashes) {
            std::fprintf(stderr, "cannot write %s/frames.txt\n", gFramesDir.c_str());
            fs::remove_all(work);
            return 1;
        }
        enTimer::ReadCounter = benchClock;
    }
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", work.c_str(), 1);
    if (chdir(work.c_str()) != 0)
        return 1;
    std::string error;
    const double startWall = wallMs(), startCpu = cpuMs();
    if (!Quorvel::Host::HostApp::startVideo(&error)) {
        std::fprintf(stderr, "no video: %s\n", error.c_str());
        fs::remove_all(work);
        return 1;
    }
    gSteps.push_back({"video", wallMs() - startWall, cpuMs() - startCpu});

    TimedProgram program;
    char line[] = "";
    const int result = program.Run(nullptr, line);
    double wall = 0.0, cpu = 0.0;
    std::printf("start-up steps (wall ms / processor ms):\n");
    for (const Step& s : gSteps) {
        std::printf("  %-44s %8.1f %8.1f\n", s.name, s.wall, s.cpu);
        wall += s.wall;
        cpu += s.cpu;
    }
    std::printf("  %-44s %8.1f %8.1f\n", "start to the menu loop", wall, cpu);
    Quorvel::Host::HostApp::stopVideo();
    fs::remove_all(work);
    if (gFrameHashes)
        std::fclose(gFrameHashes);
    return result;
}
