#pragma once
// The battle behind the main menu: a fixed script of game records that the
// player hands to the 3-D view (enSceneClient::DoCommand) one batch at a
// time, with pauses, camera placements and a play speed of its own. On 25
// December snow falls on the camera and the gamma ramp brightens; the ramp
// found before is put back when the player is destroyed.

#include <ctime>
#include <list>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "game/rules/RulesTypes.h"
#include "game/rules/XRulesDisplay.h"

namespace Windows {

class enPlayer {
public:
    // Record kinds the view animates.
    static constexpr int MOVE = 1;
    static constexpr int SETUP = 3;
    static constexpr int REMOVE = 4;
    static constexpr int FIRE = 149;
    static constexpr int FIRE_ARC = 150;
    // Record kinds the player handles itself, one a frame.
    static constexpr int PLAYER_PAUSE = 170;          // wait Speed seconds
    static constexpr int PLAYER_CAMERA_FLY = 171;     // fly the main camera to Camera
    static constexpr int PLAYER_CAMERA_SET = 172;     // put the main camera at Camera
    static constexpr int PLAYER_WAIT_ANIMATION = 173; // until no unit animation runs
    static constexpr int PLAYER_PLAY_SPEED = 174;     // the timer's time scale = Speed
    static constexpr int PLAYER_WAIT_CAMERA = 175;    // until the main camera runs no command
    // The snow that hangs on the camera on 25 December.
    static constexpr int SNOW_EFFECT = 411;

    enPlayer() = default;
    // Leaves the main camera in special mode 1 and puts back the gamma ramp
    // that the snow replaced.
    virtual ~enPlayer();
    enPlayer(const enPlayer&) = delete;
    enPlayer& operator=(const enPlayer&) = delete;

    // Starts (and restarts) the demo: special camera mode, the snow and its
    // gamma on 25 December, the scenario built and queued.
    void Initialize();
    // Plays the queue; dt is the frame's scaled delta. Always 0.
    int apiUpdate(float dt);
    // Appends the demo scenario (44 steps) to Script.
    void Init1();
    // Queues the built scenario again.
    void Reset() { PlayQueue = Script; }

    // Record builders, each appending one record to Script.
    void Setup(int id, COLOR color, UNIT_TYPE type, int x, int y, float life, float hitPoints);
    void Setup2(int id, COLOR color, UNIT_TYPE type, int x, int y, float life, float hitPoints, int x2,
                int y2);
    void Fire(int attacker, int target, int kind, float speed);
    void Pause(int kind, float value);
    void PlaySpeed(float scale);
    void Kill(int id);

    // The local time read by Initialize; tests fix it.
    static std::time_t (*Clock)(std::time_t*);

    std::list<COMMAND_DATA> PlayQueue;
    std::list<COMMAND_DATA> Script;
    float WaitTimer = 0.0f;

private:
    void letItSnow();
    // Hands the front records up to the next pause to the view.
    void playBatch();

    bool bGammaSaved = false;
    D3DGAMMARAMP SavedGamma{};
};

} // namespace Windows
