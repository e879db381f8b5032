#pragma once
// An engine with a device owner over the Direct3D device of the emulation's
// fixture (a hidden 64 x 64 window), its default state set and sent, and a
// resource cache without packs.

#include <memory>

#include "Shared/DirectXCompat/Direct3D/DeviceFixture.h"
#include "engine/core/enDevice.h"
#include "engine/core/enEngine.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enSurface.h"
#include "engine/core/enTexture.h"
#include "include/helpers.h"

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
        if (engine) {
            SAFE_DELETE(engine->pResourceManager);
            SAFE_DELETE(engine->pDevice);
        }
        engine.reset();
        DeviceFixture::TearDown();
    }

    std::unique_ptr<Windows::enEngine> engine;
    Windows::enDevice* owner = nullptr;
};

} // namespace korvane_test
