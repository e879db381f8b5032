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
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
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
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return withSlash(xdg) + "korvane/";
    std::string home = homeFolder();
    if (home.empty())
        return "";
    return withSlash(home) + ".config/korvane/";
}

} // namespace Quorvel::Host
