/*
 * Reads the text of a map into its size, sun, countries, terrain and territory. Parse walks the
 * lines once: statements are checked on the spot, while the rows of a grid are only collected.
 * After the last line the grids are decoded, terrain first because the territory checks look at
 * it, and then every country must have a capital. The first fault ends the parse with a message in
 * error and may leave the object partly filled. Countries are numbered from 1 in the order they
 * are declared, and the territory stores these numbers.
 */
#include "tools/mapgen/MapDescription.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/rules/XLogicMap.h"
#include "tools/mapgen/TerrainLegend.h"

namespace MapGen {

using Windows::COLOR;
using Windows::ECON_TYPE;

namespace {

// Stands in the territory grid for a hex without an owner. It can't clash with a country, whose
// letter is one of a to z.
const char NO_COUNTRY = '-';

bool Fail(std::string& error, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Always returns false, so a caller can report and leave in one statement. The message is
// formatted into a local buffer before error is assigned, so error's own text may be an argument,
// as in ParseLine. Text beyond 255 characters is cut, and a line of 0 leaves out the prefix.
bool Fail(std::string& error, int line, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "line %d: ", line);
    error = line > 0 ? std::string(prefix) + text : std::string(text);
    return false;
}

// Empty lines are kept, so an index plus 1 is the line number in the text. Every '\r' is dropped,
// which makes both kinds of line ending read alike. A last line without '\n' still counts, and a
// closing '\n' adds no extra line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Only the right end is cut: blanks at the left hold the hexes in their columns.
std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Takes digits only, so a sign is refused and callers need no check for negative values. Six
// digits at most keep the value at 999999 or below, which fits an int. On failure value is left as
// it was.
bool ParseInt(const std::string& word, int& value)
{
    if (word.empty() || word.size() > 6)
        return false;
    for (char c : word) {
        if (!std::isdigit((unsigned char)c))
            return false;
    }
    value = std::atoi(word.c_str());
    return true;
}

// Keys go into the text tables as they stand: the game looks a key up with
// blanks turned into '_' and full stops dropped, so neither may appear.
bool IsGoodKey(const std::string& key)
{
    // The length must stay below COUNTRY_NAME_SIZE to leave room for the closing zero when
    // MapBuilder copies the key into its fixed array.
    if (key.empty() || key.size() >= (size_t)Windows::COUNTRY_NAME_SIZE)
        return false;
    for (char c : key) {
        if (!std::isalnum((unsigned char)c) && c != '_')
            return false;
    }
    return true;
}

// Compares without regard to case, so "North_1" and "north_1" count as one key and can't both be
// declared.
bool SameKey(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    }
    return true;
}

bool ParseEconomy(const std::string& word, ECON_TYPE& econ)
{
    // The index of a name becomes the ECON_TYPE value, so the names must stand in the order of
    // that enum, one for each value below ECON_TYPE_COUNT.
    const char* names[] = {"low", "medium", "high"};
    for (int i = 0; i < Windows::ECON_TYPE_COUNT; ++i) {
        if (word == names[i]) {
            econ = (ECON_TYPE)i;
            return true;
        }
    }
    return false;
}

bool ParseAlly(const std::string& word, COLOR& ally)
{
    if (word == "none")
        ally = Windows::NONE;
    else if (word == "red")
        ally = Windows::RED;
    else if (word == "green")
        ally = Windows::GREEN;
    else
        return false;
    return true;
}

} // namespace

// Meant for a fresh object: nothing is cleared first, so a second call would meet the size and
// grids of the first and report them as duplicates.
bool MapDescription::Parse(const std::string& text, std::string& error)
{
    const std::vector<std::string> lines = SplitLines(text);
    // The grid whose rows are being collected, or null between grids.
    Grid* open = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = (int)i + 1;
        const std::vector<std::string> words = Words(lines[i]);
        if (open) {
            // Inside a grid every other line is a row, even an empty one or one starting with ';'.
            // A proper row can't read "end", because its neighbouring columns are never both
            // hexes.
            if (words.size() == 1 && words[0] == "end")
                open = nullptr;
            else
                open->rows.push_back(TrimRight(lines[i]));
            continue;
        }
        if (words.empty() || words[0][0] == ';')
            continue;
        if (words[0] == "terrain" || words[0] == "territory") {
            open = words[0] == "terrain" ? &m_terrainGrid : &m_territoryGrid;
            if (!open->rows.empty() || open->line)
                return Fail(error, line, "a second %s grid", words[0].c_str());
            // Holds the line of the first row, so row y lies at line + y and the grid's heading at
            // line - 1. Being nonzero, it also marks the grid as seen even when it has no rows.
            open->line = line + 1;
            continue;
        }
        if (!ParseLine(words, line, error))
            return false;
    }
    if (open)
        return Fail(error, 0, "a grid without its closing \"end\"");
    // The order matters: ReadTerritory looks up m_terrain, and the capitals that CheckCountries
    // wants are set by ReadTerritory.
    return ReadTerrain(error) && ReadTerritory(error) && CheckCountries(error);
}

bool MapDescription::ParseLine(const std::vector<std::string>& words, int line,
                               std::string& error)
{
    if (words[0] == "size") {
        // A nonzero width doubles as the mark that a size was read.
        if (m_width)
            return Fail(error, line, "a second size");
        // ParseSize doesn't know the line, so its message is passed through Fail again to gain the
        // prefix.
        if (!ParseSize(words, error))
            return Fail(error, line, "%s", error.c_str());
        return true;
    }
    if (words[0] == "country")
        return ParseCountry(words, line, error);
    if (words[0] == "sun")
        return ParseSun(words, line, error);
    return Fail(error, line, "unknown statement \"%s\"", words[0].c_str());
}

bool MapDescription::ParseSun(const std::vector<std::string>& words, int line,
                              std::string& error)
{
    if (m_sunGiven)
        return Fail(error, line, "a second sun");
    // Filled aside and copied to m_sun only after all checks, so a bad statement leaves the stored
    // sun alone.
    SunEntry sun;
    int tint[3] = {};
    if (words.size() != 6 || !ParseInt(words[1], sun.azimuth) || !ParseInt(words[2], sun.elevation) ||
        !ParseInt(words[3], tint[0]) || !ParseInt(words[4], tint[1]) || !ParseInt(words[5], tint[2]))
        return Fail(error, line, "sun wants an azimuth, an elevation and a red, green and blue");
    if (sun.azimuth > 359 || sun.elevation < 5 || sun.elevation > 90)
        return Fail(error, line, "the sun's azimuth lies in 0..359 and its elevation in 5..90 degrees");
    for (int k = 0; k < 3; ++k) {
        if (tint[k] > 255)
            return Fail(error, line, "the sun's colour lies in 0..255 each");
        // Scales 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2.
        sun.colour[k] = float(tint[k]) / 255.0f;
    }
    m_sun = sun;
    m_sunGiven = true;
    return true;
}

bool MapDescription::ParseSize(const std::vector<std::string>& words, std::string& error)
{
    const int most = Windows::XLogicMap::MAX_SIDE;
    if (words.size() != 3 || !ParseInt(words[1], m_width) || !ParseInt(words[2], m_height)) {
        // ParseInt may already have stored a width here. Both go back to 0, the value that means
        // no size was given.
        m_width = m_height = 0;
        return Fail(error, 0, "size wants a width and a height");
    }
    if (m_width < MIN_SIDE || m_width > most || m_height < MIN_SIDE || m_height > most) {
        m_width = m_height = 0;
        return Fail(error, 0, "the size must lie between %d and %d hexes each way", MIN_SIDE,
                    most);
    }
    return true;
}

// Checks every word before the entry joins m_countries, so a failing line adds nothing. The
// capital isn't given here; it comes from the territory grid.
bool MapDescription::ParseCountry(const std::vector<std::string>& words, int line,
                                  std::string& error)
{
    if (words.size() != 5)
        return Fail(error, line, "country wants a letter, a key, an economy and an ally");
    CountryEntry c;
    c.line = line;
    if (words[1].size() != 1 || !std::islower((unsigned char)words[1][0]))
        return Fail(error, line, "a country's letter is one of a to z, not \"%s\"",
                    words[1].c_str());
    c.letter = words[1][0];
    if (CountryIndex(c.letter) >= 0)
        return Fail(error, line, "letter '%c' is taken", c.letter);
    c.key = words[2];
    if (!IsGoodKey(c.key))
        return Fail(error, line, "key \"%s\": 1 to %d letters, digits or '_'", c.key.c_str(),
                    Windows::COUNTRY_NAME_SIZE - 1);
    for (const CountryEntry& other : m_countries) {
        if (SameKey(other.key, c.key))
            return Fail(error, line, "key \"%s\" is taken", c.key.c_str());
    }
    if (!ParseEconomy(words[3], c.econ))
        return Fail(error, line, "economy \"%s\": low, medium or high", words[3].c_str());
    if (!ParseAlly(words[4], c.ally))
        return Fail(error, line, "ally \"%s\": none, red or green", words[4].c_str());
    m_countries.push_back(c);
    return true;
}

// Returns the place in order of declaration, or -1 for an unknown letter. Letters are stored in
// lower case, so the caller must pass lower case.
int MapDescription::CountryIndex(char letter) const
{
    for (size_t i = 0; i < m_countries.size(); ++i) {
        if (m_countries[i].letter == letter)
            return (int)i;
    }
    return -1;
}

// The lowest bit of x ^ y is 0 when both are even or both odd: (3, 1) is a hex, (2, 1) lies
// between hexes.
bool MapDescription::IsValid(int x, int y) const
{
    return x >= 0 && x < m_width && y >= 0 && y < m_height && ((x ^ y) & 1) == 0;
}

// Places outside the map or between hexes read as terrain 1, so a caller can walk the full
// rectangle without asking IsValid.
int MapDescription::Terrain(int x, int y) const
{
    return IsValid(x, y) ? m_terrain[Cell(x, y)] : 1;
}

int MapDescription::Territory(int x, int y) const
{
    return IsValid(x, y) ? m_territory[Cell(x, y)] : 0;
}

// Hexes sit where x and y have the same parity; every other place of a row
// is a blank, so the rows show the staggered hexes as they lie.
bool MapDescription::CheckGridShape(const Grid& grid, const char* name,
                                    std::string& error) const
{
    if (!grid.line)
        return Fail(error, 0, "no %s grid", name);
    if (!m_width)
        return Fail(error, grid.line - 1, "the size must come before the grids");
    if ((int)grid.rows.size() != m_height)
        return Fail(error, grid.line - 1, "the %s grid has %d rows, the size says %d", name,
                    (int)grid.rows.size(), m_height);
    for (int y = 0; y < m_height; ++y) {
        const std::string& row = grid.rows[y];
        const int line = grid.line + y;
        if ((int)row.size() > m_width)
            return Fail(error, line, "the row is wider than %d", m_width);
        // For a width of 5, row 0 looks like "a b c" and row 1 like " d e". Columns past the end
        // of a trimmed row count as blanks, which is right between hexes and an error on one.
        for (int x = 0; x < m_width; ++x) {
            const char c = x < (int)row.size() ? row[x] : ' ';
            if (IsValid(x, y) && c == ' ')
                return Fail(error, line, "hex (%d, %d) is missing", x, y);
            if (!IsValid(x, y) && c != ' ')
                return Fail(error, line, "'%c' at column %d, between hexes", c, x);
        }
    }
    return true;
}

// Fills m_terrain from the grid's characters; places between hexes keep the 1 they are assigned
// first.
bool MapDescription::ReadTerrain(std::string& error)
{
    if (!CheckGridShape(m_terrainGrid, "terrain", error))
        return false;
    m_terrain.assign((size_t)m_width * m_height, 1);
    for (int y = 0; y < m_height; ++y) {
        // Starting at y & 1 and stepping by 2 visits just the hexes. CheckGridShape found a
        // character on each of them, so indexing the row stays within its length.
        for (int x = y & 1; x < m_width; x += 2) {
            const char c = m_terrainGrid.rows[y][x];
            const int kind = TerrainLegend::KindOf(c);
            if (kind < 0)
                return Fail(error, m_terrainGrid.line + y, "unknown terrain '%c' at (%d, %d)", c,
                            x, y);
            m_terrain[Cell(x, y)] = kind;
        }
    }
    return true;
}

// Needs m_terrain filled, since each owned hex is checked against its terrain. Hexes marked '-'
// keep the 0 assigned here.
bool MapDescription::ReadTerritory(std::string& error)
{
    if (!CheckGridShape(m_territoryGrid, "territory", error))
        return false;
    m_territory.assign((size_t)m_width * m_height, 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = y & 1; x < m_width; x += 2) {
            if (!ReadTerritoryCell(x, y, m_territoryGrid.rows[y][x], error))
                return false;
        }
    }
    return true;
}

// A lower-case letter is the country's hex, the upper-case one its capital.
bool MapDescription::ReadTerritoryCell(int x, int y, char c, std::string& error)
{
    const int line = m_territoryGrid.line + y;
    if (c == NO_COUNTRY)
        return true;
    // Lower case first, so that a capital's 'A' finds the country declared as 'a'.
    const int index = CountryIndex((char)std::tolower((unsigned char)c));
    if (!std::isalpha((unsigned char)c) || index < 0)
        return Fail(error, line, "'%c' at (%d, %d) is no declared country", c, x, y);
    const int terrain = m_terrain[Cell(x, y)];
    if (TerrainLegend::IsNoMansLand(terrain))
        return Fail(error, line, "(%d, %d): terrain '%c' belongs to no country", x, y,
                    m_terrainGrid.rows[y][x]);
    // Stored one higher than the index, as 0 means no country: the first one declared gets 1. A
    // capital's hex is numbered like the others before its extra checks.
    m_territory[Cell(x, y)] = index + 1;
    if (std::islower((unsigned char)c))
        return true;
    CountryEntry& country = m_countries[index];
    // NO_XPOS means no capital so far, so a second upper-case letter of the same country is caught
    // here.
    if (country.capital != Windows::NO_XPOS)
        return Fail(error, line, "a second capital for '%c' at (%d, %d)", c, x, y);
    if (TerrainLegend::IsSea(terrain))
        return Fail(error, line, "the capital of '%c' at (%d, %d) is at sea", c, x, y);
    country.capital = Windows::XPOS(x, y);
    return true;
}

// Runs after the territory is read, when a capital still at NO_XPOS means that the country's
// upper-case letter never appeared. The message names the line of the country statement.
bool MapDescription::CheckCountries(std::string& error) const
{
    if (m_countries.empty())
        return Fail(error, 0, "no country");
    for (const CountryEntry& c : m_countries) {
        if (c.capital == Windows::NO_XPOS)
            return Fail(error, c.line, "country '%c' has no capital", c.letter);
    }
    return true;
}

} // namespace MapGen
