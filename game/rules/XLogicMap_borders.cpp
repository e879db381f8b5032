// Country borders: the border hexes of a country and its outline.

#include "game/rules/XLogicMap.h"

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"

namespace Windows {

namespace {

bool IsSeparator(const XLogicMap::Pos_Point& p)
{
    return p.side == HS_NONE;
}

// The outline walk visits each side of each hex a bounded number of times;
// the cap only guards against a land list that does not match the map.
int OutlineStepLimit(const XLogicMap& map)
{
    return map.GetWidth() * map.GetHeight() * 12 + 12;
}

// Runs before the first separator go to the back, so the list starts with a
// whole run; the separator itself is dropped and one is appended at the end.
void CloseOutline(myList<XLogicMap::Pos_Point>& out)
{
    auto sep = out.begin();
    while (sep != out.end() && !IsSeparator(*sep))
        ++sep;
    if (sep != out.end()) {
        out.splice(out.end(), out, out.begin(), sep);
        out.pop_front();
    }
    out.push_back(XLogicMap::SEPARATOR);
}

} // namespace

void XLogicMap::GetCountryBorderHexes(myList<XPOS>& out, XCountry* country) const
{
    if (country)
        GetCountryBorderHexes(out, country->lstLand);
}

void XLogicMap::GetCountryBorderPoints(myList<Pos_Point>& out, XCountry* country) const
{
    if (country)
        GetCountryBorderPoints(out, country->lstLand);
}

void XLogicMap::GetCountryBorderHexes(myList<XPOS>& out, const myList<XPOS>& land) const
{
    for (const XPOS& p : land) {
        const int own = GetTerritory(p);
        for (int side = 0; side < 6; ++side) {
            const XPOS n = Neighbour(p, side);
            if (!IsValidXY(n.x, n.y))
                continue;
            const int other = GetTerritory(n);
            if (other != 0 && other != own)
                out.push_back(p);
        }
    }
}

// Walks from the first land hex along side 0 until that side is a border.
// Stays inside the country, since a non-border side leads to the same
// territory; an invalid hex (a land list that does not match) ends the walk.
XPOS XLogicMap::FindOutlineStart(const XPOS& first) const
{
    XPOS p = first;
    while (IsValidXY(p.x, p.y) && !IsBorder(p, HEX_SIDE(0)))
        p = Neighbour(p, 0);
    return IsValidXY(p.x, p.y) ? p : NO_XPOS;
}

void XLogicMap::GetCountryBorderPoints(myList<Pos_Point>& out, const myList<XPOS>& land) const
{
    if (land.empty())
        return;
    const XPOS start = FindOutlineStart(land.front());
    if (start == NO_XPOS)
        return;

    XPOS p = start;
    int side = 0;
    int turns = 0;
    bool open = false;
    bool first = true;
    int step = OutlineStepLimit(*this);
    for (; step > 0; --step) {
        const bool atStart = !first && p == start && side == 0;
        if (turns < 6 && IsBorder(p, HEX_SIDE(side))) {
            const XPOS n = Neighbour(p, side);
            if (IsValidXY(n.x, n.y) && GetTerritory(n) != 0) {
                out.push_back(Pos_Point{p.x, p.y, side});
                open = true;
            } else if (open) {
                out.push_back(Pos_Point{p.x, p.y, side});
                out.push_back(SEPARATOR);
                open = false;
            }
            if (atStart)
                break;
            first = false;
            side = (side + 1) % 6;
            ++turns;
            continue;
        }
        if (atStart)
            break;
        first = false;
        p = Neighbour(p, side);
        side = (side + 4) % 6;
        turns = 0;
    }
    QV_ASSERT(step > 0 && "border outline does not close");
    CloseOutline(out);
}

} // namespace Windows
