#pragma once
// What scene nodes and effects ask of the game screen's 3-D view: its map,
// its world tree and a few of its flags. The view installs a client; with
// none installed the calls answer null or 0 and do nothing.

namespace Windows {

struct COMMAND_DATA;
struct D3DXVECTOR3;
class XLogicMap;
class enEffect;
class enMap;
class enTransform;
class enWorld;

class enSceneClient {
public:
    virtual ~enSceneClient() = default;

    // The view's map and world tree; null while no game view exists.
    virtual enMap* getMap() { return nullptr; }
    virtual enWorld* getWorld() { return nullptr; }
    // Whether the view centres the camera on the action.
    virtual int isCenteringMode() { return 0; }
    // The unit the camera centres on and the other party of the action.
    virtual void setFollowedUnits(enTransform*, enTransform*) {}
    // Whether the main menu's demo battle is running.
    virtual int isMenuDemoRunning() { return 0; }
    // The view's list of light sources.
    virtual void addLightSource(enEffect*) {}
    virtual void removeLightSource(enEffect*) {}
    // Whether the game's god mode is on (city bases keep their look).
    virtual int isGodMode() { return 0; }
    // Animates one game record on the view's unit models (and the camera
    // while it follows the action); the record stays the caller's.
    virtual void DoCommand(COMMAND_DATA*) {}
    // Whether any unit's command animation still runs.
    virtual int isAnyAnimationActive() { return 0; }
    // The world point under the mouse; 0 (out untouched) when there is none.
    virtual int getMouseWorldPoint(D3DXVECTOR3*) { return 0; }
    // The logic map of the running game, or null.
    virtual XLogicMap* getLogicMap() { return nullptr; }

    // The installed client, or null.
    static enSceneClient* Client;
    static enMap* currentMap() { return Client ? Client->getMap() : nullptr; }
    static enWorld* currentWorld() { return Client ? Client->getWorld() : nullptr; }
};

} // namespace Windows
