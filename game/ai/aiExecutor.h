#pragma once
// Turns the computer player's decisions into game commands: a chain of
// joint moves becomes move, load and unload commands, a fire plan fire
// commands, the aviation decisions transfers and bombings. Every command
// is tested before it goes to the turn history; a refused one is logged
// and left out.

#include <utility>

#include "include/helpers.h"

namespace Windows {

class XBasicCmd;
class XCountry;
class XGameData;
class XHistory;
class aiFire;
class aiMove;
class aiMyPlane;
class aiMyUnit;

class aiExecutor {
public:
    aiExecutor(XHistory* history, XGameData* data) : pHistory(history), pData(data) {}

    void Execute(const myVector<aiMyUnit*>& units, const aiMove* move) const;
    void Execute(const myVector<aiMyUnit*>& units, aiFire* fire) const;
    // Moves units straight to their final hexes where that is safe, then
    // plays the rest step by step.
    void OptimizedExecute(const myVector<aiMyUnit*>& units, aiFire* fire) const;
    void TransferPlanes(const myList<std::pair<aiMyPlane*, const XCountry*>>& transfers) const;
    void BombByPlanes(const myVector<aiMyUnit*>& planes, aiFire* fire) const;
    // Commands added to the history so far; a caller sees whether a plan
    // changed anything.
    int IssuedCount() const { return nIssued; }
    // Where execution departed from the plan so far: commands refused,
    // shots not fired because the shooter or its target was gone.
    int DepartureCount() const { return nDepartures; }

    // Adds the command to the turn history when it can be made; else logs
    // and destroys it. Whether it was added.
    bool Issue(XBasicCmd* cmd) const;

private:
    void Step(const myVector<aiMyUnit*>& units, const aiMove* step) const;
    void Shoot(aiMyUnit* shooter, aiFire* fire, int i) const;
    // The direct path crosses an untouched country that is no ally.
    bool InvadesOnTheWay(aiMyUnit* unit, const XPOS& to, const myTable<bool>& prohibited) const;
    // Sends the plane's base's first ready plane to the country's capital;
    // false, nothing sent, when that base is full and the plane can wait.
    bool Transfer(const aiMyPlane* plane, const XCountry* to, bool canWait) const;

    XHistory* pHistory;
    XGameData* pData;
    mutable int nIssued = 0;
    mutable int nDepartures = 0;
};

} // namespace Windows
