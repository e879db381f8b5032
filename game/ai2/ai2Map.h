#pragma once
// The geographic digest of the map: each country's borders with every
// neighbour and its ports, and a sea graph whose nodes are the open-sea
// junctions between land areas and whose ways are the lanes between them.
// Everything is built by the constructor; the object is read-only after.

#include "include/helpers.h"

namespace Windows {

class XCountry;
class XCountryList;
class XLogicMap;
class ai2Country;

// One connected stretch of a country's hexes that touch one neighbour.
struct ai2Border {
    myList<XPOS> lstHexes;
    // Index of the neighbour in the map's countries; -1 when absent.
    int nCountry = -1;
};

// One connected group of water hexes beside a country's coast.
struct ai2Port {
    myList<XPOS> lstHexes;
};

class ai2Country {
public:
    explicit ai2Country(XCountry* country) : pCountry(country) {}
    ~ai2Country();
    ai2Country(const ai2Country&) = delete;
    ai2Country& operator=(const ai2Country&) = delete;

    void InitBorders(myVector<ai2Country*>& countries, XLogicMap* map);
    void InitPorts(XLogicMap* map);

    XCountry* pCountry;
    myList<ai2Border*> lstBorders;
    myList<ai2Port*> lstPorts;

private:
    void ClearBorders();
    void ClearPorts();
};

class ai2WaterNode {
public:
    virtual ~ai2WaterNode() = default;

    XPOS pos = NO_XPOS;
    myList<XPOS> lstHexes;
};

class ai2WaterWay {
public:
    virtual ~ai2WaterWay() = default;

    XPOS pos = NO_XPOS;
    int nLength = -1;
};

// Working record of border building.
struct BorderCountryHex {
    XPOS pos;
    int nCountry = -1;
};

class ai2Map {
public:
    ai2Map(XLogicMap* map, XCountryList* countries);
    virtual ~ai2Map();
    ai2Map(const ai2Map&) = delete;
    ai2Map& operator=(const ai2Map&) = delete;

    void CalcSeaMap();

    myVector<ai2Country*> vecCountries;
    myVector<ai2WaterNode*> vecNodes;
    myTable<int> tblDistance;
    myTable<int> tblFront;
    myTable<int> tblNodeOf;
    myTable<ai2WaterWay*> tblWays;
    XLogicMap* pMap;
    XCountryList* pCountryList;

private:
    void LandAreas(myTable<int>& region) const;
    void Seeds(myTable<int>& region);
    void Wave(myTable<int>& region);
    void Junctions(const myTable<int>& region);
    int Nodes();
    void Centres(int count);
    void Lanes(myTable<int>& region);
    void SeaAreas(myTable<int>& region);
    bool Valid(const XPOS& p) const;
};

// Splits hexes into groups of neighbours: each hex not yet labelled, in list
// order, starts a label that a breadth-first walk over the later hexes
// spreads. The groups in label order.
void ai2LabelByConnectivity(const myList<XPOS>& hexes, myList<myList<XPOS>>& groups);

} // namespace Windows
