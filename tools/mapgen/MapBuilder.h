#pragma once
// Puts a map file together: the 16-byte header, the picture, the logic map
// followed by the country list (written by the game's own classes), and the
// terrain stream.

#include <string>
#include <vector>

#include "tools/mapgen/MapDescription.h"

namespace Windows {
class XCountryList;
class XLogicMap;
class XStream;
}

namespace MapGen {

class MapBuilder {
public:
    // The largest picture the game reads from a map.
    static constexpr int MAX_PICTURE_BYTES = 4000000;
    static constexpr int HEADER_BYTES = 16;

    // The whole file; false with the reason in error.
    static bool Build(const MapDescription& map, std::vector<unsigned char>& out,
                      std::string& error);
    // Writes bytes to path through a temporary file beside it, so a failed
    // run never leaves a half-written map behind.
    static bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes,
                          std::string& error);

    static bool FillLogicMap(const MapDescription& map, Windows::XLogicMap& logic);
    static void FillCountries(const MapDescription& map, Windows::XCountryList& list);

private:
    static bool LogicSection(const MapDescription& map, std::vector<unsigned char>& out,
                             std::string& error);
    static bool Picture(const MapDescription& map, std::vector<unsigned char>& out,
                        std::string& error);
    static bool Terrain(const MapDescription& map, std::vector<unsigned char>& out,
                        std::string& error);
};

} // namespace MapGen
