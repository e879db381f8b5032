// Polylines along country borders and points over country territory.

#include "engine/core/terrain/enMap.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

// Compared with a squared length, so points less than 2 units apart count as one place.
const float SAME_PLACE_SQUARED = 4.0f;
const float SMOOTHING = 0.6f;
const int END_OF_LINE = 6;

bool IsNoMansKind(int terrain)
{
    return terrain == 5 || terrain == 11;
}

} // namespace

// The first request near a place fixes its offset, and later ones get that same offset whatever
// their delta. Borders shared by two countries therefore bend alike and stay joined.
D3DXVECTOR3 GetOffset(const D3DXVECTOR3& point, const D3DXVECTOR3& delta)
{
    for (const auto& entry : enMap::lstOffsets) {
        const D3DXVECTOR3 d = entry.first - point;
        if (D3DXVec3Dot(&d, &d) < SAME_PLACE_SQUARED)
            return entry.second;
    }
    // A delta of 10 units moves the point by 6.
    const D3DXVECTOR3 offset = delta * SMOOTHING;
    enMap::lstOffsets.emplace_back(point, offset);
    return offset;
}

void enMap::SmoothPoints(enPolyline& points) const
{
    if (points.empty())
        return;
    auto settle = [this](D3DXVECTOR3& p, const D3DXVECTOR3& delta) {
        p += GetOffset(p, delta);
        p.y = getLandLevel(p.x, p.z);
    };
    const D3DXVECTOR3 none(0, 0, 0);
    // The ends get no shift of their own, but may take one already stored there; otherwise a zero
    // offset is stored, which pins the place for later lines.
    settle(points.front(), none);
    // A line of one point would otherwise be settled twice.
    if (points.size() >= 2)
        settle(points.back(), none);
    if (points.size() < 3)
        return;
    auto before = points.begin();
    auto it = std::next(before);
    for (auto last = std::prev(points.end()); it != last; before = it++) {
        // The point before has already been moved and the one after has not, so the result depends
        // on the direction of the line.
        const D3DXVECTOR3 middle = (*before + *std::next(it)) * 0.5f;
        settle(*it, middle - *it);
    }
}

void enMap::GetCountriesBorderPoints(std::list<enPolyline>& lines, XCountry* country,
                                     XLogicMap* map) const
{
    if (!country || !map)
        return;
    const float w = fHexWidth, h = fHexHeight;
    const float corner[6][2] = {{w / 3, -h}, {2 * w / 3, 0}, {w / 3, h},
                                {-w / 3, h}, {-2 * w / 3, 0}, {-w / 3, -h}};
    myList<XLogicMap::Pos_Point> records;
    map->GetCountryBorderPoints(records, country);
    enPolyline current;
    for (const XLogicMap::Pos_Point& r : records) {
        // A line reaches the output when its end record comes; an empty one is dropped.
        if (r.side == END_OF_LINE) {
            if (!current.empty()) {
                SmoothPoints(current);
                lines.push_back(current);
                current.clear();
            }
            continue;
        }
        // Any other side would index outside the six corners.
        if (r.side < 0 || r.side > END_OF_LINE)
            continue;
        D3DXVECTOR3 p;
        LogicToWorld(p, XPOS(r.x, r.y));
        p.x += corner[r.side][0];
        // The table counts downwards, so it is subtracted: side 0 ends up w / 3 to the right and h
        // higher in z.
        p.z -= corner[r.side][1];
        p.y = getLandLevel(p.x, p.z);
        current.push_back(p);
    }
}

void enMap::GetCountriesTerritoryPoints(enPolyline& land, enPolyline& sea, XCountry* country,
                                        XLogicMap* map) const
{
    if (!country || !map)
        return;
    D3DXVECTOR3 p;
    for (const XPOS& hex : country->lstLand) {
        // The terrain is asked for valid positions only; a hex outside the map is kept.
        if (map->IsValidXY(hex.x, hex.y) && IsNoMansKind(map->GetTerrain(hex)))
            continue;
        LogicToWorld(p, hex);
        land.push_back(p);
    }
    for (const XPOS& hex : country->lstCoast) {
        LogicToWorld(p, hex);
        sea.push_back(p);
    }
}

} // namespace Windows
