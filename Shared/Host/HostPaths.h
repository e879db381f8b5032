#pragma once
// Where the program finds its data and keeps the user's settings and files.

#include <string>

namespace Quorvel::Host {

// The resources folder: KORVANE_RESOURCES when set, else "resources" beside
// the running executable. Always ends in '/'.
std::string resourcesPath();

// The user's settings folder: $XDG_CONFIG_HOME/korvane/, else
// ~/.config/korvane/. Always ends in '/'; empty when no home is known.
std::string configFolder();

// The user's data folder, where the player's saved games, replays and
// profiles are kept: $XDG_DATA_HOME/korvane/, else ~/.local/share/korvane/.
// Always ends in '/'; empty when no home is known.
std::string dataFolder();

} // namespace Quorvel::Host
