// Best guerilla places per country, flights between my capitals and the
// enemy units within bomber range of each capital.
#include "game/ai2/ai2Precalculator.h"

#include <cstdlib>

#include "game/ai2/ai2GuerillaExpert.h"
#include "game/ai2/ai2Typer.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// Null maps to key 0. The passes here fill ids from 1 up, so a null country reads as one without
// data.
unsigned KeyOf(const XCountry* c)
{
    return c ? c->nID : 0u;
}

// Returns a reference, so the fallback must outlive its use: the list getters pass a static empty
// list, while the int getters may pass a temporary 0 because they copy the value before it dies.
template <class T>
const T& FindOr(const std::map<unsigned, T>& map, unsigned key, const T& fallback)
{
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

// Diagonal steps change x and y by 1 and straight ones y by 2, so the larger of dx and half of dx
// + dy counts the steps: dx 2, dy 6 gives 4, and dx 5, dy 1 gives 5.
int HexDistance(const XPOS& a, const XPOS& b)
{
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return dx > (dx + dy) / 2 ? dx : (dx + dy) / 2;
}

} // namespace

void ai2Precalculator::PrecalculateBestGuerillaPosesForCountries()
{
    ai2GuerillaExpert expert(pGameData, pUtil, pTyper, stepSearch);
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        // Skipping leaves any earlier entry of this country in the maps; nothing is erased here.
        if (!c || c->am.amGuerilla <= 0)
            continue;
        const unsigned key = static_cast<unsigned>(id);
        // Only the places read (the header says which): a country once
        // attacked or disclosed stays so; the rest keep their last places.
        if (!c->isDisclosed())
            mapTurnToMyBestGuerilla[key] = expert.GetBestPlacesForMyGuerilla(mapMyBestGuerillaPoses[key], c);
        if (c->isVirgin())
            mapTurnToEnBestGuerilla[key] = expert.GetBestPlacesForEnGuerilla(mapEnBestGuerillaPoses[key], c);
    }
}

const myList<XPOS>& ai2Precalculator::GetMyBestGuerillaPoses(const XCountry* country) const
{
    static const myList<XPOS> none;
    return FindOr(mapMyBestGuerillaPoses, KeyOf(country), none);
}

const myList<XPOS>& ai2Precalculator::GetEnBestGuerillaPoses(const XCountry* country) const
{
    static const myList<XPOS> none;
    return FindOr(mapEnBestGuerillaPoses, KeyOf(country), none);
}

// A 0 is also the answer for a country never weighed, so it alone does not show that a place
// exists.
int ai2Precalculator::GetTurnToMyBestGuerilla(const XCountry* country) const
{
    return FindOr(mapTurnToMyBestGuerilla, KeyOf(country), 0);
}

int ai2Precalculator::GetTurnToEnBestGuerilla(const XCountry* country) const
{
    return FindOr(mapTurnToEnBestGuerilla, KeyOf(country), 0);
}

void ai2Precalculator::PrecalculateMyTurnsBetweenBases()
{
    if (tblAreConnected.width() != COUNTRY_SLOTS || tblAreConnected.height() != COUNTRY_SLOTS)
        tblAreConnected.resize(COUNTRY_SLOTS, COUNTRY_SLOTS);
    tblAreConnected.fill(false);
    if (tblMyTurnsBetweenBases.width() != COUNTRY_SLOTS ||
        tblMyTurnsBetweenBases.height() != COUNTRY_SLOTS)
        tblMyTurnsBetweenBases.resize(COUNTRY_SLOTS, COUNTRY_SLOTS);
    // Pairs without a chain of flights keep IMPASSABLE_COST, as do row and column 0, which null
    // countries read.
    tblMyTurnsBetweenBases.fill(IMPASSABLE_COST);
    // Ten movement points pay for one hex, and the division rounds down: 75 points reach 7 hexes.
    const int range = pTyper->GetMP(UK_AVIA) / 10;
    myList<const XCountry*> bases;
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        // The owner of the capital decides, not who holds the rest of the country.
        if (c && c->colCapitalColor == pGameData->player->color)
            bases.push_back(c);
    }
    for (const XCountry* x : bases) {
        // These zeros seed the relaxation; without them no pair would ever get a finite count.
        tblMyTurnsBetweenBases(x->nID, x->nID) = 0;
        for (const XCountry* y : bases)
            if (HexDistance(x->capital.capital_position[0], y->capital.capital_position[0]) <= range)
                tblAreConnected(x->nID, y->nID) = true;
    }
    // Only own capitals are ever connected, so the relaxation runs over them.
    bool changed = true;
    // Repeats full sweeps until one lowers nothing. With A-B and B-C in range but not A-C, A to C
    // becomes 1 + 1 = 2. It ends because each change lowers a count that cannot go below 0.
    while (changed) {
        changed = false;
        for (const XCountry* i : bases)
            for (const XCountry* x : bases)
                for (const XCountry* y : bases) {
                    if (!tblAreConnected(x->nID, y->nID))
                        continue;
                    // One more flight, from x to y. An unreached x gives IMPASSABLE_COST + 1,
                    // which must not overflow, so that it loses the comparison below.
                    const int via = tblMyTurnsBetweenBases(i->nID, x->nID) + 1;
                    if (via < tblMyTurnsBetweenBases(i->nID, y->nID)) {
                        tblMyTurnsBetweenBases(i->nID, y->nID) = via;
                        // Mirroring is sound because hex distance, and so the connection, is the
                        // same both ways.
                        tblMyTurnsBetweenBases(y->nID, i->nID) = via;
                        changed = true;
                    }
                }
    }
}

int ai2Precalculator::GetMyTurnsBetweenBases(const XCountry* a, const XCountry* b) const
{
    return tblMyTurnsBetweenBases(static_cast<int>(KeyOf(a)), static_cast<int>(KeyOf(b)));
}

void ai2Precalculator::PrecalculateBomdersPotentialTargets()
{
    // Starting from fresh lists drops the unit pointers of the previous run; slot 0 stays empty
    // for null countries.
    vecMyBomderTargets = UnitLists(COUNTRY_SLOTS);
    const int range = pTyper->GetMaxWR(UK_AVIA);
    // Covers every active country, whoever owns its capital, and a unit near two capitals is
    // listed under both.
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c)
            continue;
        myList<XPOS> hexes;
        pGameData->logic_map->GetCircumferenceHexes(c->capital.capital_position[0], 0, range, hexes);
        for (const XPOS& p : hexes) {
            XUnit* u = pGameData->GetUnit(p);
            if (u && pGameData->IsEnemy(u))
                vecMyBomderTargets[id].push_back(u);
        }
    }
}

// Needs PrecalculateBomdersPotentialTargets to have run, since that sizes the vector. The
// reference holds until its next run.
const myList<XUnit*>& ai2Precalculator::GetMyBomderPotentialTargets(const XCountry* country) const
{
    return vecMyBomderTargets[static_cast<int>(KeyOf(country))];
}

} // namespace Windows
