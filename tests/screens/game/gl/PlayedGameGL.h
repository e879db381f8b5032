#pragma once
// A game played on the game screen the way a person plays it: the engine's
// frame pass over an offscreen 800 x 600 window (the screen's own modal
// loops run the engine's MainLoop), the game screen as the front end starts
// it (the 3-D view and the controller under the root, every seam of the
// program installed), and a scripted player that only reads the model and
// acts through the keyboard and the mouse devices: hexes are clicked where
// the view draws them (found through the camera, checked with the view's
// own picking), the end of a phase is the Space key or the right panel's
// end button, dialogs are answered with Enter, the outcome dialog by its
// buttons. The clock moves a fixed step each frame, so the play does not
// depend on the speed of the machine. KORVANE_PLAY_TRACE prints the play.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enGUI.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/text/enTextString.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "tests/screens/game/PrivateResources.h"
#include "game/rules/XLogicMap.h"
#include "support/EngineGL.h"
#include "tests/engine/core/gl/ReferenceFrame.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/Sanitizers.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"
#include "tests/ui/UIFrames.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XStdDialog.h"
#include "ui/XWin.h"

namespace korvane_test {

// Whole games are long under the sanitizers; there a few turns stand for
// them, and the game is not played to its decision.
#if KORVANE_TEST_UNDER_ASAN
constexpr int kPlayedTurns = 3;
constexpr int kHotSeatHandOvers = 4;
constexpr bool kToTheDecision = false;
#else
constexpr int kPlayedTurns = 10;
constexpr int kHotSeatHandOvers = 12;
constexpr bool kToTheDecision = true;
#endif

// The game's working folder (see MirrorResources), entered while it lives,
// so nothing the game writes lands in the build.
class PlayFolder {
public:
    PlayFolder()
    {
        MirrorResources(m_dir.path());
        m_cd = std::make_unique<ScopedChdir>(m_dir.path());
    }
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    PrivateDataFolder m_data;
    std::unique_ptr<ScopedChdir> m_cd;
};

class PlayedGameGL : public EngineRendererGL {
protected:
    static constexpr int W = 800;
    static constexpr int H = 600;
    // The clock's step per frame: ten frames a second of game time.
    static constexpr int FRAME_MS = 100;
    static constexpr int KEY_SPACE = 0x39;
    static constexpr int KEY_ENTER = 0x1C;

    PlayedGameGL()
    {
        windowWidth = W;
        windowHeight = H;
    }

    void Prepare() override
    {
        using namespace Windows;
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        renderer->Initialize();
        folder = std::make_unique<PlayFolder>();
        clockMs() = 100000;
        savedCounter = enTimer::ReadCounter;
        enTimer::ReadCounter = &readClock;
        enTimer::TimeScale = 1.0f;
        enTimer::m_lastFrameDelta = FRAME_MS / 1000.0f;
        enTimer::m_lastFrameTime = 100.0f;
        XScrData::SetResolution(W, H);
        enString::View.fWidth = float(W);
        enString::View.fHeight = float(H);
        XWin::BaseInit();
        XLocalButton::BaseInit();
        engine->pTimer = new enTimer();
        engine->pInput = new enInput();
        engine->pInput->Keyboard.pDevice = &keyboard;
        engine->pInput->Mouse.pDevice = &mouse;
        engine->pInput->Mouse.bAbsolute = true;
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pSun = new enSceneDescription{};
        engine->bRunning = 1;
        engine->bActive = 1;
        engine->Params.WaterShading = 0;
        engine->Params.DrawFireArrows = 1;
        enTransform::InitializeScriptSets();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        engine->pMainCamera = new enCamera();
        std::srand(7);
        if (trace)
            std::setvbuf(stdout, nullptr, _IONBF, 0);
        XWin::Init();
        XWin::InstallGUI();
        const XRect screen{0, 0, W, H};
        root = new XWin(&screen);
        XWin::main = root;
        intrusive_ptr_release(root);    // main holds it
        XFrontEnd::SetGameWindow(root);
        view = new X3DViewport();
        X3DViewport::World = view;
        view->rect = screen;
        root->Add(view, true);
        script = new FrameScript();
        script->step = [this] { step(); };
        // Frames the test does not look at (also those of the screen's own
        // modal loops) are drawn into one pixel: the game is the same, the
        // software rasteriser has almost no work. capture() draws whole.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        // The phase captions that only inform stay off, as a player may set.
        for (STD_DIALOG_TYPE t :
             {STDDT_PHASE_COMBAT, STDDT_PHASE_DEPLOY, STDDT_PHASE_DISCLOSE, STDDT_PHASE_DISCLOSE_B})
            XStdDialog::SetDialogState(t, false);
        enVuzazuProfile::WriteFloat("misc", "combat_speed", 3.0f);
    }

    void CleanUp() override
    {
        using namespace Windows;
        XWin::ChangeFocus(nullptr);
        XWin::captured = nullptr;
        XWin::last_top = nullptr;
        XWin::exclusive.clear();
        XWin::windows_run_once.clear();
        if (XGameMain* game = XGameMain::theGameMain) {
            XPtr<XWin> keep = game;
            if (game->parent)
                game->Remove();
            if (game->isValid)
                game->Invalidate();
        }
        if (script && script->isValid)
            script->Invalidate();
        script = nullptr;
        if (view) {
            X3DViewport::World = nullptr;
            XPtr<XWin> keep = view;
            if (view->parent)
                view->Remove();
            if (view->isValid)
                view->Invalidate();
        }
        view = nullptr;
        XFrontEnd::SetGameWindow(nullptr);
        if (XWin::main) {
            XWin* r = XWin::main.get();
            intrusive_ptr_add_ref(r);
            XWin::main = nullptr;
            r->Invalidate();
        }
        const XWinList left = XWin::reg_windows;
        for (const XPtr<XWin>& win : left)
            if (win->isValid && !win->parent)
                win->Invalidate();
        XWin::UninstallGUI();
        if (engine) {
            XWin::Finit();
            engine->pInput->Keyboard.pDevice = nullptr;
            engine->pInput->Mouse.pDevice = nullptr;
            SAFE_DELETE(engine->pInput);
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pFileSystemManager);
            SAFE_DELETE(engine->pSun);
            SAFE_DELETE(engine->pTimer);
        }
        if (savedCounter)
            enTimer::ReadCounter = savedCounter;
        glDisable(GL_SCISSOR_TEST);
        folder.reset();
        EngineRendererGL::CleanUp();
    }

    Windows::XGameMain* game() const { return Windows::XGameMain::theGameMain; }
    Windows::XGameData* side() const { return game() ? game()->pGameData : nullptr; }

    // Runs frames until done() says so (checked at frames outside the
    // screen's modal loops) or the frame budget is spent; false then.
    bool playUntil(std::function<bool()> done, int budget)
    {
        finished = std::move(done);
        frameBudget = frames + budget;
        timedOut = false;
        stop = false;
        while (!stop && !timedOut)
            framePass();
        finished = nullptr;
        return !timedOut;
    }

    // One pass of the engine's frame loop as its MainLoop runs it (the
    // modal loops of the screen run that one), without the wait for the
    // display's refresh: the devices, the toolkit, the effects, the frame.
    void framePass()
    {
        using namespace Windows;
        enInput& input = *engine->pInput;
        input.Keyboard.checkIt();
        engine->HandleKeyboard();
        input.Mouse.checkIt();
        engine->HandleMouse();
        if (enGUI* gui = enEngine::GetGUI())
            gui->RunGUI();
        if (engine->pEffectsFactory)
            engine->pEffectsFactory->updateCreatedEffects();
        engine->Render();
        if (engine->pResourceManager)
            engine->pResourceManager->RemoveUnused();
    }

    // ---- Input, as the devices report it

    bool inputPending() const { return !mouse.events.empty() || !keyboard.events.empty(); }
    void moveTo(int x, int y)
    {
        mouse.events.push_back({ScriptedInputDevice::MOVE, static_cast<Windows::DWORD>(x),
                                static_cast<Windows::DWORD>(y), 0, 0});
    }
    void click(int x, int y, bool right = false)
    {
        const Windows::DWORD button = right ? DIMOFS_BUTTON1 : DIMOFS_BUTTON0;
        moveTo(x, y);
        mouse.events.push_back({ScriptedInputDevice::EMPTY, 0, 0, 0, 0});
        mouse.events.push_back({button, 0x80, 0, 0, 0});
        mouse.events.push_back({button, 0, 0, 0, 0});
    }
    void key(int code)
    {
        keyboard.events.push_back({static_cast<Windows::DWORD>(code), 0x80, 0, 0, 0});
        keyboard.events.push_back({static_cast<Windows::DWORD>(code), 0, 0, 0, 0});
    }
    void clickWindow(const Windows::XWin* win)
    {
        click((win->rect.left + win->rect.right) / 2, (win->rect.top + win->rect.bottom) / 2);
    }

    // Where the view draws the hex: a screen point the game screen takes
    // (no panel over it) whose pick is the hex; false when the hex is out
    // of sight.
    bool hexOnScreen(Windows::XPOS hex, Windows::XPoint& out)
    {
        using namespace Windows;
        enCamera* camera = engine->pMainCamera;
        if (!camera || !view->pMap || camera->ProjectionMatrix._11 == 0)
            return false;
        D3DXVECTOR3 world;
        view->pMap->LogicToWorld(world, hex);
        const D3DXMATRIX& v = camera->ViewMatrix;
        const float vx = world.x * v._11 + world.y * v._21 + world.z * v._31 + v._41;
        const float vy = world.x * v._12 + world.y * v._22 + world.z * v._32 + v._42;
        const float vz = world.x * v._13 + world.y * v._23 + world.z * v._33 + v._43;
        if (vz <= 1.0f)
            return false;
        const float sx = (vx * camera->ProjectionMatrix._11 / vz + 1.0f) * 0.5f * W;
        const float sy = (1.0f - vy * camera->ProjectionMatrix._22 / vz) * 0.5f * H;
        for (int r = 0; r <= 24; r += 4)
            for (int dy = -r; dy <= r; dy += 4)
                for (int dx = -r; dx <= r; dx += 4) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r)
                        continue;
                    XPoint p{int(sx) + dx, int(sy) + dy};
                    if (p.x < 24 || p.y < 24 || p.x >= W - 24 || p.y >= H - 24)
                        continue;
                    XWin* top = XWin::main->GetTopWindow(&p);
                    if (top != game() && top != view)
                        continue;
                    XPOS picked;
                    if (view->PickHex(p.x, p.y, X3DViewport::PickButton::Left, &picked) && picked == hex) {
                        out = p;
                        return true;
                    }
                }
        return false;
    }

    // Clicks the hex where it is drawn; out of sight, the camera is sent
    // there first (as the small map would) and false comes back.
    bool clickHex(Windows::XPOS hex, bool right = false)
    {
        Windows::XPoint p;
        if (hexOnScreen(hex, p)) {
            click(p.x, p.y, right);
            ++hexClicks;
            return true;
        }
        game()->MoveCameraTo(hex.x, hex.y);
        ++cameraMoves;
        return false;
    }

    // The end of the phase: the right panel's end button, or Space.
    void pressEnd(bool byButton)
    {
        Windows::XRightPanelCtrl* panel = game()->pRightPanel;
        if (byButton && panel && panel->GetEndButton() && panel->parent) {
            clickWindow(panel->GetEndButton());
            ++buttonPresses;
        } else {
            key(KEY_SPACE);
            ++keyPresses;
        }
    }

    // ---- The frame's picture

    // The frame as the loop draws it (world, panels, dialogs), averaged
    // over 4 x 4 squares, rows from the top.
    std::vector<uint32_t> capture()
    {
        glDisable(GL_SCISSOR_TEST);
        owner->apiBeginScene();
        owner->apiClear();
        view->drawWindows();
        renderer->apiDrawScene(0);
        const BlockFrame f = readBlockFrame(W, H, 4);
        glEnable(GL_SCISSOR_TEST);
        if (trace) {
            // The frame as a picture in the system's temporary folder.
            MapGen::PngImage picture(W / 4, H / 4, MapGen::Rgb{0, 0, 0});
            for (int i = 0; i < (W / 4) * (H / 4); ++i)
                picture.Set(i % (W / 4), i / (W / 4),
                            MapGen::Rgb{(unsigned char)(f.pixels[size_t(i)] >> 16), (unsigned char)(f.pixels[size_t(i)] >> 8),
                                        (unsigned char)f.pixels[size_t(i)]});
            std::vector<unsigned char> png;
            std::string error;
            if (picture.Encode(png, error)) {
                const std::string name = (std::filesystem::temp_directory_path() /
                                          ("korvane_play_" + std::to_string(frames) + ".png")).string();
                writeFile(name, std::string(png.begin(), png.end()));
                std::printf("frame %d: picture %s\n", frames, name.c_str());
            }
        }
        return f.pixels;
    }
    static size_t colours(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom)
    {
        std::set<uint32_t> c;
        for (int y = top / 4; y < bottom / 4; ++y)
            for (int x = left / 4; x < right / 4; ++x)
                c.insert(frame[size_t(y) * (W / 4) + x]);
        return c.size();
    }

    // ---- The player

    // Answers the dialog in front with the Enter key (its Enter button goes
    // on with what the player did). True when a dialog is in front.
    bool answerDialog()
    {
        using namespace Windows;
        if (XWin::exclusive.empty()) {
            lastDialog = nullptr;
            return false;
        }
        auto* dialog = dynamic_cast<XStdDialog*>(XWin::exclusive.front().get());
        if (!dialog || !dialog->pInfo)
            return false;
        // Laid out and drawn once before it is answered.
        if (dialog != lastDialog) {
            lastDialog = dialog;
            return true;
        }
        dialogs.push_back(dialog->pInfo->type);
        if (trace)
            std::printf("frame %d: dialog %d answered\n", frames, dialog->pInfo->type);
        key(KEY_ENTER);
        return true;
    }

    // One combat action of the side on screen: a shot at an enemy in reach
    // (preferred) or a move towards the enemy, by two clicks. False when no
    // unit has one left.
    bool combatAction()
    {
        using namespace Windows;
        XGameData& data = *side();
        myList<XUnit*> units;
        data.GetMyUnits(units);
        for (XUnit* unit : units) {
            const unsigned id = unsigned(unit->GetID());
            if (acted.count(id) || unit->transport_id != 0 || unit->IsInside())
                continue;
            // A defender that closed in fires next, then it is done.
            if (!defend || !strikeMove(data, unit))
                acted.insert(id);
            // A shot; a defender picks by its order of fire.
            XUnit* victim = nullptr;
            for (XUnit* enemy : *data.all_units) {
                if (!data.IsEnemy(enemy) || enemy->IsInside())
                    continue;
                XFireCmd fire(unsigned(enemy->GetID()), id);
                fire.pGameData = &data;
                if (fire.CanBeMade() && (!victim || (defend && priority(data, enemy) < priority(data, victim))))
                    victim = enemy;
                if (victim && !defend)
                    break;
            }
            if (victim) {
                acted.insert(id);
                plan(unit->GetPos(), victim->GetPos());
                ++shotsPlanned;
                return true;
            }
            if (defend && !acted.count(id)) {
                closedIn.insert(id);
                ++movesPlanned;
                return true;
            }
            if (defend) {
                if (defensiveMove(data, unit))
                    return true;
                continue;
            }
            // A move towards the nearest enemy.
            XUnit* nearest = nullptr;
            int best = 1 << 30;
            for (XUnit* enemy : *data.all_units) {
                if (!data.IsEnemy(enemy) || enemy->IsInside())
                    continue;
                const int d = distance(unit->GetPos(), enemy->GetPos());
                if (d < best) {
                    best = d;
                    nearest = enemy;
                }
            }
            if (!nearest || unit->GetMP(0) <= 0)
                continue;
            myTable<bool> prohibited;
            data.BuildStdProhibitedTbl(prohibited, data.player->color);
            myList<PandR> reach;
            data.GetAvailMovement(reach, unit, prohibited, 0, false);
            XPOS target = unit->GetPos();
            int targetDistance = best;
            for (const PandR& r : reach) {
                const XPOS to(r.x, r.y);
                const int d = distance(to, nearest->GetPos());
                if (d >= targetDistance || data.GetUnit(to) || !mayEnter(data, to))
                    continue;
                XMoveCmd move(id, unit->GetPos().x, unit->GetPos().y, to.x, to.y);
                move.pGameData = &data;
                if (!move.CanBeMade())
                    continue;
                target = to;
                targetDistance = d;
            }
            if (target == unit->GetPos())
                continue;
            plan(unit->GetPos(), target);
            ++movesPlanned;
            return true;
        }
        return false;
    }

    // The hexes a defender keeps to: the capitals of its disclosed allies.
    static std::vector<Windows::XPOS> strongholds(Windows::XGameData& data)
    {
        std::vector<Windows::XPOS> out;
        for (int id = 1; id < Windows::XCountryList::SLOT_COUNT; ++id) {
            const Windows::XCountry* c = data.GetCountry(id);
            if (c && c->capital.capital_size > 0 && c->isDisclosedAlly(data.player->color))
                out.push_back(c->capital.capital_position[0]);
        }
        return out;
    }
    static constexpr int kSafeDistance = 5;
    static int toStronghold(const std::vector<Windows::XPOS>& holds, Windows::XPOS at)
    {
        int best = 1 << 30;
        for (Windows::XPOS h : holds)
            best = std::min(best, distance(at, h));
        return best;
    }
    // Hex steps to the nearest enemy, up to a distance counted as safe.
    static int enemyDistance(Windows::XGameData& data, Windows::XPOS at)
    {
        int best = kSafeDistance;
        for (Windows::XUnit* enemy : *data.all_units)
            if (data.IsEnemy(enemy) && !enemy->IsInside() && enemy->hp_left > 0)
                best = std::min(best, distance(enemy->GetPos(), at));
        return best;
    }

    // A defender's step into reach of the enemy it can reach that it fires
    // at first, onto own land next to at most two enemies; planned here,
    // fired next.
    bool strikeMove(Windows::XGameData& data, Windows::XUnit* unit)
    {
        using namespace Windows;
        const unsigned id = unsigned(unit->GetID());
        if (closedIn.count(id) || unit->GetMP(0) <= 0)
            return false;
        for (XUnit* enemy : *data.all_units) {
            XFireCmd fire(unsigned(enemy->GetID()), id);
            fire.pGameData = &data;
            if (data.IsEnemy(enemy) && !enemy->IsInside() && fire.CanBeMade())
                return false;   // a shot from where it stands
        }
        myTable<bool> prohibited;
        data.BuildStdProhibitedTbl(prohibited, data.player->color);
        myList<PandR> reach;
        data.GetAvailMovement(reach, unit, prohibited, 0, false);
        const XPOS from = unit->GetPos();
        XPOS target = from;
        std::pair<int, int> weakest{1 << 30, 0};
        for (const PandR& r : reach) {
            const XPOS to(r.x, r.y);
            if (data.GetUnit(to) || !mayEnter(data, to) || enemiesAround(data, to) > 2)
                continue;
            for (XUnit* enemy : *data.all_units) {
                if (!data.IsEnemy(enemy) || enemy->IsInside() || enemy->hp_left <= 0 || !(priority(data, enemy) < weakest))
                    continue;
                const int d = distance(to, enemy->GetPos());
                if (d < unit->m_info->min_wr || d > unit->GetMaxWR())
                    continue;
                XMoveCmd move(id, from.x, from.y, to.x, to.y);
                move.pGameData = &data;
                if (!move.CanBeMade())
                    continue;
                target = to;
                weakest = priority(data, enemy);
            }
        }
        if (target == from)
            return false;
        plan(from, target);
        return true;
    }
    // The order a defender fires in: invaders of its own land first, the
    // weakest first.
    static std::pair<int, int> priority(Windows::XGameData& data, Windows::XUnit* enemy)
    {
        const Windows::XCountry* c = data.GetCountry(enemy->GetPos());
        const bool invader = c && c->isDisclosedAlly(data.player->color);
        return {invader ? 0 : 1, enemy->hp_left};
    }
    static int enemiesAround(Windows::XGameData& data, Windows::XPOS at)
    {
        int n = 0;
        for (Windows::XUnit* enemy : *data.all_units)
            if (data.IsEnemy(enemy) && !enemy->IsInside() && enemy->hp_left > 0 && distance(enemy->GetPos(), at) <= 1)
                ++n;
        return n;
    }

    // A defender's move onto own land: away from the enemy while it is
    // near, otherwise towards the nearest stronghold without coming near.
    // False when the unit stays.
    bool defensiveMove(Windows::XGameData& data, Windows::XUnit* unit)
    {
        using namespace Windows;
        const std::vector<XPOS> holds = strongholds(data);
        const XPOS from = unit->GetPos();
        if (unit->GetMP(0) <= 0)
            return false;
        const auto score = [&](XPOS at) { return std::make_pair(enemyDistance(data, at), -toStronghold(holds, at)); };
        myTable<bool> prohibited;
        data.BuildStdProhibitedTbl(prohibited, data.player->color);
        myList<PandR> reach;
        data.GetAvailMovement(reach, unit, prohibited, 0, false);
        XPOS target = from;
        auto best = score(from);
        for (const PandR& r : reach) {
            const XPOS to(r.x, r.y);
            const auto s = score(to);
            if (s <= best || data.GetUnit(to) || !mayEnter(data, to))
                continue;
            XMoveCmd move(unsigned(unit->GetID()), from.x, from.y, to.x, to.y);
            move.pGameData = &data;
            if (!move.CanBeMade())
                continue;
            target = to;
            best = s;
        }
        if (target == from)
            return false;
        plan(from, target);
        ++movesPlanned;
        return true;
    }

    // Hex steps between two hexes of the map's doubled rows (neighbours
    // differ by (1, 1) or (0, 2)).
    static int distance(Windows::XPOS a, Windows::XPOS b)
    {
        const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
        return dx + std::max(0, (dy - dx) / 2);
    }

    // Whether the player's moves may end on the hex: without invading,
    // only on land of its own side or of no one.
    bool mayEnter(Windows::XGameData& data, Windows::XPOS to) const
    {
        if (invade)
            return true;
        const Windows::XCountry* country = data.GetCountry(to);
        return !country || country->isAlly(data.player->color);
    }

    // A purchase of the phase, as a player makes it: a click on the land of
    // a country that has money selects it (the purchase list opens on its
    // cheapest unit), a click on a hex where that unit may stand buys and
    // places it. False when nothing more is bought this phase.
    bool purchaseStep(int phase)
    {
        using namespace Windows;
        XGameData& data = *side();
        if (purchasesThisPhase >= maxPurchases || purchaseClicks > 12)
            return false;
        myList<XCountry*> countries;
        if (phase == GPH_GUERILLA)
            data.GetGuerillaList(&countries);
        else
            data.GetAvailRevenueList(countries);
        if (countries.empty())
            return false;
        XCountry* country = countries.front();
        XGameMain& screen = *game();
        const unsigned chosen = screen.pPurchaseList && screen.pPurchaseList->parent ? screen.pPurchaseList->GetCountry() : 0;
        const UNIT* unit = screen.pPurchaseList ? screen.pPurchaseList->GetSelectedUnit() : nullptr;
        if (trace)
            std::printf("frame %d: purchase in %u, list on %u, unit %d, money %d\n", frames, country->nID, chosen,
                        unit ? int(unit->type) : -1, data.GetAvailPhaseMoney(country));
        const XLogicMap& map = *data.logic_map;
        // The country's hexes; a defender's farthest from the enemy first.
        std::vector<XPOS> hexes;
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                hexes.push_back(XPOS(x, y));
        if (defend) {
            const std::vector<XPOS> holds = strongholds(data);
            const auto score = [&](XPOS at) { return std::make_pair(-enemyDistance(data, at), toStronghold(holds, at)); };
            std::stable_sort(hexes.begin(), hexes.end(), [&](XPOS a, XPOS b) { return score(a) < score(b); });
        }
        for (const XPOS hex : hexes) {
            const int x = hex.x, y = hex.y;
            if (data.GetTerritoryID(x, y) != int(country->nID))
                continue;
            const bool place = chosen == country->nID && unit &&
                               (phase == GPH_GUERILLA ? data.CanSetupGuerillaHere(x, y, unit)
                                                      : data.CanSetupNewUnitHere(x, y, unit, data.player->color));
            if (chosen == country->nID && !place)
                continue;
            Windows::XPoint p;
            if (!hexOnScreen(XPOS(x, y), p))
                continue;
            click(p.x, p.y);
            ++hexClicks;
            ++purchaseClicks;
            if (place) {
                onPurchase();
                ++purchasesThisPhase;
                ++purchases;
            }
            settle = 3;
            return true;
        }
        // Out of sight: the camera to the country first.
        screen.MoveCameraTo(country);
        ++cameraMoves;
        ++purchaseClicks;
        settle = 3;
        return true;
    }

    void plan(Windows::XPOS from, Windows::XPOS to)
    {
        clicks = {from, to};
    }

    // What the player does at a frame where the screen waits for it.
    virtual void playTurnStep()
    {
        using namespace Windows;
        XGameData& data = *side();
        const int phase = data.game_phase;
        if (!clicks.empty()) {
            if (clickHex(clicks.front()))
                clicks.erase(clicks.begin());
            settle = 3;
            return;
        }
        if (phase == GPH_COMBAT && actionsThisTurn < maxActions && combatAction()) {
            ++actionsThisTurn;
            return;
        }
        if ((phase == GPH_GUERILLA || phase == GPH_DEPLOYMENT) && purchaseStep(phase))
            return;
        onPhaseEnd(phase);
        purchasesThisPhase = 0;
        purchaseClicks = 0;
        if (trace)
            std::printf("frame %d: end of phase %d\n", frames, phase);
        pressEnd(useButton);
        settle = 3;
    }
    // Before the end of each phase the player presses; a test takes
    // screenshots here.
    virtual void onPhaseEnd(int) {}
    // The first frame of the other side's turn being shown.
    virtual void onWatching() {}
    // Before each purchase's click, the purchase list open on its country.
    virtual void onPurchase() {}
    // The outcome on screen, at each frame the player may act; by default
    // the player leaves the game with its exit button.
    virtual void onVictoryDialog(Windows::XWin* dialog) { pressVictoryButton(dialog, Windows::XGameMain::VB_EXIT); }

    // Clicks the outcome dialog's button for bit; its buttons stand in the
    // order of their bits (replay, statistics, again, finish them, next,
    // revenge, exit, OK) for those it shows.
    bool pressVictoryButton(Windows::XWin* dialog, int bit)
    {
        using namespace Windows;
        static const int order[] = {XGameMain::VB_SAVE_REPLAY, XGameMain::VB_STATISTICS, XGameMain::VB_PLAY_AGAIN,
                                    XGameMain::VB_CONTINUE,    XGameMain::VB_PLAY_NEXT,  XGameMain::VB_REVENGE,
                                    XGameMain::VB_EXIT,        XGameMain::VB_OK};
        const int shown = victoryButtons(dialog);
        if (!(shown & bit))
            return false;
        std::vector<XWin*> buttons;
        for (const XPtr<XWin>& child : dialog->win_list)
            if (dynamic_cast<XLocalButton*>(child.get()))
                buttons.push_back(child.get());
        size_t index = 0;
        for (int b : order) {
            if (!(shown & b))
                continue;
            if (b == bit)
                break;
            ++index;
        }
        if (index >= buttons.size())
            return false;
        clickWindow(buttons[index]);
        return true;
    }
    static int victoryButtons(Windows::XWin* dialog)
    {
        auto* victory = dynamic_cast<Windows::XVictoryDialog*>(dialog);
        return victory ? victory->nButtons : 0;
    }
    // After every hand-over, once the other side's turn has been shown.
    virtual void onTurnShown() {}

    void step()
    {
        using namespace Windows;
        clockMs() += FRAME_MS;
        ++frames;
        if (finished && frames > frameBudget) {
            timedOut = true;
            if (engine->LoopDepth() > 0)
                engine->quitRequested();
            return;
        }
        if (trace) {
            const XWin* front = XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get();
            if (front != tracedFront || (game() != nullptr) != tracedGame) {
                tracedFront = front;
                tracedGame = game() != nullptr;
                std::printf("frame %d: in front %s, controller %d, loops %zu\n", frames,
                            front ? const_cast<XWin*>(front)->GetWindowClassName() : "-", int(tracedGame),
                            engine->LoopDepth());
            }
        }
        if (inputPending())
            return;
        if (answerDialog()) {
            settle = 3;
            return;
        }
        if (!XWin::exclusive.empty()) {
            // A wait of the screen's own, the file dialog or the outcome.
            XWin* front = XWin::exclusive.front().get();
            const std::string kind = front->GetWindowClassName();
            if (kind == "XMOBDialog") {
                // The mission's briefing: skipped.
                XWin::BreakLoop();
                return;
            }
            if (kind == "XFileDialog" && front != fileDialog) {
                // A name typed, then Enter.
                fileDialog = front;
                for (int code : {0x19, 0x26, 0x1E, 0x15})     // p l a y
                    key(code);
                key(KEY_ENTER);
                settle = 3;
                return;
            }
            if (kind == "XVictoryDialog" && settle > 0) {
                --settle;
                return;
            }
            if (kind == "XVictoryDialog") {
                if (front != victoryDialog)
                    ++victoryDialogs;
                victoryDialog = front;
                settle = 3;
                if (trace && side()) {
                    int mine = 0, theirs = 0;
                    for (XUnit* u : *side()->all_units)
                        if (u->GetID() < 13000)     // not a capital
                            (u->GetID() >= 4097 ? mine : theirs) += u->hp_left > 0;
                    std::printf("frame %d: outcome, %d human units against %d\n", frames, mine, theirs);
                }
                onVictoryDialog(front);
            }
            return;
        }
        // The player acts only where the screen waits for it: at the frame
        // loop itself, not inside one of the screen's own waits.
        if (!finished || engine->LoopDepth() > 0)
            return;
        if (finished()) {
            stop = true;
            return;
        }
        if (settle > 0) {
            --settle;
            return;
        }
        XGameData* data = side();
        if (!data || view->isAnyAnimationActive() || !view->isCameraStopped())
            return;
        const int phase = data->game_phase;
        if (phase == GPH_SHOW_MOVEMENT) {
            if (!watching)
                onWatching();
            watching = true;
            return;
        }
        if (watching || data != lastSide) {
            // A new turn of the side on screen.
            if (watching) {
                ++turnsShown;
                onTurnShown();
            }
            watching = false;
            lastSide = data;
            acted.clear();
            closedIn.clear();
            clicks.clear();
            actionsThisTurn = 0;
        }
        playTurnStep();
    }

    static long long& clockMs()
    {
        static long long ms = 0;
        return ms;
    }
    static long long readClock() { return clockMs(); }

    PrefsTestEnv prefs;
    std::unique_ptr<PlayFolder> folder;
    ScriptedInputDevice keyboard;
    ScriptedInputDevice mouse;
    FrameScript* script = nullptr;
    Windows::XWin* root = nullptr;
    Windows::X3DViewport* view = nullptr;
    long long (*savedCounter)() = nullptr;

    std::function<bool()> finished;
    int frameBudget = 0;
    bool timedOut = false;
    bool stop = false;
    const Windows::XWin* tracedFront = nullptr;
    bool tracedGame = false;
    const bool trace = std::getenv("KORVANE_PLAY_TRACE") != nullptr;
    int frames = 0;
    int settle = 0;
    bool watching = false;
    Windows::XGameData* lastSide = nullptr;
    std::set<unsigned> acted;
    std::set<unsigned> closedIn;
    std::vector<Windows::XPOS> clicks;
    int actionsThisTurn = 0;
    int maxActions = 6;
    int maxPurchases = 8;
    int purchasesThisPhase = 0;
    int purchaseClicks = 0;
    int purchases = 0;
    bool useButton = false;
    bool invade = false;
    // The player defends: fires at the invaders of its land first and the
    // weakest first, steps into reach of one where few enemies stand,
    // otherwise keeps away from the enemy and draws back to its capitals;
    // what it buys it places farthest from the enemy.
    bool defend = false;

    int turnsShown = 0;
    int hexClicks = 0;
    int cameraMoves = 0;
    int keyPresses = 0;
    int buttonPresses = 0;
    int shotsPlanned = 0;
    int movesPlanned = 0;
    std::vector<int> dialogs;
    const Windows::XWin* lastDialog = nullptr;
    const Windows::XWin* victoryDialog = nullptr;
    const Windows::XWin* fileDialog = nullptr;
    int victoryDialogs = 0;
};

} // namespace korvane_test
