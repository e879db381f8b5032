#pragma once
// The 3-D view of the planet. The game screen reaches the one view through
// World to load a map for display and to hand it the rules' hex map and
// countries. Loading a map sets up its terrain, the world tree over it, the
// sea, the sky and the sun; while a map is shown the view is the renderer's
// client, which draws the world through it.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/render/enRenderer.h"
#include "engine/core/terrain/enMap.h"
#include "game/rules/RulesTypes.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"
#include "ui/XWin.h"

namespace Windows {

class XCountryList;
class XLogicMap;
class enCamera;
class enEditor;
class enGeometryEffect;
struct enSimpleEffectsContainerData;
class enEffect;
class enPlayer;
class enMap;
class enTransform;
class enWorld;
struct COMMAND_DATA;

class X3DViewport : public XWin, public enRenderClient, public enSceneClient {
public:
    // Water surfaces of the four bands around the map, each in two.
    static constexpr int OUTER_WATER_SURFACES = 8;
    // Patches off the map the outer water keeps the map's grid over.
    static constexpr float OUTER_WATER_FINE = 2.0f;
    static constexpr int WATER_EFFECT_TYPE = 410;
    static constexpr int OUTER_WATER_MATERIAL = 29;
    static constexpr int SKY_EFFECT_TYPE = 231;
    static constexpr int SKY_MATERIAL = 22;
    static constexpr float SKY_EMISSIVE = 0.4f;
    // The land and the sea fade linearly into the sky's haze between these
    // distances from the eye.
    static constexpr uint32_t HAZE_COLOUR = 0x768AA7;
    static constexpr float HAZE_START = 1200.0f;
    static constexpr float HAZE_END = 5000.0f;
    // How far the outer water reaches beyond the terrain.
    static constexpr float OUTER_WATER_REACH = 4000.0f;
    // The stored command's code before DoCommand built one.
    static constexpr int NO_COMMAND = 119;

    X3DViewport();
    // Stops being the renderer's client; drops the world and the terrain.
    ~X3DViewport() override;

    // The one view; none while no game view exists.
    static X3DViewport* World;
    // Nodes waiting to join the next world as outer objects; each entry holds
    // one reference, which the world set-up takes over.
    static std::list<enTransform*> water;

    // Loads the named map for display and marks the view loaded; a map
    // whose terrain cannot be read is shown without one (logged). This is
    // the whole set-up: it needs no game screen, only the engine (for the
    // water, sky and sun) and the resources folder as working folder.
    virtual void Load(char* map_name);
    // Drops the shown map; the view then has none.
    virtual void Unload();
    // Keeps the rules' map and countries for drawing; with `rebuild` set the
    // country borders are built again.
    virtual void ConnectToLogic(XLogicMap* logic, XCountryList* countries, bool rebuild);
    // Animates one command record on the scene: finds the nodes of its unit
    // ids, builds the engine command of its kind and lets the acting node
    // run it (the camera follows with "FancyCamera"), or changes the scene
    // itself. The record stays the caller's. A unit id without a node is
    // logged and passed over.
    void DoCommand(COMMAND_DATA* data) override;
    // Reports the hex under the mouse again (to the hover handler, even
    // when it has not changed).
    virtual void ForceMouseMove();

    // ---- Picking and input (X3DViewport_input.cpp)

    // The hexes the mouse picks go to the game screen's controller
    // (OnMouseMove, onHexSelectedLeft, onHexSelectedRight), only while
    // one exists.

    // Which button a pick is for: a left pick (and the hover) passes over
    // a unit model whose definition marks it not pickable, a right pick
    // takes it.
    enum class PickButton { Hover, Left, Right };
    // The hex under screen point (x, y) through the main camera: the hex of
    // the nearest unit model on the pick ray, else of the ground point.
    // The ground point becomes the mouse world point and the unit's id goes
    // to `uid` (0 without one). False, with nothing written, without a
    // camera or a terrain.
    bool PickHex(int x, int y, PickButton button, XPOS* hex, unsigned long* uid = nullptr);
    // The ground point under screen point (x, y), kept as the mouse world
    // point; false (kept as it was) without a camera or a terrain.
    bool updateMouseWorldPosition(int x, int y);
    // The nearest unit model the segment meets, or null.
    enTransform* FindClickedUnit(const D3DXVECTOR3& origin, const D3DXVECTOR3& target) const;
    int getMouseWorldPoint(D3DXVECTOR3* out) override;

    // The window's input.
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    int onLeftButtonDown(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onMouseWheel(XPoint* pos) override;
    int onResize() override;
    // The frame's keys, then the centring on the focus and the camera's update.
    int Run() override;
    void ProcessInput();
    // With centring on and the camera idle, a focus unit (or the midpoint
    // of it and its target) out of the screen box sends the camera to it.
    void KeepFocusInSight();
    // Scrolling asked for this frame: a non-zero x (y) sets the sideways
    // (forwards) direction to its sign; the next camera update applies it.
    static void Scroll(int x, int y);
    // Rises (amount >= 0) or sinks by the camera's height speed.
    void Zoom(float amount);

    // The camera's smoothing, newest first: cursor movements (at most 9)
    // and frame times (at most 19).
    static std::list<XPoint> _mouseHistory;
    static std::list<float> _dtHistory;
    // Sideways and forwards, each -1, 0 or +1; 1, 1 at start.
    static float _scrollDirection[2];
    static constexpr float CAM_SPEED_CAP = 500.0f;
    static constexpr int MOUSE_HISTORY = 9;
    static constexpr int DT_HISTORY = 19;
    static constexpr float DRAG_WEIGHT = 0.4f;
    static constexpr float DRAG_LIMIT = 5.0f;
    static constexpr int EDGE = 8;
    // The weighted sums of the cursor movements (weights 0.4, 0.16, ...
    // from the newest), each within [-5, 5].
    static void DragSums(const std::list<XPoint>& history, float* sx, float* sy);
    // The mean of the frame times; 0 for none.
    static float MeanFrameTime(const std::list<float>& history);
    // Cursor movement into the history; the middle-button turn; the
    // averaged scrolling.
    void stepCamera(int cursorX, int cursorY);

    // Whether the point lies in the screen box of the main camera's view
    // (x -0.7..0.5, y -0.7..0.7, depth 0..0.995).
    bool IsPointVisible(const D3DXVECTOR3* point) const;
    // The same for a unit's node; false for an id without one.
    bool isTransformVisible(unsigned long uid) const;
    // The ids of the running unit models, each put at the front.
    void getActiveUnitsList(std::list<int>* out) const;
    // The hex last reported to the hover handler.
    XPOS posHovered;
    D3DXVECTOR3 vMouseWorld{0, 0, 0};

    // ---- Overlays and decorations (X3DViewport_overlays.cpp)

    // Made-up unit ids of country c's border and territory marker, and the
    // effect types of the groups found by type.
    static constexpr unsigned long BORDER_UID = 111000;
    static constexpr unsigned long TERRITORY_UID = 112000;
    static constexpr int MAX_COUNTRY = 254;
    static constexpr int MOVE_HIGHLIGHT_TYPE = 409;
    static constexpr int FIRE_ARROW_TYPE = 106;
    static constexpr int SURF_TYPE = 303;

    // A border per country with an entry and a border of two points or
    // more, coloured by the country; a hidden territory marker per country.
    void InitializeBorders();
    // Recolour a country's border (marker); the small map is told either way.
    void BorderColorChanged(unsigned long country, COLOR inner, COLOR outer);
    void ChangeTerritoryColor(unsigned long country, COLOR inner, COLOR outer);
    void SetTerritoryMarkerVisibility(unsigned long country, int visible);
    // An empty list (or none) removes every highlight; any other adds one
    // over its hexes' positions.
    void setMoveHighLight(const std::list<enSimpleEffectsContainerData>* hexes);
    void removeFireArrows();
    // The forest on the country's land turns see-through (on 1) or back.
    void switchVegetationTransparency(unsigned long country, int on);
    // Every unit model redraws its hit-point indicator.
    void changeHitPointsRepresentation(int);
    // The briefings' arrow from points[0] towards points[1], glowing in
    // colour (0xRRGGBB, each channel over 256), under unit id uid.
    void addStrategicArrow(const D3DXVECTOR3* points, float value, unsigned long colour, unsigned long uid);
    // A country's border flashes (on) or stops flashing.
    void animateBorder(int on, unsigned long country);
    void removeEffect(unsigned long uid);
    // Three surf strips over each piece of every coast line; the coast
    // lines are emptied after.
    void InitializeSurfs();
    // One effect per forest record but types 319 and 320.
    void InitializeForest();
    // A coast line in pieces of five points, the rest whole once fewer than
    // nine remain; consecutive pieces share their end point. Lines of fewer
    // than two points give none.
    static std::vector<enPolyline> CutCoast(const enPolyline& line);

    // ---- Life cycle (X3DViewport_life.cpp)

    // The engine's view: made after the renderer, ended with the engine.
    static void Initialize();
    static void Uninitialize();
    // Reads the shown map's textures again; nothing without a map.
    void Reload();
    // Drops the world and the terrain and the rules' map; the view is not
    // loaded after.
    void Cleanup();

    // The main menu's demo battle ("Misc"/"ShowIntro", default on): on
    // entering the menu demo mode the view shows "intro.map" from the demo
    // camera place with the intro music, fire arrows and hit points off, and
    // starts the battle; the view's drawing updates it. Ending the mode
    // deletes it, drops the map and restores the game's settings.
    static constexpr float DEMO_YAW = -0.645f;
    static constexpr float DEMO_PITCH = 0.338f;
    // Near enough for the battle to fill the screen left of the main menu.
    static constexpr float DEMO_X = 664.0f, DEMO_Y = 236.0f, DEMO_Z = -617.0f;
    void beginMenuDemoMode();
    void createPlayer();
    void endMenuDemoMode();
    // A new effects editor in place of the one before; nothing in the game
    // makes one. While it is there the view's drawing runs its keys and draws it.
    void createEditor();
    void destroyEditor();
    // The player's and the editor's frame, after the world is drawn.
    void updateDemoAndEditor();

    // Replaces the terrain by the current map's and makes it the engine's
    // when the engine shows none; false (logged) when the map file or its
    // terrain cannot be read, the view then has none.
    bool InitializeMap();
    // Replaces the world tree by one over the terrain (none without terrain)
    // and takes the waiting `water` nodes in as outer objects.
    void InitializePatchedWorld();
    // One water surface per terrain patch and four around the terrain.
    void InitializeWater();
    // The sky dome over the terrain at the water level.
    void InitializeSky();
    // The engine's sun (record and light camera) from the terrain's lighting block.
    void InitializeLighting();
    // Updates (when full) and submits the world's groups; full also ages
    // the lights. The reflection pass calls it with 0, the view's drawing with 1.
    void renderWorld(int full);
    // The view's drawing: the world, fully updated.
    int onDraw() override;

    // The renderer's client.
    bool isGameRunning() override;
    bool isMapLoaded() override;
    // The camera is moved by its own commands only; nothing per frame yet.
    void updateCamera() override;
    void drawWindows() override;
    enLightSource* getNearestSource(const D3DXVECTOR3& position, float* distance) override;
    void renderWorld() override { renderWorld(0); }

    // The engine's view of the scene (its client while the view lives).
    enMap* getMap() override { return pMap; }
    enWorld* getWorld() override { return pWorld; }
    int isCenteringMode() override { return bCentering; }
    void setFollowedUnits(enTransform* unit, enTransform* target) override;
    int isMenuDemoRunning() override { return pPlayer != nullptr; }
    void addLightSource(enEffect* light) override;
    void removeLightSource(enEffect* light) override;
    // 1 while the engine is paused, a hold runs or any node runs a command.
    int isAnyAnimationActive() override;
    XLogicMap* getLogicMap() override { return pLogicMap; }

    // Whether the main camera runs no command.
    bool isCameraStopped() const;
    // Clears the focus unit; centring follows mode unless it is forbidden
    // or the engine is paused.
    void setCenteringMode(int mode);
    // The node of a unit id in the world tree or among the outer objects;
    // null for 0, without a world, or when no node has it.
    enTransform* findNode(unsigned long uid) const;
    // The focus unit and focus target, looked up by their ids: null once
    // the node has gone.
    enTransform* getFocusUnit() const { return findNode(nFocusUnit); }
    enTransform* getFocusTarget() const { return findNode(nFocusTarget); }
    // The last engine command DoCommand built (code 119 before any).
    const enCommandData& getLastCommand() const { return Command; }

    // Empty when no map is shown.
    const char* getCurrentMapName() const { return szMapName.c_str(); }
    bool IsLoaded() const { return bLoaded != 0; }

    int bLoaded = 0;
    std::string szMapName;
    XLogicMap* pLogicMap = nullptr;
    XCountryList* pCountryList = nullptr;
    // Owned; none while no terrain is loaded.
    enMap* pMap = nullptr;
    enWorld* pWorld = nullptr;
    // Light sources of the scene; not referenced (each removes itself).
    std::list<enEffect*> lstLights;
    // Owned; none outside the menu's demo and while no editor is made.
    enPlayer* pPlayer = nullptr;
    enEditor* pEditor = nullptr;
    // The unit ids of the focus unit and target (0: none); kept by id so a
    // node that dies leaves nothing dangling.
    unsigned long nFocusUnit = 0;
    unsigned long nFocusTarget = 0;
    int bCentering = 0;
    int bCenteringForbidden = 0;    // "misc"/"CenteringIsNotAllowed"
    // Seconds that kind 170 holds the animation wait; counts down by frame.
    float fHoldTime = 0.0f;

private:
    class Ground;

    // Drops the world and the terrain, the engine's hold on the terrain and
    // the renderer's on the view.
    void DropMap();
    void InstallClient();
    void UninstallClient();
    // Files a new surface in the world tree, else as an outer object, and
    // drops the creating reference.
    void FileWater(enTransform* surface);
    void AddOuterWater(float patchWidth, float patchDepth);

    // The parts of DoCommand (in X3DViewport_command.cpp).
    void Execute(enTransform* node, const enCommandData& command);
    void FollowWithCamera(const enCommandData& command, int code, enTransform* actor, enTransform* target);
    void SetupUnit(const COMMAND_DATA& data, enCommandData& command, enTransform* actor);
    void LogCommand(const COMMAND_DATA& data, enTransform* actor, enTransform* target);
    void SetFocus(enTransform* unit, enTransform* target);
    void ReportMissingActor(const COMMAND_DATA& data);
    void MoveAlongPath(const COMMAND_DATA& data, enCommandData& command, enTransform* actor, enTransform* target,
                       bool fancy);
    void RemoveUnitNode(enTransform* actor);
    void PlaneCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor);
    void ShowThoughts(const COMMAND_DATA& data, enTransform* actor);
    bool DoUnitCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor, enTransform* target,
                       bool fancy);
    void DoMarkCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor);

    // Files a new node in the world tree, else as an outer object, and
    // drops the creating reference (X3DViewport_overlays.cpp).
    void File(enTransform* node);
    enGeometryEffect* findOverlay(unsigned long uid) const;

    // The keys of the engine's "SpecialKeys" mode (X3DViewport_input.cpp).
    void ProcessDeveloperKeys();
    // Appends the camera's transform and the distance value to "camPath.txt".
    static void AppendCameraPath(const enCamera& camera);

    std::unique_ptr<Ground> pGround;
    enCommandData Command;
};

} // namespace Windows
