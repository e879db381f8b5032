#pragma once
// Map questions the plans and the force manager ask again and again:
// neighbouring countries, hexes that must not be entered, the use of unit
// kinds, the odds of a hidden enemy ally.

#include "game/ai/aiReverseFill.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTypes.h"
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XLogicMap;
class XRulesDisplay;

// The progress bar a computer turn runs behind: the installed display,
// none when headless or in a computer-versus-computer game.
XRulesDisplay* aiProgressBar();

class aiUtil {
public:
    explicit aiUtil(XGameData* data) : pData(data) {}

    void BuildNeigborsVector();
    void BuildBoundaries();
    // The hexes of a that touch b (each once per touching hex of b).
    const myList<XPOS>& GetBoundary(const XCountry* a, const XCountry* b) const;
    const myList<const XCountry*>& GetNeighborsOf(const XCountry* country) const;
    double GetProbabilityToBeEnSecretAlly(const XCountry* country) const;
    // Closes every other country that is no ally and still has guerillas.
    void FillInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const;
    // Closes the countries not flagged in `allowed` that the player does
    // not control.
    // control, when given, keeps whether each country id is under my
    // control (-1 not asked yet) while the caller knows none changes.
    void FillTransferProhibitedTbl(myTable<bool>& table, const myVector<bool>& allowed,
                                   std::vector<signed char>* control = nullptr) const;
    bool IsUnitUsageEnabled(AI_UNIT_KIND kind) const;
    // Per enemy capital holding aircraft: their damage and the hexes within
    // their action radius.
    void GetEnemyAirRings(myList<std::pair<int, myList<XPOS>>>& out) const;

    // The transport estimates' memo, first refreshed against the model.
    aiTurnsMemo& TransportMemo() const;

    // Fills of this game's map that the tactical searches ask again from
    // group to group, by what each was asked (the key names the prohibited
    // table by its stamp): kept for one stamp at a time. None for another
    // map.
    std::shared_ptr<const myList<PandR>> FindFill(const XLogicMap* map, long long stamp,
                                                  const std::vector<int>& key) const;
    void KeepFill(const XLogicMap* map, long long stamp, const std::vector<int>& key,
                  std::shared_ptr<const myList<PandR>> fill) const;
    // The same for the resumable reverse fills, carried on by each reader.
    std::shared_ptr<aiReverseFill> FindPullFill(const XLogicMap* map, long long stamp,
                                                const std::vector<int>& key) const;
    void KeepPullFill(const XLogicMap* map, long long stamp, const std::vector<int>& key,
                      std::shared_ptr<aiReverseFill> fill) const;
    // Each hex's step cost for a stepping ability on this game's map; none
    // for another map.
    std::shared_ptr<const std::vector<int>> StepsFor(const XLogicMap* map, UNIT_ABILITY ua) const;

    static aiUtil* theUtil;

private:
    // The map's hexes by the territory the rules give them (a coastal sea
    // hex takes its one neighbouring land's); the terrain never changes.
    struct Territory {
        int id;
        std::vector<XPOS> hexes;
    };
    const std::vector<Territory>& Territories() const;
    // Sets the cells of the table's hexes of every territory `closed` holds for.
    template <class Closed>
    void CloseTerritories(myTable<bool>& table, Closed closed) const;

    // Fills by key for one stamp, a bounded number of them.
    template <class Fill>
    struct KeptFills {
        long long nStamp = 0;
        std::map<std::vector<int>, std::shared_ptr<Fill>> mapFills;
        std::shared_ptr<Fill> Find(long long stamp, const std::vector<int>& key) const;
        void Keep(long long stamp, const std::vector<int>& key, std::shared_ptr<Fill> fill);
    };

    XGameData* pData;
    mutable std::vector<Territory> territories;
    mutable int nTerritoriesWidth = -1, nTerritoriesHeight = -1;
    mutable aiTurnsMemo transportMemo;
    mutable KeptFills<const myList<PandR>> listFills;
    mutable KeptFills<aiReverseFill> pullFills;
    mutable std::shared_ptr<const std::vector<int>> aSteps[UA_HOP];
    myList<const XCountry*> lstNeighbors[AI_COUNTRY_SLOTS];
    myTable<myList<XPOS>> tblBoundaries;
};

} // namespace Windows
