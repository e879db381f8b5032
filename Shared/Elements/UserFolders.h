#pragma once
// The player's own files (saved games, replays, profiles, campaign progress,
// scores and the computer-versus-computer series' results) are kept in the
// user's data folder, never beside the game's data, so that removing or
// replacing an installation or a build loses none of them. Every path to
// them is built from the folders below.

#include <string>

namespace Windows {

// A path inside the user's data folder (Quorvel::Host::dataFolder()), given
// relative to it: UserFilePath("replays/a.rep"). Read at each call.
std::string UserFilePath(const std::string& relative);

// The folders inside the user's data folder; no trailing '/'.
std::string SavedGamesFolder(); // ".../korvane/savegame"
std::string ReplaysFolder();    // ".../korvane/replays"
std::string ProfilesFolder();   // ".../korvane/save"
// A campaign's progress file: ".../korvane/campaign/<name>"; name is a bare
// file name such as "twin_worlds.st".
std::string CampaignProgressPath(const std::string& name);

// Makes the folders and moves into them what an older version kept under
// oldRoot (the resources folder): the same folders, the progress files
// (".st") of scenarios/campaign/ and the files "complete.bin" and
// "aires.txt"; the game's own data stays. A name already
// present in the new folder is kept, and the old file stays where it was;
// each move and each file left behind is logged. False, with the reason in
// *error, when no data folder is known or a folder cannot be made.
bool PrepareUserFolders(const std::string& oldRoot, std::string* error);

} // namespace Windows
