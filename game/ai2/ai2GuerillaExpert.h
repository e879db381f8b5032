#pragma once
// The best hexes for guerillas in a country: the free hex the attackers need
// the most turns to bring under fire.

#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XUnit;
class ai2Typer;
class ai2Util;

class ai2GuerillaExpert {
public:
    ai2GuerillaExpert(XGameData* gd, ai2Util* util, ai2Typer* typer)
        : pGameData(gd), pUtil(util), pTyper(typer)
    {
    }

    // Places for the enemy's guerillas (my units attack). The turns to fire
    // at the chosen place, 0 when a money neighbour's boundary was added, -1
    // when nothing was chosen.
    int GetBestPlacesForEnGuerilla(myList<XPOS>& places, const XCountry* country);
    // The same for my guerillas (the enemy attacks).
    int GetBestPlacesForMyGuerilla(myList<XPOS>& places, const XCountry* country);

private:
    struct Side;

    int BestPlaces(myList<XPOS>& places, const XCountry* country, const Side& side);
    void AddPresentAttackers(myTable<int>& minTurns, const XCountry* country,
                             const myList<XUnit*>& attackers, const myTable<bool>& closed);
    void AddBoughtAttackers(myTable<int>& minTurns, const XCountry* country, const Side& side,
                            const myTable<bool>& closed);
    // Lowers minTurns on the country's land from a cost table of kind k.
    void LowerFrom(myTable<int>& minTurns, const XCountry* country, const myTable<int>& cost,
                   int kind, int extra);

    XGameData* pGameData;
    ai2Util* pUtil;
    ai2Typer* pTyper;
    myTable<int> tblMinTurns;
};

} // namespace Windows
