// The panels' hooks filled from the operations of the game controller and
// the 3-D view that exist in this build. Each is looked for by its call, so
// a missing one leaves its hook empty.

#include <cstdio>
#include <type_traits>

#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XPanelHooks.h"

namespace Windows {

namespace {

// An operation's answer as an int; 0 for one that answers nothing.
template <class F>
int asInt(F call)
{
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return 0;
    } else {
        return int(call());
    }
}

template <class G>
G* game()
{
    return static_cast<G*>(XGameMain::theGameMain);
}

template <class G>
void wireButtons()
{
    using H = XPanelHooks;
    if constexpr (requires(G& g) { g.Undo(); })
        if (!H::undo)
            H::undo = [] { G* g = game<G>(); return g ? asInt([g] { return g->Undo(); }) : 0; };
    if constexpr (requires(G& g) { g.Rollback(); })
        if (!H::rollback)
            H::rollback = [] { G* g = game<G>(); return g ? asInt([g] { return g->Rollback(); }) : 0; };
    if constexpr (requires(G& g) { g.onStats(); })
        if (!H::stats)
            H::stats = [] { G* g = game<G>(); return g ? asInt([g] { return g->onStats(); }) : 0; };
    if constexpr (requires(G& g) { g.onMainMenu(); })
        if (!H::mainMenu)
            H::mainMenu = [] { G* g = game<G>(); return g ? asInt([g] { return g->onMainMenu(); }) : 0; };
}

template <class G>
void wirePhases()
{
    using H = XPanelHooks;
    if constexpr (requires(G& g) { g.onEndGuerilla(); })
        if (!H::endGuerilla)
            H::endGuerilla = [] { G* g = game<G>(); return g ? asInt([g] { return g->onEndGuerilla(); }) : 0; };
    if constexpr (requires(G& g) { g.onEndCombat(); })
        if (!H::endCombat)
            H::endCombat = [] { G* g = game<G>(); return g ? asInt([g] { return g->onEndCombat(); }) : 0; };
    if constexpr (requires(G& g) { g.onEndDisclose(); })
        if (!H::endDisclose)
            H::endDisclose = [] { G* g = game<G>(); return g ? asInt([g] { return g->onEndDisclose(); }) : 0; };
    if constexpr (requires(G& g) { g.onEndDeployment(); })
        if (!H::endDeployment)
            H::endDeployment = [] { G* g = game<G>(); return g ? asInt([g] { return g->onEndDeployment(); }) : 0; };
    if constexpr (requires(G& g) { g.onSkipMovement(); })
        if (!H::skipMovement)
            H::skipMovement = [] { G* g = game<G>(); return g ? asInt([g] { return g->onSkipMovement(); }) : 0; };
}

template <class G>
void wireReplayAndExit()
{
    using H = XPanelHooks;
    if constexpr (requires(G& g) { g.RemoveUnits(); })
        if (!H::removeUnits)
            H::removeUnits = [] { if (G* g = game<G>()) g->RemoveUnits(); };
    if constexpr (requires(G& g, char* path) { g.ShowReplay(path); })
        if (!H::showReplay)
            H::showReplay = [](const char* file) {
                G* g = game<G>();
                if (!g || !file)
                    return;
                char path[260];
                std::snprintf(path, sizeof path, "%s", file);
                g->ShowReplay(path);
            };
    if constexpr (requires(G& g) { g.ExitFromGame(); })
        if (!H::exitFromGame)
            H::exitFromGame = [] { if (G* g = game<G>()) g->ExitFromGame(); };
}

template <class G>
void wireUnits()
{
    using H = XPanelHooks;
    if constexpr (requires(G& g) { g.UnselectUnit(); })
        if (!H::unselectUnit)
            H::unselectUnit = [] { if (G* g = game<G>()) g->UnselectUnit(); };
    if constexpr (requires(G& g, UNIT* out) { g.GetSelectedPlaneProps(out); })
        if (!H::selectedPlaneProps)
            H::selectedPlaneProps = []() -> const UNIT* {
                static UNIT plane = *XUnit::Get(U_FIGHTER);
                G* g = game<G>();
                return g && g->GetSelectedPlaneProps(&plane) ? &plane : nullptr;
            };
    if constexpr (requires(G& g, UNIT* unit) { g.onChangeUnit(unit, true); })
        if (!H::changeUnit)
            H::changeUnit = [](const UNIT* unit, bool show) {
                G* g = game<G>();
                return g && unit ? asInt([&] { return g->onChangeUnit(const_cast<UNIT*>(unit), show); }) : 0;
            };
    if constexpr (requires(G& g) { g.ShowUnitCard(int(0)); })
        if (!H::showUnitCard)
            H::showUnitCard = [](UNIT_TYPE type) { if (G* g = game<G>()) g->ShowUnitCard(int(type)); };
}

template <class G>
void wirePurchases()
{
    using H = XPanelHooks;
    if constexpr (requires(G& g) { g.ShowDeployCtrl(); })
        if (!H::showDeployCtrl)
            H::showDeployCtrl = [] { if (G* g = game<G>()) g->ShowDeployCtrl(); };
    if constexpr (requires(G& g) { g.HideDeployCtrl(); })
        if (!H::hideDeployCtrl)
            H::hideDeployCtrl = [] { if (G* g = game<G>()) g->HideDeployCtrl(); };
    if constexpr (requires(G& g) { g.UpdateCityMoney(); })
        if (!H::updateCityMoney)
            H::updateCityMoney = [] { if (G* g = game<G>()) g->UpdateCityMoney(); };
}

template <class V>
void wireView()
{
    using H = XPanelHooks;
    if constexpr (requires(V& v) { v.switchVegetationTransparency(1ul, 1); })
        if (!H::vegetationTransparency)
            H::vegetationTransparency = [](unsigned country, int on) {
                if (V* v = static_cast<V*>(X3DViewport::World))
                    v->switchVegetationTransparency(country, on);
            };
    if constexpr (requires(V& v) { v.SetTerritoryMarkerVisibility(1ul, 1); })
        if (!H::territoryMarkerVisibility)
            H::territoryMarkerVisibility = [](unsigned country, int visible) {
                if (V* v = static_cast<V*>(X3DViewport::World))
                    v->SetTerritoryMarkerVisibility(country, visible);
            };
}

} // namespace

void XPanelHooks::InstallGameOperations()
{
    bInstalled = true;
    wireButtons<XGameMain>();
    wirePhases<XGameMain>();
    wireReplayAndExit<XGameMain>();
    wireUnits<XGameMain>();
    wirePurchases<XGameMain>();
    wireView<X3DViewport>();
}

} // namespace Windows
