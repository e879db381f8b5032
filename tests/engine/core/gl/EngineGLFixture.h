#pragma once
// An engine with a device owner over a Direct3D device on a hidden 64 x 64
// window, its default state set, and a resource cache without packs.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostGL.h"
#include "engine/core/enDevice.h"
#include "engine/core/enEngine.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enSurface.h"
#include "engine/core/enTexture.h"
#include "include/helpers.h"
#include "support/GLTestContext.h"

namespace korvane_test {

class EngineGL : public ::testing::Test {
protected:
    static constexpr int SIZE = 64;

    void SetUp() override
    {
        context = std::make_unique<GLTestContext>(SIZE, SIZE);
        KORVANE_REQUIRE_GL(*context);
        d3d = Windows::Direct3DCreate8(220);
        Windows::IDirect3DDevice8* created = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, Windows::D3DDEVTYPE_HAL, nullptr, 0, nullptr, &created), 0);
        device = static_cast<Quorvel::IDirect3DDeviceImp*>(created);
        ASSERT_EQ(reset(), 0);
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
        if (device)
            device->Release();
        delete static_cast<Quorvel::IDirect3DImp*>(d3d);
        context.reset();
    }

    // A reset that does the work (the program's second reset does nothing).
    Windows::HRESULT reset()
    {
        Windows::D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = SIZE;
        params.BackBufferHeight = SIZE;
        params.BackBufferFormat = Windows::D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        Windows::HRESULT result = device->Reset(&params);
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2)
            result = device->Reset(&params);
        return result;
    }

    // The colour at (x, y) from the top-left, as 0xAARRGGBB.
    static uint32_t pixel(int x, int y)
    {
        uint8_t bgra[4] = {};
        glReadPixels(x, SIZE - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        return (uint32_t(bgra[3]) << 24) | (bgra[2] << 16) | (bgra[1] << 8) | bgra[0];
    }

    static bool near(uint32_t a, uint32_t b, int tolerance = 8)
    {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    std::unique_ptr<GLTestContext> context;
    Windows::IDirect3D8* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
    std::unique_ptr<Windows::enEngine> engine;
    Windows::enDevice* owner = nullptr;
};

} // namespace korvane_test
