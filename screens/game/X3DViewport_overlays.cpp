// What the view lays over the planet: country borders and territory
// markers, the movement highlight, strategic arrows, the surf along the
// coasts and the forest. All are nodes of the world tree, found again by
// their made-up unit ids or by effect type.
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enInterpolator.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneTypes.h"
#include "game/rules/XCountry.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"

namespace Windows {

namespace {

// Builds the map's overlays as effect nodes and hands them to the world tree through File, which
// also gives up the builder's reference. Nodes that must be found again carry either an id made of
// a base plus the country number or an effect type, so ids, types and flags are set before filing.
// Later calls look a node up that way to recolour, hide, flash or remove it, and do nothing if it
// is absent. Surf and forest are built from lists held by the map.
constexpr int OVERLAY_MATERIAL = 17;
constexpr int SURF_MATERIAL = 21;
constexpr int BORDER_ACTIVITY = 2;
constexpr int STRATEGIC_ARROW_EFFECT = 383;
// Forest entries of these two types are left out by InitializeForest.
constexpr int FOREST_SKIPPED_A = 319, FOREST_SKIPPED_B = 320;

// rand() / 2^31: in [0, 1).
float unitRand()
{
    return float(double(std::rand()) / 2147483648.0);
}

// Reaches the node and its direct children only; parts nested deeper keep their material.
void setMaterial(enTransform* node, int material)
{
    node->ShadingGroup.Material = material;
    for (enEffect* part : node->getChildren())
        part->ShadingGroup.Material = material;
}

void setColours(enTransform* node, const D3DMATERIAL8& colours)
{
    node->ShadingGroup.MaterialColors = colours;
    for (enEffect* part : node->getChildren())
        part->ShadingGroup.MaterialColors = colours;
}

// Diffuse and ambient black, the emissive given.
D3DMATERIAL8 glowing(float r, float g, float b)
{
    D3DMATERIAL8 m{};
    m.Emissive = D3DCOLORVALUE{r, g, b, 1.0f};
    m.Diffuse.a = m.Ambient.a = 1.0f;
    return m;
}

} // namespace

// Takes over the caller's reference, which is released on each path. The tree is tried first, and
// a node it does not accept becomes an outer object. The caller should finish setting up the node
// beforehand, since without a world this release may be its last.
void X3DViewport::File(enTransform* node)
{
    if (!pWorld) {
        intrusive_ptr_release(node);
        return;
    }
    enWorldPatch* root = pWorld->getRoot();
    if (!root || !root->feedTree(node))
        pWorld->addOuterObject(node);
    intrusive_ptr_release(node);
}

// Null both when no node has the id and when the node is of another kind.
enGeometryEffect* X3DViewport::findOverlay(unsigned long uid) const
{
    return dynamic_cast<enGeometryEffect*>(findNode(uid));
}

// Makes two passes over the countries, first the border lines and then the territory markers. A
// country without a usable border still gets its marker.
void X3DViewport::InitializeBorders()
{
    if (!pMap || !pWorld || !pCountryList)
        return;
    for (int id = 1; id <= MAX_COUNTRY; ++id) {
        XCountry* country = (*pCountryList)[id];
        if (!country)
            continue;
        std::list<enPolyline> lines;
        pMap->GetCountriesBorderPoints(lines, country, pLogicMap);
        if (lines.empty() || lines.front().size() < 2)
            continue;
        auto* border = new enGeometryEffect();
        border->InitializeAsBorder(lines, 1.0f, 3.0f, "border.txs", 0, 2.5f);
        setMaterial(border, OVERLAY_MATERIAL);
        // The id BorderColorChanged and animateBorder compute again: country 7 is BORDER_UID + 7.
        border->nID = int(BORDER_UID + id);
        border->setActivityType(BORDER_ACTIVITY);
        File(border);
        // Has to follow File, because the colour call finds the border through the world and would
        // miss it earlier.
        BorderColorChanged(id, (COLOR)country->GetBorderColor(pLogicMap), NONE);
    }
    for (int id = 1; id <= MAX_COUNTRY; ++id) {
        XCountry* country = (*pCountryList)[id];
        if (!country)
            continue;
        enPolyline land, sea;
        pMap->GetCountriesTerritoryPoints(land, sea, country, pLogicMap);
        std::list<enSimpleEffectsContainerData> squares;
        // Only the land points become squares; the sea points are left aside.
        for (const D3DXVECTOR3& p : land) {
            enSimpleEffectsContainerData square;
            square.Position = p;
            squares.push_back(square);
        }
        auto* marker = new enGeometryEffect();
        marker->InitializeAsTerritoryMarker(&squares, 20.0f, "territory_marker.txs", 1, 1.5f);
        setMaterial(marker, OVERLAY_MATERIAL);
        marker->nID = int(TERRITORY_UID + id);
        // Markers start with flag bit 0 clear, which means hidden, until
        // SetTerritoryMarkerVisibility sets it.
        marker->nFlags &= ~1ul;
        File(marker);
    }
}

// The small map is told even when the country has no border node in the world.
void X3DViewport::BorderColorChanged(unsigned long country, COLOR inner, COLOR outer)
{
    if (enGeometryEffect* border = findOverlay(BORDER_UID + country))
        border->changeVertexMaterialColor(inner, outer);
    if (XGameMain* game = XGameMain::theGameMain; game && game->pSmallMap)
        game->pSmallMap->BorderColorChanged();
}

void X3DViewport::ChangeTerritoryColor(unsigned long country, COLOR inner, COLOR outer)
{
    if (enGeometryEffect* marker = findOverlay(TERRITORY_UID + country))
        marker->changeVertexMaterialColor(inner, outer);
    if (XGameMain* game = XGameMain::theGameMain; game && game->pSmallMap)
        game->pSmallMap->BorderColorChanged();
}

void X3DViewport::SetTerritoryMarkerVisibility(unsigned long country, int visible)
{
    enTransform* marker = findNode(TERRITORY_UID + country);
    if (!marker)
        return;
    if (visible)
        marker->nFlags |= 1ul;
    else
        marker->nFlags &= ~1ul;
}

// A null or empty list removes every movement highlight. A filled list adds a new one and leaves
// earlier ones standing, so a caller who wants to replace them must clear first.
void X3DViewport::setMoveHighLight(const std::list<enSimpleEffectsContainerData>* hexes)
{
    if (!pWorld)
        return;
    if (!hexes || hexes->empty()) {
        pWorld->removeAllEffectsOfType(MOVE_HIGHLIGHT_TYPE);
        return;
    }
    auto* highlight = new enGeometryEffect();
    highlight->nFlags |= 1ul;
    highlight->InitializeAsTerritoryMarker(hexes, 20.0f, "movement_highlight.txs", 1, 2.0f);
    setMaterial(highlight, OVERLAY_MATERIAL);
    // Removal goes by this type, as the highlight has no id of its own.
    highlight->nEffectType = MOVE_HIGHLIGHT_TYPE;
    setColours(highlight, glowing(1.0f, 1.0f, 1.0f));
    File(highlight);
}

void X3DViewport::removeFireArrows()
{
    if (pWorld)
        pWorld->removeAllEffectsOfType(FIRE_ARROW_TYPE);
}

void X3DViewport::switchVegetationTransparency(unsigned long country, int on)
{
    XCountry* owner = pCountryList ? (*pCountryList)[int(country)] : nullptr;
    enWorldPatch* root = pWorld ? pWorld->getRoot() : nullptr;
    if (!owner || !root)
        return;
    // Only the value 1 switches on; other nonzero values count as off. The change is limited to
    // the owner's land.
    root->forceTransparencyUpdate(0, on == 1 ? 1 : 0, &owner->lstLand);
}

// The argument is ignored. Units can sit in the tree or among the outer objects, so both are
// gathered before the indicators are updated.
void X3DViewport::changeHitPointsRepresentation(int)
{
    if (!pWorld)
        return;
    std::list<enTransform*> units;
    if (enWorldPatch* root = pWorld->getRoot())
        root->findEffectsByClassID(&units, ENCLASS_MESHINSTANCE);
    for (enTransform* outer : pWorld->getOuterObjects())
        if (outer->getClassID() == ENCLASS_MESHINSTANCE)
            units.push_back(outer);
    for (enTransform* t : units)
        if (auto* unit = dynamic_cast<enMeshInstance*>(t))
            unit->updateHitPointsIndicator();
}

// Needs two points: the arrow stands at the first and faces the second. The id given lets
// removeEffect find it later.
void X3DViewport::addStrategicArrow(const D3DXVECTOR3* points, float value, unsigned long colour, unsigned long uid)
{
    enEngine* engine = enEngine::theEngine;
    if (!points || !pWorld || !engine || !engine->pEffectsFactory)
        return;
    enEffectsCreationParameters copy;
    if (engine->pEffectsFactory->getEffectDescription((EN_EFFECT_TYPE)STRATEGIC_ARROW_EFFECT, &copy) != 0) {
        XSmartLog::WriteError("No strategic arrow: effect %d is not defined", STRATEGIC_ARROW_EFFECT);
        return;
    }
    enEffect* arrow = engine->pEffectsFactory->CreateEffect(&copy, nullptr, nullptr);
    if (!arrow)
        return;
    // The definition's path carries no end points: the arrow stands at the
    // first point turned towards the second, and the value is not used.
    (void)value;
    arrow->setLocalPosition(&points[0]);
    const D3DXVECTOR3 up(0, 1, 0);
    arrow->setLocalOrientationLandRelative(&points[1], &up);
    arrow->apiUpdate(0.0001f);
    arrow->nID = int(uid);
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Dividing by 256 keeps each
    // below 1: 0xFF8000 gives about 0.996, 0.5 and 0.
    const float r = float((colour >> 16) & 0xFF) / 256.0f, g = float((colour >> 8) & 0xFF) / 256.0f,
                b = float(colour & 0xFF) / 256.0f;
    setColours(arrow, glowing(r, g, b));
    File(arrow);
}

void X3DViewport::animateBorder(int on, unsigned long country)
{
    enTransform* border = findNode(BORDER_UID + country);
    if (!border)
        return;
    if (!on) {
        // Ends the flashing by dropping all of the border's interpolators, not just those added
        // here.
        border->destroyInterpolators();
        return;
    }
    enInterpolator flash;
    flash.Mode = 2;
    flash.KeyCount = 3;
    // Each pair is a time and a value: full at 0, dark at 0.2 and full again at 0.4.
    const float keys[3][2] = {{0.0f, 1.0f}, {0.2f, 0.0f}, {0.4f, 1.0f}};
    for (int k = 0; k < 3; ++k)
        flash.Keys[k][0] = keys[k][0], flash.Keys[k][1] = keys[k][1];
    D3DCOLORVALUE& emissive = border->ShadingGroup.MaterialColors.Emissive;
    for (float* channel : {&emissive.r, &emissive.g, &emissive.b}) {
        // Stored first and instantiated in place, so it is the list's copy that gets tied to the
        // colour channel. The channel pointers lead into the node itself and are valid only while
        // it lives.
        border->lstInterpolators.push_back(flash);
        border->lstInterpolators.back().Instantiate(channel, border, 0.0f);
    }
}

void X3DViewport::removeEffect(unsigned long uid)
{
    if (enWorldPatch* root = pWorld ? pWorld->getRoot() : nullptr)
        root->removeTransform(uid);
}

// Cuts a coast line into pieces of five points and leaves the remainder whole once fewer than nine
// are left. Twelve points give 0 to 4 and then 4 to 11; thirteen give 0 to 4, 4 to 8 and 8 to 12.
// After a cut at least five points remain, so no tiny stub is made. A line of fewer than two
// points gives nothing.
std::vector<enPolyline> X3DViewport::CutCoast(const enPolyline& line)
{
    std::vector<enPolyline> pieces;
    auto from = line.begin();
    size_t left = line.size();
    while (left >= 2) {
        if (left < 9) {
            pieces.emplace_back(from, line.end());
            break;
        }
        auto to = from;
        std::advance(to, 4);
        enPolyline piece(from, to);
        // The end point is also the next piece's start, which keeps the coast free of gaps.
        piece.push_back(*to);
        pieces.push_back(std::move(piece));
        from = to;
        // Four and not five, because the shared point still counts for the next piece.
        left -= 4;
    }
    return pieces;
}

void X3DViewport::InitializeSurfs()
{
    if (!pMap || !pWorld || pMap->lstSeaCoast.empty() || pMap->lstSeaCoast.front().size() < 2)
        return;
    for (const enPolyline& line : pMap->lstSeaCoast)
        for (const enPolyline& piece : CutCoast(line)) {
            const enOutlines outline{piece};
            const float r = unitRand() * 11.0f;
            // Three surf strips lie on each piece, 3 and then 2.5 apart in phase, so they do not
            // move in step.
            for (float phase : {r, r + 3.0f, r + 5.5f}) {
                auto* surf = new enGeometryEffect();
                surf->InitializeAsSurf(outline, 0.0f, 0.0f, "surf.txs", 0, 1.0f, phase);
                setMaterial(surf, SURF_MATERIAL);
                surf->nEffectType = SURF_TYPE;
                File(surf);
            }
        }
    // The coast is used up here; a second call returns at once and adds no duplicate strips.
    pMap->lstSeaCoast.clear();
}

// Creates one effect per stored tree and skips those the factory cannot make, so one bad entry
// does not cost the rest of the forest.
void X3DViewport::InitializeForest()
{
    enEngine* engine = enEngine::theEngine;
    if (!pMap || !pWorld || !engine || !engine->pEffectsFactory)
        return;
    const D3DXVECTOR3 up(0, 1, 0);
    for (const enEffectPersistentInstance& tree : pMap->Forest) {
        if (tree.EffectType == FOREST_SKIPPED_A || tree.EffectType == FOREST_SKIPPED_B)
            continue;
        enEffect* made = engine->pEffectsFactory->apiAddEffect((EN_EFFECT_TYPE)tree.EffectType, nullptr, nullptr);
        if (!made)
            continue;
        made->setLocalPosition(&tree.Position);
        made->apiUpdate(0.0001f);
        // The tree faces a point shifted from its own position by random amounts, with Y as up, so
        // its direction does not come from the map data.
        D3DXVECTOR3 towards = tree.Position;
        towards.x += unitRand();
        towards.y += unitRand();
        towards.z += unitRand();
        made->setLocalOrientationLandRelative(&towards, &up);
        File(made);
    }
}

} // namespace Windows
