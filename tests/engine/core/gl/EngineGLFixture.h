#pragma once
// An engine with a device owner over the Direct3D device of the emulation's
// fixture (a hidden 64 x 64 window), its default state set and sent, and a
// resource cache without packs.

#include <memory>

#include "Shared/DirectXCompat/Direct3D/DeviceFixture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/texture/enTexture.h"
#include "game/rules/XMap.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "tests/support/TestSupport.h"

namespace korvane_test {

class EngineGL : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        engine = std::make_unique<Windows::enEngine>();
        engine->pResourceManager = new Windows::enResourceManager();
        owner = new Windows::enDevice();
        engine->pDevice = owner;
        owner->AttachDevice(device, SIZE, SIZE);
        owner->SetDeviceDefaultState();
        owner->grRestoreDeviceState();
        Windows::enTexture::InitializeUsageSpecifiers();
        Windows::enSurface::InitializeUsageSpecifiers();
    }

    void TearDown() override
    {
        if (engine)
            engine->pMap = nullptr;
        map.reset();
        if (engine) {
            SAFE_DELETE(engine->pResourceManager);
            SAFE_DELETE(engine->pDevice);
        }
        engine.reset();
        DeviceFixture::TearDown();
    }

    // Reads a sample map's terrain from the resources folder into `map`
    // and makes it the engine's.
    void LoadTerrain(const char* name)
    {
        ScopedChdir cwd(resourcesDir());
        Windows::XMap file;
        ASSERT_TRUE(file.Assign(name));
        std::unique_ptr<Windows::XFileStream> stream(file.GetPhysicMapStream());
        ASSERT_TRUE(stream);
        map = std::make_unique<Windows::enMap>();
        ASSERT_EQ(0, map->Load(stream.get())) << map->GetLastError();
        engine->pMap = map.get();
    }

    std::unique_ptr<Windows::enEngine> engine;
    Windows::enDevice* owner = nullptr;
    std::unique_ptr<Windows::enMap> map;
};

} // namespace korvane_test
