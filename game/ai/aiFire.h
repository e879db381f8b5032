#pragma once
// The shots that follow a joint move: one target or none per shooter,
// chosen to destroy the most enemy value.

#include <vector>

#include "include/helpers.h"

namespace Windows {

class aiEnUnit;
class aiMove;
class aiMyUnit;

class aiFire {
public:
    aiFire() = default;
    // Owns the move and every move of its chain; a holder that must keep
    // them clears pMove first.
    ~aiFire();
    aiFire(const aiFire&) = delete;
    aiFire& operator=(const aiFire&) = delete;

    double GetEst() const { return dEst; }
    // The fire estimate plus the move's two desirability parts.
    double GetFinalEst() const;

    double dEst = 0.0;
    myVector<aiEnUnit*> vecTargets;     // per shooter; none for no shot
    myVector<bool> vecKilled;           // per enemy unit
    aiMove* pMove = nullptr;
};

class aiFireOptimizer {
public:
    aiFireOptimizer(const myVector<aiMyUnit*>& shooters, const myVector<aiEnUnit*>& enemies,
                    const myVector<bool>& targets);
    aiFireOptimizer(const aiFireOptimizer&) = delete;
    aiFireOptimizer& operator=(const aiFireOptimizer&) = delete;

    // A new plan for the move (not a copy); the caller owns it.
    aiFire* GetBestFire(aiMove* move);
    // A combination holds one entry of each shooter's candidate list; the
    // enemy count stands for no shot.
    void GetHPLeft(const std::vector<int>& combination);
    double EstimateFire(const std::vector<int>& combination);

private:
    const myVector<aiMyUnit*>& pMyUnits;
    const myVector<aiEnUnit*>& pEnUnits;
    const myVector<bool>& pTargets;
    myVector<int> vecHPLeft;
    // Each enemy as it stands while a plan is weighed (read once per
    // GetBestFire: a transport's value looks up its passengers).
    struct Target {
        bool dead = false;
        int hp = 0;
        int maxHP = 0;
        int value = 0;
        int wd = 0;
    };
    std::vector<Target> vecTargets;
    std::vector<int> vecShotWD;
    void TakeTargets();
    // aiUnit::GetXValue from the kept figures.
    static double XValue(const Target& t, int damage);
};

} // namespace Windows
