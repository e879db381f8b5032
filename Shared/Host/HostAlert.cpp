#include "Shared/Host/HostAlert.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

namespace {

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool headlessDriver()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

bool HostAlert::displayAvailable()
{
    return (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) && !headlessDriver();
}

void HostAlert::runAlertPanel(const char* title, const char* message)
{
    if (!title)
        title = "";
    if (!message)
        message = "";
    // A message box needs no initialised video; it fails (and we log) when the
    // named display cannot be reached.
    if (displayAvailable()
        && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, nullptr) == 0)
        return;
    logAlert(title, message);
}

// One line: the title, then the text with its line ends as spaces.
void HostAlert::logAlert(const char* title, const char* message)
{
    std::string line = std::string(title) + ": " + message;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    SystemLog::write(SystemLog::PriorityInfo, line.c_str());
}

} // namespace Quorvel::Host
