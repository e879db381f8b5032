// The 3-D view's input: the hex under a screen point on a known map, the
// reports of the hover and the clicks, the camera's drag and scrolling
// maths and the keys that scroll it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <list>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enScriptSet.h"
#include "include/stream.h"
#include "screens/frontend/XMOBDialog.h"
#include "screens/game/X3DViewport.h"
#include "game/rules/XRulesDisplay.h"
#include "screens/game/XGameMain.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"
#include "ui/XScrData.h"

using namespace Windows;

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

// A view over a flat terrain 12 hexes wide, a main camera looking straight
// down from 500 over a point, an 800 x 600 view port, and an input.
class Picking : public ::testing::Test {
protected:
    Picking()
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 12;
        spec.halfRows = 8;
        spec.across = 3;
        spec.down = 2;
        spec.heights = std::vector<float>(16, 10.0f);
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        view.pMap = new enMap();
        view.pMap->Load(&stream);
        view.pWorld = new enWorld();
        view.pWorld->initializeTree(view.pMap);
        engine.pInput = new enInput();
        engine.pMainCamera = new enCamera();
        const D3DVIEWPORT8 port{0, 0, WIDTH, HEIGHT, 0.0f, 1.0f};
        engine.pMainCamera->apiSetViewPort(&port, 1.0f, 10.0f, 10000.0f);
    }
    ~Picking() override
    {
        SAFE_RELEASE(engine.pMainCamera);
        delete engine.pInput;
        engine.pInput = nullptr;
    }

    // The camera straight above the point, right along +x, up on the screen along +z.
    void lookDownAt(const D3DXVECTOR3& p)
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        m._21 = 0, m._22 = 0, m._23 = 1;
        m._31 = 0, m._32 = -1, m._33 = 0;
        m._41 = p.x, m._42 = 500.0f, m._43 = p.z;
        engine.pMainCamera->pureSetLocalTransform(&m);
    }

    D3DXVECTOR3 centreOf(XPOS hex) const
    {
        D3DXVECTOR3 p;
        view.pMap->LogicToWorld(p, hex);
        return p;
    }

    enEngine engine;
    X3DViewport view;
};

} // namespace

TEST_F(Picking, TheScreenPointFindsTheHexOfTheGroundUnderIt)
{
    for (XPOS hex : {XPOS(3, 5), XPOS(0, 0), XPOS(7, 9), XPOS(11, 15)}) {
        SCOPED_TRACE(testing::Message() << hex.x << "," << hex.y);
        lookDownAt(centreOf(hex));
        XPOS got(-1, -1);
        unsigned long uid = 99;
        ASSERT_TRUE(view.PickHex(WIDTH / 2, HEIGHT / 2, X3DViewport::PickButton::Left, &got, &uid));
        EXPECT_EQ(got, hex);
        EXPECT_EQ(uid, 0u);
        EXPECT_NEAR(view.vMouseWorld.x, centreOf(hex).x, 0.01f);
        EXPECT_NEAR(view.vMouseWorld.z, centreOf(hex).z, 0.01f);
    }

    // Off the centre the ray slants: the hex is the one under its ground point.
    lookDownAt(centreOf(XPOS(5, 6)));
    XPOS left, right;
    ASSERT_TRUE(view.PickHex(0, HEIGHT / 2, X3DViewport::PickButton::Hover, &left));
    EXPECT_LT(view.vMouseWorld.x, centreOf(XPOS(5, 6)).x - 100.0f);
    XPOS expected;
    view.pMap->WorldToLogic(expected, view.vMouseWorld);
    EXPECT_EQ(left, expected);
    ASSERT_TRUE(view.PickHex(WIDTH - 1, HEIGHT / 2, X3DViewport::PickButton::Hover, &right));
    EXPECT_GT(right.x, left.x);

    D3DXVECTOR3 point;
    EXPECT_EQ(view.getMouseWorldPoint(&point), 1);
    EXPECT_FLOAT_EQ(point.x, view.vMouseWorld.x);
}

TEST_F(Picking, WithoutCameraOrTerrainNothingIsPickedOrChanged)
{
    lookDownAt(centreOf(XPOS(3, 5)));
    view.vMouseWorld = D3DXVECTOR3(1, 2, 3);
    enMap* map = view.pMap;
    view.pMap = nullptr;
    XPOS hex(-1, -1);
    EXPECT_FALSE(view.PickHex(10, 10, X3DViewport::PickButton::Left, &hex));
    EXPECT_EQ(hex, XPOS(-1, -1));
    EXPECT_FLOAT_EQ(view.vMouseWorld.y, 2.0f);
    D3DXVECTOR3 point;
    EXPECT_EQ(view.getMouseWorldPoint(&point), 0);
    view.pMap = map;

    enCamera* camera = engine.pMainCamera;
    engine.pMainCamera = nullptr;
    EXPECT_FALSE(view.PickHex(10, 10, X3DViewport::PickButton::Left, &hex));
    engine.pMainCamera = camera;
}

TEST_F(Picking, TheHoverAndTheClicksGoToTheGameScreenOnly)
{
    lookDownAt(centreOf(XPOS(3, 5)));
    XPoint centre{WIDTH / 2, HEIGHT / 2}, delta{0, 0};

    // No game screen: nothing is picked.
    view.onMouseMove(&centre, &delta);
    EXPECT_EQ(view.onLeftButtonDown(&centre), 0);
    EXPECT_EQ(view.onRightButtonDown(&centre), 0);
    EXPECT_EQ(view.posHovered, XPOS());

    korvane_test::UnitTestGame game;
    game.data.game_phase = GPH_COMBAT;
    XUnit* unit = game.place(U_LBOT, 3, 5);
    XGameMain screen;
    screen.pGameData = &game.data;
    // The hover shows the hovered hex's country in the country panel.
    const unsigned territory = (unsigned)game.data.GetTerritoryID(3, 5);
    screen.nShownCountry = territory + 1;
    view.onMouseMove(&centre, &delta);
    EXPECT_EQ(view.posHovered, XPOS(3, 5));
    EXPECT_EQ(screen.nShownCountry, territory);

    // The same hex is not reported twice; a forced report repeats it.
    screen.nShownCountry = territory + 1;
    view.onMouseMove(&centre, &delta);
    EXPECT_EQ(screen.nShownCountry, territory + 1);
    engine.pInput->Mouse.x = centre.x;
    engine.pInput->Mouse.y = centre.y;
    view.ForceMouseMove();
    EXPECT_EQ(screen.nShownCountry, territory);

    // A left click selects the player's unit, a right click drops it.
    EXPECT_EQ(view.onLeftButtonDown(&centre), 0);
    EXPECT_EQ(screen.nSelectedUnit, (unsigned)unit->GetID());
    EXPECT_EQ(view.onRightButtonDown(&centre), 0);
    EXPECT_EQ(screen.nSelectedUnit, 0u);
    screen.pGameData = nullptr;
}

TEST(ViewCamera, DragWeighsTheNewestMovementsMostAndIsBounded)
{
    float sx = 0, sy = 0;
    X3DViewport::DragSums({}, &sx, &sy);
    EXPECT_EQ(sx, 0.0f);
    EXPECT_EQ(sy, 0.0f);

    X3DViewport::DragSums({XPoint{10, -5}, XPoint{5, 0}}, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 0.4f * 10 + 0.16f * 5);
    EXPECT_FLOAT_EQ(sy, -0.4f * 5);

    // Sums stay within [-5, 5].
    X3DViewport::DragSums({XPoint{100, -100}}, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 5.0f);
    EXPECT_FLOAT_EQ(sy, -5.0f);

    // After the mouse stops the turn fades and ends once nine still frames
    // have pushed the last movement out of the history.
    std::list<XPoint> history{XPoint{10, 0}};
    float last = 1e9f;
    for (int still = 1; still <= 9; ++still) {
        history.push_front(XPoint{0, 0});
        while (history.size() > size_t(X3DViewport::MOUSE_HISTORY))
            history.pop_back();
        X3DViewport::DragSums(history, &sx, &sy);
        EXPECT_LT(sx, last);
        last = sx;
    }
    EXPECT_EQ(sx, 0.0f);
}

TEST(ViewCamera, ScrollingFollowsTheMeanOfTheLastFrameTimes)
{
    enEngine engine;
    engine.bRunning = 1;
    engine.pMainCamera = new enCamera();
    engine.pMainCamera->setLocalPosition(-200.0f, 300.0f, 0.0f);
    X3DViewport::_dtHistory.clear();
    X3DViewport::_mouseHistory.clear();
    X3DViewport view;
    const float delta = enTimer::m_lastFrameDelta;

    auto stepX = [&](float dt, int dir) {
        enTimer::m_lastFrameDelta = dt;
        D3DXVECTOR3 before, after;
        engine.pMainCamera->getLocalPosition(&before);
        X3DViewport::Scroll(dir, 0);
        view.stepCamera(0, 0);
        engine.pMainCamera->getLocalPosition(&after);
        return after.x - before.x;
    };

    for (int i = 0; i < 30; ++i)
        stepX(0.02f, i % 2 ? 1 : -1);
    EXPECT_EQ(X3DViewport::_dtHistory.size(), size_t(X3DViewport::DT_HISTORY));
    // A stutter of one long frame (capped at 0.2 s) moves by the mean.
    const float moved = stepX(1.0f, 1);
    EXPECT_NEAR(moved, (18 * 0.02f + 0.2f) / 19.0f * X3DViewport::CAM_SPEED_CAP, 0.01f);

    // Directions are spent by each update; a 0 keeps the other direction.
    X3DViewport::Scroll(0, 1);
    EXPECT_EQ(X3DViewport::_scrollDirection[0], 0.0f);
    EXPECT_EQ(X3DViewport::_scrollDirection[1], 1.0f);
    view.stepCamera(0, 0);
    EXPECT_EQ(X3DViewport::_scrollDirection[1], 0.0f);
    EXPECT_EQ(stepX(0.02f, 0), 0.0f);

    // While the engine is paused the camera moves 25 times as far.
    X3DViewport::_dtHistory.clear();
    const float running = stepX(0.02f, 1);
    X3DViewport::_dtHistory.clear();
    engine.bRunning = 0;
    EXPECT_NEAR(stepX(0.02f, 1), 25.0f * running, 0.01f);

    enTimer::m_lastFrameDelta = delta;
    SAFE_RELEASE(engine.pMainCamera);
}

TEST(ViewCamera, KeysScrollAlwaysAndTheEdgesNotWhileMovesAreShown)
{
    enEngine engine;
    engine.bRunning = 1;
    engine.bActive = 1;
    engine.pInput = new enInput();
    XScrData::SetResolution(WIDTH, HEIGHT);
    X3DViewport view;
    korvane_test::UnitTestGame game;
    XGameMain screen;
    screen.pGameData = &game.data;
    enMouse& mouse = engine.pInput->Mouse;
    enKeyboard& keys = engine.pInput->Keyboard;

    const struct {
        GAME_PHASE phase;
        int paused;
        int key;            // held key, 0: none
        int x, y;
        float sideways, forwards;
    } cases[] = {
        {GPH_COMBAT, 0, 0, 2, 300, -1, 0},
        {GPH_COMBAT, 0, 0, WIDTH - 2, 300, 1, 0},
        {GPH_COMBAT, 0, 0, 400, 2, 0, 1},
        {GPH_COMBAT, 0, 0, 400, HEIGHT - 2, 0, -1},
        {GPH_COMBAT, 0, 0, 400, 300, 0, 0},
        {GPH_SHOW_MOVEMENT, 0, 0, 2, 300, 0, 0},
        {GPH_SHOW_MOVEMENT, 1, 0, 2, 300, -1, 0},
        {GPH_SHOW_MOVEMENT, 0, 0x1E, 400, 300, -1, 0},     // A
        {GPH_SHOW_MOVEMENT, 0, 0xCD, 400, 300, 1, 0},      // Right
        {GPH_SHOW_MOVEMENT, 0, 0x11, 400, 300, 0, 1},      // W
        {GPH_SHOW_MOVEMENT, 0, 0xD0, 400, 300, 0, -1},     // Down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " key " << c.key << " at " << c.x << "," << c.y);
        game.data.game_phase = c.phase;
        screen.bPlaybackPaused = c.paused;
        std::fill(std::begin(keys.keys), std::end(keys.keys), 0);
        if (c.key)
            keys.keys[c.key] = 0x80;
        mouse.x = c.x, mouse.y = c.y;
        X3DViewport::_scrollDirection[0] = X3DViewport::_scrollDirection[1] = 0.0f;
        view.ProcessInput();
        EXPECT_EQ(X3DViewport::_scrollDirection[0], c.sideways);
        EXPECT_EQ(X3DViewport::_scrollDirection[1], c.forwards);
    }

    // An inactive application scrolls nothing.
    engine.bActive = 0;
    mouse.x = 2;
    game.data.game_phase = GPH_COMBAT;
    X3DViewport::_scrollDirection[0] = 0.0f;
    view.ProcessInput();
    EXPECT_EQ(X3DViewport::_scrollDirection[0], 0.0f);
    delete engine.pInput;
    engine.pInput = nullptr;
}

namespace {

constexpr int CENTRING_SET = 1094;

// Every command of the set has a script of one skipped step, so the camera
// takes what it is given as its current command.
struct CentringScripts {
    CentringScripts()
    {
        enSimpleScript script;
        script.append(0, nullptr, 0);
        for (int c = 1; c < EN_COMMAND_TYPES; ++c)
            enTransform::ScriptSets[CENTRING_SET].apiAddScript((EN_COMMAND_TYPE)c, &script, 0);
    }
    ~CentringScripts() { enTransform::ScriptSets[CENTRING_SET].clear(); }
};

} // namespace

TEST_F(Picking, TheScreenBoxLeavesRoomForTheRightPanel)
{
    const D3DXVECTOR3 middle = centreOf(XPOS(5, 7));
    lookDownAt(middle);
    EXPECT_TRUE(view.IsPointVisible(&middle));
    // Ground points under screen points across the view: the right edge's
    // box ends nearer the centre than the left's.
    const struct {
        int x, y;
        bool visible;
    } cases[] = {
        {WIDTH / 2, HEIGHT / 2, true},  {int(WIDTH * 0.16), HEIGHT / 2, true}, {int(WIDTH * 0.13), HEIGHT / 2, false},
        {int(WIDTH * 0.74), HEIGHT / 2, true}, {int(WIDTH * 0.77), HEIGHT / 2, false},
        {WIDTH / 2, int(HEIGHT * 0.17), true}, {WIDTH / 2, int(HEIGHT * 0.13), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(view.updateMouseWorldPosition(c.x, c.y));
        D3DXVECTOR3 p = view.vMouseWorld;
        EXPECT_EQ(view.IsPointVisible(&p), c.visible) << c.x << "," << c.y;
    }
    // Behind the camera nothing is visible.
    const D3DXVECTOR3 above(middle.x, 900.0f, middle.z);
    EXPECT_FALSE(view.IsPointVisible(&above));
    EXPECT_FALSE(view.isTransformVisible(12345));
}

TEST_F(Picking, CentringMovesTheIdleCameraToAFocusOutOfSight)
{
    CentringScripts scripts;
    engine.bRunning = 1;
    engine.pMainCamera->nScriptSet = CENTRING_SET;
    auto* unit = new enDummyEffect();
    unit->nID = 77;
    const D3DXVECTOR3 at = centreOf(XPOS(9, 13));
    unit->setLocalPosition(&at);
    ASSERT_EQ(view.pWorld->getRoot()->feedTree(unit), 1);
    intrusive_ptr_release(unit);

    // In sight: the camera stays idle.
    lookDownAt(at);
    view.setCenteringMode(1);
    view.setFollowedUnits(unit, nullptr);
    view.KeepFocusInSight();
    EXPECT_TRUE(view.isCameraStopped());
    EXPECT_TRUE(view.isTransformVisible(77));

    // Out of sight: the camera is sent to it.
    lookDownAt(centreOf(XPOS(1, 1)));
    EXPECT_FALSE(view.isTransformVisible(77));
    view.KeepFocusInSight();
    EXPECT_EQ(engine.pMainCamera->CurrentCommand.Command, ENCT_MOVE);
    EXPECT_EQ(engine.pMainCamera->CurrentCommand.Target, unit);
    EXPECT_FLOAT_EQ(engine.pMainCamera->CurrentCommand.Point.x, at.x);

    // A focus unit whose node has gone is passed over.
    engine.pMainCamera->flushCommandsList();
    engine.pMainCamera->CurrentCommand.Command = ENCT_NONE;
    view.pWorld->getRoot()->removeTransform(77ul);
    view.KeepFocusInSight();
    EXPECT_TRUE(view.isCameraStopped());
    view.Run();
}

TEST_F(Picking, ALeftPickPassesOverAModelMarkedNotPickableARightPickTakesIt)
{
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
    engine.pResourceManager = new enResourceManager();
    engine.pEffectsFactory = new enEffectsFactory();
    // A city bottom, whose definition marks it not pickable.
    COMMAND_DATA setup;
    setup.nCommand = 3;
    setup.nExecutor = 300;
    setup.nParam = 148;
    setup.pos = XPOS(5, 7);
    setup.pos2 = XPOS(6, 7);
    view.DoCommand(&setup);
    enTransform* city = view.findNode(300);
    ASSERT_TRUE(city && city->getBoundingBox());
    // The tree's boxes take its box in (each frame does it in the game).
    std::function<void(enWorldPatch*)> refit = [&](enWorldPatch* patch) {
        patch->recalculateMergedBBox();
        for (enWorldPatch* child : patch->children)
            if (child)
                refit(child);
    };
    refit(view.pWorld->getRoot());

    // A low camera to the south looks at the model's middle: the ray meets
    // the ground well behind it.
    D3DXVECTOR3 middle;
    city->getBoundingBox()->getPositionByLocalPositionTypeWorld(&middle, ENLOCALPOS_BBOX_MIDDLE);
    const D3DXVECTOR3 eye(middle.x, middle.y + 25.0f, middle.z - 250.0f);
    D3DXMATRIX viewMatrix, placement;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&viewMatrix, &eye, &middle, &up);
    D3DXMatrixInverse(&placement, nullptr, &viewMatrix);
    engine.pMainCamera->pureSetLocalTransform(&placement);

    XPOS left, right;
    unsigned long leftUid = 0, rightUid = 0;
    ASSERT_TRUE(view.PickHex(WIDTH / 2, HEIGHT / 2, X3DViewport::PickButton::Left, &left, &leftUid));
    XPOS ground;
    view.pMap->WorldToLogic(ground, view.vMouseWorld);
    ASSERT_TRUE(view.PickHex(WIDTH / 2, HEIGHT / 2, X3DViewport::PickButton::Right, &right, &rightUid));
    EXPECT_EQ(leftUid, 300u);
    EXPECT_EQ(rightUid, 300u);
    EXPECT_EQ(left, ground);
    EXPECT_EQ(right, XPOS(5, 7));
    EXPECT_NE(left, right) << "the ground behind lies in another hex";

    view.Unload();
    SAFE_DELETE(engine.pEffectsFactory);
    SAFE_DELETE(engine.pResourceManager);
    SAFE_DELETE(engine.pFileSystemManager);
}

TEST(ViewCamera, TheWheelZoomsOnlyInAGameAndOnlyItsSignCounts)
{
    enEngine engine;
    engine.bRunning = 1;
    engine.pInput = new enInput();
    engine.pMainCamera = new enCamera();
    engine.pMainCamera->MaxHeight = 5000.0f;
    engine.pMainCamera->setLocalPosition(0.0f, 1000.0f, 0.0f);
    const float delta = enTimer::m_lastFrameDelta;
    enTimer::m_lastFrameDelta = 0.02f;
    X3DViewport view;
    XPoint at{10, 10};
    auto height = [&] {
        D3DXVECTOR3 p;
        engine.pMainCamera->getLocalPosition(&p);
        return p.y;
    };

    engine.pInput->Mouse.lZ = -120;
    EXPECT_EQ(view.onMouseWheel(&at), 0);
    EXPECT_FLOAT_EQ(height(), 1000.0f) << "no game screen: no zoom";

    korvane_test::UnitTestGame game;
    XGameMain screen;
    screen.pGameData = &game.data;
    view.onMouseWheel(&at);
    const float step = 0.02f * engine.pMainCamera->FlySpeed;
    EXPECT_FLOAT_EQ(height(), 1000.0f - step);
    engine.pInput->Mouse.lZ = 3;    // a small turn zooms as far as a large one
    view.onMouseWheel(&at);
    EXPECT_FLOAT_EQ(height(), 1000.0f);
    view.Zoom(0.0f);
    EXPECT_FLOAT_EQ(height(), 1000.0f + step);

    enTimer::m_lastFrameDelta = delta;
    SAFE_RELEASE(engine.pMainCamera);
    delete engine.pInput;
    engine.pInput = nullptr;
}

TEST(ViewCamera, TheMiddleButtonTurnsTheCameraButNotWhileABriefingRuns)
{
    enEngine engine;
    engine.bRunning = 1;
    engine.pInput = new enInput();
    engine.pMainCamera = new enCamera();
    const float delta = enTimer::m_lastFrameDelta;
    enTimer::m_lastFrameDelta = 0.02f;
    X3DViewport view;
    korvane_test::UnitTestGame game;
    XGameMain screen;
    screen.pGameData = &game.data;
    engine.pInput->Mouse.rgbButtons[2] = 0x80;
    auto turned = [&] {
        D3DXMATRIX before, after;
        // A first step spends what earlier steps left (scrolls, the last
        // cursor place); the second drags.
        view.stepCamera(0, 0);
        X3DViewport::_mouseHistory.clear();
        engine.pMainCamera->getLocalTransform(&before);
        view.stepCamera(40, 20);
        engine.pMainCamera->getLocalTransform(&after);
        return std::memcmp(&before, &after, sizeof before) != 0;
    };
    XMOBDialog::isMobOn = 1;
    EXPECT_FALSE(turned());
    XMOBDialog::isMobOn = 0;
    EXPECT_TRUE(turned());

    enTimer::m_lastFrameDelta = delta;
    SAFE_RELEASE(engine.pMainCamera);
    delete engine.pInput;
    engine.pInput = nullptr;
}

TEST(ViewDeveloperKeys, TheCameraPathIsRecordedAndFlownAgain)
{
    CentringScripts scripts;
    korvane_test::TempDir folder;
    korvane_test::ScopedChdir here(folder.path());
    enEngine engine;
    engine.bRunning = 1;
    engine.SpecialKeys = 1;
    engine.pInput = new enInput();
    engine.pMainCamera = new enCamera();
    engine.pMainCamera->nScriptSet = CENTRING_SET;
    X3DViewport view;
    enKeyboard& keys = engine.pInput->Keyboard;
    auto press = [&](int key) {
        std::fill(std::begin(keys.prevKeys), std::end(keys.prevKeys), 0);
        std::fill(std::begin(keys.keys), std::end(keys.keys), 0);
        keys.keys[key] = 0x80;
        view.ProcessInput();
        keys.keys[key] = 0;
    };
    constexpr int Q = 0x10, E = 0x12, J = 0x24;

    // Without the file the flights do nothing.
    press(E);
    press(J);
    EXPECT_TRUE(view.isCameraStopped());

    engine.pMainCamera->setLocalPosition(10.0f, 100.0f, -10.0f);
    press(Q);
    engine.pMainCamera->setLocalPosition(40.0f, 100.0f, -50.0f);
    press(Q);
    FILE* f = std::fopen("camPath.txt", "r");
    ASSERT_TRUE(f);
    float v[2][17];
    for (auto& line : v)
        for (float& x : line)
            ASSERT_EQ(std::fscanf(f, "%f", &x), 1);
    std::fclose(f);
    EXPECT_FLOAT_EQ(v[0][12], 10.0f);
    EXPECT_FLOAT_EQ(v[0][16], 1e10f);
    EXPECT_FLOAT_EQ(v[1][12], 40.0f);
    EXPECT_FLOAT_EQ(v[1][16], 100.0f) << "twice the distance from the line before";

    // E: one flight (the camera effect) per line, to its place.
    press(E);
    std::vector<enCommandData> given{engine.pMainCamera->CurrentCommand};
    given.insert(given.end(), engine.pMainCamera->lstCommandQueue.begin(), engine.pMainCamera->lstCommandQueue.end());
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].Command, ENCT_RUN_EFFECT);
    EXPECT_EQ(given[0].EffectType, 64);
    EXPECT_FLOAT_EQ(given[1].Point.x, 40.0f);
    ASSERT_TRUE(given[1].Params);
    EXPECT_FLOAT_EQ(given[1].Params->Value1, 100.0f);

    // J: from the first line along the whole path.
    engine.pMainCamera->flushCommandsList();
    engine.pMainCamera->CurrentCommand = enCommandData();
    press(J);
    EXPECT_FLOAT_EQ(engine.pMainCamera->LocalTransform._41, 10.0f);
    EXPECT_EQ(engine.pMainCamera->CurrentCommand.Command, ENCT_TRANSFER);
    EXPECT_EQ(engine.pMainCamera->CurrentCommand.PathCount, 2);

    // P and the time keys.
    const int profiler = enEngine::ProfilerStatus;
    press(0x19);
    EXPECT_NE(enEngine::ProfilerStatus, profiler);
    press(0x19);
    press(0x15);
    EXPECT_FLOAT_EQ(enTimer::TimeScale, 100.0f);
    press(0x17);
    EXPECT_FLOAT_EQ(enTimer::TimeScale, 1.0f);

    // Without the developer mode the keys do nothing.
    engine.SpecialKeys = 0;
    press(0x15);
    EXPECT_FLOAT_EQ(enTimer::TimeScale, 1.0f);

    SAFE_RELEASE(engine.pMainCamera);
    delete engine.pInput;
    engine.pInput = nullptr;
}

// F8 shows and hides the frame rate, in the menus (no game screen) and in
// a game alike, without the developer keys.
TEST(ViewKeys, F8TurnsTheFrameRateOnAndOff)
{
    enEngine engine;
    engine.bRunning = 1;
    engine.bActive = 1;
    engine.pInput = new enInput();
    X3DViewport view;
    enKeyboard& keys = engine.pInput->Keyboard;
    constexpr int F8 = 0x42;
    auto press = [&](int key) {
        std::fill(std::begin(keys.prevKeys), std::end(keys.prevKeys), 0);
        std::fill(std::begin(keys.keys), std::end(keys.keys), 0);
        keys.keys[key] = 0x80;
        view.ProcessInput();
        keys.keys[key] = 0;
    };
    ASSERT_EQ(engine.SpecialKeys, 0);
    ASSERT_EQ(engine.bShowFps, 0);
    press(F8);
    EXPECT_EQ(engine.bShowFps, 1);
    // Held down it does not flicker.
    keys.prevKeys[F8] = keys.keys[F8] = 0x80;
    view.ProcessInput();
    EXPECT_EQ(engine.bShowFps, 1);
    press(F8);
    EXPECT_EQ(engine.bShowFps, 0);
    {
        korvane_test::UnitTestGame game;
        XGameMain screen;
        screen.pGameData = &game.data;
        press(F8);
        EXPECT_EQ(engine.bShowFps, 1);
    }
    delete engine.pInput;
    engine.pInput = nullptr;
}
