// The view's input: picking the hex under the mouse, the camera's keys,
// edge scrolling, the middle-button turn, zoom and the developer keys.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneTypes.h"
#include "game/rules/XGameData.h"
#include "include/XSmartLog.h"
#include "screens/frontend/XMOBDialog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XScrData.h"

namespace Windows {

// Turns mouse and keyboard state into hex picks, camera motion and developer actions. Mouse
// handlers go through PickHex, which first refreshes vMouseWorld, the terrain point under the
// cursor, and then hands the hex to the game. Run reads the keys, brings the focused unit back
// into sight and only then updates the camera. Scrolling takes two stages: Scroll notes a
// direction in _scrollDirection, and stepCamera later moves the camera by it and clears it. The
// two histories are static like that direction, keep the newest entry first and smooth the
// middle-button turn and the scroll step.
std::list<XPoint> X3DViewport::_mouseHistory;
std::list<float> X3DViewport::_dtHistory;
// Still until the first scroll: a first camera step must not move it.
float X3DViewport::_scrollDirection[2] = {0.0f, 0.0f};

namespace {

// DirectInput key codes.
enum : int {
    // Keys of the extended block carry the high bit: right Alt is 0xB8, which is left Alt 0x38
    // plus 0x80.
    KEY_Q = 0x10, KEY_W = 0x11, KEY_E = 0x12, KEY_R = 0x13, KEY_T = 0x14, KEY_Y = 0x15, KEY_U = 0x16,
    KEY_I = 0x17, KEY_O = 0x18, KEY_P = 0x19, KEY_A = 0x1E, KEY_S = 0x1F, KEY_D = 0x20, KEY_J = 0x24,
    KEY_K = 0x25, KEY_M = 0x32, KEY_LALT = 0x38, KEY_F4 = 0x3E, KEY_F5 = 0x3F, KEY_F8 = 0x42, KEY_F9 = 0x43,
    KEY_F10 = 0x44, KEY_F11 = 0x57, KEY_F12 = 0x58, KEY_RALT = 0xB8, KEY_HOME = 0xC7, KEY_UP = 0xC8,
    KEY_PGUP = 0xC9, KEY_LEFT = 0xCB, KEY_RIGHT = 0xCD, KEY_END = 0xCF, KEY_DOWN = 0xD0, KEY_PGDN = 0xD1,
    KEY_INSERT = 0xD2, KEY_DELETE = 0xD3,
};

// The camera effect the M key adds and lets go.
constexpr int CAMERA_TRAIL_EFFECT = 432;
// Run once for each line of the path file when E is pressed.
constexpr int CAMERA_FLIGHT_EFFECT = 64;
constexpr int DETACH_INSTRUCTION = 15;
// A relative name, so the file is looked for in the process's current directory. Q appends to it,
// E and J read it.
constexpr char CAMERA_PATH_FILE[] = "camPath.txt";

// Frame time for steps made directly by the player: it leaves out TimeScale, so slowing or
// speeding the scene does not change how fast the camera answers. The cap keeps one long frame
// from throwing the camera far: a frame of 0.5 s under the fallback cap of 0.2 counts as 0.2.
float cameraFrameTime()
{
    const enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    return std::min(enTimer::m_lastFrameDelta, cap);
}

// Frame time for the camera's own update, which follows TimeScale. The cap applies after scaling:
// at a scale of 100 a frame of 0.01 s becomes 1.0 and is then cut to the cap.
float sceneFrameTime()
{
    const enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
}

// Makes the scroll, zoom and middle-button steps 25 times larger while the engine is paused. The
// turning keys in ProcessInput do not use it.
float pausedFactor()
{
    const enEngine* engine = enEngine::theEngine;
    return engine && engine->isPaused() ? 25.0f : 1.0f;
}

// Null when there is no engine or no input. pressed and held turn that into false, so their
// callers need no check of their own.
const enKeyboard* keyboard()
{
    const enEngine* engine = enEngine::theEngine;
    return engine && engine->pInput ? &engine->pInput->Keyboard : nullptr;
}

// For actions that must happen once per key press, such as the toggles; with held they would flip
// again on each frame the key stays down.
bool pressed(int key)
{
    const enKeyboard* k = keyboard();
    return k && k->isNewDown(key);
}

bool held(int key)
{
    const enKeyboard* k = keyboard();
    return k && k->isDown(key);
}

// A nonzero Pickable in the effect's record means that the unit must not be picked, the reverse of
// what the field's name suggests. A node that is no effect, or has no record, counts as pickable.
bool notPickable(const enTransform* unit)
{
    const auto* effect = dynamic_cast<const enEffect*>(unit);
    const enEngine* engine = enEngine::theEngine;
    if (!effect || !engine || !engine->pEffectsFactory)
        return false;
    const enEffectsCreationParameters* record =
        engine->pEffectsFactory->getRecord((EN_EFFECT_TYPE)effect->nEffectType);
    return record && record->Pickable != 0;
}

// The complete lines of the camera path file: 16 transform floats and a value.
struct PathLine {
    D3DXMATRIX m;
    float value;
};

// A missing file gives an empty list. Reading stops at the first group that does not yield all 17
// numbers, so a half-written last line is dropped and the lines before it are kept.
std::vector<PathLine> readCameraPath()
{
    std::vector<PathLine> lines;
    FILE* f = std::fopen(CAMERA_PATH_FILE, "r");
    if (!f)
        return lines;
    PathLine l;
    // The matrix holds its 16 floats in one block, row by row, so m + 12 is _41, the start of the
    // position row.
    float* m = &l.m._11;
    while (std::fscanf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", m, m + 1, m + 2, m + 3, m + 4,
                       m + 5, m + 6, m + 7, m + 8, m + 9, m + 10, m + 11, m + 12, m + 13, m + 14, m + 15,
                       &l.value) == 17)
        lines.push_back(l);
    std::fclose(f);
    return lines;
}

} // namespace

// Sends a ray from the camera through the pixel and stores where it meets the terrain in
// vMouseWorld. Without a camera or a map it returns false and leaves the earlier point in place.
bool X3DViewport::updateMouseWorldPosition(int x, int y)
{
    const enCamera* camera = enEngine::currentMainCamera();
    if (!camera || !pMap)
        return false;
    D3DXVECTOR3 direction, origin;
    camera->apiGetClickDirection(&direction, x, y);
    camera->getWorldPosition(&origin);
    pMap->apiGetIntersectionPoint(&vMouseWorld, &direction, &origin);
    return true;
}

// Looks for mesh instances only, so borders, water and other overlays do not get in the way of a
// click. Null means that nothing was hit.
enTransform* X3DViewport::FindClickedUnit(const D3DXVECTOR3& origin, const D3DXVECTOR3& target) const
{
    if (!pWorld)
        return nullptr;
    enTransform* hit = nullptr;
    D3DXVECTOR3 from = origin, to = target;
    pWorld->findNearestIntersectedTransform(&hit, &from, &to, ENCLASS_MESHINSTANCE);
    return hit;
}

// Finds the hex for a screen position; hex and uid may each be null when not wanted. A unit under
// the cursor wins over the ground: its own position decides the hex, so clicking the top of a tall
// model selects the hex it stands on and not the ground seen behind it.
bool X3DViewport::PickHex(int x, int y, PickButton button, XPOS* hex, unsigned long* uid)
{
    if (!updateMouseWorldPosition(x, y))
        return false;
    D3DXVECTOR3 origin;
    // The camera needs no check here, nor pMap below: updateMouseWorldPosition returns true only
    // when both exist.
    enEngine::currentMainCamera()->getWorldPosition(&origin);
    enTransform* unit = FindClickedUnit(origin, vMouseWorld);
    D3DXVECTOR3 at = vMouseWorld;
    // The right button takes the position of whatever unit was hit, while hovering and the left
    // button pass through units marked as not pickable and keep the terrain point.
    if (unit && (button == PickButton::Right || !notPickable(unit)))
        unit->getWorldPosition(&at);
    if (hex)
        pMap->WorldToLogic(*hex, at);
    // The id is reported even when the unit's position was passed over above, so hex and uid can
    // point to different places. Zero stands for no unit.
    if (uid)
        *uid = unit ? (unsigned long)unit->nID : 0;
    return true;
}

// Hands out the point left by the last pick without casting a new ray. The result is 1 on success
// and 0 without a map or a target.
int X3DViewport::getMouseWorldPoint(D3DXVECTOR3* out)
{
    if (!pMap || !out)
        return 0;
    *out = vMouseWorld;
    return 1;
}

// The game hears of a move only when the hex differs from posHovered, so moving within one hex
// costs a pick but no notice. The base handler runs in either case.
int X3DViewport::onMouseMove(XPoint* pos, XPoint* delta)
{
    XPOS hex;
    if (pos && XGameMain::theGameMain && PickHex(pos->x, pos->y, PickButton::Hover, &hex) && hex != posHovered) {
        posHovered = hex;
        XGameMain::theGameMain->OnMouseMove(hex.x, hex.y);
    }
    return XWin::onMouseMove(pos, delta);
}

// Tells the game the hex under the mouse even if it has not changed. It works from the input's
// current mouse position, takes the terrain point without looking for units, and leaves posHovered
// as it was.
void X3DViewport::ForceMouseMove()
{
    const enEngine* engine = enEngine::theEngine;
    if (!XGameMain::theGameMain || !engine || !engine->pInput)
        return;
    const enMouse& mouse = engine->pInput->Mouse;
    if (!updateMouseWorldPosition(mouse.x, mouse.y))
        return;
    XPOS hex;
    pMap->WorldToLogic(hex, vMouseWorld);
    XGameMain::theGameMain->OnMouseMove(hex.x, hex.y);
}

// Passes on whether either Alt key is held along with the hex and the unit id. A failed pick is
// dropped silently.
int X3DViewport::onLeftButtonDown(XPoint* pos)
{
    XPOS hex;
    unsigned long uid = 0;
    if (pos && XGameMain::theGameMain && PickHex(pos->x, pos->y, PickButton::Left, &hex, &uid))
        XGameMain::theGameMain->onHexSelectedLeft(hex, static_cast<unsigned>(uid), held(KEY_LALT) || held(KEY_RALT));
    return 0;
}

int X3DViewport::onRightButtonDown(XPoint* pos)
{
    XPOS hex;
    unsigned long uid = 0;
    if (pos && XGameMain::theGameMain && PickHex(pos->x, pos->y, PickButton::Right, &hex, &uid))
        XGameMain::theGameMain->onHexSelectedRight(hex, static_cast<unsigned>(uid));
    return 0;
}

int X3DViewport::onMouseWheel(XPoint* pos)
{
    if (!XGameMain::theGameMain)
        return 0;
    const enEngine* engine = enEngine::theEngine;
    if (engine && engine->pInput)
        Zoom(float(engine->pInput->Mouse.lZ) / 10.0f);
    return XWin::onMouseWheel(pos);
}

int X3DViewport::onResize()
{
    const XScrData* layout = XScrData::GetScreenData();
    rect.left = layout->left3D;
    rect.top = layout->top3D;
    rect.right = layout->left3D + layout->width3D;
    rect.bottom = layout->top3D + layout->height3D;
    return 0;
}

// Notes a direction of -1 or 1 per axis; a zero leaves that axis as it was, so a horizontal and a
// vertical call combine into a diagonal. The later call wins on one axis: with left and right both
// held, ProcessInput calls right last and the view goes right.
void X3DViewport::Scroll(int x, int y)
{
    if (x != 0)
        _scrollDirection[0] = x > 0 ? 1.0f : -1.0f;
    if (y != 0)
        _scrollDirection[1] = y > 0 ? 1.0f : -1.0f;
}

void X3DViewport::Zoom(float amount)
{
    // Only the sign of the amount counts: -0.5 and -12 fly the same distance, and zero goes the
    // same way as a positive amount.
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->apiFlyCamera(cameraFrameTime() * pausedFactor(), amount < 0.0f ? -1 : 1);
}

// Weighs the newest move most and each older one less by a further factor of DRAG_WEIGHT. With a
// weight of 0.5, moves of 4 and then 2 pixels back in time give 4 * 0.5 + 2 * 0.25 = 2.5. The
// clamp limits how far one jerk of the mouse can turn the view.
void X3DViewport::DragSums(const std::list<XPoint>& history, float* sx, float* sy)
{
    float x = 0.0f, y = 0.0f, w = DRAG_WEIGHT;
    for (const XPoint& d : history) {
        x += w * float(d.x);
        y += w * float(d.y);
        w *= DRAG_WEIGHT;
    }
    *sx = std::clamp(x, -DRAG_LIMIT, DRAG_LIMIT);
    *sy = std::clamp(y, -DRAG_LIMIT, DRAG_LIMIT);
}

// An empty history gives zero instead of a division by zero.
float X3DViewport::MeanFrameTime(const std::list<float>& history)
{
    if (history.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float dt : history)
        sum += dt;
    return sum / float(history.size());
}

void X3DViewport::updateCamera()
{
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    stepCamera(cursor.x, cursor.y);
}

// Meant to run once a frame: it records the cursor's move, turns the camera if the middle button
// is down, and then carries out the scroll noted since the last step.
void X3DViewport::stepCamera(int cursorX, int cursorY)
{
    static XPoint old_pos{0, 0};
    enCamera* camera = enEngine::currentMainCamera();
    const enEngine* engine = enEngine::theEngine;
    const float factor = pausedFactor();
    const float dt = cameraFrameTime();

    // Recorded whether or not the button is down, so each entry spans a single step and a turn
    // does not start with the whole distance travelled since the last one.
    _mouseHistory.push_front(XPoint{cursorX - old_pos.x, cursorY - old_pos.y});
    old_pos = XPoint{cursorX, cursorY};
    while (_mouseHistory.size() > size_t(MOUSE_HISTORY))
        _mouseHistory.pop_back();

    const bool middle = engine && engine->pInput && engine->pInput->Mouse.isDown(2);
    // A running briefing holds the camera.
    if (camera && middle && XGameMain::theGameMain && !XMOBDialog::isMobOn) {
        float sx = 0.0f, sy = 0.0f;
        DragSums(_mouseHistory, &sx, &sy);
        camera->apiRotateCameraY(dt * sx * factor, 1);
        // The turn about X goes at half the rate of the one about Y.
        camera->apiRotateCameraX(dt * sy * 0.5f * factor, 1);
    }

    // Pushed before the mean is taken, so the mean covers the present frame and the history is
    // never empty there.
    _dtHistory.push_front(dt);
    while (_dtHistory.size() > size_t(DT_HISTORY))
        _dtHistory.pop_back();
    // The averaged frame time evens out the scroll: frames of 0.01, 0.01 and 0.04 s give 0.02, so
    // the slow one does not show as a jump.
    const float step = MeanFrameTime(_dtHistory) * CAM_SPEED_CAP * factor;
    if (camera) {
        camera->apiStrafeCamera(step, (int)_scrollDirection[0]);
        camera->apiMoveCamera(step, (int)_scrollDirection[1]);
        camera->UpdateClipPlanes();
    }
    // Cleared even without a camera. Scrolling therefore lasts only as long as Scroll is called
    // again before each step.
    _scrollDirection[0] = _scrollDirection[1] = 0.0f;
}

// Projects the point and tests it against a box smaller than the screen, whose x and y run from -1
// to 1. The right side is cut more than the left: x = 0.6 is on the screen but counts as out of
// sight, while x = -0.6 counts as visible.
bool X3DViewport::IsPointVisible(const D3DXVECTOR3* point) const
{
    const enCamera* camera = enEngine::currentMainCamera();
    if (!camera || !point)
        return false;
    D3DXMATRIX both;
    // View first, then projection, as Direct3D's row vectors need. The transform below also
    // divides by w, which makes the limits comparable.
    D3DXMatrixMultiply(&both, &camera->ViewMatrix, &camera->ProjectionMatrix);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, point, &both);
    return p.x >= -0.7f && p.x <= 0.5f && p.y >= -0.7f && p.y <= 0.7f && p.z >= 0.0f && p.z <= 0.995f;
}

bool X3DViewport::isTransformVisible(unsigned long uid) const
{
    const enTransform* node = findNode(uid);
    if (!node)
        return false;
    D3DXVECTOR3 at;
    node->getWorldPosition(&at);
    return IsPointVisible(&at);
}

// Adds to the front of the list, so entries already there stay and the new ids come out in reverse
// order.
void X3DViewport::getActiveUnitsList(std::list<int>* out) const
{
    enWorldPatch* root = pWorld ? pWorld->getRoot() : nullptr;
    if (!root || !out)
        return;
    std::list<enTransform*> running;
    root->getActiveEffects(&running);
    for (enTransform* t : running)
        if (t->getClassID() == ENCLASS_MESHINSTANCE)
            out->push_front(t->nID);
}

// Moves the camera only when it stands still, centring is on and there is a unit in focus, so it
// does not cut into a flight that is already under way.
void X3DViewport::KeepFocusInSight()
{
    enCamera* camera = enEngine::currentMainCamera();
    enTransform* unit = getFocusUnit();
    if (!camera || !isCameraStopped() || !bCentering || !unit)
        return;
    D3DXVECTOR3 at;
    unit->getWorldPosition(&at);
    if (const enTransform* target = getFocusTarget()) {
        D3DXVECTOR3 other;
        target->getWorldPosition(&other);
        // With a target, the middle between both is kept in sight: x = 10 and x = 30 give 20.
        at = (at + other) * 0.5f;
    }
    if (IsPointVisible(&at))
        return;
    enCommandData to;
    to.Command = ENCT_MOVE;
    to.Point = at;
    to.Target = unit;
    camera->apiExecuteCommand(&to, 0);
}

// The static flag turns a call made from within Run into a no-op. Any new early return between
// setting and clearing it would stop all later calls.
int X3DViewport::Run()
{
    static bool Inside = false;
    if (Inside)
        return 0;
    Inside = true;
    ProcessInput();
    KeepFocusInSight();
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->apiUpdate(sceneFrameTime());
    Inside = false;
    return 0;
}

// Works in layers: screenshot, frame rate and developer keys answer whichever window has the
// focus, while the camera keys after the focus test need the game or this view in front.
void X3DViewport::ProcessInput()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine)
        return;
    if (pressed(KEY_F12))
        engine->nScreenshots = 1;
    if (pressed(KEY_F4))
        XSmartLog::WriteWarning("No strategic screenshot in this build");
    // The frame rate, top left, on and off.
    if (pressed(KEY_F8))
        engine->bShowFps = engine->bShowFps ? 0 : 1;
    if (engine->SpecialKeys)
        ProcessDeveloperKeys();

    XGameMain* game = XGameMain::theGameMain;
    if (!game)
        return;
    // Stands before the focus test so that the test below looks at the focus after the change.
    if (pressed(KEY_F9)) {
        XWin::ChangeFocus(game);
    }
    XWin* focus = XWin::focused.get();
    // Keeps letters typed into another window, such as W or A, from scrolling the map.
    if (!engine->bActive || !(focus == nullptr || focus == this || focus == game))
        return;

    bool edges = true;
    // While movement is shown or a replay runs unpaused, the screen's edges do not scroll. The
    // keys still do.
    if (const XGameData* data = game->pGameData)
        if ((data->game_phase == GPH_SHOW_MOVEMENT || (data->game_type & GT_REPLAY)) && !game->bPlaybackPaused)
            edges = false;
    int cx = -1, cy = -1;
    if (engine->pInput)
        cx = engine->pInput->Mouse.x, cy = engine->pInput->Mouse.y;
    const XScrData* layout = XScrData::GetScreenData();
    // Without input the cursor stays at -1, which would pass for the left and top edges; this flag
    // prevents that.
    const bool haveCursor = edges && engine->pInput;
    if ((haveCursor && cx < EDGE) || held(KEY_LEFT) || held(KEY_A))
        Scroll(-1, 0);
    if ((haveCursor && cx > layout->screenWidth - EDGE) || held(KEY_RIGHT) || held(KEY_D))
        Scroll(1, 0);
    if ((haveCursor && cy < EDGE) || held(KEY_UP) || held(KEY_W))
        Scroll(0, 1);
    if ((haveCursor && cy > layout->screenHeight - EDGE) || held(KEY_DOWN) || held(KEY_S))
        Scroll(0, -1);
    if (held(KEY_PGUP))
        Zoom(1.0f);
    if (held(KEY_PGDN))
        Zoom(-1.0f);
    if (enCamera* camera = enEngine::currentMainCamera()) {
        const float dt = cameraFrameTime();
        if (held(KEY_INSERT))
            camera->apiRotateCameraX(dt, -1);
        if (held(KEY_DELETE))
            camera->apiRotateCameraX(dt, 1);
        if (held(KEY_HOME))
            camera->apiRotateCameraY(dt, 1);
        if (held(KEY_END))
            camera->apiRotateCameraY(dt, -1);
    }
}

void X3DViewport::ProcessDeveloperKeys()
{
    enEngine* engine = enEngine::theEngine;
    enCamera* camera = enEngine::currentMainCamera();
    if (pressed(KEY_M) && camera) {
        // M works as a switch: a trail that is found is let go through the detach instruction,
        // otherwise a new one is added.
        if (enEffect* trail = camera->apiFindEffect((EN_EFFECT_TYPE)CAMERA_TRAIL_EFFECT, 0)) {
            if (auto* emitter = dynamic_cast<enSimpleParticleSystemEffect*>(trail))
                emitter->EmitterFlags |= 1;
            trail->apiAddEffect((EN_EFFECT_TYPE)DETACH_INSTRUCTION, nullptr);
        } else {
            enEffectParameters zero;
            camera->apiAddEffect((EN_EFFECT_TYPE)CAMERA_TRAIL_EFFECT, &zero);
        }
    }
    // Starts a long capture. The cap of 0.04 lets time advance by at most 1/25 s per frame, so
    // slow writing of pictures does not make the recorded motion jump.
    if (pressed(KEY_F10)) {
        engine->nScreenshots = 10000;
        if (engine->pTimer)
            engine->pTimer->fMaxDelta = 0.04f;
    }
    if (pressed(KEY_F11)) {
        engine->nScreenshots = 0;
        if (engine->pTimer)
            engine->pTimer->fMaxDelta = 1.0f / 15.0f;
    }
    if (pressed(KEY_F5)) {
        // The engine's next frame takes the panorama (or ends the capture
        // and resumes where it cannot take one).
        engine->Pause(1);
        engine->bComposedShot = 1;
        engine->nComposedColumn = 0;
        // Raises the count to at least 1 but does not cut short a capture already started with
        // F10.
        engine->nScreenshots = std::max(engine->nScreenshots, 1);
        if (engine->pTimer)
            engine->pTimer->fMaxDelta = 0.04f;
    }
    if (pressed(KEY_O))
        XSmartLog::WriteWarning("No screenshot mode in this build");
    if (pressed(KEY_P))
        enEngine::ProfilerStatus = enEngine::ProfilerStatus ? 0 : 1;
    if (pressed(KEY_K))
        engine->bMergedBoxes = engine->bMergedBoxes ? 0 : 1;
    // T pauses and turns centring off, so the camera can be moved about without being pulled back
    // to the focus; R undoes both.
    if (pressed(KEY_T)) {
        engine->Pause(1);
        setCenteringMode(0);
    }
    if (pressed(KEY_R)) {
        engine->Pause(0);
        setCenteringMode(1);
    }
    // The cap in sceneFrameTime still holds, so the camera's own update gains less than a
    // hundredfold unless frames are very short.
    if (pressed(KEY_Y))
        enTimer::TimeScale = 100.0f;
    if (pressed(KEY_U))
        enTimer::TimeScale = 0.02f;
    if (pressed(KEY_I))
        enTimer::TimeScale = 1.0f;
    if (!camera)
        return;
    if (pressed(KEY_Q))
        AppendCameraPath(*camera);
    // Gives one flight command per stored line. The fourth matrix row is the position and the
    // third is the forward axis.
    if (pressed(KEY_E))
        for (const PathLine& line : readCameraPath()) {
            enEffectParameters params;
            params.Value1 = line.value;
            enCommandData fly;
            fly.Command = ENCT_RUN_EFFECT;
            fly.EffectType = CAMERA_FLIGHT_EFFECT;
            fly.Point = D3DXVECTOR3(line.m._41, line.m._42, line.m._43);
            fly.Point2 = D3DXVECTOR3(line.m._31, line.m._32, line.m._33);
            fly.setParams(&params);
            camera->apiExecuteCommand(&fly, 0);
        }
    if (pressed(KEY_J)) {
        const std::vector<PathLine> lines = readCameraPath();
        // Must come before lines.front(), which is undefined on an empty vector.
        if (lines.empty())
            return;
        std::vector<D3DXVECTOR3> positions, forwards;
        for (const PathLine& line : lines) {
            positions.emplace_back(line.m._41, line.m._42, line.m._43);
            forwards.emplace_back(line.m._31, line.m._32, line.m._33);
        }
        // Puts the camera at the first stored point, so the transfer starts from the path's
        // beginning and not from wherever the view was.
        D3DXMATRIX first = lines.front().m;
        camera->pureSetLocalTransform(&first);
        enCommandData path;
        path.Command = ENCT_TRANSFER;
        path.setPath(positions.data(), forwards.data(), (int)positions.size());
        camera->apiExecuteCommand(&path, 0);
    }
}

// Adds the camera's present transform as one line. The earlier lines are read first because the
// new value depends on the last of them.
void X3DViewport::AppendCameraPath(const enCamera& camera)
{
    const std::vector<PathLine> lines = readCameraPath();
    FILE* f = std::fopen(CAMERA_PATH_FILE, "a");
    if (!f)
        return;
    D3DXMATRIX m;
    camera.getLocalTransform(&m);
    // Kept for the first line, which has no earlier point to measure from. Later lines hold twice
    // the distance to the one before: from (0, 0, 0) to (3, 0, 4) is 5, so 10 is written.
    float value = 1e10f;
    if (!lines.empty()) {
        const D3DXMATRIX& last = lines.back().m;
        const D3DXVECTOR3 d(m._41 - last._41, m._42 - last._42, m._43 - last._43);
        value = 2.0f * D3DXVec3Length(&d);
    }
    // The order of the numbers must match the scan in readCameraPath.
    std::fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", m._11, m._12, m._13, m._14, m._21,
                 m._22, m._23, m._24, m._31, m._32, m._33, m._34, m._41, m._42, m._43, m._44, value);
    std::fclose(f);
}

} // namespace Windows
