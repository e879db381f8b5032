#pragma once
// Where the program finds its data and keeps the user's settings.

#include <string>

namespace Quorvel::Host {

// The resources folder: KORVANE_RESOURCES when set, else "resources" beside
// the running executable. Always ends in '/'.
std::string resourcesPath();

// The user's settings folder: $XDG_CONFIG_HOME/korvane/, else
// ~/.config/korvane/. Always ends in '/'; empty when no home is known.
std::string configFolder();

} // namespace Quorvel::Host
