/*
 * Picks a game build for the processor and swaps the launcher's own file for a symbolic link to
 * it. finishLaunching drives the run: it chooses the build, lets setup enter the launcher's folder
 * and make the link, and turns the outcome into an alert and an exit code. The folder change must
 * come before the link is made, because the link, its temporary name and its target are bare file
 * names. Failures travel as simpleException to finishLaunching, which logs and shows them.
 */
#include "launcher/FSApplication.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Shared/Host/HostAlert.h"
#include "Shared/Host/SystemLog.h"
#include "launcher/simpleException.h"

using Quorvel::Host::HostAlert;
using Quorvel::Host::HostBasicInfo;
using Quorvel::Host::HostInfo;
using Quorvel::Host::SystemLog;

namespace {

const char* const SETUP_COMPLETE_TEXT =
    "The setup for this application is complete.\n"
    "After you hit OK, please re-run this application to use it.";
const char* const SETUP_ERROR_FORMAT =
    "There was an error while setting up this application. Please either run "
    "this again or reinstall this application.\n\n%s (%d)";

void logLine(SystemLog::Priority priority, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void logLine(SystemLog::Priority priority, const char* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    SystemLog::write(priority, line);
}

bool isLink(const std::string& name)
{
    // lstat looks at the link itself, where stat would follow it; a missing file answers false.
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

FSApplication::FSApplication() : m_executable(runningExecutable()) {}

FSApplication::FSApplication(std::string executable) : m_executable(std::move(executable)) {}

std::string FSApplication::runningExecutable()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
    // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
    // is refused: 4095 bytes are accepted, 4096 give "", which setup reports as an error.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(path))
        return "";
    return std::string(path, static_cast<size_t>(n));
}

const char* FSApplication::chooseBuild(const HostBasicInfo& info)
{
    if (info.cpu_type != HostInfo::CPU_TYPE_X86_64)
        return BUILD_G3;
    // Subtype 100 gets the G5 build, 99 and 10 the G4 build, 9 the G3 build; the higher limit must
    // be tested first.
    if (info.cpu_subtype > 99)
        return BUILD_G5;
    if (info.cpu_subtype > 9)
        return BUILD_G4;
    return BUILD_G3;
}

const char* FSApplication::buildForThisMachine()
{
    // Zeroed first, so that an answer left unfilled still ends at the G3 build.
    HostBasicInfo info = {};
    unsigned count = HostInfo::HOST_BASIC_INFO_COUNT;
    HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count);
    return chooseBuild(info);
}

std::string FSApplication::linkTempName(const std::string& ownName)
{
    return "." + ownName + ".link";
}

// Changes to the launcher's folder and answers its file name there; a path
// without '/' names a file in the current folder.
std::string FSApplication::enterOwnFolder() const
{
    size_t slash = m_executable.rfind('/');
    if (slash == std::string::npos)
        return m_executable;
    // For "/Korvane" the slash is at 0 and substr would give an empty folder, so the root is named
    // outright; "/games/Korvane" gives "/games".
    std::string folder = slash == 0 ? "/" : m_executable.substr(0, slash);
    int result = chdir(folder.c_str());
    if (result != 0)
        throw simpleException("could not change directory", result);
    return m_executable.substr(slash + 1);
}

// The link is made under a temporary name and renamed over the launcher's
// file, so a failure at any point leaves the launcher in place.
void FSApplication::replaceWithLink(const char* build, const std::string& ownName)
{
    struct stat st;
    if (lstat(ownName.c_str(), &st) != 0)
        throw simpleException("unlink failed", -1);
    std::string temp = linkTempName(ownName);
    // symlink does not overwrite, so an old link must go first; anything else under that name is
    // kept and makes symlink fail.
    if (isLink(temp))
        unlink(temp.c_str()); // left by an interrupted run
    // The bare name is resolved from the link's folder, so the build must lie beside the launcher.
    int result = symlink(build, temp.c_str());
    if (result != 0)
        throw simpleException("symlink failed", result);
    result = rename(temp.c_str(), ownName.c_str());
    if (result != 0) {
        unlink(temp.c_str());
        throw simpleException("unlink failed", result);
    }
}

void FSApplication::setup(const char* build) const
{
    if (m_executable.empty())
        throw simpleException("executable URL not returned", 0);
    logLine(SystemLog::PriorityInfo, "Current executable:%s", m_executable.c_str());
    std::string ownName = enterOwnFolder();
    // getcwd allocates the buffer here, hence the free; a null result only blanks the log line.
    char* cwd = getcwd(nullptr, 0);
    logLine(SystemLog::PriorityInfo, "Current path:%s", cwd ? cwd : "");
    std::free(cwd);
    replaceWithLink(build, ownName);
}

int FSApplication::finishLaunching()
{
    const char* build = buildForThisMachine();
    logLine(SystemLog::PriorityInfo, "Loading binary %s", build);
    try {
        setup(build);
    } catch (const simpleException& e) {
        logLine(SystemLog::PriorityError, "%s (%d)", e.message, e.code);
        char text[512];
        std::snprintf(text, sizeof(text), SETUP_ERROR_FORMAT, e.message, e.code);
        HostAlert::runAlertPanel("Application Error", text);
        return 1;
    }
    HostAlert::runAlertPanel("Setup Complete", SETUP_COMPLETE_TEXT);
    return 0;
}
