// What a player sees of the planet in a game, at 800 x 600 and compared at
// 400 x 300 with checked-in reference pictures: the training game's opening,
// the western front zoomed out over the map's edge and corner, and a battle
// on it. Besides the pictures each view is checked for the marks a
// prototype's planet shows: the open sea beyond the map's corner in the
// outer sea's colour, and no white wall of ice along the map's edge. Run
// with KORVANE_UPDATE_REFERENCE=1 to write the pictures again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <list>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XLogicMap.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "support/EngineGL.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WIDE = 800, HIGH = 600, BLOCK = 2;
const float STEP = 1.0f / 30.0f;
// The close view's grain: the least on meadow, and how much more rock has.
const double GRAIN_FLOOR = 0.035;
const double ROCK_OVER_MEADOW = 1.45;

std::string lookReference(const char* name)
{
    return (std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data") / name).string();
}

class PlanetLookGL : public EngineRendererGL {
protected:
    PlanetLookGL()
    {
        windowWidth = WIDE;
        windowHeight = HIGH;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        XWin::BaseInit();
        XLocalButton::BaseInit();
        engine->pTimer = new enTimer();
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pSun = new enSceneDescription{};
        engine->Params.WaterShading = 0;
        engine->Params.DrawFireArrows = 1;
        enTransform::InitializeScriptSets();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        engine->pMainCamera = new enCamera();
        std::srand(31);
        engine->bRunning = 1;
        enTimer::TimeScale = 1.0f;
        enTimer::m_lastFrameDelta = STEP;
        enTimer::m_lastFrameTime = 0.0f;
        view = new X3DViewport();
        X3DViewport::World = view;
    }
    void CleanUp() override
    {
        XWin::ChangeFocus(nullptr);
        if (game)
            game->Invalidate();
        game = nullptr;
        if (view) {
            X3DViewport::World = nullptr;
            view->Invalidate();
        }
        view = nullptr;
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pFileSystemManager);
            SAFE_DELETE(engine->pSun);
            SAFE_DELETE(engine->pTimer);
        }
        cwd.reset();
        EngineRendererGL::CleanUp();
    }

    // The scenario set up on the game screen, the player on the humans' side.
    void open(const char* scenario)
    {
        game = new XGameMain();
        XGameData* human = nullptr;
        XGameData* computer = nullptr;
        std::string script = scenario;
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, script.data(), HUMANS, true, nullptr);
        ASSERT_TRUE(human && computer);
        ASSERT_TRUE(view->pMap);
        ASSERT_EQ(game->SetupGame(human, computer), 1);
        this->human = human;
        settle(30 * 20);
    }
    // The same with the reflective water the presets draw: the presets'
    // shadows and the reflection's target with them, its pass each frame.
    void openReflective(const char* scenario)
    {
        engine->Params.WaterShading = 1;
        reflect = true;
        renderer->setShadowsLevel(1, 1);
        open(scenario);
    }
    void look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(eye, at, WIDE, HIGH);
    }
    void step()
    {
        enTimer::m_lastFrameTime += STEP;
        owner->apiBeginScene();
        owner->apiClear();
        // As the engine's frame draws the reflective water: its reflection
        // first.
        if (reflect)
            renderer->renderReflection();
        view->renderWorld(1);
        renderer->apiDrawScene(0);
    }
    void settle(int bound)
    {
        for (int i = 0; i < bound && view->isAnyAnimationActive(); ++i)
            step();
    }
    BlockFrame shot()
    {
        step();
        return readBlockFrame(WIDE, HIGH, BLOCK);
    }
    D3DXVECTOR3 hex(int x, int y) const
    {
        D3DXVECTOR3 p;
        view->pMap->LogicToWorld(p, XPOS{x, y});
        return p;
    }

    PrefsTestEnv prefs;
    std::unique_ptr<ScopedChdir> cwd;
    X3DViewport* view = nullptr;
    XGameMain* game = nullptr;
    XGameData* human = nullptr;
    bool reflect = false;
};

// Luminance of a block frame's pixel.
int lightOf(const BlockFrame& f, int i)
{
    return (2 * f.channel(i, 0) + 5 * f.channel(i, 1) + f.channel(i, 2)) / 8;
}

// The block frame's pixel that shows the point (x, h, z) through the
// view-projection vp, or -1 where none does.
int pixelShowing(const D3DXMATRIX& vp, const BlockFrame& f, float x, float h, float z)
{
    const D3DXVECTOR4 p(x, h, z, 1.0f);
    D3DXVECTOR4 c;
    D3DXVec4Transform(&c, &p, &vp);
    if (c.w <= 1.0f)
        return -1;
    const int px = int((c.x / c.w + 1.0f) * 0.5f * float(f.width));
    const int py = int((1.0f - c.y / c.w) * 0.5f * float(f.height));
    if (px < 0 || py < 0 || px >= f.width || py >= f.height)
        return -1;
    return py * f.width + px;
}

// What each pixel of the block frame shows of the sea plane at height h
// around a w x d map: 0 nothing, 1 the outer sea beyond one edge, 2 the
// open sea beyond a corner; found by projecting a dense grid of the plane.
std::vector<int> seaBeyondTheMap(const enCamera& camera, const BlockFrame& f, float w, float d, float h)
{
    std::vector<int> kind(f.pixels.size(), 0);
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &camera.ViewMatrix, &camera.ProjectionMatrix);
    for (float x = -1500.0f; x <= w + 1500.0f; x += 6.0f)
        for (float z = 1500.0f; z >= -d - 1500.0f; z -= 6.0f) {
            const bool outX = x < 0.0f || x > w, outZ = z > 0.0f || z < -d;
            if (!outX && !outZ)
                continue;
            const int i = pixelShowing(vp, f, x, h, z);
            if (i < 0)
                continue;
            int& k = kind[size_t(i)];
            k = std::max(k, outX && outZ ? 2 : 1);
        }
    return kind;
}

// The tallest run, in block pixels, of ice-white pixels in one column.
int tallestWhiteRun(const BlockFrame& f)
{
    int tallest = 0;
    for (int x = 0; x < f.width; ++x) {
        int run = 0;
        for (int y = 0; y < f.height; ++y) {
            const int i = y * f.width + x;
            const bool white = f.channel(i, 0) > 185 && f.channel(i, 1) > 190 && f.channel(i, 2) > 195;
            run = white ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

// The ground's grain in the middle of a frame, over the pixels the filter
// takes: each one's luminance against the mean of the square of
// neighbours `reach` pixels either side, the mean of the absolute
// differences relative to the mean luminance (so that dark and pale ground
// compare), and how many pixels.
struct Grain {
    double relative = 0.0;
    size_t pixels = 0;
};

template <class Filter>
Grain grainOf(const BlockFrame& f, int reach, Filter take)
{
    Grain out;
    double differences = 0.0, light = 0.0;
    for (int y = f.height / 4; y < 3 * f.height / 4; ++y)
        for (int x = f.width / 4; x < 3 * f.width / 4; ++x) {
            const int i = y * f.width + x;
            if (!take(f.channel(i, 0), f.channel(i, 1), f.channel(i, 2)))
                continue;
            int sum = 0;
            for (int j = -reach; j <= reach; ++j)
                for (int k = -reach; k <= reach; ++k)
                    sum += lightOf(f, (y + j) * f.width + x + k);
            differences += std::abs(double(lightOf(f, i)) - sum / double((2 * reach + 1) * (2 * reach + 1)));
            light += lightOf(f, i);
            ++out.pixels;
        }
    out.relative = out.pixels ? differences / std::max(light, 1.0) : 0.0;
    return out;
}

// Land (greener or redder than blue), meadow (clearly green) and bare
// ground (grey to tan, not green).
bool isLand(int r, int g, int b) { return std::max(r, g) > b + 8; }
bool isMeadow(int r, int g, int b) { return g > r + 12 && g > b + 30; }
bool isBare(int r, int g, int b) { return r >= g && r > b + 8 && r - b < 70; }

// The hex with the most of its own and its two rings' hexes of the kinds
// (ties: nearest the map's middle); false when none is of them.
bool findGround(const XLogicMap& map, std::initializer_list<int> kinds, XPOS* found)
{
    const int w = map.GetWidth(), h = map.GetHeight();
    auto of = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const int t = int(map.GetTerrain(XPOS{x, y}));
        return std::find(kinds.begin(), kinds.end(), t) != kinds.end();
    };
    int best = 0, nearest = 1 << 30;
    for (int x = 0; x < w; ++x)
        for (int y = x % 2; y < h; y += 2) {
            if (!of(x, y))
                continue;
            int count = 0;
            for (int i = -2; i <= 2; ++i)
                for (int j = -4; j <= 4; ++j)
                    count += (i + j) % 2 == 0 && std::abs(i) + std::abs(j) <= 4 && of(x + i, y + j);
            const int off = std::abs(2 * x - w) + std::abs(2 * y - h);
            if (count > best || (count == best && off < nearest)) {
                best = count;
                nearest = off;
                *found = XPOS{x, y};
            }
        }
    return best > 0;
}

// A detail texture of one grey in every texel: `rock` in the rock grain's
// channel, the others flat (128).
std::vector<unsigned char> flatDetail(unsigned char rock)
{
    MapGen::PngImage picture(4, 4, MapGen::Rgb{0, 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.Set(x, y, MapGen::Rgb{rock, 128, 128}, 128);
    std::vector<unsigned char> png;
    std::string error;
    if (!picture.Encode(png, error))
        png.clear();
    return png;
}

// The land vertex above the water within `reach` of the sea with the
// steepest ground (its normal nearest level); false when none stands over
// 45 degrees.
bool steepestCoast(enMap& map, D3DXVECTOR3* found, float reach)
{
    float least = 0.7f;
    for (int x = 0; x < map.GetPatchesAcross(); ++x)
        for (int y = 0; y < map.GetPatchesDown(); ++y)
            if (const enMapPatch* patch = map.GetPatch(x, y)) {
                const std::vector<float>& v = patch->GetGeometry().vertices;
                auto bySea = [&](size_t i) {
                    for (float dx = -reach; dx <= reach; dx += reach / 4)
                        for (float dz = -reach; dz <= reach; dz += reach / 4)
                            if (map.getLandGeometryLevel(v[i] + dx, v[i + 2] + dz) < map.fWaterLevel)
                                return true;
                    return false;
                };
                for (size_t i = 0; i + enMapPatchGeometry::VERTEX_FLOATS <= v.size();
                     i += enMapPatchGeometry::VERTEX_FLOATS)
                    if (v[i + 1] > map.fWaterLevel + 2.0f && v[i + 4] < least && bySea(i)) {
                        least = v[i + 4];
                        *found = D3DXVECTOR3(v[i], v[i + 1], v[i + 2]);
                    }
            }
    return least < 0.7f;
}

// How the land's brightness changes down and across steep faces seen from
// the eye: over the land pixels of the ground within `reach` of `around`
// that is above the water, steeper than 66 degrees and faces the eye, the
// mean step in luminance between neighbouring such pixels, down and across.
struct FaceSteps {
    double down = 0.0, across = 0.0;
    size_t pixels = 0;
};

FaceSteps stepsOnSteepFaces(const enMap& map, const enCamera& camera, const BlockFrame& f, const D3DXVECTOR3& around,
                            float reach)
{
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &camera.ViewMatrix, &camera.ProjectionMatrix);
    D3DXVECTOR3 eye;
    camera.getWorldPosition(&eye);
    std::vector<char> face(f.pixels.size(), 0);
    const float STEP = 0.5f;
    auto ground = [&](float x, float z) { return map.getLandGeometryLevel(x, z); };
    for (float x = around.x - reach; x <= around.x + reach; x += STEP)
        for (float z = around.z - reach; z <= around.z + reach; z += STEP) {
            const D3DXVECTOR3 at(x, ground(x, z), z);
            D3DXVECTOR3 n(ground(x - 1, z) - ground(x + 1, z), 2.0f, ground(x, z - 1) - ground(x, z + 1));
            D3DXVec3Normalize(&n, &n);
            const D3DXVECTOR3 toEye = eye - at;
            if (at.y < map.fWaterLevel + 2.0f || n.y > 0.4f || D3DXVec3Dot(&n, &toEye) <= 0.0f)
                continue;
            D3DXVECTOR4 c;
            const D3DXVECTOR4 p(at.x, at.y, at.z, 1.0f);
            D3DXVec4Transform(&c, &p, &vp);
            if (c.w <= 1.0f)
                continue;
            const int px = int((c.x / c.w + 1.0f) * 0.5f * float(f.width));
            const int py = int((1.0f - c.y / c.w) * 0.5f * float(f.height));
            if (px >= 0 && py >= 0 && px < f.width && py < f.height)
                face[size_t(py * f.width + px)] = 1;
        }
    auto land = [&](int i) {
        return face[size_t(i)] && isLand(f.channel(i, 0), f.channel(i, 1), f.channel(i, 2));
    };
    FaceSteps out;
    size_t downs = 0, acrosses = 0;
    for (int y = 0; y + 1 < f.height; ++y)
        for (int x = 0; x + 1 < f.width; ++x) {
            const int i = y * f.width + x;
            if (!land(i))
                continue;
            ++out.pixels;
            if (land(i + f.width)) {
                out.down += std::abs(lightOf(f, i + f.width) - lightOf(f, i));
                ++downs;
            }
            if (land(i + 1)) {
                out.across += std::abs(lightOf(f, i + 1) - lightOf(f, i));
                ++acrosses;
            }
        }
    out.down /= double(std::max<size_t>(downs, 1));
    out.across /= double(std::max<size_t>(acrosses, 1));
    return out;
}

// For each pixel of the frame that shows the sea's plane, how far its
// point lies from the nearest land above the water (searched to 80 units
// on a 2-unit grid, 80 beyond); -1 where the pixel misses the plane. The
// search takes each row of the grid's nearest land cell in that row
// (the nearest in a row is the nearest of the row), found once for the map.
std::vector<float> distanceFromLand(const enMap& map, const enCamera& camera, const BlockFrame& f)
{
    const float CELL = 2.0f, REACH = 80.0f;
    const float w = map.GetWorldWidth(), d = map.GetWorldDepth(), y = map.fWaterLevel + 1.0f;
    const int across = int(w / CELL) + 1, down = int(d / CELL) + 1;
    const int reach = int(REACH / CELL), none = reach + 1;
    // For each cell, how many cells away the nearest land of its row lies
    // (none beyond reach); and each row's first and last land cell.
    std::vector<int> gap(size_t(across) * size_t(down), none);
    std::vector<int> first(size_t(down), -1), last(size_t(down), -1);
    for (int j = 0; j < down; ++j) {
        int* row = &gap[size_t(j) * size_t(across)];
        for (int i = 0; i < across; ++i)
            if (map.getLandGeometryLevel(float(i) * CELL, -float(j) * CELL) > map.fWaterLevel) {
                row[i] = 0;
                last[size_t(j)] = i;
                if (first[size_t(j)] < 0)
                    first[size_t(j)] = i;
            }
        for (int i = 1; i < across; ++i)
            row[i] = std::min(row[i], row[i - 1] + 1);
        for (int i = across - 2; i >= 0; --i)
            row[i] = std::min(row[i], row[i + 1] + 1);
    }
    // The cells' distance in row j from column ci, which may lie off the grid.
    auto rowGap = [&](int j, int ci) {
        if (first[size_t(j)] < 0)
            return none;
        if (ci < 0)
            return first[size_t(j)] - ci;
        if (ci >= across)
            return ci - last[size_t(j)];
        return gap[size_t(j) * size_t(across) + size_t(ci)];
    };
    D3DXMATRIX vp, inverse;
    D3DXMatrixMultiply(&vp, &camera.ViewMatrix, &camera.ProjectionMatrix);
    D3DXMatrixInverse(&inverse, nullptr, &vp);
    std::vector<float> out(f.pixels.size(), -1.0f);
    for (int py = 0; py < f.height; ++py)
        for (int px = 0; px < f.width; ++px) {
            const float sx = (float(px) + 0.5f) / float(f.width) * 2.0f - 1.0f;
            const float sy = 1.0f - (float(py) + 0.5f) / float(f.height) * 2.0f;
            D3DXVECTOR4 ends[2];
            for (int k = 0; k < 2; ++k) {
                const D3DXVECTOR4 c(sx, sy, float(k), 1.0f);
                D3DXVec4Transform(&ends[k], &c, &inverse);
                ends[k].x /= ends[k].w;
                ends[k].y /= ends[k].w;
                ends[k].z /= ends[k].w;
            }
            if ((ends[0].y - y) * (ends[1].y - y) > 0.0f)
                continue;
            const float t = (y - ends[0].y) / (ends[1].y - ends[0].y);
            const float x = ends[0].x + t * (ends[1].x - ends[0].x), z = ends[0].z + t * (ends[1].z - ends[0].z);
            const long ci = std::lround(x / CELL), cj = std::lround(-z / CELL);
            float nearest = REACH;
            if (ci >= -reach && ci < across + reach && cj >= -reach && cj < down + reach)
                for (int j = std::max(0, int(cj) - reach); j <= std::min(down - 1, int(cj) + reach); ++j) {
                    const int g = rowGap(j, int(ci));
                    if (g <= reach)
                        nearest = std::min(nearest, CELL * std::hypot(float(g), float(j - int(cj))));
                }
            out[size_t(py * f.width + px)] = nearest;
        }
    return out;
}

// distanceFromLand for every pixel of a WIDE x HIGH frame, found for
// each 2 x 2 square of them (a quarter of the search).
std::vector<float> distanceFromLandBySquares(const enMap& map, const enCamera& camera)
{
    BlockFrame squares;
    squares.width = WIDE / 2;
    squares.height = HIGH / 2;
    squares.pixels.resize(size_t(squares.width * squares.height));
    const std::vector<float> half = distanceFromLand(map, camera, squares);
    std::vector<float> out(size_t(WIDE * HIGH));
    for (int y = 0; y < HIGH; ++y)
        for (int x = 0; x < WIDE; ++x)
            out[size_t(y * WIDE + x)] = half[size_t((y / 2) * squares.width + x / 2)];
    return out;
}

} // namespace

TEST_F(PlanetLookGL, TrainingGameOpening)
{
    AssertCapture asserts;
    open("scenarios/train/miravel_drill.scn");
    ASSERT_FALSE(HasFatalFailure());
    const D3DXVECTOR3 at = hex(10, 16);
    look(D3DXVECTOR3(at.x + 30, at.y + 260, at.z - 300), at);
    const BlockFrame frame = shot();
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, lookReference("look_training_opening.png"),
                               56, 6);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

TEST_F(PlanetLookGL, WesternFrontZoomedOutToTheMapsCorner)
{
    AssertCapture asserts;
    open("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    const float W = view->pMap->GetWorldWidth(), D = view->pMap->GetWorldDepth();
    // Over the land, looking out across the south-west corner.
    look(D3DXVECTOR3(0.30f * W, 700, -0.62f * D), D3DXVECTOR3(0.02f * W, 0, -0.98f * D));
    const BlockFrame frame = shot();
    // Beyond the corner the open sea goes on as beyond the edges: where
    // the two meet in a row, the four pixels on the corner's side are not
    // darker than the four on the edge's side by more than 8 (a wedge of
    // the clear colour, with nothing drawn, steps down by 15).
    const std::vector<int> kind = seaBeyondTheMap(*engine->pMainCamera, frame, W, D, view->pMap->fWaterLevel);
    auto mean4 = [&](int y, int x, int dir, int want) {
        int sum = 0, n = 0;
        for (int k = 0; k < 4; ++k, x += dir) {
            if (x < 0 || x >= frame.width || kind[size_t(y * frame.width + x)] != want)
                break;
            sum += lightOf(frame, y * frame.width + x), ++n;
        }
        return n == 4 ? sum / 4 : -1;
    };
    int meetings = 0, steps = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x + 1 < frame.width; ++x) {
            const int k0 = kind[size_t(y * frame.width + x)], k1 = kind[size_t(y * frame.width + x + 1)];
            if (k0 == k1 || k0 == 0 || k1 == 0)
                continue;
            const int cornerSide = k0 == 2 ? mean4(y, x, -1, 2) : mean4(y, x + 1, 1, 2);
            const int edgeSide = k0 == 1 ? mean4(y, x, -1, 1) : mean4(y, x + 1, 1, 1);
            if (cornerSide < 0 || edgeSide < 0)
                continue;
            ++meetings;
            steps += cornerSide < edgeSide - 8;
        }
    EXPECT_GT(meetings, 50) << "the corner is in view";
    // The waves' own light and dark patches make a few such steps.
    EXPECT_LE(steps, meetings / 8) << "of " << meetings << " rows where the corner's sea meets the edges'";
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, lookReference("look_western_corner.png"),
                               56, 6);
    // Low over the southern sea towards the polar ice: the ice ends as a
    // sheet, not as a wall of white facing the eye (19 high here, the
    // sheet's top seen whole along the row of ice hexes).
    look(D3DXVECTOR3(0.5f * W, 300, -0.7f * D), D3DXVECTOR3(0.5f * W, 0, -D));
    const BlockFrame ice = shot();
    EXPECT_LE(tallestWhiteRun(ice), 19) << "the old wall stood 21 high here";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

TEST_F(PlanetLookGL, BattleOnTheWesternFront)
{
    AssertCapture asserts;
    open("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    const D3DXVECTOR3 at = hex(13, 30);
    look(D3DXVECTOR3(at.x + 60, at.y + 170, at.z - 200), at);
    // The artillery fires at the alien bot; the frame is taken in flight.
    game->AddToHistory(new XFireCmd(2, 4101));
    for (int i = 0; i < 24; ++i)
        step();
    const BlockFrame frame = shot();
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, lookReference("look_battle.png"), 64, 7);
    settle(30 * 20);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// From the game's nearest zoom (90 units over the land) the ground is not
// a smooth blur: meadow keeps a fine grain, and bare rock among it is
// grained more coarsely than the meadow around it.
TEST_F(PlanetLookGL, GroundKeepsItsGrainCloseUp)
{
    AssertCapture asserts;
    open("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(human->logic_map);
    XPOS meadow{}, rock{};
    ASSERT_TRUE(findGround(*human->logic_map, {3}, &meadow));
    ASSERT_TRUE(findGround(*human->logic_map, {9, 12}, &rock));
    const D3DXVECTOR3 m = hex(meadow.x, meadow.y), r = hex(rock.x, rock.y);
    look(D3DXVECTOR3(m.x + 20, m.y + 90, m.z - 60), m);
    step();
    const BlockFrame meadowView = readBlockFrame(WIDE, HIGH, 1);
    const Grain land = grainOf(meadowView, 2, isLand);
    look(D3DXVECTOR3(r.x + 20, r.y + 90, r.z - 60), r);
    step();
    const BlockFrame rockView = readBlockFrame(WIDE, HIGH, 1);
    // Rock's stones and blotches are coarser than the meadow's tufts.
    const Grain green = grainOf(rockView, 6, isMeadow), bare = grainOf(rockView, 6, isBare);
    std::printf("fine grain: land %.4f (%zu), meadow %.4f (%zu), bare %.4f (%zu)\n", land.relative, land.pixels,
                green.relative, green.pixels, bare.relative, bare.pixels);
    EXPECT_GT(land.pixels, size_t(WIDE * HIGH / 8)) << "the view shows land";
    EXPECT_GT(land.relative, GRAIN_FLOOR) << "meadow blurred close up";
    ASSERT_GT(green.pixels, 5000u);
    ASSERT_GT(bare.pixels, 5000u);
    EXPECT_GT(bare.relative, ROCK_OVER_MEADOW * green.relative) << "rock grained no more than meadow";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// Close up, where rock meets meadow, the rock grain's share of the ground
// changes smoothly, not from one texel of the land picture to the next
// (squares of grain a hand wide at this zoom). The share is seen on its
// own: the view drawn with a flat detail texture, then with the rock
// channel raised by half, brightens each pixel by half its rock share.
TEST_F(PlanetLookGL, RockGrainBlendsAcrossTheLandPicturesTexels)
{
    AssertCapture asserts;
    open("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(human->logic_map);
    XPOS rock{};
    ASSERT_TRUE(findGround(*human->logic_map, {9, 12}, &rock));
    const D3DXVECTOR3 r = hex(rock.x, rock.y);
    look(D3DXVECTOR3(r.x + 20, r.y + 90, r.z - 60), r);
    enMap& map = *view->pMap;
    BlockFrame frames[2];
    const unsigned char greys[2] = {128, 192};
    // The land's grain is laid into each patch's ground picture: made
    // again with the flat detail.
    for (int k = 0; k < 2; ++k) {
        const std::vector<unsigned char> detail = flatDetail(greys[k]);
        ASSERT_FALSE(detail.empty());
        ASSERT_TRUE(map.MakeGroundPictures(&detail));
        step();
        frames[k] = readBlockFrame(WIDE, HIGH, 1);
    }
    ASSERT_TRUE(map.MakeGroundPictures());
    const BlockFrame &flat = frames[0], &raised = frames[1];
    const float lift = 2.0f * 192.0f / 255.0f - 1.0f;
    // The rock share of each land pixel the raise does not saturate; -1
    // elsewhere.
    std::vector<float> share(flat.pixels.size(), -1.0f);
    size_t land = 0, rocky = 0;
    for (size_t i = 0; i < share.size(); ++i) {
        const int r0 = flat.channel(int(i), 0), g0 = flat.channel(int(i), 1), b0 = flat.channel(int(i), 2);
        if (!isLand(r0, g0, b0) || std::max({r0, g0, b0}) > 160 || g0 < 40)
            continue;
        share[i] = std::clamp((float(raised.channel(int(i), 1)) / float(g0) - 1.0f) / lift, 0.0f, 1.0f);
        ++land;
        rocky += share[i] > 0.5f;
    }
    ASSERT_GT(land, size_t(WIDE * HIGH / 4));
    ASSERT_GT(rocky, land / 10) << "rock in view";
    ASSERT_LT(rocky, land * 9 / 10) << "other ground in view";
    // Pairs of land pixels six apart (across or down) whose shares differ
    // by more than a third: on a texel's edge, where the share jumps.
    const int APART = 6;
    size_t pairs = 0, jumps = 0;
    for (int y = 0; y + APART < HIGH; ++y)
        for (int x = 0; x + APART < WIDE; ++x) {
            const float here = share[size_t(y * WIDE + x)];
            if (here < 0.0f)
                continue;
            for (const float there : {share[size_t(y * WIDE + x + APART)], share[size_t((y + APART) * WIDE + x)]}) {
                if (there < 0.0f)
                    continue;
                ++pairs;
                jumps += std::fabs(there - here) > 1.0f / 3.0f;
            }
        }
    const double jumpShare = double(jumps) / double(std::max<size_t>(pairs, 1));
    std::printf("rock share: %zu land pixels, %zu rocky, %.4f of %zu pairs jump\n", land, rocky, jumpShare, pairs);
    EXPECT_LT(jumpShare, 0.01) << "the rock grain changes from texel to texel";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// From close by, the steepest coast shows next to no face steeper than 66
// degrees above the water: the land eases into the sea (0 pixels here; over
// 400 when land stood at its kind's height up to the coast and fell as a
// wall, the land picture stretched down it). Such a face as remains is
// textured as a face: across it the picture and grain change from pixel to
// pixel, and a stretched face changes little down it (vertical streaks).
TEST_F(PlanetLookGL, SteepCoastIsNotStretched)
{
    AssertCapture asserts;
    open("scenarios/train/miravel_drill.scn");
    ASSERT_FALSE(HasFatalFailure());
    enMap& map = *view->pMap;
    D3DXVECTOR3 coast;
    ASSERT_TRUE(steepestCoast(map, &coast, 30.0f));
    look(D3DXVECTOR3(coast.x + 40, coast.y + 60, coast.z - 90), coast);
    step();
    const BlockFrame frame = readBlockFrame(WIDE, HIGH, 1);
    const FaceSteps steps = stepsOnSteepFaces(map, *engine->pMainCamera, frame, coast, 80.0f);
    std::printf("steep faces: %zu pixels, steps down %.2f, across %.2f\n", steps.pixels, steps.down, steps.across);
    EXPECT_LT(steps.pixels, 100u) << "a steep wall on the coast";
    if (steps.pixels >= 100u) {
        EXPECT_GT(steps.down, 0.7 * steps.across) << "the land picture stretched down the face";
    }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}


// The coasts' surf is a band along each coast that fades at its ends: its
// foam lies near the land. Drawn as each segment's own straight quad pushed
// off the coast, the quads broke apart at every bend and ran on past it
// as long straight lines into the open sea.
TEST_F(PlanetLookGL, SurfFoamFollowsTheCoast)
{
    AssertCapture asserts;
    open("scenarios/train/miravel_drill.scn");
    ASSERT_FALSE(HasFatalFailure());
    enMap& map = *view->pMap;
    const D3DXVECTOR3 at = hex(6, 22);
    look(D3DXVECTOR3(at.x + 10, at.y + 300, at.z - 260), at);
    BlockFrame frames[2];
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            std::list<enTransform*> surfs;
            view->pWorld->getRoot()->findEffects(&surfs, enGeometryEffect::SURF_TYPE);
            ASSERT_GT(surfs.size(), 10u);
            for (enTransform* t : surfs)
                view->pWorld->getRoot()->removeTransform(t);
            // The same moment again, without them.
            enTimer::m_lastFrameTime -= STEP;
        }
        step();
        frames[k] = readBlockFrame(WIDE, HIGH, 1);
    }
    const std::vector<float> off = distanceFromLand(map, *engine->pMainCamera, frames[0]);
    // Across a band that follows the coast the foam changes as the distance
    // from the land does: where the foam changes, the two change in the same
    // direction on the screen. A line crossing the coast's bands at an
    // angle changes across its own direction.
    const int W = frames[0].width, H = frames[0].height;
    auto foam = [&](int x, int y) {
        const int i = y * W + x;
        return float(lightOf(frames[0], i) - lightOf(frames[1], i));
    };
    double aligned = 0.0, weight = 0.0;
    size_t pixels = 0;
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const int i = y * W + x;
            if (foam(x, y) < 4.0f)
                continue;
            const float d[4] = {off[size_t(i - 1)], off[size_t(i + 1)], off[size_t(i - W)], off[size_t(i + W)]};
            if (*std::min_element(d, d + 4) < 0.0f || *std::max_element(d, d + 4) >= 80.0f)
                continue;
            const float fx = foam(x + 1, y) - foam(x - 1, y), fy = foam(x, y + 1) - foam(x, y - 1);
            const float dx = d[1] - d[0], dy = d[3] - d[2];
            const float f = std::hypot(fx, fy), g = std::hypot(dx, dy);
            if (f < 3.0f || g < 0.05f)
                continue;
            ++pixels;
            aligned += std::fabs(fx * dx + fy * dy) / g;
            weight += f;
        }
    const double alignment = weight > 0.0 ? aligned / weight : 0.0;
    std::printf("surf foam: %zu pixels where it changes, aligned with the coast %.3f\n", pixels, alignment);
    EXPECT_GT(pixels, 1000u) << "the surf in view";
    // 0.77 with each segment's quad pushed off on its own.
    EXPECT_GT(alignment, 0.8) << "the foam runs across the coast's bands";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// From the game's nearest zoom (90 units over the land) the land picture's
// texels do not show as soft squares. Texels that differ from their neighbours bend the ground's
// brightness along the lines through their centres (the filter is linear
// between them): there the brightness's second difference across a few
// pixels is larger than in the middle between four centres. Each pixel's
// place in the texel grid is found by projecting a dense grid of the
// ground onto the screen; the picture is seen on its own, the grain flat.
TEST_F(PlanetLookGL, LandPicturesTexelsDoNotShowCloseUp)
{
    AssertCapture asserts;
    open("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(human->logic_map);
    enMap& map = *view->pMap;
    const enMapPatch* patch = map.GetPatch(0, 0);
    ASSERT_TRUE(patch && patch->GetStageTexture(0));
    const float texels = float(patch->GetStageTexture(0)->GetWidth());
    const float sizeX = map.GetWorldWidth() / float(map.GetPatchesAcross());
    const float sizeZ = map.GetWorldDepth() / float(map.GetPatchesDown());
    // How far a world coordinate lies from the nearest line through texel
    // centres, in texels (0 to 0.5).
    auto offLine = [texels](float patchShare) {
        float t = (patchShare - std::floor(patchShare)) * texels - 0.5f;
        t -= std::floor(t);
        return std::min(t, 1.0f - t);
    };
    const struct {
        const char* ground;
        std::initializer_list<int> kinds;
    } views[] = {{"meadow", {3}}, {"forest", {6, 8}}, {"rock", {9, 12}}};
    const std::vector<unsigned char> flat = flatDetail(128);
    ASSERT_FALSE(flat.empty());
    ASSERT_TRUE(map.MakeGroundPictures(&flat));
    for (const auto& v : views) {
        XPOS where{};
        ASSERT_TRUE(findGround(*human->logic_map, v.kinds, &where)) << v.ground;
        const D3DXVECTOR3 m = hex(where.x, where.y);
        look(D3DXVECTOR3(m.x + 20, m.y + 90, m.z - 60), m);
        step();
        const BlockFrame f = readBlockFrame(WIDE, HIGH, 1);
        D3DXMATRIX vp;
        D3DXMatrixMultiply(&vp, &engine->pMainCamera->ViewMatrix, &engine->pMainCamera->ProjectionMatrix);
        // Each pixel's distance from the nearest texel line across x and
        // across z; -1 where no ground was projected.
        std::vector<float> lineX(f.pixels.size(), -1.0f), lineZ(f.pixels.size(), -1.0f);
        for (float x = m.x - 80.0f; x <= m.x + 80.0f; x += 0.15f)
            for (float z = m.z - 40.0f; z <= m.z + 120.0f; z += 0.15f) {
                const D3DXVECTOR4 p(x, map.getLandGeometryLevel(x, z), z, 1.0f);
                D3DXVECTOR4 c;
                D3DXVec4Transform(&c, &p, &vp);
                if (c.w <= 1.0f)
                    continue;
                const int px = int((c.x / c.w + 1.0f) * 0.5f * float(f.width));
                const int py = int((1.0f - c.y / c.w) * 0.5f * float(f.height));
                if (px < 0 || py < 0 || px >= f.width || py >= f.height)
                    continue;
                lineX[size_t(py * f.width + px)] = offLine(x / sizeX);
                lineZ[size_t(py * f.width + px)] = offLine(-z / sizeZ);
            }
        const int S = 4;
        double bend[2] = {}, count[2] = {};
        for (int y = S; y + S < f.height; ++y)
            for (int x = S; x + S < f.width; ++x) {
                const int i = y * f.width + x;
                if (lineX[size_t(i)] < 0.0f || !isLand(f.channel(i, 0), f.channel(i, 1), f.channel(i, 2)))
                    continue;
                const float near = std::min(lineX[size_t(i)], lineZ[size_t(i)]);
                const int k = near < 0.1f ? 0 : near > 0.25f ? 1 : -1;
                if (k < 0)
                    continue;
                bend[k] += std::abs(lightOf(f, i - S) + lightOf(f, i + S) - 2 * lightOf(f, i)) +
                           std::abs(lightOf(f, i - S * f.width) + lightOf(f, i + S * f.width) - 2 * lightOf(f, i));
                count[k] += 1;
            }
        const double onLines = bend[0] / std::max(count[0], 1.0), between = bend[1] / std::max(count[1], 1.0);
        std::printf("%s: bend on the texel lines %.3f (%.0f pixels), between them %.3f (%.0f)\n", v.ground, onLines,
                    count[0], between, count[1]);
        EXPECT_GT(count[0], 5000.0) << v.ground;
        EXPECT_GT(count[1], 5000.0) << v.ground;
        // Painted at the texels' own scale: 1.14 on meadow, 1.35 on forest
        // and 1.31 on rock; softened, 0.95 to 1.03.
        EXPECT_LT(onLines, 1.12 * between) << v.ground << ": the texel grid shows";
    }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// The coasts' surf comes in from the open sea as a band along the coast's
// outline, first only a few units wide. Seen over its whole cycle its foam
// lies near the coast: while it was shown from 36 units out, each band
// drew a faint thin line along the coast's hex edges far out on the sea.
// The sea's waves stand still (no frame time) while the surfs' own clocks
// are run through their cycle; the foam is each pixel's brightest against
// the same frame without them.
TEST_F(PlanetLookGL, SurfFoamStaysNearTheCoastThroughItsCycle)
{
    AssertCapture asserts;
    open("scenarios/train/miravel_drill.scn");
    ASSERT_FALSE(HasFatalFailure());
    enMap& map = *view->pMap;
    const D3DXVECTOR3 at = hex(6, 22);
    look(D3DXVECTOR3(at.x + 10, at.y + 300, at.z - 260), at);
    std::list<enTransform*> surfs;
    view->pWorld->getRoot()->findEffects(&surfs, enGeometryEffect::SURF_TYPE);
    ASSERT_GT(surfs.size(), 10u);
    enTimer::m_lastFrameDelta = 0.0f;
    auto still = [&] {
        owner->apiBeginScene();
        owner->apiClear();
        view->renderWorld(1);
        renderer->apiDrawScene(0);
        return readBlockFrame(WIDE, HIGH, 1);
    };
    const float CYCLE = 11.0f, PART = 1.0f;
    std::vector<int> brightest(size_t(WIDE * HIGH), 0);
    for (float t = 0.0f; t < CYCLE; t += PART) {
        for (enTransform* surf : surfs)
            surf->apiUpdate(PART);
        const BlockFrame f = still();
        for (size_t i = 0; i < brightest.size(); ++i)
            brightest[i] = std::max(brightest[i], lightOf(f, int(i)));
    }
    for (enTransform* surf : surfs)
        view->pWorld->getRoot()->removeTransform(surf);
    const BlockFrame bare = still();
    const std::vector<float> off = distanceFromLandBySquares(map, *engine->pMainCamera);
    // Of the sea's pixels near the coast and out at sea, how many ever
    // show foam.
    size_t near = 0, nearFoam = 0, out = 0, outFoam = 0;
    for (size_t i = 0; i < brightest.size(); ++i) {
        const bool foam = brightest[i] - lightOf(bare, int(i)) >= 4;
        if (off[i] >= 2.0f && off[i] < 12.0f)
            ++near, nearFoam += foam;
        else if (off[i] >= 24.0f && off[i] < 40.0f)
            ++out, outFoam += foam;
    }
    std::printf("surf over its cycle: foam on %zu of %zu pixels 2 to 12 units out, %zu of %zu 24 to 40 out\n",
                nearFoam, near, outFoam, out);
    ASSERT_GT(out, 20000u) << "the open sea in view";
    EXPECT_GT(nearFoam, near / 4) << "the surf along the coast";
    // Shown from 36 units out the foam reached 2,271 of them (7 %); about
    // 540 now (its soft crest's tail, where the coast's outline strays from
    // the drawn shore).
    EXPECT_LT(outFoam, out / 40) << "foam far out along the coast";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// The sea floor shows through the shallow water by the coasts. From the
// game's nearest zoom its grain does not show as a fine hatching there
// (the sand's wind ripples, stripes a few pixels apart): the brightness's
// detail over the shallows has no lag at which it comes back, as a
// periodic pattern does (a strong negative correlation at half its
// period and a peak at the whole).
TEST_F(PlanetLookGL, ShallowWaterShowsNoHatching)
{
    AssertCapture asserts;
    // The reflective water, as the game's presets draw it.
    engine->Params.WaterShading = 1;
    open("scenarios/train/miravel_drill.scn");
    ASSERT_FALSE(HasFatalFailure());
    enMap& map = *view->pMap;
    std::list<enTransform*> surfs;
    view->pWorld->getRoot()->findEffects(&surfs, enGeometryEffect::SURF_TYPE);
    for (enTransform* surf : surfs)
        view->pWorld->getRoot()->removeTransform(surf);
    const D3DXVECTOR3 at = hex(6, 22);
    look(D3DXVECTOR3(at.x + 20, at.y + 90, at.z - 60), at);
    step();
    const BlockFrame f = readBlockFrame(WIDE, HIGH, 1);
    const std::vector<float> off = distanceFromLandBySquares(map, *engine->pMainCamera);
    // Each shallow pixel's brightness less the mean of the 9 x 9 square
    // around it; NAN elsewhere.
    const int R = 4, LAG = 10;
    std::vector<double> detail(f.pixels.size(), NAN);
    size_t shallow = 0;
    for (int y = R; y + R < f.height; ++y)
        for (int x = R; x + R < f.width; ++x) {
            const int i = y * f.width + x;
            if (off[size_t(i)] < 4.0f || off[size_t(i)] >= 40.0f)
                continue;
            int sum = 0;
            for (int j = -R; j <= R; ++j)
                for (int k = -R; k <= R; ++k)
                    sum += lightOf(f, i + j * f.width + k);
            detail[size_t(i)] = lightOf(f, i) - sum / double((2 * R + 1) * (2 * R + 1));
            ++shallow;
        }
    ASSERT_GT(shallow, size_t(WIDE * HIGH / 20)) << "shallow water in view";
    // The correlation of the detail with itself at each lag of up to LAG
    // pixels either way.
    auto correlation = [&](int dx, int dy) {
        double product = 0.0, a2 = 0.0, b2 = 0.0;
        for (int y = std::max(0, -dy); y < f.height && y + dy < f.height; ++y)
            for (int x = std::max(0, -dx); x < f.width && x + dx < f.width; ++x) {
                const double a = detail[size_t(y * f.width + x)], b = detail[size_t((y + dy) * f.width + x + dx)];
                if (std::isnan(a) || std::isnan(b))
                    continue;
                product += a * b;
                a2 += a * a;
                b2 += b * b;
            }
        return product / std::sqrt(std::max(a2 * b2, 1e-9));
    };
    // Along any lag the correlation of a grain or a smooth patch falls off;
    // of stripes it comes back: at twice a lag it is higher than at the lag
    // (at the whole period against half of it).
    double comeback = -1.0;
    for (int dy = 0; dy <= LAG / 2; ++dy)
        for (int dx = -LAG / 2; dx <= LAG / 2; ++dx) {
            if ((dy == 0 && dx <= 0) || std::max(std::abs(dx), dy) < 1)
                continue;
            comeback = std::max(comeback, correlation(2 * dx, 2 * dy) - correlation(dx, dy));
        }
    std::printf("shallow water: %zu pixels, the correlation comes back by %.3f\n", shallow, comeback);
    // 0.25 with the sand's ripples on the sea floor; 0.08 without.
    EXPECT_LT(comeback, 0.15) << "the shallows' detail comes back as stripes";
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

namespace {

// The world x (or, with `giveZ`, z) of the sea plane at height h that each
// pixel shows, within x0 to x1 and z0 to z1; NAN where none was projected.
std::vector<float> seaPlaneX(const enCamera& camera, const BlockFrame& f, float x0, float x1, float z0, float z1,
                             float h, bool giveZ = false)
{
    std::vector<float> out(f.pixels.size(), NAN);
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &camera.ViewMatrix, &camera.ProjectionMatrix);
    for (float x = x0; x <= x1; x += 0.25f)
        for (float z = z0; z <= z1; z += 0.25f) {
            const int i = pixelShowing(vp, f, x, h, z);
            if (i < 0)
                continue;
            out[size_t(i)] = giveZ ? z : x;
        }
    return out;
}

} // namespace

// From the game's nearest zoom, turned and tilted as the game opens, the
// sea goes on as one east of the map: on a band either side of each line
// where its surfaces meet (the map's edge, and farther out where the outer
// sea's grid turns four times coarser) the water has the same mean colour,
// and its image of the sky is not drawn out into streaks down the screen.
TEST_F(PlanetLookGL, SeaGoesOnAcrossTheMapsEdgeCloseUp)
{
    AssertCapture asserts;
    openReflective("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    const enMap& map = *view->pMap;
    const float W = map.GetWorldWidth(), D = map.GetWorldDepth(), h = map.fWaterLevel;
    const float fine = X3DViewport::OUTER_WATER_FINE * W / float(map.GetPatchesAcross());
    const float yaw = -0.645f, pitch = 0.96f;
    const D3DXVECTOR3 ahead(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    const struct {
        const char* name;
        float x;
    } seams[] = {{"the map's edge", W}, {"the outer sea's coarser grid", W + fine}};
    for (const auto& seam : seams) {
        SCOPED_TRACE(seam.name);
        const D3DXVECTOR3 at(seam.x, h, -0.5f * D);
        look(at - ahead * (70.0f / std::sin(pitch)), at);
        const BlockFrame f = shot();
        const std::vector<float> x =
            seaPlaneX(*engine->pMainCamera, f, seam.x - 80, seam.x + 80, at.z - 100, at.z + 200, h);
        const float BAND = 15.0f;
        double sum[2][3] = {}, count[2] = {}, across = 0.0, down = 0.0;
        for (int y = 0; y + 1 < f.height; ++y)
            for (int px = 0; px + 1 < f.width; ++px) {
                const int i = y * f.width + px;
                const float wx = x[size_t(i)];
                if (std::isnan(wx) || std::fabs(wx - seam.x) > BAND ||
                    isLand(f.channel(i, 0), f.channel(i, 1), f.channel(i, 2)))
                    continue;
                const int side = wx < seam.x ? 0 : 1;
                for (int k = 0; k < 3; ++k)
                    sum[side][k] += f.channel(i, k);
                ++count[side];
                across += std::abs(lightOf(f, i + 1) - lightOf(f, i));
                down += std::abs(lightOf(f, i + f.width) - lightOf(f, i));
            }
        ASSERT_GT(count[0], 5000.0) << "the water west of the line in view";
        ASSERT_GT(count[1], 5000.0) << "the water east of the line in view";
        int worst = 0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, int(std::lround(std::fabs(sum[0][k] / count[0] - sum[1][k] / count[1]))));
        std::printf("%s: west %.0f %.0f %.0f, east %.0f %.0f %.0f; across %.3f down %.3f\n", seam.name,
                    sum[0][0] / count[0], sum[0][1] / count[0], sum[0][2] / count[0], sum[1][0] / count[1],
                    sum[1][1] / count[1], sum[1][2] / count[1], across / (count[0] + count[1]),
                    down / (count[0] + count[1]));
        // With the glints, the reflection's place and its share worked out
        // at the vertices, the coarse grid's side stood 4 apart (40 82 118
        // against 44 85 120); a pixel at a time, at most 1.
        EXPECT_LE(worst, 2) << "the water differs across the line";
        EXPECT_LT(across, 1.5 * down) << "the water shows streaks down the screen by the line";
    }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// From the game's nearest zoom the open sea has colour and depth: a deep
// blue, not the sky's pale haze mirrored on it, and the sky's clouds not
// mirrored on it as white patches. Looked at steeply down and towards the
// horizon, beyond the map's east edge (no land in view).
TEST_F(PlanetLookGL, OpenSeaCloseUpIsDeepNotHazy)
{
    AssertCapture asserts;
    openReflective("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    const float W = view->pMap->GetWorldWidth(), D = view->pMap->GetWorldDepth(), h = view->pMap->fWaterLevel;
    const D3DXVECTOR3 at(W + 40, h, -0.5f * D);
    const struct {
        const char* name;
        D3DXVECTOR3 eye;
    } views[] = {{"down", {at.x - 20, at.y + 90, at.z - 60}}, {"out", {at.x - 20, at.y + 60, at.z - 160}}};
    for (const auto& v : views) {
        look(v.eye, at);
        const BlockFrame f = shot();
        const std::vector<float> sea =
            seaPlaneX(*engine->pMainCamera, f, at.x - 150, at.x + 250, at.z - 200, at.z + 500, h);
        // Each sea pixel's brightness, and how much it stands over the mean
        // of the 17 x 17 square around it where that square is all sea.
        const int R = 8;
        auto isSea = [&](int i) {
            return !std::isnan(sea[size_t(i)]) && !isLand(f.channel(i, 0), f.channel(i, 1), f.channel(i, 2));
        };
        std::vector<int> light;
        double sum[3] = {};
        size_t patches = 0, squares = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int i = y * f.width + x;
                if (!isSea(i))
                    continue;
                light.push_back(lightOf(f, i));
                for (int k = 0; k < 3; ++k)
                    sum[k] += f.channel(i, k);
                if (y < R || x < R || y + R >= f.height || x + R >= f.width)
                    continue;
                int around = 0, count = 0;
                for (int j = -R; j <= R && count >= 0; ++j)
                    for (int k = -R; k <= R; ++k) {
                        if (!isSea(i + j * f.width + k)) {
                            count = -1;
                            break;
                        }
                        around += lightOf(f, i + j * f.width + k), ++count;
                    }
                if (count <= 0)
                    continue;
                ++squares;
                patches += lightOf(f, i) * count > around + 12 * count;
            }
        ASSERT_GT(light.size(), f.pixels.size() / 4) << v.name << ": the open sea in view";
        std::sort(light.begin(), light.end());
        const int median = light[light.size() / 2];
        const double n = double(light.size());
        const double top = std::max({sum[0], sum[1], sum[2]}) / n, least = std::min({sum[0], sum[1], sum[2]}) / n;
        const double saturation = (top - least) / std::max(top, 1.0);
        std::printf("open sea %s: mean %.0f %.0f %.0f, saturation %.2f, brightness median %d, %zu of %zu pixels 12 "
                    "over their square\n",
                    v.name, sum[0] / n, sum[1] / n, sum[2] / n, saturation, median, patches, squares);
        // The hazy reflection over a pale body: brightness 122 to 124,
        // saturation 0.37 to 0.40, 31 pixels standing out looking out; now
        // 76 to 80, 0.58 to 0.65 and none.
        EXPECT_LE(median, 95) << v.name << ": the sea pale";
        EXPECT_GE(saturation, 0.48) << v.name << ": the sea washed out";
        EXPECT_LE(patches, 10u) << v.name << ": pale patches on the sea";
    }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// From the game's camera over the polar ice at the map's north and south
// edges: the ice breaks into floes and leads of open water short of the
// edge, and the leads' water goes on into the outer sea. On the band
// inside the edge, what is not ice is not darker than the outer sea beside
// it: the leads painted on the ice just over the water drew a straight
// dark line along the edge (north 778 of 1,490 such pixels 10 darker than
// the outer sea, south 43 of 1,351; now 1 of 2,564 and 5 of 1,398).
TEST_F(PlanetLookGL, PolarIceMeetsTheOuterSeaWithoutADarkLine)
{
    AssertCapture asserts;
    openReflective("scenarios/western_front.scn");
    ASSERT_FALSE(HasFatalFailure());
    const float W = view->pMap->GetWorldWidth(), D = view->pMap->GetWorldDepth(), h = view->pMap->fWaterLevel;
    const float BAND = 14.0f;
    const struct {
        const char* name;
        float edge, inward;
    } edges[] = {{"north", 0.0f, -1.0f}, {"south", -D, 1.0f}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        // Looking north as the game's camera does, the edge in the middle.
        const D3DXVECTOR3 at(0.45f * W, h, e.edge);
        look(D3DXVECTOR3(at.x + 20, h + 250, at.z - 280), at);
        const BlockFrame f = shot();
        const std::vector<float> z =
            seaPlaneX(*engine->pMainCamera, f, at.x - 300, at.x + 300, at.z - 60, at.z + 60, h, true);
        double outer = 0.0;
        int outerCount = 0;
        for (size_t i = 0; i < z.size(); ++i)
            if (!std::isnan(z[i]) && (z[i] - e.edge) * e.inward < 0.0f && (z[i] - e.edge) * e.inward > -BAND)
                outer += lightOf(f, int(i)), ++outerCount;
        ASSERT_GT(outerCount, 1000) << "the outer sea by the edge in view";
        outer /= outerCount;
        int inside = 0, dark = 0;
        for (size_t i = 0; i < z.size(); ++i) {
            const float in = (z[i] - e.edge) * e.inward;
            // Ice, lit or shaded, stands well over the sea's brightness.
            if (std::isnan(z[i]) || in < 0.0f || in > BAND || lightOf(f, int(i)) > outer + 25)
                continue;
            ++inside;
            dark += lightOf(f, int(i)) < outer - 10;
        }
        std::printf("%s edge: outer sea %.1f, %d of %d pixels by the edge 10 darker\n", e.name, outer, dark, inside);
        EXPECT_LE(dark * 50, inside) << "a dark line along the edge under the ice";
    }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}
