// The menu demo's battle: alien naval transports land artillery and
// mortars while human battleships arrive; both sides trade fire; human
// robots and tanks come ashore; human transports bring artillery; alien
// landing craft and tanks strike back; the alien battleships leave the map
// and, after a long last look, every unit is removed.
#include <initializer_list>

#include "engine/scene/enPlayer.h"

namespace Windows {

namespace {

// Appends records to a script; every unit has colour 1 and life 1.0.
struct Scenario {
    enPlayer& player;

    void setup(int id, UNIT_TYPE type, int x, int y, float hitPoints = 7.0f)
    {
        player.Setup(id, RED, type, x, y, 1.0f, hitPoints);
    }
    void move(int id, std::initializer_list<XPOS> path)
    {
        COMMAND_DATA& r = player.Script.emplace_back();
        r.nCommand = enPlayer::MOVE;
        r.nExecutor = unsigned(id);
        r.lstPath.assign(path.begin(), path.end());
    }
    void fire(int attacker, int target, float speed) { player.Fire(attacker, target, enPlayer::FIRE, speed); }
    void arc(int attacker, int target, float speed) { player.Fire(attacker, target, enPlayer::FIRE_ARC, speed); }
    void pause(float seconds) { player.Pause(enPlayer::PLAYER_PAUSE, seconds); }
    void placeCamera(const float rows[4][4])
    {
        COMMAND_DATA& r = player.Script.emplace_back();
        r.nCommand = enPlayer::PLAYER_CAMERA_SET;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.matCamera(i, j) = rows[i][j];
    }
};

} // namespace

namespace {

// 1-6: the landing and the battleships' arrival.
void demoLanding(Scenario& s)
{
    static const float camera[4][4] = {{0.7991f, 0.0f, 0.601198f, 0.0f},
                                       {-0.199358f, 0.94342f, 0.264982f, 0.0f},
                                       {-0.567182f, -0.331601f, 0.753887f, 0.0f},
                                       {664.0f, 236.0f, -617.0f, 1.0f}};
    s.placeCamera(camera);
    s.pause(5.0f);
    s.setup(37, U_NTRANSP_A, 5, 26);
    s.setup(38, U_NTRANSP_A, 5, 28);
    s.move(37, {{6, 20}});
    s.move(38, {{8, 20}});
    s.pause(5.0f);
    s.setup(4, U_ARTILLERY_A, 6, 18);
    s.move(4, {{7, 17}});
    s.setup(6, U_ARTILLERY_A, 8, 18);
    s.move(6, {{9, 17}});
    s.setup(5, U_ARTILLERY_A, 5, 19);
    s.move(5, {{6, 18}});
    s.pause(2.0f);
    s.setup(7, U_MORTAR_A, 7, 19, 4.0f);
    s.setup(8, U_MORTAR_A, 8, 18, 4.0f);
    s.setup(1, U_BSHIP, 13, 24);
    s.setup(2, U_BSHIP, 14, 24);
    s.setup(3, U_BSHIP, 15, 25);
    s.pause(2.0f);
    s.move(37, {{7, 26}});
    s.pause(2.0f);
    s.move(38, {{7, 26}});
    s.pause(2.0f);
}

// 7-11: reinforcements on both sides; the first shots.
void demoFirstShots(Scenario& s)
{
    s.setup(9, U_NTRANSP, 13, 24);
    s.setup(10, U_NTRANSP, 14, 24);
    for (int id = 16; id <= 18; ++id)
        s.setup(id, U_HBOT_A, 2, 8);
    for (int id = 19; id <= 22; ++id)
        s.setup(id, U_ARTILLERY_A, 2, 8);
    s.setup(23, U_BSHIP_A, 2, 8);
    s.setup(24, U_BSHIP_A, 2, 8);
    s.setup(25, U_ARTILLERY, 13, 24);
    s.move(1, {{7, 22}});
    s.move(2, {{9, 21}});
    s.move(3, {{11, 21}});
    s.pause(2.0f);
    s.fire(4, 3, 0.8f);
    s.fire(4, 3, 0.8f);
    s.pause(0.5f);
    s.fire(5, 3, 0.8f);
    s.pause(0.8f);
    s.fire(6, 1, 0.3f);
    s.pause(0.6f);
    s.fire(7, 2, 0.0f);
    s.pause(0.7f);
}

// 12-18: the human landing and advance.
void demoHumanLanding(Scenario& s)
{
    s.fire(8, 2, 0.0f);
    s.fire(1, 6, 1.0f);
    s.fire(2, 5, 1.0f);
    s.fire(25, 4, 1.0f);
    s.move(9, {{12, 19}});
    s.move(10, {{13, 15}});
    s.pause(5.0f);
    s.setup(11, U_HBOT, 11, 17);
    s.setup(12, U_TANK, 12, 14);
    s.pause(0.5f);
    s.setup(13, U_TANK, 12, 15);
    s.pause(0.5f);
    s.setup(14, U_TANK, 13, 13);
    s.setup(15, U_HBOT, 11, 19);
    s.move(11, {{10, 16}});
    s.arc(11, 7, 1.0f);
    s.move(15, {{10, 18}});
    s.fire(15, 8, 1.0f);
    s.pause(0.3f);
    s.move(13, {{10, 14}});
    s.pause(0.3f);
    s.move(12, {{10, 12}});
    s.pause(0.3f);
    s.move(14, {{10, 10}});
    s.move(16, {{8, 10}});
    s.move(17, {{8, 8}});
    s.move(18, {{8, 6}});
    s.move(23, {{1, 9}});
    s.move(24, {{0, 11}});
    s.pause(3.0f);
}

// 19-22: the big exchange of fire.
void demoExchangeOfFire(Scenario& s)
{
    s.fire(1, 23, 0.7f);
    s.fire(2, 24, 0.7f);
    s.fire(12, 16, 0.2f);
    s.pause(0.2f);
    s.fire(13, 17, 0.2f);
    s.pause(0.3f);
    s.fire(14, 18, 0.2f);
    s.arc(16, 13, 1.0f);
    s.arc(18, 12, 1.0f);
    s.pause(0.2f);
    s.arc(17, 14, 1.0f);
    s.arc(23, 2, 1.0f);
    s.arc(24, 1, 1.0f);
    s.fire(19, 11, 1.0f);
    s.arc(20, 15, 1.0f);
    s.arc(21, 10, 1.0f);
    s.arc(22, 9, 1.0f);
    s.pause(5.0f);
}

// 23-30: human transports bring artillery; alien landing craft come.
void demoTransports(Scenario& s)
{
    s.setup(26, U_NTRANSP, 14, 24);
    s.setup(27, U_NTRANSP, 15, 24);
    s.pause(3.0f);
    s.move(26, {{12, 16}});
    s.move(27, {{14, 12}});
    s.pause(6.0f);
    s.setup(28, U_ARTILLERY, 11, 15);
    s.pause(0.3f);
    s.setup(29, U_ARTILLERY, 13, 11);
    s.pause(0.2f);
    s.setup(30, U_ARTILLERY, 12, 14);
    s.pause(0.2f);
    s.arc(28, 16, 1.0f);
    s.pause(0.5f);
    s.arc(29, 17, 1.0f);
    s.pause(0.5f);
    s.arc(30, 18, 1.0f);
    s.setup(32, U_LTRANSP_A, 2, 8);
    s.setup(33, U_LTRANSP_A, 2, 8);
    s.pause(5.0f);
}

// 31-38: alien tanks land and strike the artillery.
void demoAlienStrike(Scenario& s)
{
    s.move(26, {{12, 24}});
    s.pause(1.0f);
    s.move(27, {{12, 25}});
    s.move(32, {{10, 12}});
    s.move(33, {{10, 10}});
    s.pause(6.0f);
    s.setup(31, U_TANK_A, 10, 14);
    s.pause(0.3f);
    s.setup(34, U_TANK_A, 11, 13);
    s.pause(0.2f);
    s.setup(35, U_TANK_A, 11, 11);
    s.pause(0.3f);
    s.fire(31, 28, 1.0f);
    s.pause(0.2f);
    s.fire(34, 30, 1.0f);
    s.pause(0.25f);
    s.fire(35, 29, 1.0f);
    s.pause(10.0f);
}

// 39-44: the aliens withdraw off the map; then the stage is cleared.
void demoWithdrawal(Scenario& s)
{
    s.player.Kill(31);
    s.move(24, {{-1, 16}, {-1, 22}});
    s.pause(0.3f);
    s.player.Kill(34);
    s.pause(0.2f);
    s.move(32, {{2, 8}});
    s.move(23, {{-1, 15}, {-1, 22}});
    s.pause(0.3f);
    s.player.Kill(35);
    s.pause(1.0f);
    s.move(33, {{2, 8}});
    s.pause(45.0f);
    for (int id = 1; id <= 30; ++id)
        s.player.Kill(id);
    for (int id : {32, 33, 36, 37, 38})
        s.player.Kill(id); // 36 was never set up: the view logs it
}

} // namespace

void enPlayer::Init1()
{
    Scenario s{*this};
    PlaySpeed(1.0f);
    demoLanding(s);
    demoFirstShots(s);
    demoHumanLanding(s);
    demoExchangeOfFire(s);
    demoTransports(s);
    demoAlienStrike(s);
    demoWithdrawal(s);
}

} // namespace Windows
