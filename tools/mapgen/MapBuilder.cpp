/*
 * Turns a parsed map description into the bytes of a map file and saves them. Build first makes
 * the picture, the logic section and the terrain in buffers of their own, because the header needs
 * their sizes, and then joins them behind the offsets. Each stage returns false with its reason in
 * error, and the first failure ends the build. WriteFile is a separate step that takes the
 * finished bytes.
 */
#include "tools/mapgen/MapBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "include/stream.h"
#include "tools/mapgen/MapPicture.h"
#include "tools/mapgen/StreamWriter.h"
#include "tools/mapgen/TerrainSection.h"
#include "tools/mapgen/TerrainShape.h"

namespace MapGen {

using Windows::XMemoryStream;

namespace {

// Replaces out with the whole stream. Writing leaves the position at the end, so the read needs
// the seek back to 0 first. An empty stream gives an empty vector and counts as success.
bool Drain(XMemoryStream& stream, std::vector<unsigned char>& out)
{
    out.resize((size_t)stream.Size());
    if (out.empty())
        return true;
    return stream.Seek(0, Windows::SM_BEGIN) == 0 && stream.Read(out.data(), (int)out.size());
}

} // namespace

// XLogicMap takes its hexes from a stream only. Its own loader reads them, so
// every value passes the checks the game makes when it opens the map.
bool MapBuilder::FillLogicMap(const MapDescription& map, Windows::XLogicMap& logic)
{
    XMemoryStream hexes;
    StreamWriter out(&hexes);
    // Height goes before width. The places between hexes are written too, with the 1 and 0 that
    // Terrain and Territory return there, so width times height pairs follow.
    out.Int(map.Height());
    out.Int(map.Width());
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            out.Int(map.Terrain(x, y));
            out.Int(map.Territory(x, y));
        }
    }
    return out.Ok() && hexes.Seek(0, Windows::SM_BEGIN) == 0 && logic.Load(&hexes);
}

void MapBuilder::FillCountries(const MapDescription& map, Windows::XCountryList& list)
{
    for (size_t i = 0; i < map.Countries().size(); ++i) {
        const CountryEntry& entry = map.Countries()[i];
        Windows::XCountry* c = new Windows::XCountry();
        std::snprintf(c->szKeyName, sizeof(c->szKeyName), "%s", entry.key.c_str());
        c->capital.capital_size = 1;
        c->capital.capital_position[0] = entry.capital;
        c->nEconType = entry.econ;
        const int* money = Windows::XCountry::Money[entry.econ];
        c->am = {money[Windows::MT_RESOURCES],  money[Windows::MT_TOTAL_REVENUE],
                 money[Windows::MT_REVENUE_DOZE], money[Windows::MT_CONTRIBUTION],
                 money[Windows::MT_GUERILLA],   money[Windows::MT_DISCLOSURE]};
        c->colSecretAlly = entry.ally;
        // Territory numbers start at 1, with 0 for no country, so the country at index 0 goes to
        // place 1. The two numberings must agree.
        list.SetCountry((int)i + 1, c);
    }
}

bool MapBuilder::LogicSection(const MapDescription& map, std::vector<unsigned char>& out,
                              std::string& error)
{
    // Both are large; keep them off the stack.
    std::unique_ptr<Windows::XLogicMap> logic(new Windows::XLogicMap());
    std::unique_ptr<Windows::XCountryList> countries(new Windows::XCountryList());
    if (!FillLogicMap(map, *logic)) {
        error = "the logic map refused the hexes";
        return false;
    }
    FillCountries(map, *countries);
    // The countries follow the logic map directly in one stream. The header holds no offset for
    // them, so their order can't change.
    XMemoryStream stream;
    if (!logic->Store(&stream) || !countries->Store(&stream) || !Drain(stream, out)) {
        error = "can't store the logic map and the countries";
        return false;
    }
    return true;
}

bool MapBuilder::Picture(const MapDescription& map, std::vector<unsigned char>& out,
                         std::string& error)
{
    if (!MapPicture::Render(map).Encode(out, error))
        return false;
    if (out.size() > (size_t)MAX_PICTURE_BYTES) {
        error = "the picture is larger than the game reads";
        return false;
    }
    return true;
}

bool MapBuilder::Terrain(const MapDescription& map, std::vector<unsigned char>& out,
                         std::string& error)
{
    TerrainSection terrain(map.Width(), map.Height());
    if (map.SunGiven())
        terrain.SetSun(map.Sun());
    // The && keeps Prepare from running on a section that Shape gave up on, so error still holds
    // Shape's reason.
    if (!TerrainShape::Shape(map, terrain, error) || !terrain.Prepare(error))
        return false;
    XMemoryStream stream;
    if (!terrain.Write(&stream) || !Drain(stream, out)) {
        error = "can't write the terrain";
        return false;
    }
    return true;
}

bool MapBuilder::Build(const MapDescription& map, std::vector<unsigned char>& out,
                       std::string& error)
{
    std::vector<unsigned char> picture, logic, terrain;
    if (!Picture(map, picture, error) || !LogicSection(map, logic, error) ||
        !Terrain(map, terrain, error))
        return false;
    // With a picture of 1000 bytes and a logic section of 500, the logic section starts at 16 +
    // 1000 = 1016 and the terrain at 1516.
    const int logicOffset = HEADER_BYTES + (int)picture.size();
    const int terrainOffset = logicOffset + (int)logic.size();
    XMemoryStream file;
    StreamWriter write(&file);
    write.Int(0);   // not read by the game
    write.Int(HEADER_BYTES);
    write.Int(logicOffset);
    write.Int(terrainOffset);
    write.Bytes(picture.data(), picture.size());
    write.Bytes(logic.data(), logic.size());
    write.Bytes(terrain.data(), terrain.size());
    if (!write.Ok() || !Drain(file, out)) {
        error = "can't put the map together";
        return false;
    }
    return true;
}

bool MapBuilder::WriteFile(const std::string& path, const std::vector<unsigned char>& bytes,
                           std::string& error)
{
    const std::string temporary = path + ".tmp";
    Windows::XFileStream file;
    // Close counts as part of the write, and only when all of it succeeded does the rename put the
    // new file in the place of path. Empty input skips Write and gives an empty file.
    bool ok = file.Open(temporary.c_str(), Windows::XFS_WRITE) &&
              (bytes.empty() || file.Write(bytes.data(), (int)bytes.size())) && file.Close();
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        error = "can't write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
    }
    return ok;
}

} // namespace MapGen
