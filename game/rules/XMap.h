#pragma once
// A map file: a 16-byte header of section offsets, the picture of the whole
// map, the logic map with its country list, and the 3-D terrain.

#include <vector>

namespace Windows {

class XFileStream;

class XMap {
public:
    // Largest picture section a map may carry.
    static const unsigned MAX_PICTURE_SIZE = 4000000;
    static const int PATH_SIZE = 260;
    // Header words: not interpreted, picture, logic and terrain offsets.
    enum { HDR_RESERVED, HDR_PICTURE, HDR_LOGIC, HDR_TERRAIN, HDR_WORDS };

    XMap();
    XMap(const XMap&) = delete;
    XMap& operator=(const XMap&) = delete;

    // Names may come from the online lobby or a saved game: a plain file
    // name in the maps folder is accepted, never a path.
    static bool IsValidMapName(const char* name);

    // Opens ".\maps\<name>" (the name carries ".map") and reads the header;
    // false for a refused name, a missing file or a short header.
    bool Assign(const char* name);
    // New streams on the file at the logic or terrain section; the caller
    // owns them. None when the file cannot be opened or positioned.
    XFileStream* GetLogicMapStream();
    XFileStream* GetPhysicMapStream();
    // The picture section's bytes (the game screen's XMapPicture shows
    // them); false, logged, when it is missing, unreadable or larger than
    // MAX_PICTURE_SIZE.
    bool ReadPicture(std::vector<char>& buffer);

    int header[HDR_WORDS];
    char path[PATH_SIZE];

private:
    XFileStream* OpenAt(int offset);
};

} // namespace Windows
