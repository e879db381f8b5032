#pragma once
// A planet as its description text gives it: the size, the countries and,
// per hex, the terrain and the country. Parse checks everything the game
// would otherwise meet as a broken map. The format is in tools/README.md.

#include <string>
#include <vector>

#include "game/rules/XCountry.h"

namespace MapGen {

struct CountryEntry {
    char letter = 0;                    // its mark in the territory grid
    std::string key;                    // stored key name, looked up in the text tables
    Windows::ECON_TYPE econ = Windows::ET_LOW;
    Windows::COLOR ally = Windows::NONE;    // the side whose hidden ally it is
    Windows::XPOS capital = Windows::NO_XPOS;
    int line = 0;                       // where the description declares it
};

// Where the sun stands and the colour of its light.
struct SunEntry {
    int azimuth = 297;                  // degrees clockwise from north
    int elevation = 37;                 // degrees above the horizon
    float colour[3] = {1.0f, 0.90f, 0.72f};
};

class MapDescription {
public:
    static constexpr int MIN_SIDE = 2;

    // False, with the line and the fault in error, for a text that would
    // not make a playable map.
    bool Parse(const std::string& text, std::string& error);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsValid(int x, int y) const;
    // Kind 0..12 of a valid hex; 1 (sea) for any other cell.
    int Terrain(int x, int y) const;
    // Country id of a valid hex (1 for the first country declared), 0 for none.
    int Territory(int x, int y) const;
    const std::vector<CountryEntry>& Countries() const { return m_countries; }
    // The sun of a "sun" statement; without one the terrain keeps its own.
    const SunEntry& Sun() const { return m_sun; }
    bool SunGiven() const { return m_sunGiven; }

private:
    struct Grid {
        std::vector<std::string> rows;
        int line = 0;                   // the line of its first row
    };

    bool ParseLine(const std::vector<std::string>& words, int line, std::string& error);
    bool ParseSize(const std::vector<std::string>& words, std::string& error);
    bool ParseCountry(const std::vector<std::string>& words, int line, std::string& error);
    bool ParseSun(const std::vector<std::string>& words, int line, std::string& error);
    bool CheckGridShape(const Grid& grid, const char* name, std::string& error) const;
    bool ReadTerrain(std::string& error);
    bool ReadTerritory(std::string& error);
    bool ReadTerritoryCell(int x, int y, char c, std::string& error);
    bool CheckCountries(std::string& error) const;
    int CountryIndex(char letter) const;
    int Cell(int x, int y) const { return y * m_width + x; }

    int m_width = 0;
    int m_height = 0;
    std::vector<CountryEntry> m_countries;
    SunEntry m_sun;
    bool m_sunGiven = false;
    Grid m_terrainGrid;
    Grid m_territoryGrid;
    std::vector<int> m_terrain;
    std::vector<int> m_territory;
};

} // namespace MapGen
