// A screen of the toolkit over the small sample map's terrain, drawn
// through the renderer: a button, a check box and a shown tooltip with the
// generated pictures and the system fonts. The frame, downscaled to
// 200 x 150, is compared with a reference picture. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the picture again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostPicture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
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
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XToolTip.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int W = 800, H = 600;
// Divides both 800 and 600, so the blocks cover the whole frame and give 200 x 150.
const int BLOCK = 4;
const int SW = W / BLOCK, SH = H / BLOCK;

// Absolute, since the test runs in the resources folder.
const std::string& referencePath()
{
    // Worked out at the first call and kept, so later calls give the same path whatever the
    // working directory is by then.
    static const std::string path =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / "ui_screen.png").string();
    return path;
}

long long fixedClock()
{
    // The time never advances, so the picture cannot depend on how fast the machine runs.
    return 50000;
}

// 0xRRGGBB pixels of the frame averaged over BLOCK x BLOCK squares, rows
// from the top.
std::vector<uint32_t> smallFrame()
{
    // Tightly packed: a row is 3200 bytes, a multiple of four, so the default pack alignment adds
    // nothing.
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> out(size_t(SW) * SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < BLOCK; ++j)
                for (int i = 0; i < BLOCK; ++i) {
                    // Flips the rows, which OpenGL delivers from the bottom. The first block reads
                    // rows 599 to 596 and the last one rows 3 to 0, so the index stays in range.
                    const uint8_t* p = &rgba[4 * (size_t(H - 1 - (y * BLOCK + j)) * W + x * BLOCK + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = BLOCK * BLOCK;
            // Each channel is a truncated mean of 16 samples: a sum of 4080 gives 255, and a sum
            // of 15 gives 0. Alpha is left out.
            out[size_t(y) * SW + x] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

// Sets up an engine with a loaded map, a world and a camera. SetUp stops short of the toolkit: a
// test calls buildScreen for the windows and then drawFrame. The map and the world belong to the
// fixture, and the engine just points to the map.
class UiScreenGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This first call fixes the path while the starting directory is still current; __FILE__
        // may be relative to it.
        referencePath();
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
        device->BeginScene();

        // The pack pattern below and the map's name in loadTerrain are relative, so the folder
        // changes before either is used.
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        savedClock = enTimer::ReadCounter;
        enTimer::ReadCounter = &fixedClock;
        engine = std::make_unique<enEngine>();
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
        // Value-initialised here and filled by GetSun in loadTerrain, so it must exist before that
        // call.
        engine->pSun = new enSceneDescription{};
        // Comes last because it needs the file system, resources and renderer set up above. A
        // fatal failure inside it keeps the test body from running.
        loadTerrain();
    }

    void TearDown() override
    {
        // These statics may refer to windows of the tree, so they are cleared before it goes. The
        // direct assignment does not go through ChangeFocus.
        XWin::focused = nullptr;
        XWin::last_top = nullptr;
        XWin::captured = nullptr;
        // Null when the test never got as far as buildScreen.
        if (XWin::main) {
            XWin::main->Invalidate();
            XWin::main = nullptr;
        }
        XWin::Finit();
        XWin::UninstallGUI();
        // The world's tree was built from the map, so the world goes before the map.
        world.reset();
        if (engine) {
            // The map is owned by the unique_ptr, so the engine's pointer is cleared before
            // map.reset() would leave it dangling.
            engine->pMap = nullptr;
            SAFE_RELEASE(engine->pMainCamera);
        }
        map.reset();
        engine.reset();
        // Null if SetUp ended before the clock was swapped.
        if (savedClock)
            enTimer::ReadCounter = savedClock;
        cwd.reset();
        if (device)
            device->Release();
        // Deleting a null pointer does nothing, so an early end of SetUp needs no check here. The
        // context goes last, since the steps before it may still need OpenGL.
        delete d3d;
        context.reset();
    }

    // Returns void because the ASSERT macros leave the function with a plain return. They end this
    // function, not its caller.
    void loadTerrain()
    {
        XMap file;
        ASSERT_TRUE(file.Assign("miravel.map"));
        // The stream is owned here and closed on return, before file, which was declared earlier.
        std::unique_ptr<XFileStream> stream(file.GetPhysicMapStream());
        ASSERT_TRUE(stream);
        map = std::make_unique<enMap>();
        ASSERT_EQ(0, map->Load(stream.get())) << map->GetLastError();
        engine->pMap = map.get();
        ASSERT_TRUE(map->GetSun(engine->pSun));
        world = std::make_unique<enWorld>();
        world->initializeTree(map.get());
        // The land-lighting textures light the terrain as in the game.
        renderer->setShadowsLevel(4, 1);
        // Over the map's middle from the south, looking down at it.
        const D3DXVECTOR3 at(map->GetWorldWidth() / 2, 0, -map->GetWorldDepth() / 2);
        // The map lies at negative z. With a width and depth of 1000, the target is (500, 0, -500)
        // and the eye (500, 600, -1200), which is 200 beyond the edge at -1000.
        const D3DXVECTOR3 eye(at.x, map->GetWorldWidth() * 0.6f, at.z - map->GetWorldDepth() * 0.7f);
        auto* camera = new enCamera();
        camera->SpecialMode = 1;
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view, placement;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        // The look-at matrix turns world space into camera space, while the camera takes its own
        // placement in the world, which is the inverse.
        D3DXMatrixInverse(&placement, nullptr, &view);
        camera->setLocalTransform(&placement);
        D3DVIEWPORT8 viewport{0, 0, W, H, 0, 1};
        camera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
        engine->pMainCamera = camera;
        // Text gets the same viewport and camera as the scene, so both have to be ready by now.
        enString::setView(viewport, camera);
    }

    // The screen: a button, a check box, and a panel whose tooltip shows.
    void buildScreen()
    {
        XWin::InstallGUI();
        XScrData::SetResolution(W, H);
        const XRect whole{0, 0, W, H};
        // The controls below are added to XWin::main, so it has to exist before they are made.
        XWin::main = new XWin(&whole);
        XWin::Init();
        XLocalButton::BaseInit();
        ASSERT_NE(XWin::font13, nullptr);
        XLocalButton* ok = XLocalButton::Create(Functor0<int>(), "mt_OK", XWin::main, false);
        ok->MoveTo(560, 500);
        auto* grid = new XCheckBox("Show the hex grid", true, Functor0<int>());
        XWin::main->Add(grid);
        grid->MoveTo(80, 500);
        auto* panel = new XWin;
        panel->rect = {320, 420, 480, 460};
        panel->SetToolTip("Ends your turn");
        XWin::main->Add(panel);
        panel->onMouseIn();
        const unsigned long rest = panel->mouseRestTime;
        // Moving the stored time back by 600 stands in for waiting. The type is unsigned, so a
        // start below 600 wraps round, and a difference taken in the same type still comes out
        // right.
        panel->mouseRestTime = rest - 600;  // the mouse has rested on it
        panel->Run();
        // Stops before the next line would follow a null pointer.
        ASSERT_NE(panel->toolTip, nullptr);
        EXPECT_GT(panel->toolTip->nTiles, 3);
    }

    // The terrain and the windows are both submitted between the clear and apiDrawScene, and the
    // pixels are read after it.
    std::vector<uint32_t> drawFrame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        XWin::DrawGUI();
        renderer->apiDrawScene(0);
        return smallFrame();
    }

    // Destruction runs backwards through the members: world, map, engine, folder, context. That is
    // the order TearDown uses too, so keep it when adding a member.
    std::unique_ptr<GLTestContext> context;
    Quorvel::IDirect3DImp* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
    std::unique_ptr<ScopedChdir> cwd;
    long long (*savedClock)() = nullptr;
    std::unique_ptr<enEngine> engine;
    enDevice* owner = nullptr;
    enRenderer* renderer = nullptr;
    std::unique_ptr<enMap> map;
    std::unique_ptr<enWorld> world;
};

} // namespace

TEST_F(UiScreenGL, ButtonCheckBoxAndTooltipOverTheTerrainMatchTheReference)
{
    buildScreen();
    // An ASSERT in buildScreen returns from that function alone; without this check the test would
    // go on with a half-built screen.
    if (HasFatalFailure())
        return;
    const std::vector<uint32_t> frame = drawFrame();

    // Not flat: the terrain, the panels and the captions give many colours.
    std::set<uint32_t> colours(frame.begin(), frame.end());
    // Counts distinct values among the 30,000 averaged pixels, so a blank or nearly flat frame is
    // reported as such, apart from the picture comparison.
    EXPECT_GT(colours.size(), 200u);

    expectPixelsMatchReference(frame, SW, SH, referencePath(), 48, 4);
}
