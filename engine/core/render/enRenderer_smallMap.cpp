// The small map: the map's picture, highlighted countries, borders, units,
// countries and the camera's view, drawn into a small-map texture.
#include <cstring>
#include <vector>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The format codes fix the vertex layout: the textured one takes six floats (x, y, z, rhw, u, v),
// the coloured one four floats and a packed colour. Both carry positions already in target pixels,
// so no matrix is applied to them.
const uint32_t FVF_TEXTURED = 0x104; // XYZRHW | TEX1
const uint32_t FVF_COLOURED = 0x44;  // XYZRHW | DIFFUSE
const int MAT_PLAIN = 15;
const int MAT_POINTS = 30;
const uint32_t HIGHLIGHT = 0xFFE0E000, COUNTRY_GREY = 0xFFA0A0A0, VIEW_OUTLINE = 0xFF000000;
// By colour + 1.
const uint32_t BORDER_COLOURS[] = {0xFF808080, 0xFF808080, 0xFFFF8080, 0xFF80FF80};
const uint32_t FEATURE_COLOURS[] = {0xFFA08000, 0xFF000000, 0xFFFF0000, 0xFF00FF00};

// The field order and the 20-byte size have to match FVF_COLOURED, since drawUP hands the device
// this array with sizeof(Vertex) as the stride.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
};

// Render states take a 32-bit integer even where the value is a float, so the bits are copied
// unchanged: 1.0f becomes 0x3F800000, not 1.
uint32_t FtoDW(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Pixels per hex across and down, and the hex centre.
struct HexScale {
    // Both stay zero without a texture or a map with a size, which also avoids dividing by zero;
    // every hex then falls on pixel 0, 0.
    float sx = 0, sy = 0;
    HexScale(enTexture* t, const XLogicMap* map)
    {
        if (t && map && map->GetWidth() > 0 && map->GetHeight() > 0) {
            sx = float(t->GetWidth()) / float(map->GetWidth());
            sy = float(t->GetHeight()) / float(map->GetHeight());
        }
    }
    // With 6 pixels per hex across, column 3 has its centre at 18 + 4 = 22.
    float cx(int x) const { return float(x) * sx + 2 * sx / 3; }
    float cy(int y) const { return float(y) * sy + sy; }
};

void plainState(enDevice* d, uint32_t material)
{
    d->apiSetTexture(1, static_cast<enTexture*>(nullptr));
    d->apiSetTexture(0, static_cast<enTexture*>(nullptr));
    d->apiSetVertexShaderLegacy(FVF_COLOURED);
    d->apiApplyMaterial(int(material));
}

// A line strip of n points holds n - 1 lines, so one point alone draws nothing. Other types are
// counted as one primitive per vertex, which is right for point lists only.
void drawUP(enDevice* d, D3DPRIMITIVETYPE type, const std::vector<Vertex>& v)
{
    UINT count = UINT(v.size());
    if (type == D3DPT_LINESTRIP)
        count = count >= 2 ? count - 1 : 0;
    if (count == 0)
        return;
    d->GetDevice()->DrawPrimitiveUP(type, count, v.data(), sizeof(Vertex));
}

} // namespace

uint32_t enRenderer::SmallMapBorderColour(int colour)
{
    // Colours -1 to 2 map to entries 0 to 3, so colour 1 takes 0xFFFF8080; anything outside that
    // range takes entry 0.
    return colour >= -1 && colour <= 2 ? BORDER_COLOURS[colour + 1] : BORDER_COLOURS[0];
}

uint32_t enRenderer::SmallMapFeatureColour(int colour)
{
    return colour >= -1 && colour <= 2 ? FEATURE_COLOURS[colour + 1] : FEATURE_COLOURS[0];
}

// Opens the offscreen pass and leaves it open. The highlight and border steps draw over this
// picture in the same pass, and DrawFeaturesOnSmallMap closes it, so it has to come last.
void enRenderer::DrawOriginalSmallMap(EN_SMALL_MAP_TEX_TYPE type, enTexture* picture)
{
    enDevice* d = enEngine::currentDevice();
    enTexture* target = type >= 0 && type < EN_SMALL_MAP_TEX_COUNT ? pSmallMap[type] : nullptr;
    if (!beginOffscreen(target))
        return;
    IDirect3DDevice8* raw = d->GetDevice();
    raw->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->apiApplyMaterial(MAT_PLAIN);
    d->apiSetTexture(1, static_cast<enTexture*>(nullptr));
    d->apiSetTexture(0, picture);
    d->apiSetVertexShaderLegacy(FVF_TEXTURED);
    const float w = float(target->GetWidth()), h = float(target->GetHeight());
    // Corners in strip order: top left, bottom left, top right, bottom right, so two triangles
    // cover the whole target.
    const float quad[4][6] = {{0, 0, 0, 0.5f, 0, 0}, {0, h, 0, 0.5f, 0, 1}, {w, 0, 0, 0.5f, 1, 0}, {w, h, 0, 0.5f, 1, 1}};
    raw->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
}

void enRenderer::DrawHighlightedCountriesOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, myList<XCountry*>& countries,
                                                    XLogicMap* map)
{
    enDevice* d = enEngine::currentDevice();
    // Draws only inside the pass DrawOriginalSmallMap opened.
    if (!d || !inOffscreen() || !map || type < 0 || type >= EN_SMALL_MAP_TEX_COUNT)
        return;
    const HexScale s(pSmallMap[type], map);
    plainState(d, MAT_POINTS);
    std::vector<Vertex> points;
    for (XCountry* c : countries)
        if (c)
            for (const XPOS& p : c->lstLand)
                points.push_back({s.cx(p.x) - 1, s.cy(p.y) - 1, 1, 1, HIGHLIGHT});
    drawUP(d, D3DPT_POINTLIST, points);
}

void enRenderer::DrawBordersOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, XCountryList* countries, XLogicMap* map)
{
    enDevice* d = enEngine::currentDevice();
    if (!d || !inOffscreen() || !map || !countries || type < 0 || type >= EN_SMALL_MAP_TEX_COUNT)
        return;
    const HexScale s(pSmallMap[type], map);
    const float a = 2 * s.sx / 3, sy = s.sy;
    // Offsets from the hex centre to its corners, clockwise from the upper right and drawn in by a
    // pixel. With sx = 6 and sy = 4, a is 4 and the first three are (1, -3), (3, 0) and (1, 3).
    const float corner[6][2] = {{a / 2 - 1, 1 - sy}, {a - 1, 0},  {a / 2 - 1, sy - 1},
                                {1 - a / 2, sy - 1}, {1 - a, 0}, {1 - a / 2, 1 - sy}};
    plainState(d, MAT_PLAIN);
    for (int id = 1; id < XCountryList::SLOT_COUNT; ++id) {
        XCountry* c = (*countries)[id];
        if (!c)
            continue;
        const uint32_t colour = SmallMapBorderColour(c->GetBorderColor(map));
        myList<XLogicMap::Pos_Point> border;
        map->GetCountryBorderPoints(border, c);
        std::vector<Vertex> strip;
        for (const XLogicMap::Pos_Point& p : border) {
            // A side outside 0 to 5 marks the end of one line. Strips are drawn only here, so the
            // last line needs such an entry after it too, and separate borders are not joined by a
            // stray line.
            if (p.side < 0 || p.side >= 6) {
                drawUP(d, D3DPT_LINESTRIP, strip);
                strip.clear();
                continue;
            }
            strip.push_back({s.cx(p.x) + corner[p.side][0], s.cy(p.y) + corner[p.side][1], 1, 1, colour});
        }
    }
}

void enRenderer::DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, enMap* map, XUnitList* units,
                                        XCountryList* countries, XLogicMap* logic)
{
    enDevice* d = enEngine::currentDevice();
    if (!d || !inOffscreen() || !logic || type < 0 || type >= EN_SMALL_MAP_TEX_COUNT) {
        // This step ends the pass, so it does so even when there is nothing it can draw.
        endOffscreen();
        return;
    }
    const HexScale s(pSmallMap[type], logic);
    std::vector<Vertex> points, grey, outline;
    if (units)
        for (XUnit* u : *units)
            if (u)
                points.push_back({s.cx(u->GetPos().x), s.cy(u->GetPos().y), 1, 1, SmallMapFeatureColour(u->GetColor())});
    for (int id = 1; countries && id < XCountryList::SLOT_COUNT; ++id) {
        XCountry* c = (*countries)[id];
        if (!c)
            continue;
        const XPOS& p = c->capital.capital_position[0];
        points.push_back({s.cx(p.x), s.cy(p.y), 1, 1, SmallMapFeatureColour(c->GetBorderColor(logic))});
        // The same spot goes into both lists: the larger grey point is drawn first and the
        // coloured one over it, leaving a grey rim.
        grey.push_back({s.cx(p.x), s.cy(p.y), 1, 1, COUNTRY_GREY});
    }
    enCamera* camera = enEngine::currentMainCamera();
    if (map && camera) {
        const D3DVIEWPORT8& v = camera->ViewPort;
        // The first corner is repeated so that the line strip closes.
        const float corners[5][2] = {{float(v.X), float(v.Y)}, {float(v.X + v.Width), float(v.Y)},
                                     {float(v.X + v.Width), float(v.Y + v.Height)},
                                     {float(v.X), float(v.Y + v.Height)}, {float(v.X), float(v.Y)}};
        D3DXMATRIX vp, inv;
        D3DXMatrixMultiply(&vp, &camera->ViewMatrix, &camera->ProjectionMatrix);
        D3DXVECTOR3 eye;
        camera->getWorldPosition(&eye);
        // An empty viewport would divide by zero below, and a matrix without an inverse gives no
        // rays; either way the outline stays empty and drawUP skips it.
        if (v.Width && v.Height && D3DXMatrixInverse(&inv, nullptr, &vp)) {
            // Pixels run down while clip space runs up, hence the flipped y: in an 800 by 600
            // viewport at 0, 0 the corner (800, 0) becomes (1, 1).
            for (const auto& c : corners) {
                // The pixel's point on the far plane, then the ray to it.
                const D3DXVECTOR3 ndc(2 * (c[0] - float(v.X)) / float(v.Width) - 1,
                                      1 - 2 * (c[1] - float(v.Y)) / float(v.Height), 1);
                D3DXVECTOR3 far, dir, hit;
                D3DXVec3TransformCoord(&far, &ndc, &inv);
                dir = far - eye;
                D3DXVec3Normalize(&dir, &dir);
                map->apiGetIntersectionPoint(&hit, &dir, &eye);
                XPOS hex;
                map->WorldToLogic(hex, hit);
                // The corner is placed at the centre of the hex it hits, so the outline moves in
                // whole hexes.
                outline.push_back({s.cx(hex.x), s.cy(hex.y), 1, 1, VIEW_OUTLINE});
            }
        }
    }
    plainState(d, MAT_PLAIN);
    const float w = float(logic->GetWidth());
    // Point sizes shrink as the map widens: at 80 hexes across, the grey points are 2 pixels and
    // the coloured ones 1.2. Each size has to be set before its own draw.
    d->apiSetRenderState(D3DRS_POINTSIZE, FtoDW(160.0f / w));
    drawUP(d, D3DPT_POINTLIST, grey);
    d->apiSetRenderState(D3DRS_POINTSIZE, FtoDW(96.0f / w));
    drawUP(d, D3DPT_POINTLIST, points);
    drawUP(d, D3DPT_LINESTRIP, outline);
    endOffscreen();
}

} // namespace Windows
