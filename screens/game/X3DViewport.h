#pragma once
// The 3-D view of the planet. The game screen reaches the one view through
// World to load a map for display and to hand it the rules' hex map and
// countries. Loading a map sets up its terrain, the world tree over it, the
// sea, the sky and the sun; while a map is shown the view is the renderer's
// client, which draws the world through it.

#include <list>
#include <memory>
#include <string>

#include "engine/core/render/enRenderer.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enSceneClient.h"
#include "ui/XWin.h"

namespace Windows {

class XCountryList;
class XLogicMap;
class enEditor;
class enEffect;
class enPlayer;
class enMap;
class enTransform;
class enWorld;
struct COMMAND_DATA;

class X3DViewport : public XWin, public enRenderClient, public enSceneClient {
public:
    // Water surfaces of the four bands around the map.
    static constexpr int OUTER_WATER_SURFACES = 4;
    static constexpr int WATER_EFFECT_TYPE = 410;
    static constexpr int OUTER_WATER_MATERIAL = 29;
    static constexpr int SKY_EFFECT_TYPE = 231;
    static constexpr int SKY_MATERIAL = 22;
    static constexpr float SKY_EMISSIVE = 0.4f;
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
    // Reports the hex under the mouse again.
    virtual void ForceMouseMove();

    // The main menu's demo battle: made and started on entering the menu
    // demo mode, updated by the view's drawing, deleted when the mode ends.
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

    std::unique_ptr<Ground> pGround;
    enCommandData Command;
};

} // namespace Windows
