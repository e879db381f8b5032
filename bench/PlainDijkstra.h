/*
 * Finds cheapest costs on the hex map for two kinds of movement: step by step into neighbours, or,
 * for UA_HOP and UA_HOP2, in hops that can cross several hexes. Fill and PathCost both go through
 * Run, which pops the cheapest queued hex and lets Steps or Hop offer its successors. Costs and
 * the reached list belong to the latest run, so read them before the next call.
 */
#pragma once
// The reference the rules' searches are measured against: a plain Dijkstra
// with std::priority_queue over the same map, costs and budget rules. It
// keeps its cost array between calls and clears only the hexes it reached.

#include <algorithm>
#include <climits>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "game/rules/XLogicMap.h"

namespace korvane_bench {

class PlainDijkstra {
public:
    // Collects the ring offsets around (0, 0) once, nearest ring first, an order Hop relies on.
    // The map is held by reference and must outlive this object with its size unchanged.
    explicit PlainDijkstra(const Windows::XLogicMap& map) : m_map(map)
    {
        m_cost.assign((size_t)map.GetWidth() * map.GetHeight(), Windows::IMPASSABLE_COST);
        const int widest = std::max(map.GetWidth(), map.GetHeight());
        for (int ring = 1; ring <= widest; ++ring) {
            Windows::myList<Windows::XPOS> hexes;
            Windows::XLogicMap::GetCircumferenceHexesNOVALIDCHECK(Windows::XPOS(0, 0), ring,
                                                                   hexes);
            for (const Windows::XPOS& o : hexes)
                m_rings.push_back({o.x, o.y, ring});
        }
    }

    // Every hex reached from start within b, at its cost (reverse: what a
    // unit there pays to reach start); the list of reached hex indices.
    const std::vector<int>& Fill(Windows::UNIT_ABILITY ua, const Windows::XPOS& start, int a,
                                 int b, bool reverse)
    {
        Run(ua, start, a, b, reverse, -1);
        return m_reached;
    }

    // Cost of the cheapest path to target, IMPASSABLE_COST when out of reach.
    int PathCost(Windows::UNIT_ABILITY ua, const Windows::XPOS& start,
                 const Windows::XPOS& target, int a, int b)
    {
        // target must lie on the map: Run takes a negative index as no target.
        return Run(ua, start, a, b, false, Index(target));
    }

    // The cost a fill gave the hex (reverse fills: without its own cost).
    int CostAt(int index, Windows::UNIT_ABILITY ua, bool reverse) const
    {
        const int c = m_cost[(size_t)index];
        if (!reverse || IsHop(ua))
            return c;
        // A reverse cost includes entering the hex itself, which a unit already there does not
        // pay. With start costing 10 and a neighbour 20, the neighbour holds 30 and the answer is
        // 10.
        return c - Step(PosOf(index), ua);
    }

    int Index(const Windows::XPOS& p) const { return p.x + p.y * m_map.GetWidth(); }
    Windows::XPOS PosOf(int i) const
    {
        return Windows::XPOS(i % m_map.GetWidth(), i / m_map.GetWidth());
    }

private:
    struct Ring {
        int dx, dy, dist;
    };
    using Entry = std::pair<int, int>;     // cost, hex index

    static bool IsHop(Windows::UNIT_ABILITY ua)
    {
        return ua == Windows::UA_HOP || ua == Windows::UA_HOP2;
    }
    int Step(const Windows::XPOS& p, Windows::UNIT_ABILITY ua) const
    {
        return m_map.GetCostOfMovingNOVALIDCHECK(p, ua);
    }
    bool Inside(const Windows::XPOS& p) const
    {
        return p.x >= 0 && p.y >= 0 && p.x < m_map.GetWidth() && p.y < m_map.GetHeight();
    }
    void Offer(const Windows::XPOS& n, int cost)
    {
        const int i = Index(n);
        if (cost >= m_cost[(size_t)i])
            return;
        // IMPASSABLE_COST doubles as the mark for not reached, so a hex is listed once however
        // often it gets cheaper; its older queue entries are skipped in Run.
        if (m_cost[(size_t)i] == Windows::IMPASSABLE_COST)
            m_reached.push_back(i);
        m_cost[(size_t)i] = cost;
        m_queue.push({cost, i});
    }

    int Run(Windows::UNIT_ABILITY ua, const Windows::XPOS& start, int a, int b, bool reverse,
            int target)
    {
        for (int i : m_reached)
            m_cost[(size_t)i] = Windows::IMPASSABLE_COST;
        m_reached.clear();
        m_queue = {};
        const bool hop = IsHop(ua);
        if (hop ? !m_map.CanFly(start, ua) : false)
            return Windows::IMPASSABLE_COST;
        Offer(start, hop || !reverse ? 0 : Step(start, ua));
        // Budget of the one odd hop: b 100 with a 30 gives 10, b 90 with a 30 gives 30. a must not
        // be 0, even for ground moves.
        int r = b % a ? b % a : a;
        r = std::min(r, b);
        while (!m_queue.empty()) {
            const auto [cost, i] = m_queue.top();
            m_queue.pop();
            if (cost > m_cost[(size_t)i])
                continue;
            // Costs leave the queue in rising order, so the target's cost is final when popped,
            // and a cost above b means it is out of reach.
            if (target >= 0 && (cost > b || i == target))
                return i == target && cost <= b ? cost : Windows::IMPASSABLE_COST;
            if (hop)
                Hop(ua, PosOf(i), cost, a, b, r, reverse);
            else
                Steps(ua, PosOf(i), cost, b, reverse);
        }
        return Windows::IMPASSABLE_COST;
    }

    void Steps(Windows::UNIT_ABILITY ua, const Windows::XPOS& p, int cost, int b, bool reverse)
    {
        if (((p.x ^ p.y) & 1) || (reverse && cost > b))
            return;
        for (int side = 0; side < 6; ++side) {
            const Windows::XPOS n(p.x + Windows::XLogicMap::pShifts[side].x,
                                  p.y + Windows::XLogicMap::pShifts[side].y);
            if (!Inside(n))
                continue;
            // Summed in long long so that adding an impassable step cannot overflow int.
            const long long cand = (long long)cost + Step(n, ua);
            // Reverse costs may pass b by the hex's own cost, which CostAt removes; such a hex is
            // kept but not expanded.
            if (!reverse && cand > b)
                continue;
            if (cand < Windows::IMPASSABLE_COST)
                Offer(n, (int)cand);
        }
    }

    void Hop(Windows::UNIT_ABILITY ua, const Windows::XPOS& p, int cost, int a, int b, int r,
             bool reverse)
    {
        long long level = cost;
        // A hop starts at a multiple of a: cost 40 with a 30 is raised to 60.
        if (level != 0 && level % a != 0)
            level = (level / a + 1) * a;
        if (level > b || ((p.x ^ p.y) & 1))
            return;
        // Forward, the odd hop comes first, at level 0; in reverse it comes last, at b - r. With b
        // 100 and a 30 that is level 90, with a reach of 1 ring instead of 3.
        const bool first = reverse ? level == (long long)b - r : level == 0;
        const int reach = (first ? r : a) / 10;
        for (const Ring& o : m_rings) {
            // Rings are sorted by distance, so nothing after this one fits either.
            if (o.dist > reach || level + 10LL * o.dist > b)
                break;
            const Windows::XPOS n(p.x + o.dx, p.y + o.dy);
            if (!Inside(n) || Step(n, ua) >= Windows::IMPASSABLE_COST || !m_map.CanFly(n, ua))
                continue;
            Offer(n, (int)(level + 10LL * o.dist));
        }
    }

    const Windows::XLogicMap& m_map;
    std::vector<int> m_cost;
    std::vector<int> m_reached;
    std::vector<Ring> m_rings;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
};

} // namespace korvane_bench
