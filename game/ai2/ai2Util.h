#pragma once
// Country questions the planning asks again and again: neighbours and border
// hexes (built once from the map), invasion-prohibited hexes and the chance
// that a country is the enemy's hidden ally.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class XBasicCmd;
class XCountry;
class XGameData;
struct COMMAND_DATA;

// Adds the command to the side's turn history when the rules accept it;
// otherwise logs the error and frees it. Whether it was added.
bool ai2IssueCommand(XGameData* gameData, XBasicCmd* cmd);

// Hands a debug record to the game screen while it shows the computer
// players' thoughts; the caller keeps the record.
void ai2ExecuteCommand(COMMAND_DATA* data);

// Two tables of the same size and cells.
template <class T>
bool ai2SameTable(const myTable<T>& a, const myTable<T>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    if (a.width() == 0 || a.height() == 0)
        return true;
    // Cells are stored in one block.
    const T* pa = &a(0, 0);
    return std::equal(pa, pa + static_cast<size_t>(a.width()) * a.height(), &b(0, 0));
}

class ai2Util {
public:
    static const int TERRITORY_COUNT = 256;

    explicit ai2Util(XGameData* gd);

    // The country's hexes that touch another territory or the map's edge.
    const myList<XPOS>& GetBoundary(const XCountry* country) const;
    // a's hexes that touch b, once per touching side.
    const myList<XPOS>& GetBoundary(const XCountry* a, const XCountry* b) const;
    const myList<const XCountry*>& GetNeighborsOf(const XCountry* country) const;

    // In [-1, 1]: my allies less the enemy's disclosed allies among the
    // countries of its economy type that are not the enemy's disclosed allies.
    double GetProbabilityToBeEnSecretAlly(const XCountry* country) const;

    // Only set cells: those of countries with guerilla money that my (or the
    // enemy's) units would invade.
    void FillMyInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const;
    void FillMyInvasionProhibitedTbl(myTable<bool>& table, const myVector<bool>& allowed) const;
    void FillEnInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const;
    // The same with no country excepted.
    void FillMyInvasionProhibitedTbl(myTable<bool>& table) const;
    void FillEnInvasionProhibitedTbl(myTable<bool>& table) const;

private:
    static int IdOf(const XCountry* country);
    void CollectHex(const XPOS& h, myTable<myList<int>>& touching, myTable<bool>& paired);
    template <class Pred>
    void FillProhibited(myTable<bool>& table, Pred prohibits) const;

    // The map's valid hexes that belong to a territory, with its id; the
    // territories never change, so the lists are made at their first use.
    // The hexes of ids 0 to TERRITORY_COUNT - 1 are grouped by id: those of
    // id k are hexes[first[k]] to hexes[first[k + 1] - 1]; `other` holds
    // any hex of another id.
    struct TerritoryHex {
        int x, y, id;
    };
    struct Territories {
        std::vector<TerritoryHex> hexes;
        std::vector<size_t> first;
        std::vector<TerritoryHex> other;
    };
    const Territories& TerritoryHexes() const;

    XGameData* pGameData;
    mutable Territories territories;
    mutable bool bTerritoryHexes = false;
    myVector<myList<const XCountry*>> vecNeighbors;
    myVector<myList<XPOS>> vecBoundary;
    myTable<myList<XPOS>> tblBoundary;
};

} // namespace Windows
