// The countries' borders and ports.
#include "game/ai2/ai2Map.h"

#include <deque>
#include <vector>

#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

// Splits what a country touches into connected stretches: its land hexes by the neighbour they
// face, and the water hexes along its coast. Both builders collect candidate hexes, have them
// labelled and swap each group into a heap record that the country owns and its destructor
// deletes. Each clears its own list first, so it can be run again. Borders name a neighbour by its
// index in the vector of countries, so that vector must be filled before they are built.
int IndexOf(const myVector<ai2Country*>& countries, int id)
{
    for (int i = 0; i < countries.size(); ++i)
        if (countries[i]->pCountry && static_cast<int>(countries[i]->pCountry->nID) == id)
            return i;
    return -1;
}

} // namespace

void ai2LabelByConnectivity(const myList<XPOS>& hexes, myList<myList<XPOS>>& groups)
{
    const std::vector<XPOS> all(hexes.begin(), hexes.end());
    std::vector<int> label(all.size(), 0);
    int labels = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (label[i])
            continue;
        label[i] = ++labels;
        std::deque<size_t> queue{i};
        while (!queue.empty()) {
            const size_t h = queue.front();
            queue.pop_front();
            // Every hex before i has a label by the time i is reached, so the walk looks only at
            // later ones.
            for (size_t g = i + 1; g < all.size(); ++g)
                if (!label[g] && XLogicMap::AreNeighbors(all[h], all[g])) {
                    label[g] = labels;
                    queue.push_back(g);
                }
        }
    }
    for (int l = 1; l <= labels; ++l) {
        groups.emplace_back();
        for (size_t i = 0; i < all.size(); ++i)
            if (label[i] == l)
                groups.back().push_back(all[i]);
    }
}

ai2Country::~ai2Country()
{
    ClearBorders();
    ClearPorts();
}

void ai2Country::ClearBorders()
{
    for (ai2Border* b : lstBorders)
        delete b;
    lstBorders.clear();
}

void ai2Country::ClearPorts()
{
    for (ai2Port* p : lstPorts)
        delete p;
    lstPorts.clear();
}

void ai2Country::InitBorders(myVector<ai2Country*>& countries, XLogicMap* map)
{
    ClearBorders();
    if (!pCountry)
        return;
    const int me = static_cast<int>(pCountry->nID);
    myList<XPOS> border;
    map->GetCountryBorderHexes(border, pCountry);
    myList<BorderCountryHex> work;
    XPOS last = NO_XPOS;
    for (const XPOS& hex : border) {
        // A repeated hex is skipped only when the repeats stand next to each other in the list.
        if (hex == last)
            continue;
        last = hex;
        for (int side = 0; side < 6; ++side) {
            const XPOS nb = XLogicMap::Neighbour(hex, side);
            const int id = map->GetTerritory(nb);
            if (!map->IsValidXY(nb.x, nb.y) || id == 0 || id == me)
                continue;
            const int k = IndexOf(countries, id);
            bool seen = false;
            // New records go to the front, so those of the current hex come first and the scan can
            // stop at another hex. A hex with two sides on the same neighbour gives one record,
            // and a hex touching two listed neighbours gives two.
            for (auto it = work.begin(); it != work.end() && it->pos == hex && !seen; ++it)
                seen = it->nCountry == k;
            if (!seen)
                work.push_front(BorderCountryHex{hex, k});
        }
    }
    // Each pass takes out all records of the front one's neighbour, so the list shrinks until the
    // loop ends.
    while (!work.empty()) {
        const int k = work.front().nCountry;
        myList<XPOS> group;
        for (auto it = work.begin(); it != work.end();) {
            if (it->nCountry == k) {
                group.push_back(it->pos);
                it = work.erase(it);
            } else {
                ++it;
            }
        }
        myList<myList<XPOS>> parts;
        ai2LabelByConnectivity(group, parts);
        for (myList<XPOS>& part : parts) {
            auto* b = new ai2Border();
            b->lstHexes.swap(part);
            b->nCountry = k;
            lstBorders.push_back(b);
        }
    }
}

void ai2Country::InitPorts(XLogicMap* map)
{
    ClearPorts();
    if (!pCountry)
        return;
    // The table merges duplicates: a water hex beside several land hexes is marked repeatedly but
    // listed once.
    myTable<bool> marked(map->GetWidth(), map->GetHeight());
    marked.fill(false);
    for (const XPOS& hex : pCountry->lstLand)
        for (int side = 0; side < 6; ++side) {
            const XPOS nb = XLogicMap::Neighbour(hex, side);
            if (map->IsValidXY(nb.x, nb.y) && map->IsCoast(hex, static_cast<HEX_SIDE>(side)))
                marked(nb.x, nb.y) = true;
        }
    myList<XPOS> water;
    for (int x = 0; x < map->GetWidth(); ++x)
        for (int y = 0; y < map->GetHeight(); ++y)
            if (marked(x, y))
                water.push_back(XPOS(x, y));
    myList<myList<XPOS>> parts;
    ai2LabelByConnectivity(water, parts);
    for (myList<XPOS>& part : parts) {
        auto* p = new ai2Port();
        p->lstHexes.swap(part);
        lstPorts.push_back(p);
    }
}

} // namespace Windows
