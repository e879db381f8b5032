// The sea graph: every hex goes to the nearest land area or map edge by a
// breadth-first wave; where regions meet lie the lanes, where three meet
// the junctions.
#include <deque>

#include "game/ai2/ai2Map.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

// Builds the countries' digests and then the sea graph, and frees both in the destructor. The
// stages pass their results on through the distance, front and node tables and a scratch region
// table, so each relies on those before it. Land areas and map edges seed a wave, the wave marks
// fronts, fronts yield junctions, and clusters of junctions become nodes with a centre. From the
// centres a second wave measures the lanes, and a last flood shares out the water around the
// nodes.
const int kNoCentre = 100000;

// Breadth-first from the queued hexes: `enter(from, to)` tells whether a
// valid neighbour joins, having marked it.
template <class Enter>
void Flood(const XLogicMap* map, std::deque<XPOS>& queue, Enter enter)
{
    // Each accepted hex is queued, so a callback that returned true without marking the hex would
    // have it queued again and again and the loop would not end.
    while (!queue.empty()) {
        const XPOS h = queue.front();
        queue.pop_front();
        for (int side = 0; side < 6; ++side) {
            const XPOS nb = XLogicMap::Neighbour(h, side);
            if (map->IsValidXY(nb.x, nb.y) && enter(h, nb))
                queue.push_back(nb);
        }
    }
}

} // namespace

ai2Map::ai2Map(XLogicMap* map, XCountryList* countries) : pMap(map), pCountryList(countries)
{
    myList<XCountry*> list;
    if (countries)
        countries->GetCountries(list);
    vecCountries.resize(static_cast<int>(list.size()));
    int i = 0;
    for (XCountry* c : list)
        vecCountries[i++] = new ai2Country(c);
    // This waits until all countries exist, because InitBorders looks each neighbour up in the
    // full vector.
    for (int k = 0; k < vecCountries.size(); ++k) {
        vecCountries[k]->InitBorders(vecCountries, map);
        vecCountries[k]->InitPorts(map);
    }
    CalcSeaMap();
}

ai2Map::~ai2Map()
{
    for (int i = 0; i < vecCountries.size(); ++i)
        delete vecCountries[i];
    for (int i = 0; i < vecNodes.size(); ++i)
        delete vecNodes[i];
    // Centres puts a way in every cell, the diagonal included, so the whole table is deleted.
    for (int x = 0; x < tblWays.width(); ++x)
        for (int y = 0; y < tblWays.height(); ++y)
            delete tblWays(x, y);
}

bool ai2Map::Valid(const XPOS& p) const
{
    return pMap->IsValidXY(p.x, p.y);
}

void ai2Map::LandAreas(myTable<int>& region) const
{
    // Numbers 0 to 3 belong to the map edges set in Seeds, so the first land area gets 4.
    int r = 3;
    for (int i = 0; i < vecCountries.size(); ++i) {
        const XCountry* c = vecCountries[i]->pCountry;
        // A country without a capital on the map adds no land area.
        if (!c || c->capital.capital_size < 1)
            continue;
        const XPOS start = c->capital.capital_position[0];
        // A capital that an earlier country's flood has reached lies on the same land and adds no
        // number. Land that no capital reaches stays at -1, and the wave later claims it as it
        // does water.
        if (!Valid(start) || region(start.x, start.y) != -1)
            continue;
        ++r;
        region(start.x, start.y) = r;
        std::deque<XPOS> queue{start};
        Flood(pMap, queue, [&](const XPOS&, const XPOS& nb) {
            if (pMap->GetTerrain(nb) == T_COASTAL_SEA || region(nb.x, nb.y) != -1)
                return false;
            region(nb.x, nb.y) = r;
            return true;
        });
    }
}

void ai2Map::Seeds(myTable<int>& region)
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (region(x, y) != -1)
                tblDistance(x, y) = 0;
    // An edge overwrites whatever the hex held, land areas included, and later edges overwrite
    // earlier ones. A valid corner (0, 0) is first set to region 0 at distance 0 and ends as
    // region 3 at distance 1.
    auto edge = [&](int x, int y, int r, int d) {
        if (Valid(XPOS(x, y))) {
            region(x, y) = r;
            tblDistance(x, y) = d;
        }
    };
    for (int x = 0; x < W; ++x)
        edge(x, 0, 0, 0);
    for (int x = 0; x < W; ++x)
        edge(x, H - 1, 1, 1);
    for (int y = 0; y < H; ++y)
        edge(0, y, 3, 1);
    for (int y = 0; y < H; ++y)
        edge(W - 1, y, 2, 1);
}

void ai2Map::Wave(myTable<int>& region)
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    // Round f handles just the hexes at distance f; those claimed meanwhile get f + 1 and wait for
    // the next round. Once a hex is scanned none of its neighbours is unclaimed, so one visit
    // settles its front mark. The last round claims nothing but still marks fronts.
    for (int f = 0;; ++f) {
        bool progress = false;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) {
                const XPOS h(x, y);
                if (!Valid(h) || tblDistance(x, y) != f)
                    continue;
                for (int side = 0; side < 6; ++side) {
                    const XPOS nb = XLogicMap::Neighbour(h, side);
                    if (!Valid(nb))
                        continue;
                    if (region(nb.x, nb.y) == -1) {
                        region(nb.x, nb.y) = region(x, y);
                        tblDistance(nb.x, nb.y) = f + 1;
                        progress = true;
                    } else if (region(nb.x, nb.y) != region(x, y)) {
                        tblFront(x, y) = 1;
                    }
                }
            }
        if (!progress)
            break;
    }
}

void ai2Map::CalcSeaMap()
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    // The table changes its meaning on the way: area numbers up to Junctions, node numbers in
    // Lanes, and a reach counted down from the junctions in SeaAreas.
    myTable<int> region(W, H);
    region.fill(-1);
    tblDistance.resize(W, H);
    tblDistance.fill(-1);
    tblFront.resize(W, H);
    tblFront.fill(-1);
    tblNodeOf.resize(W, H);
    tblNodeOf.fill(-1);
    LandAreas(region);
    Seeds(region);
    Wave(region);
    Junctions(region);
    const int count = Nodes();
    Centres(count);
    Lanes(region);
    SeaAreas(region);
}

void ai2Map::Junctions(const myTable<int>& region)
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (tblFront(x, y) != 1)
                continue;
            // A junction needs front neighbours from two regions that differ from its own and from
            // each other. A hex of region 4 beside fronts of 5 and 0 is one; beside fronts of 5
            // alone it is not.
            int first = -1;
            bool two = false;
            for (int side = 0; side < 6 && !two; ++side) {
                const XPOS nb = XLogicMap::Neighbour(XPOS(x, y), side);
                if (!Valid(nb) || tblFront(nb.x, nb.y) != 1 || region(nb.x, nb.y) == region(x, y))
                    continue;
                if (first == -1)
                    first = region(nb.x, nb.y);
                else if (region(nb.x, nb.y) != first)
                    two = true;
            }
            if (two)
                tblNodeOf(x, y) = -2;
        }
}

int ai2Map::Nodes()
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    int count = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (tblNodeOf(x, y) != -2)
                continue;
            const int node = count++;
            // Replacing the -2 also serves as the visited mark, so the scan counts each cluster
            // once.
            tblNodeOf(x, y) = node;
            std::deque<XPOS> queue{XPOS(x, y)};
            Flood(pMap, queue, [&](const XPOS&, const XPOS& nb) {
                if (tblNodeOf(nb.x, nb.y) != -2)
                    return false;
                tblNodeOf(nb.x, nb.y) = node;
                return true;
            });
        }
    return count;
}

void ai2Map::Centres(int count)
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    vecNodes.resize(count);
    myTable<int> steps(W, H);
    for (int node = 0; node < count; ++node) {
        auto* wn = new ai2WaterNode();
        vecNodes[node] = wn;
        int best = kNoCentre;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) {
                if (tblNodeOf(x, y) != node)
                    continue;
                // The hex's eccentricity inside its cluster.
                steps.fill(-1);
                steps(x, y) = 0;
                int far = 0;
                std::deque<XPOS> queue{XPOS(x, y)};
                Flood(pMap, queue, [&](const XPOS& h, const XPOS& nb) {
                    if (tblNodeOf(nb.x, nb.y) != node || steps(nb.x, nb.y) >= 0)
                        return false;
                    steps(nb.x, nb.y) = steps(h.x, h.y) + 1;
                    far = far > steps(nb.x, nb.y) ? far : steps(nb.x, nb.y);
                    return true;
                });
                // The smallest eccentricity wins, and on a tie the first hex in scan order stays.
                // In a straight row of three the ends have 2 and the middle 1, so the middle
                // becomes the centre.
                if (far < best) {
                    best = far;
                    wn->pos = XPOS(x, y);
                }
            }
    }
    // Every pair gets a way, even if no lane joins it, so Lanes can write without a null check. An
    // unjoined pair keeps length -1.
    tblWays.resize(count, count);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            tblWays(i, j) = new ai2WaterWay();
}

void ai2Map::Lanes(myTable<int>& region)
{
    region.fill(-1);
    std::deque<XPOS> queue;
    for (int node = 0; node < vecNodes.size(); ++node) {
        const XPOS c = vecNodes[node]->pos;
        if (!Valid(c))
            continue;
        region(c.x, c.y) = node;
        queue.push_back(c);
    }
    // Round t holds the hexes claimed t steps from their centre, which is why new ones are
    // gathered apart in next.
    for (int t = 0; !queue.empty(); ++t) {
        std::deque<XPOS> next;
        for (const XPOS& h : queue)
            for (int side = 0; side < 6; ++side) {
                const XPOS m = XLogicMap::Neighbour(h, side);
                if (!Valid(m) || tblFront(m.x, m.y) != 1)
                    continue;
                if (region(m.x, m.y) == -1) {
                    region(m.x, m.y) = region(h.x, h.y);
                    next.push_back(m);
                } else {
                    // Row and column are the node of h and the node already holding m, so each
                    // direction is written by its own side, and a later meeting overwrites an
                    // earlier one. If two centres lie three steps apart in a straight lane, their
                    // waves touch in round 1 and the length is 2. Hexes of the same node write to
                    // the diagonal.
                    ai2WaterWay* way = tblWays(region(h.x, h.y), region(m.x, m.y));
                    way->pos = h;
                    way->nLength = 2 * t;
                }
            }
        queue.swap(next);
    }
}

void ai2Map::SeaAreas(myTable<int>& region)
{
    const int W = pMap->GetWidth(), H = pMap->GetHeight();
    std::deque<XPOS> queue;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (tblNodeOf(x, y) >= 0) {
                // Values left by Lanes do no harm: region is read only where a node owns the hex,
                // and there it has been set anew.
                region(x, y) = tblDistance(x, y);
                queue.push_back(XPOS(x, y));
            }
    Flood(pMap, queue, [&](const XPOS& h, const XPOS& m) {
        if (pMap->GetTerrain(m) != T_COASTAL_SEA || tblNodeOf(m.x, m.y) != -1)
            return false;
        // The value drops by one with each step and may pass below zero. From a junction at
        // distance 5, water up to four steps away stays above 0 and is listed for the node;
        // farther water still gets the node's number in tblNodeOf.
        region(m.x, m.y) = region(h.x, h.y) - 1;
        tblNodeOf(m.x, m.y) = tblNodeOf(h.x, h.y);
        return true;
    });
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (tblNodeOf(x, y) >= 0 && region(x, y) > 0)
                vecNodes[tblNodeOf(x, y)]->lstHexes.push_front(XPOS(x, y));
}

} // namespace Windows
