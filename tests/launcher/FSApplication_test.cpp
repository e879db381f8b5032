// The launcher on folders of its own: the choice of build, the link that
// takes the launcher's place, and failures that leave the launcher as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Shared/Host/HostInfo.h"
#include "Shared/Host/SystemLog.h"
#include "launcher/FSApplication.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using Quorvel::Host::HostBasicInfo;
using Quorvel::Host::HostInfo;
using Quorvel::Host::SystemLog;

namespace {

const char* const LAUNCHER_SCRIPT = "#!/bin/sh\necho launcher\n";
// The text ends in two spaces, and the report of the failed step is joined straight onto it, so
// the spaces have to stay for the combined log line to match.
const char* const ERROR_TEXT =
    "Application Error: There was an error while setting up this application. Please either run "
    "this again or reinstall this application.  ";

// The status is the exit code, or -1 when the command could not be started or did not end by
// itself, for example when a signal killed it.
struct RunResult {
    int status;
    std::string output;
};

// Runs the command through the shell and collects its error output together with its normal
// output, because the launcher's log lines are expected on stderr. Reading goes on until the pipe
// closes, and only then does pclose wait for the command and give its status.
RunResult run(const std::string& command)
{
    RunResult result{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0)
        result.output.append(buf, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps spaces and shell characters in the path from being interpreted. It works for paths that
// hold no single quote themselves.
std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

void writeScript(const std::string& path, const std::string& text)
{
    korvane_test::writeFile(path, text);
    // The shell can start the script only with the execute bits set.
    chmod(path.c_str(), 0755);
}

// Gives the link's text as stored, without following it, so a link to a missing file still answers
// its target. A plain file or a missing path gives an empty string, which the tests read as "not a
// link".
std::string linkTarget(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return "";
    return fs::read_symlink(path, ec).string();
}

// Lists everything in the folder, so a temporary link left behind would show up. The sorting is
// needed because a directory is read in no particular order, and the results are compared as whole
// lists.
std::vector<std::string> names(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Matches a whole line, not a part of one, so the expected text must be complete.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The launcher program of this build: the test programs lie in tests/ of the
// build folder, the launcher in launcher/.
std::string builtLauncher()
{
    // /proc/self/exe names the running test program whatever the current folder is. For
    // build/tests/x the two parent steps lead to build, and from there to build/launcher/launcher.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "launcher" / "launcher")
        .string();
}

// A folder with the launcher ("Korvane", a stand-in script) and three stand-in
// builds that print their names. The log is captured, and no display is
// named, so alerts come out as log lines.
class LauncherFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each script prints its own file name, so the output of a run tells which build was
        // started.
        for (const char* build : {FSApplication::BUILD_G3, FSApplication::BUILD_G4, FSApplication::BUILD_G5})
            writeScript(dir.file(build), std::string("#!/bin/sh\necho ") + build + "\n");
        writeScript(launcher(), LAUNCHER_SCRIPT);
        // The sink keeps a pointer to this fixture, so the previous one is remembered here and
        // must be put back in TearDown before the fixture goes away.
        previousSink = SystemLog::setSink([this](const char* line) { log.push_back(line); });
    }

    void TearDown() override
    {
        // Both the sink and the injected processor outlive a single test, so they are undone here
        // to keep later tests from seeing them.
        SystemLog::setSink(previousSink);
        HostInfo::clearInjected();
    }

    std::string launcher() const { return dir.file("Korvane"); }

    // Runs the set-up as the launcher at `path` on a processor of the given
    // x86-64 subtype; the current folder is restored afterwards.
    int setUpAs(const std::string& path, int32_t subtype)
    {
        HostInfo::inject(HostInfo::CPU_TYPE_X86_64, subtype);
        // Entering the folder that is already current changes nothing; the object is here for its
        // end, when it returns to that folder after the set-up has moved elsewhere.
        korvane_test::ScopedChdir keep(fs::current_path().string());
        return FSApplication(path).finishLaunching();
    }

    korvane_test::ScopedEnv noDisplay{"DISPLAY", nullptr};
    korvane_test::ScopedEnv noWayland{"WAYLAND_DISPLAY", nullptr};
    korvane_test::TempDir dir;
    std::vector<std::string> log;
    SystemLog::Sink previousSink;
};

} // namespace

// The pairs 100/99 and 10/9 sit on both sides of the limits: for x86-64, 100 and up gives G5, 10
// to 99 gives G4 and anything lower G3. The other processor types here get G3 even with a subtype
// of 100, so the type has to be looked at before the subtype.
TEST(LauncherChoice, SubtypeThresholdsOfTheFamily)
{
    struct Case {
        int32_t type;
        int32_t subtype;
        const char* build;
    } cases[] = {
        {HostInfo::CPU_TYPE_X86_64, 100, "Korvane_G5"},
        {HostInfo::CPU_TYPE_X86_64, 2000, "Korvane_G5"},
        {HostInfo::CPU_TYPE_X86_64, 99, "Korvane_G4"},
        {HostInfo::CPU_TYPE_X86_64, 10, "Korvane_G4"},
        {HostInfo::CPU_TYPE_X86_64, 9, "Korvane_G3"},
        {HostInfo::CPU_TYPE_X86_64, 0, "Korvane_G3"},
        {HostInfo::CPU_TYPE_ARM64, 100, "Korvane_G3"},
        {18, 100, "Korvane_G3"},
        {18, 10, "Korvane_G3"},
    };
    for (const Case& c : cases) {
        HostInfo::inject(c.type, c.subtype);
        HostBasicInfo info = {};
        unsigned count = HostInfo::HOST_BASIC_INFO_COUNT;
        ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
        EXPECT_STREQ(FSApplication::chooseBuild(info), c.build) << c.type << "/" << c.subtype;
    }
    // This test has no fixture whose TearDown would remove the injected processor.
    HostInfo::clearInjected();
}

TEST_F(LauncherFolder, ReplacesItselfByARelativeLinkThatRunsTheBuild)
{
    struct Case {
        int32_t subtype;
        const char* build;
    } cases[] = {{100, "Korvane_G5"}, {10, "Korvane_G4"}, {1, "Korvane_G3"}};
    for (const Case& c : cases) {
        writeScript(launcher(), LAUNCHER_SCRIPT);
        log.clear();
        ASSERT_EQ(setUpAs(launcher(), c.subtype), 0) << c.build;
        // The target is the bare file name, so the link goes on working when the whole folder is
        // moved.
        EXPECT_EQ(linkTarget(launcher()), c.build);
        // Exactly the four names from the start: the link was made under a temporary name, and
        // that name must be gone afterwards.
        EXPECT_EQ(names(dir.path()),
                  (std::vector<std::string>{"Korvane", "Korvane_G3", "Korvane_G4", "Korvane_G5"}));
        // The second start runs the build.
        RunResult second = run(quoted(launcher()));
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.output, std::string(c.build) + "\n");

        // The folder is logged with links in its path resolved, while the executable is logged
        // just as it was given. Only the folder is therefore made canonical before comparing.
        std::string folder = fs::canonical(dir.path()).string();
        EXPECT_TRUE(contains(log, std::string("Loading binary ") + c.build));
        EXPECT_TRUE(contains(log, "Current executable:" + launcher()));
        EXPECT_TRUE(contains(log, "Current path:" + folder));
        EXPECT_TRUE(contains(log, "Setup Complete: The setup for this application is complete. "
                                  "After you hit OK, please re-run this application to use it."));
    }
}

TEST_F(LauncherFolder, NameWithoutSlashIsInTheCurrentFolder)
{
    korvane_test::ScopedChdir inside(dir.path());
    // Read back from the system instead of taken from dir.path(), since the two can be spelled
    // differently when the temporary folder is reached through a link.
    std::string before = fs::current_path().string();
    ASSERT_EQ(setUpAs("Korvane", 10), 0);
    EXPECT_EQ(fs::current_path().string(), before);
    EXPECT_EQ(linkTarget(launcher()), "Korvane_G4");
}

// The set-up does not check that the chosen build exists. It answers 0 and leaves a link that
// leads nowhere, and the trouble shows only when the launcher is started again.
TEST_F(LauncherFolder, MissingBuildIsLinkedAnyway)
{
    fs::remove(dir.file("Korvane_G5"));
    ASSERT_EQ(setUpAs(launcher(), 100), 0);
    EXPECT_EQ(linkTarget(launcher()), "Korvane_G5");
    EXPECT_NE(run(quoted(launcher())).status, 0);
}

// Each case stops the set-up at a different step. A folder with a file in it cannot be replaced by
// a link or removed as a file: placed at the temporary name it blocks making the link, and placed
// at the launcher's own path it blocks the replacement. All three builds are present, so none of
// the failures comes from a missing one.
TEST_F(LauncherFolder, FailureLeavesTheLauncherAndReportsIt)
{
    struct Case {
        const char* what;
        std::string path;
        std::string blocker; // a folder made (with a file in it) before the run
        const char* report;
    } cases[] = {
        {"no executable known", "", "", "executable URL not returned (0)"},
        {"folder missing", dir.file("nowhere/Korvane"), "", "could not change directory (-1)"},
        {"own file missing", dir.file("Gone"), "", "unlink failed (-1)"},
        {"link cannot be made", launcher(), FSApplication::linkTempName("Korvane"), "symlink failed (-1)"},
        {"own file cannot be replaced", dir.file("Folder"), "Folder", "unlink failed (-1)"},
    };
    for (const Case& c : cases) {
        if (!c.blocker.empty()) {
            fs::create_directory(dir.file(c.blocker));
            korvane_test::writeFile(dir.file(c.blocker) + "/keep", "x");
        }
        // Taken after the blocker is made, so the blocker counts as part of the folder, and
        // equality afterwards means the set-up neither left nor removed anything.
        std::vector<std::string> before = names(dir.path());
        log.clear();

        EXPECT_EQ(setUpAs(c.path, 100), 1) << c.what;
        EXPECT_EQ(names(dir.path()), before) << c.what;
        EXPECT_EQ(korvane_test::readFile(launcher()), LAUNCHER_SCRIPT) << c.what;
        EXPECT_EQ(linkTarget(launcher()), "") << c.what;
        // A failure is logged twice: the bare report, and the alert that carries the same report
        // behind the general text.
        EXPECT_TRUE(contains(log, c.report)) << c.what;
        EXPECT_TRUE(contains(log, ERROR_TEXT + std::string(c.report))) << c.what;
        EXPECT_FALSE(contains(log, "Setup Complete: The setup for this application is complete. "
                                   "After you hit OK, please re-run this application to use it."));
        // The next case must start from the same folder, without this blocker.
        if (!c.blocker.empty())
            fs::remove_all(dir.file(c.blocker));
    }
}

TEST_F(LauncherFolder, ProgramSetsUpOnceThenStartsTheGame)
{
    std::string program = builtLauncher();
    ASSERT_TRUE(fs::exists(program)) << program;
    // A copy is used because the launcher puts a link in its own place, which would otherwise
    // damage the build folder.
    fs::copy_file(program, launcher(), fs::copy_options::overwrite_existing);

    // The started program sees the real processor, so the expected build has to be chosen from the
    // real one as well.
    HostInfo::clearInjected();
    HostBasicInfo info = {};
    unsigned count = HostInfo::HOST_BASIC_INFO_COUNT;
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
    std::string expected = FSApplication::chooseBuild(info);

    // Headless: no display named, so the alert is a log line on stderr.
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER KORVANE_LOG_STDERR=1 ";
    RunResult first = run(env + quoted(launcher()));
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Loading binary " + expected + "\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Setup Complete: "), std::string::npos) << first.output;
    EXPECT_EQ(linkTarget(launcher()), expected);

    RunResult second = run(env + quoted(launcher()));
    // The output must be the build's name and nothing else, which shows that the launcher itself
    // did not run a second time.
    EXPECT_EQ(second.output, expected + "\n");
}
