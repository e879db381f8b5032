#pragma once
// GL fixtures of the engine: an engine with a device owner over the Direct3D
// device of the emulation's fixture (a hidden window, 64 x 64 by default), its default
// state set and sent, and a resource cache without packs; the same with the
// vertex programs and a renderer; and that drawing into a black window.

#include <memory>

#include "Shared/DirectXCompat/Direct3D/DeviceFixture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "game/rules/XMap.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "support/TestSupport.h"

namespace korvane_test {

// A fixture built on this one adds its own set-up in Prepare(), which runs
// only when the engine stands, and its own clean-up in CleanUp(), which runs
// first in the tear-down whatever the set-up reached; each calls its base's.
class EngineGL : public DeviceFixture {
protected:
    virtual void Prepare() {}
    virtual void CleanUp() {}

    void SetUp() override
    {
        savedIntensityCap = Windows::enSimpleParticleSystemEffect::intensityCap;
        savedTimeScale = Windows::enTimer::TimeScale;
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        engine = std::make_unique<Windows::enEngine>();
        engine->pResourceManager = new Windows::enResourceManager();
        owner = new Windows::enDevice();
        engine->pDevice = owner;
        owner->AttachDevice(device, windowWidth, windowHeight);
        owner->SetDeviceDefaultState();
        owner->grRestoreDeviceState();
        Windows::enTexture::InitializeUsageSpecifiers();
        Windows::enSurface::InitializeUsageSpecifiers();
        Prepare();
    }

    void TearDown() override
    {
        CleanUp();
        if (engine)
            engine->pMap = nullptr;
        map.reset();
        if (engine) {
            SAFE_DELETE(engine->pResourceManager);
            SAFE_DELETE(engine->pDevice);
        }
        engine.reset();
        // Applying settings sets these for the whole program; the next test
        // starts from what this one found.
        Windows::enSimpleParticleSystemEffect::setIntensityCap(savedIntensityCap);
        Windows::enTimer::TimeScale = savedTimeScale;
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

private:
    float savedIntensityCap = 1.0f;
    float savedTimeScale = 1.0f;
};

// The engine with its vertex programs and a renderer; frame() draws what the
// queues hold.
class EngineRendererGL : public EngineGL {
protected:
    void Prepare() override
    {
        owner->InitializeVertexShaders();
        renderer = new Windows::enRenderer();
        engine->pRenderer = renderer;
    }
    void CleanUp() override
    {
        if (engine) {
            SAFE_RELEASE(engine->pMainCamera);
            SAFE_DELETE(engine->pRenderer);
        }
        renderer = nullptr;
    }

    void frame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        renderer->apiDrawScene(0);
    }

    Windows::enRenderer* renderer = nullptr;
};

// The same, drawing into a black window.
class QueuedDraw : public EngineRendererGL {
protected:
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    }
};

} // namespace korvane_test
