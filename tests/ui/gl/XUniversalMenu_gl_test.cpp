// A generic menu of three buttons over the sample planet, run as a modal
// screen in the engine's real frame loop on a GL context: the frames show
// the terrain with the menu's generated frame pictures and captions, and a
// click on the second button, fed to the engine's mouse, ends the modal
// loop with that button's result. A frame, downscaled to 200 x 150, is
// compared with a reference picture; KORVANE_UPDATE_REFERENCE=1 writes it
// again. Run once more under an X server (SDL_VIDEODRIVER=x11).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostPicture.h"
#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XMap.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "support/GLTestContext.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"
#include "ui/XDialog.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XUniversalMenu.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int W = 800, H = 600;
const int BLOCK = 4;
const int SW = W / BLOCK, SH = H / BLOCK;
const int MENU_X = 500, MENU_Y = 280;

const std::string& referencePath()
{
    static const std::string path =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / "ui_menu.png").string();
    return path;
}

// The frame averaged over BLOCK x BLOCK squares, 0xRRGGBB, rows from the top.
std::vector<uint32_t> smallFrame()
{
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> out(size_t(SW) * SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < BLOCK; ++j)
                for (int i = 0; i < BLOCK; ++i) {
                    const uint8_t* p = &rgba[4 * (size_t(H - 1 - (y * BLOCK + j)) * W + x * BLOCK + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = BLOCK * BLOCK;
            out[size_t(y) * SW + x] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

int channel(uint32_t rgb, int k)
{
    return int(rgb >> (16 - 8 * k) & 0xFF);
}

// Hands out queued events, one per read; a move entry puts the mouse at
// (dwData, dwTimeStamp) and gives no event.
class ScriptedMouse : public Quorvel::IDirectInputDeviceImp {
public:
    static const DWORD MOVE = 0xFFFF;
    std::vector<DIDEVICEOBJECTDATA> events;
    size_t next = 0;
    DIMOUSESTATE state{};

    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD) override
    {
        *count = 0;
        if (next >= events.size())
            return 0;
        const DIDEVICEOBJECTDATA e = events[next++];
        if (e.dwOfs == MOVE) {
            state.lX = LONG(e.dwData);
            state.lY = LONG(e.dwTimeStamp);
        } else {
            records[0] = e;
            *count = 1;
        }
        return 0;
    }
    HRESULT GetDeviceState(DWORD, void* out) override
    {
        *static_cast<DIMOUSESTATE*>(out) = state;
        return 0;
    }
};

class NoKeys : public Quorvel::IDirectInputDeviceImp {};

// The modal screen that holds the menu; each button's handler ends it with
// the button's number.
class MenuScreen : public XDialog {
public:
    MenuScreen()
    {
        rect = {0, 0, W, H};
        menu = new XUniversalMenu(MT_TALL_HEADING);
        Add(menu);
        menu->MoveTo(MENU_X, MENU_Y);
        menu->AddButton("Continue", ItemHandler(this, &MenuScreen::onChosen));
        menu->AddButton("Options", ItemHandler(this, &MenuScreen::onChosen));
        menu->AddButton("Leave", ItemHandler(this, &MenuScreen::onChosen));
    }
    int onChosen(XCtrlItem* item)
    {
        nResult = menu->IndexOf(item) + 1;
        BreakLoop();
        return 0;
    }
    XUniversalMenu* menu = nullptr;
};

// Draws the terrain under the window tree, as the game's 3-D view does.
class PlanetClient : public enRenderClient {
public:
    bool isGameRunning() override { return false; }
    bool isMapLoaded() override { return true; }
    void updateCamera() override {}
    void drawWindows() override
    {
        world->Draw(1, 0.0f);
        XWin::DrawGUI();
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    enWorld* world = nullptr;
};

// Takes a frame (drawn the renderer's way, without presenting it) at a
// chosen pass of the loop, and quits the loop when it runs far too long.
class FrameTaker : public XWin {
public:
    std::function<void()> take;
    int frames = 0;
    int Run() override
    {
        if (++frames == 3 && take)
            take();
        if (frames == 200)
            enEngine::theEngine->quitRequested();
        return 0;
    }
};

class MenuOverThePlanet : public ::testing::Test {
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
        ASSERT_EQ(device->Reset(&params), 0);
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2) {
            ASSERT_EQ(device->Reset(&params), 0);
        }

        referencePath();
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        engine = std::make_unique<enEngine>();
        engine->bActive = 1;
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new enResourceManager();
        owner = new enDevice();
        engine->pDevice = owner;
        owner->AttachDevice(device, W, H);
        owner->AttachDirect3D(d3d);
        owner->SetDeviceDefaultState();
        owner->grRestoreDeviceState();
        enTexture::InitializeUsageSpecifiers();
        enSurface::InitializeUsageSpecifiers();
        owner->InitializeVertexShaders();
        renderer = new enRenderer();
        engine->pRenderer = renderer;
        owner->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        engine->pSun = new enSceneDescription{};
        engine->pInput = new enInput();
        engine->pInput->Keyboard.pDevice = &keys;
        engine->pInput->Mouse.pDevice = &mouse;
        engine->pInput->Mouse.bAbsolute = true;
        // The engine reads the position from the shell's mouse when there
        // is one; this test's mouse is the scripted one.
        savedMouse = Quorvel::IDirectInputMouseDeviceImp::gMouse.exchange(nullptr);
        loadTerrain();
        client.world = world.get();
        enRenderer::Client = &client;
    }

    void TearDown() override
    {
        enRenderer::Client = nullptr;
        XWin::focused = nullptr;
        XWin::last_top = nullptr;
        XWin::captured = nullptr;
        XWin::exclusive.clear();
        if (XWin::main) {
            XWin::main->Invalidate();
            XWin::main = nullptr;
        }
        const XWinList left = XWin::reg_windows;
        for (const XPtr<XWin>& win : left)
            if (win->isValid && !win->parent)
                win->Invalidate();
        XWin::Finit();
        XWin::UninstallGUI();
        world.reset();
        if (engine) {
            engine->pMap = nullptr;
            SAFE_RELEASE(engine->pMainCamera);
            if (engine->pInput) {
                engine->pInput->Keyboard.pDevice = nullptr;
                engine->pInput->Mouse.pDevice = nullptr;
            }
        }
        map.reset();
        engine.reset();
        cwd.reset();
        Quorvel::IDirectInputMouseDeviceImp::gMouse = savedMouse;
        if (device)
            device->Release();
        delete d3d;
        context.reset();
    }

    void loadTerrain()
    {
        XMap file;
        ASSERT_TRUE(file.Assign("miravel.map"));
        std::unique_ptr<XFileStream> stream(file.GetPhysicMapStream());
        ASSERT_TRUE(stream);
        map = std::make_unique<enMap>();
        ASSERT_EQ(0, map->Load(stream.get())) << map->GetLastError();
        engine->pMap = map.get();
        ASSERT_TRUE(map->GetSun(engine->pSun));
        world = std::make_unique<enWorld>();
        world->initializeTree(map.get());
        const D3DXVECTOR3 at(map->GetWorldWidth() / 2, 0, -map->GetWorldDepth() / 2);
        const D3DXVECTOR3 eye(at.x, map->GetWorldWidth() * 0.6f, at.z - map->GetWorldDepth() * 0.7f);
        auto* camera = new enCamera();
        camera->SpecialMode = 1;
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view, placement;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixInverse(&placement, nullptr, &view);
        camera->setLocalTransform(&placement);
        engine->pMainCamera = camera;
    }

    // The frame as the renderer draws it, read back before any swap.
    std::vector<uint32_t> drawFrame()
    {
        D3DVIEWPORT8 viewport{0, 0, W, H, 0, 1};
        engine->pMainCamera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
        enString::setView(viewport, engine->pMainCamera);
        owner->apiBeginScene();
        owner->apiClear();
        client.drawWindows();
        renderer->apiDrawScene(0);
        return smallFrame();
    }

    void clickAt(int x, int y)
    {
        mouse.events.push_back({ScriptedMouse::MOVE, DWORD(x), DWORD(y), 0, 0});
        mouse.events.push_back({DIMOFS_BUTTON0, 0x80, 0, 0, 0});
        mouse.events.push_back({DIMOFS_BUTTON0, 0, 0, 0, 0});
    }

    PrefsTestEnv prefs;
    std::unique_ptr<GLTestContext> context;
    Quorvel::IDirect3DImp* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
    std::unique_ptr<ScopedChdir> cwd;
    std::unique_ptr<enEngine> engine;
    enDevice* owner = nullptr;
    enRenderer* renderer = nullptr;
    std::unique_ptr<enMap> map;
    std::unique_ptr<enWorld> world;
    PlanetClient client;
    ScriptedMouse mouse;
    NoKeys keys;
    Quorvel::IDirectInputMouseDeviceImp* savedMouse = nullptr;
};

} // namespace

TEST_F(MenuOverThePlanet, ClickOnTheSecondButtonEndsTheModalLoopWithItsResult)
{
    XWin::InstallGUI();
    XScrData::SetResolution(W, H);
    const XRect whole{0, 0, W, H};
    XWin::main = new XWin(&whole);
    XWin::Init();
    XWin::BaseInit();
    XLocalButton::BaseInit();
    ASSERT_NE(XWin::font13, nullptr);

    MenuScreen* screen = new MenuScreen();
    ASSERT_EQ(screen->menu->GetItemCount(), 3);
    XCtrlItem* second = screen->menu->ItemAt(1);
    EXPECT_EQ(second->rect.left, MENU_X + 21);
    EXPECT_EQ(second->rect.top, MENU_Y + 117 + second->rect.Height());
    std::vector<uint32_t> frame;
    FrameTaker* taker = new FrameTaker();
    taker->take = [&] { frame = drawFrame(); };
    // Rest first, so the frame shows the menu untouched; then the click.
    for (int i = 0; i < 4; ++i)
        mouse.events.push_back({ScriptedMouse::MOVE, 10, 10, 0, 0});
    clickAt((second->rect.left + second->rect.right) / 2, (second->rect.top + second->rect.bottom) / 2);

    const int result = screen->DoModal(false);
    EXPECT_EQ(result, 2);
    EXPECT_LT(taker->frames, 200);
    EXPECT_EQ(engine->LoopDepth(), 0u);
    screen->Invalidate();
    ASSERT_EQ(frame.size(), size_t(SW) * SH);

    // Not flat: the terrain, the frame pictures and the captions.
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 200u);
    // The menu's heading picture lies over the terrain at its corner.
    const uint32_t heading = frame[size_t(MENU_Y + 8) / BLOCK * SW + (MENU_X + 128) / BLOCK];
    EXPECT_GT(channel(heading, 2), channel(heading, 0));

    expectPixelsMatchReference(frame, SW, SH, referencePath(), 48, 4);
}
