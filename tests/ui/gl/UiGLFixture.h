/*
 * Builds a working engine around an offscreen context for each test and returns its frames as
 * vectors of pixels. SetUp goes from the context through the Direct3D objects and the engine to
 * the toolkit and the root window; TearDown takes them down starting from the windows. A derived
 * test picks the size and scale, may step in through the two hooks, adds windows to root, and then
 * calls drawFrame or issues its own draw calls followed by readFrame. XWin::main and the timer's
 * clock function are static, so TearDown has to put them back for the next test.
 */
#pragma once
// The window toolkit drawn through the engine's renderer in an offscreen GL
// window of a given size: the engine with a fixed clock, input, the data
// packs, the resource cache, the device and the renderer; a root window the
// size of the screen; frames read back averaged over SCALE x SCALE squares.
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"

namespace korvane_test {

class UiGLFixture : public ::testing::Test {
protected:
    UiGLFixture(int width, int height, int scale) : W(width), H(height), SCALE(scale) {}

    // A test's own steps: right after the renderer is made, and before the
    // toolkit's buttons and windows are initialised.
    virtual void AfterRenderer() {}
    // root and XWin::main are still null here, so windows cannot be added to the tree yet.
    virtual void BeforeToolkit() {}

    void SetUp() override
    {
        using namespace Windows;
        context = std::make_unique<GLTestContext>(W, H);
        // TearDown also runs when SetUp ends early, which is why it checks the pointers that may
        // still be null.
        KORVANE_REQUIRE_GL(*context);
        d3d = static_cast<Quorvel::IDirect3DImp*>(Direct3DCreate8(220));
        IDirect3DDevice8* created = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, nullptr, &created), 0);
        device = static_cast<Quorvel::IDirect3DDeviceImp*>(created);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = W;
        params.BackBufferHeight = H;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        HRESULT reset = device->Reset(&params);
        // The count belongs to the class, not to this device, so it runs on across tests. The
        // result of the last Reset is the one asserted.
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2)
            reset = device->Reset(&params);
        ASSERT_EQ(reset, 0);
        device->BeginScene();

        // Has to come before the engine's managers, since the pack pattern below is a relative
        // path.
        cd = std::make_unique<ScopedChdir>(resourcesDir());
        savedCounter = enTimer::ReadCounter;
        // Swapped before the engine and its timer exist, so that they start on the fixed clock.
        enTimer::ReadCounter = fixedClock;
        engine = std::make_unique<enEngine>();
        engine->pTimer = new enTimer();
        engine->pInput = new enInput();
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new enResourceManager();
        owner = new enDevice();
        engine->pDevice = owner;
        owner->AttachDevice(device, W, H);
        owner->SetDeviceDefaultState();
        owner->grRestoreDeviceState();
        enTexture::InitializeUsageSpecifiers();
        enSurface::InitializeUsageSpecifiers();
        owner->InitializeVertexShaders();
        engine->pRenderer = new enRenderer();
        AfterRenderer();
        // Set after AfterRenderer, so a clear colour chosen in that hook is overwritten;
        // BeforeToolkit or the test itself can change it.
        owner->setClearColor({0.16f, 0.19f, 0.23f, 1.0f});
        enString::View.fWidth = float(W);
        enString::View.fHeight = float(H);
        BeforeToolkit();
        XLocalButton::BaseInit();
        XWin::Init();
        XRect screen{0, 0, W, H};
        root = new XWin(&screen);
        XWin::main = root;
    }

    void TearDown() override
    {
        using namespace Windows;
        // The focus holds a reference to its window and calls onLostFocus, so it is given up while
        // the windows and the engine still exist.
        XWin::ChangeFocus(nullptr);
        XWin::main = nullptr;
        if (root)
            root->Invalidate();
        if (engine) {
            // The toolkit was initialised on top of the engine, so it is shut down first.
            XWin::Finit();
            engine.reset();
        }
        // Null when SetUp stopped before the swap; the clock is then still the original one.
        if (savedCounter)
            enTimer::ReadCounter = savedCounter;
        cd.reset();
        if (device)
            device->Release();
        delete d3d;
        context.reset();
    }

    // 0xRRGGBB pixels of the frame averaged over SCALE x SCALE squares,
    // rows from the top.
    std::vector<uint32_t> readFrame() const
    {
        // Four bytes per pixel keep each row a multiple of four, so OpenGL's default row alignment
        // adds no padding.
        std::vector<uint8_t> rgba(size_t(W) * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Integer division: if SCALE does not divide the size, the leftover columns and rows are
        // dropped.
        const int w = W / SCALE, h = H / SCALE;
        std::vector<uint32_t> out(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned sum[3] = {};
                for (int j = 0; j < SCALE; ++j)
                    for (int i = 0; i < SCALE; ++i) {
                        // OpenGL returns the bottom row first, so rows are flipped: with H 600 and
                        // SCALE 4, y 0 and j 0 read row 599, while y 149 and j 3 read row 0.
                        const uint8_t* p = &rgba[4 * size_t((H - 1 - (y * SCALE + j)) * W + x * SCALE + i)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c];
                    }
                const unsigned n = unsigned(SCALE * SCALE);
                out[size_t(y) * w + x] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
            }
        return out;
    }

    // Draws the tree from XWin::main directly. A test with a modal window needs XWin::DrawGUI
    // instead, which draws that window too.
    std::vector<uint32_t> drawFrame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        Windows::XWin::main->onDraw();
        engine->pRenderer->apiDrawScene(0);
        return readFrame();
    }

    // Channel k of a pixel: 0 red, 1 green, 2 blue.
    static int channel(uint32_t p, int k) { return int(p >> (16 - 8 * k) & 0xFF); }

    const int W, H, SCALE;
    std::unique_ptr<GLTestContext> context;
    Quorvel::IDirect3DImp* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
    std::unique_ptr<ScopedChdir> cd;
    long long (*savedCounter)() = nullptr;
    std::unique_ptr<Windows::enEngine> engine;
    Windows::enDevice* owner = nullptr;
    Windows::XWin* root = nullptr;

private:
    // A constant counter means no time passes between two reads, so what depends on the timer
    // looks the same in each run.
    static long long fixedClock() { return 5000; }
};

} // namespace korvane_test
