/*
 * Resolves the folders for resources, settings and data from environment variables, with
 * fallbacks. The two user folders share one helper, which yields an empty string when neither the
 * variable nor a home folder is usable. Nothing is created or cached here, so a later call sees a
 * changed environment.
 */
#include "Shared/Host/HostPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Quorvel::Host {

namespace {

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string executableFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    if (n <= 0)
        return ".";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // An unset or empty HOME falls back to the user database entry.
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

// $<variable>/korvane/, else <home>/<fallback>/korvane/. A relative value
// of the variable is invalid and ignored.
std::string userFolder(const char* variable, const char* fallback)
{
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return withSlash(xdg) + "korvane/";
    std::string home = homeFolder();
    if (home.empty())
        return "";
    // With home "/home/ann" and fallback ".config" this gives "/home/ann/.config/korvane/".
    return withSlash(home) + fallback + "/korvane/";
}

} // namespace

std::string resourcesPath()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    if (env && *env)
        return withSlash(env);
    return executableFolder() + "/resources/";
}

std::string configFolder()
{
    return userFolder("XDG_CONFIG_HOME", ".config");
}

std::string dataFolder()
{
    return userFolder("XDG_DATA_HOME", ".local/share");
}

} // namespace Quorvel::Host
