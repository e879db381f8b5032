#pragma once
// The tiny planet built by the map generator and written as maps/tiny.map in
// a fresh folder, which is the working folder while the test runs.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/XMap.h"
#include "support/TestSupport.h"
#include "support/TinyMap.h"
#include "tools/mapgen/MapBuilder.h"

namespace korvane_test {

class TinyMapFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(description.Parse(tinyDescription(), error)) << error;
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(MapGen::MapBuilder::Build(description, bytes, error)) << error;
        std::filesystem::create_directory(dir.file("maps"));
        ASSERT_TRUE(MapGen::MapBuilder::WriteFile(dir.file("maps/tiny.map"), bytes, error)) << error;
        here = std::make_unique<ScopedChdir>(dir.path());
        ASSERT_TRUE(map.Assign("tiny.map"));
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> here;
    MapGen::MapDescription description;
    Windows::XMap map;
};

} // namespace korvane_test
