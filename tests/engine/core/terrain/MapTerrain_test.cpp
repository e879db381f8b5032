// The terrain the generator writes, read by the engine's terrain map: its
// ground lies above the water on every land hex of the logic map and below
// it on every sea hex.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/world/enWorld.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "support/TestSupport.h"
#include "support/TinyMap.h"
#include "tools/mapgen/MapBuilder.h"

using namespace Windows;
using korvane_test::ScopedChdir;

namespace {

// Loads the named map of ".\maps" and checks every hex's ground.
void CheckTerrainMatchesLogic(const char* name)
{
    XMap file;
    // A failed ASSERT returns from this helper alone; the calling test goes on, so one bad map
    // does not keep the next from being checked.
    ASSERT_TRUE(file.Assign(name));
    std::unique_ptr<XFileStream> logicStream(file.GetLogicMapStream());
    std::unique_ptr<XFileStream> terrainStream(file.GetPhysicMapStream());
    ASSERT_TRUE(logicStream && terrainStream);
    std::unique_ptr<XLogicMap> logic(new XLogicMap());
    ASSERT_TRUE(logic->Load(logicStream.get()));
    enMap terrain;
    ASSERT_EQ(0, terrain.Load(terrainStream.get())) << terrain.GetLastError();
    // The loops below take their bounds from the logic map and ask the terrain about the same
    // hexes, so the two sizes must agree first.
    ASSERT_EQ((unsigned)logic->GetWidth(), terrain.nWidth);
    ASSERT_EQ((unsigned)logic->GetHeight(), terrain.nHeight);

    int land = 0, sea = 0;
    for (int y = 0; y < logic->GetHeight(); ++y) {
        // Only hexes whose x and y are both even or both odd exist: row 0 holds x 0, 2, 4 and row
        // 1 holds 1, 3, 5.
        for (int x = y % 2; x < logic->GetWidth(); x += 2) {
            D3DXVECTOR3 centre;
            terrain.LogicToWorld(centre, XPOS(x, y));
            // With 0.2 taken off, a land hex must read more than 0.2 above the water level, while
            // a sea hex may read anything less than 0.2 above it.
            const float ground = terrain.getLandGeometryLevel(centre.x, centre.z) - 0.2f;
            if (logic->GetTerrain(XPOS(x, y)) == T_COASTAL_SEA) {
                ++sea;
                EXPECT_LT(ground, terrain.fWaterLevel) << name << " sea at " << x << ", " << y;
            } else {
                ++land;
                EXPECT_GT(ground, terrain.fWaterLevel) << name << " land at " << x << ", " << y;
            }
            // The round trip must return the same hex, so both conversions have to agree on where
            // a hex's centre lies.
            XPOS back;
            terrain.WorldToLogic(back, centre);
            EXPECT_EQ(XPOS(x, y), back);
        }
    }
    // A map all of land or all of sea would pass the loop with one branch never run, so both kinds
    // must occur.
    EXPECT_GT(land, 0) << name;
    EXPECT_GT(sea, 0) << name;

    // The coast lines run along every side between a land and a sea hex, once.
    size_t sides = 0, edges = 0;
    for (int y = 0; y < logic->GetHeight(); ++y) {
        for (int x = y % 2; x < logic->GetWidth(); x += 2) {
            // Sides are counted from the land hex only; counting from the sea hex too would double
            // each one.
            if (logic->GetTerrain(XPOS(x, y)) == T_COASTAL_SEA)
                continue;
            for (int s = 0; s < 6; ++s) {
                const XPOS n(x + XLogicMap::pShifts[s].x, y + XLogicMap::pShifts[s].y);
                // The bool adds 0 or 1, so a land hex with two sea neighbours adds 2. Validity is
                // tested first, which keeps GetTerrain from being asked about neighbours off the
                // map; the map's border is no coast.
                sides += logic->IsValidXY(n.x, n.y) && logic->GetTerrain(n) == T_COASTAL_SEA;
            }
        }
    }
    for (const enPolyline& line : terrain.lstSeaCoast) {
        EXPECT_GE(line.size(), 2u);
        // A line of n points has n - 1 edges: 5 points give 4.
        edges += line.size() - 1;
        for (const D3DXVECTOR3& p : line) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, terrain.GetWorldWidth());
        }
    }
    EXPECT_EQ(sides, edges) << name;

    // The patches cover the terrain and the world tree takes every one.
    D3DXVECTOR3 min(1e9f, 1e9f, 1e9f), max(-1e9f, -1e9f, -1e9f);
    for (int px = 0; px < terrain.GetPatchesAcross(); ++px) {
        for (int py = 0; py < terrain.GetPatchesDown(); ++py) {
            D3DXVECTOR3 a, b;
            terrain.GetPatch(px, py)->GetGeometry().GetBoundingBox(&a, &b);
            // The extremes start inverted, so the first patch replaces them. Height is held at 0
            // because only x and z are compared.
            min = D3DXVECTOR3(std::min(min.x, a.x), 0, std::min(min.z, a.z));
            max = D3DXVECTOR3(std::max(max.x, b.x), 0, std::max(max.z, b.z));
        }
    }
    EXPECT_FLOAT_EQ(0.0f, min.x);
    EXPECT_FLOAT_EQ(terrain.GetWorldWidth(), max.x);
    // World z runs from 0 at the first row down to minus the depth, so the greatest z is 0 and the
    // least is -GetWorldDepth().
    EXPECT_FLOAT_EQ(0.0f, max.z);
    EXPECT_FLOAT_EQ(-terrain.GetWorldDepth(), min.z);
    enWorld world;
    world.initializeTree(&terrain);
    EXPECT_TRUE(world.getRoot());
}

} // namespace

TEST(MapTerrain, TinyPlanetsGroundMatchesItsHexes)
{
    korvane_test::TempDir dir;
    MapGen::MapDescription description;
    std::string error;
    ASSERT_TRUE(description.Parse(korvane_test::tinyDescription(), error)) << error;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(MapGen::MapBuilder::Build(description, bytes, error)) << error;
    std::filesystem::create_directory(dir.file("maps"));
    ASSERT_TRUE(MapGen::MapBuilder::WriteFile(dir.file("maps/tiny.map"), bytes, error)) << error;
    // The map is opened by its bare name below "maps" in the working directory, so the change must
    // come after the file is written and before the check.
    ScopedChdir here(dir.path());
    CheckTerrainMatchesLogic("tiny.map");
}

TEST(MapTerrain, EverySampleMapsGroundMatchesItsHexes)
{
    ScopedChdir here(korvane_test::resourcesDir());
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator("maps")) {
        if (entry.path().extension() != ".map")
            continue;
        ++maps;
        // Names the map in every failure inside the helper, including the asserts that print no
        // name themselves.
        SCOPED_TRACE(entry.path().filename().string());
        CheckTerrainMatchesLogic(entry.path().filename().string().c_str());
    }
    // Without a minimum, a directory holding no maps would pass with nothing checked.
    EXPECT_GE(maps, 2);
}
