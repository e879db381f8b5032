#pragma once
// The computer player's view of its aircraft for one decision: where they
// stand, which capitals the enemy reaches this turn, how good each safe
// capital is as a base, and where aircraft should fly.

#include <climits>
#include <utility>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class aiEnForces;
class aiMyPlane;
class aiMyUnit;

class aiPlaneController {
public:
    explicit aiPlaneController(XGameData* data);
    ~aiPlaneController();
    aiPlaneController(const aiPlaneController&) = delete;
    aiPlaneController& operator=(const aiPlaneController&) = delete;

    void EstimateDanger(const aiEnForces* enemies);
    void EstimateDesirability();
    double GetDesirability(const XCountry* country) const;
    void GetNearestAirFields(myList<const XCountry*>& out, const XCountry* country) const;
    // The best safe capital for an aircraft at the country's capital, or none.
    const XCountry* GetBestSafeAirField(const XCountry* country) const;
    void FlyToBestPlaces(myList<std::pair<aiMyPlane*, const XCountry*>>& out, bool onlyEndangered);
    void GetActivePlanes(myList<aiMyUnit*>& out) const;
    void MarkActedPlane(const aiMyUnit* unit);
    bool HasPlanes() const { return !lstPlanes.empty(); }

private:
    bool IsOwn(const XCountry* country) const;
    bool Endangered(int id) const;
    int IdOf(const XCountry* country) const;

    XGameData* pData;
    myList<aiMyPlane*> lstActive;
    myList<aiMyPlane*> lstPlanes;
    std::vector<int> vecPlanes;
    std::vector<char> vecDanger;
    std::vector<double> vecDesirability;
    std::vector<XPOS> vecDisc;
    size_t nDiscInner = 0;
    int nDiscRadius = INT_MIN;
};

} // namespace Windows
