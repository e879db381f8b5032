#pragma once
// Paths and whole-file operations of the local cache of online games.

#include <functional>
#include <string>

namespace Windows {

class XStream;

namespace ClientFiles {

// The files of a game's folder.
inline constexpr const char* HISTORY = "history.bin";
inline constexpr const char* IN_PACK = "packet.in";
inline constexpr const char* OUT_PACK = "packet.out";

// The cache's folder, ending in a separator; empty while none is set.
std::string& Root();
// The root + file; empty when there is no root.
std::string NetPath(const char* file);
// The root + "%09d/" + file; empty when there is no root.
std::string GamePath(int id, const char* file);

bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// The size of a regular file; -1 for anything else.
long long SizeOf(const std::string& path);
// Removes a file, never a folder; 1 when it was removed.
int RemoveFile(const std::string& path);
// 1 when from now stands at to.
int RenameFile(const std::string& from, const std::string& to);

// Creates temp with what write puts in it and flushes it to the disk; on
// failure no temp is left. write answers 1 on success.
int WriteTemp(const std::string& temp, const std::function<int(XStream*)>& write);
// Writes path through path + ".tmp" renamed over it: path is either the
// old file or the new one, whole.
int WriteReplacing(const std::string& path, const std::function<int(XStream*)>& write);
// Appends the file's bytes to out. The file's size, or -1 when it cannot
// be read or is larger than maxSize.
int ReadWhole(const std::string& path, XStream* out, int maxSize);

} // namespace ClientFiles

} // namespace Windows
