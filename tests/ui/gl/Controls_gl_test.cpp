// A list with its scroll bar and an edit field with its caret drawn through
// the engine's renderer in a 400 x 300 window, downscaled by two and
// compared with a reference picture. Run with KORVANE_UPDATE_REFERENCE=1 to
// write the picture again.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostPicture.h"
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
#include "include/helpers.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"
#include "ui/XEditCtrl.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XScrollBar.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int W = 400, H = 300;
const int SCALE = 2;

// Absolute, so it holds after the test moves into the resources folder.
std::string referencePath()
{
    static const std::string path =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / "controls.png").string();
    return path;
}

long long fixedClock()
{
    return 5000;
}

// 0xRRGGBB pixels of the frame averaged over SCALE x SCALE squares, rows
// from the top.
std::vector<uint32_t> readFrame()
{
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int w = W / SCALE, h = H / SCALE;
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < SCALE; ++j)
                for (int i = 0; i < SCALE; ++i) {
                    const uint8_t* p = &rgba[4 * size_t((H - 1 - (y * SCALE + j)) * W + x * SCALE + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = SCALE * SCALE;
            out[size_t(y) * w + x] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

int channel(uint32_t p, int k)
{
    return int(p >> (16 - 8 * k) & 0xFF);
}

class ControlsGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<GLTestContext>(W, H);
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
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2)
            reset = device->Reset(&params);
        ASSERT_EQ(reset, 0);
        device->BeginScene();

        referencePath();
        cd = std::make_unique<ScopedChdir>(resourcesDir());
        savedCounter = enTimer::ReadCounter;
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
        owner->setClearColor({0.16f, 0.19f, 0.23f, 1.0f});
        enString::View.fWidth = W;
        enString::View.fHeight = H;
        XLocalButton::BaseInit();
        XWin::Init();
        XRect screen{0, 0, W, H};
        root = new XWin(&screen);
        XWin::main = root;
    }

    void TearDown() override
    {
        XWin::ChangeFocus(nullptr);
        XWin::main = nullptr;
        if (root)
            root->Invalidate();
        if (engine) {
            XWin::Finit();
            engine.reset();
        }
        if (savedCounter)
            enTimer::ReadCounter = savedCounter;
        cd.reset();
        if (device)
            device->Release();
        delete d3d;
        context.reset();
    }

    std::vector<uint32_t> drawFrame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        XWin::main->onDraw();
        engine->pRenderer->apiDrawScene(0);
        return readFrame();
    }

    std::unique_ptr<GLTestContext> context;
    Quorvel::IDirect3DImp* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
    std::unique_ptr<ScopedChdir> cd;
    long long (*savedCounter)() = nullptr;
    std::unique_ptr<enEngine> engine;
    enDevice* owner = nullptr;
    XWin* root = nullptr;
};

} // namespace

TEST_F(ControlsGL, ListWithItsBarAndAnEditFieldWithItsCaret)
{
    XSimpleListCtrl* list = new XSimpleListCtrl(216, 150, true);
    root->Add(list);
    list->MoveTo(20, 20);
    static const char* const names[] = {"Ardent Plains", "Brisk Hollow", "Cinder Reach", "Dunmoor",
                                        "Eastfold", "Fenwick Bay", "Greyspire", "Harrowgate"};
    for (const char* n : names)
        list->AddItem(new XLocalTextCtrlItem(n, "mb_std_item", 0xFFE8ECF0));
    list->SelectItem(1);
    ASSERT_TRUE(list->IsOverflowing());

    XIcon* field = new XIcon("Country_button_normal.tga", nullptr);
    root->Add(field);
    field->MoveTo(20, 220);
    XTextInputCtrl* edit = new XTextInputCtrl(32, 188);
    root->Add(edit);
    edit->MoveTo(24, 224);
    edit->SetText("Korvane");
    edit->nCaret = 7;
    XWin::ChangeFocus(edit);

    const std::vector<uint32_t> frame = drawFrame();
    const int w = W / SCALE, h = H / SCALE;

    // Not flat: rows, captions, the bar, the field and the background.
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 20u);
    auto brightness = [&](int x, int y) {
        const uint32_t p = frame[size_t(y / SCALE) * w + x / SCALE];
        return channel(p, 0) + channel(p, 1) + channel(p, 2);
    };
    EXPECT_GT(brightness(150, 230), 500);   // the edit field, right of its text
    EXPECT_LT(brightness(380, 280), 200);   // the background
    EXPECT_NE(frame[size_t(56 / SCALE) * w + 30 / SCALE], frame[size_t(116 / SCALE) * w + 30 / SCALE]);   // the chosen row and another

    expectPixelsMatchReference(frame, w, h, referencePath(), 64, 4);
    if (IsSkipped())
        return;

    // The caret is part of the picture: without the focus it goes.
    XWin::ChangeFocus(nullptr);
    const std::vector<uint32_t> unfocused = drawFrame();
    int changed = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        changed += frame[i] != unfocused[i];
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 20);
}
