// Transports for the plans: empty ones given away, new ones bought.
#include "game/ai2/ai2Manager.h"

#include <cstdio>

#include "game/ai/aiReport.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

namespace {

const double kFirstCell = 1.0;
const double kStillWorth = 0.01;
const double kChosen = 0.00001;
const double kNoUnit = 10000.0;
const int kMostSweeps = 256;
// At most one land transport, own or planned, for this many units.
const int kUnitsPerLandTransport = 10;

} // namespace

// What a country gives towards one new transport.
struct ai2Manager::Offer {
    struct Money {
        ai2Plan* plan;
        int count;
    };
    struct Unit {
        ai2Plan* plan;
        ai2MyVirtualUnit* unit;
        int returned[ai2MyVirtualUnit::SPENT_TURNS];
        double usability;   // its guaranteed usability when it was given up
    };
    std::vector<Money> money;
    std::vector<Unit> units;
};

void ai2Manager::DistributeTransports()
{
    myList<XUnit*> mine;
    pGameData->all_units->GetUnits(mine, pGameData->player->color);
    std::vector<XUnit*> transports;
    for (XUnit* u : mine)
        if (u->m_info && u->m_info->capacity > 0 && u->GetLoadedUnitCount() == 0)
            transports.push_back(u);
    std::vector<ai2Plan*> plans(lstPlans.begin(), lstPlans.end());
    std::vector<std::vector<double>> T(transports.size(), std::vector<double>(plans.size(), 0.0));
    std::vector<bool> given(transports.size(), false);
    auto column = [&](size_t y) {
        for (size_t x = 0; x < transports.size(); ++x)
            T[x][y] = !given[x] && plans[y]->bTransportAccepted
                          ? plans[y]->GetMyTransportUsability(transports[x])
                          : 0.0;
    };
    const bool afterCombat = GetGamePhase(pGameData->game_phase) > MPH_GUERILLA;
    const int turn = pGameData->GetTurnNumber();
    // The transports weighed before the combat: their plans, in order.
    std::vector<std::pair<size_t, unsigned>> before;
    if (afterCombat && nTransportsGivenTurn == turn)
        for (const auto& [id, planID] : vecTransportsGiven)
            for (size_t x = 0; x < transports.size(); ++x)
                if (!given[x] && static_cast<unsigned>(transports[x]->GetID()) == id) {
                    given[x] = true;
                    before.emplace_back(x, planID);
                }
    for (size_t y = 0; y < plans.size(); ++y) {
        column(y);
        for (XUnit* u : plans[y]->GetMyUnits())
            if (u->m_info && u->m_info->capacity > 0)
                plans[y]->UpdateGuaranteedAbsUsabilityForBestPassangers(u);
    }
    std::vector<std::pair<unsigned, unsigned>> givenNow;
    auto give = [&](size_t x, size_t y) {
        plans[y]->Add(transports[x]);
        plans[y]->UpdateGuaranteedAbsUsabilityForBestPassangers(transports[x]);
        given[x] = true;
        givenNow.emplace_back(static_cast<unsigned>(transports[x]->GetID()), plans[y]->GetID());
        column(y);
    };
    // One no plan gained from (or whose plan is gone) goes with the rest,
    // unweighed.
    for (const auto& [x, planID] : before)
        for (size_t y = 0; y < plans.size(); ++y)
            if (planID != 0 && plans[y]->GetID() == planID && plans[y]->bTransportAccepted) {
                give(x, y);
                break;
            }
    for (;;) {
        double bestDiff = 0.0;
        size_t chosen = transports.size(), chosenPlan = 0;
        for (size_t x = 0; x < transports.size(); ++x) {
            if (given[x])
                continue;
            ai2TopTwo top;
            top.Rank(T[x].data(), plans.size());
            const double diff = top.best - top.second;
            if (diff > bestDiff) {
                bestDiff = diff;
                chosen = x;
                chosenPlan = top.plan;
            }
        }
        if (chosen == transports.size())
            break;
        give(chosen, chosenPlan);
    }
    std::vector<bool> added(transports.size(), false);
    for (const auto& [id, planID] : givenNow)
        for (size_t x = 0; x < transports.size(); ++x)
            added[x] = added[x] || static_cast<unsigned>(transports[x]->GetID()) == id;
    if (!plans.empty())
        for (size_t x = 0; x < transports.size(); ++x)
            if (!added[x]) {
                plans.front()->Add(transports[x]);
                givenNow.emplace_back(static_cast<unsigned>(transports[x]->GetID()), 0u);
            }
    if (!afterCombat) {
        vecTransportsGiven = std::move(givenNow);
        nTransportsGivenTurn = turn;
    }
}

bool ai2Manager::EvaluateNewTransport(AI_UNIT_KIND kind, const XCountry* c, int turn,
                                      AI2_MONEY_PHASE phase, std::vector<double>& row,
                                      std::vector<bool>& weighed, double& best, Offer& offer)
{
    weighed.assign(row.size(), false);
    const int K = pTyper->GetValue(kind);
    int money = 0;
    double lost = 0.0;
    offer = Offer();
    for (ai2Plan* p : lstPlans) {
        int k = p->GetMyResources(c, turn, phase);
        money += k;
        if (money > K) {
            k -= money - K;
            money = K;
        }
        if (k != 0)
            offer.money.push_back({p, k});
    }
    bool reachable = true;
    while (money < K) {
        double least = kNoUnit;
        ai2Plan* from = nullptr;
        ai2MyVirtualUnit* unit = nullptr;
        for (ai2Plan* p : lstPlans) {
            ai2MyVirtualUnit* v = nullptr;
            const double u = p->GetLeastUsableVCmbUnit(v, c, turn, phase);
            if (v && u < least) {
                least = u;
                from = p;
                unit = v;
            }
        }
        if (!unit) {
            reachable = false;
            break;
        }
        from->Remove(unit);
        ForgetHex(unit);
        Offer::Unit given{from, unit, {}, least};
        for (int j = 0; j < ai2MyVirtualUnit::SPENT_TURNS; ++j) {
            const int s = unit->aSpent[j];
            if (j <= turn && money < K) {
                money += s;
                given.returned[j] = money > K ? money - K : 0;
                if (money > K)
                    money = K;
            } else {
                given.returned[j] = s;
            }
        }
        offer.units.push_back(given);
        lost += least;
    }
    if (reachable) {
        ai2Factory factory(pTyper);
        for (size_t y = 0; y < row.size(); ++y) {
            // A cell no longer weighed is no longer bought from: a stale
            // value under the bound once bought a transport worth nothing.
            if (row[y] <= kStillWorth) {
                row[y] = 0.0;
                continue;
            }
            // The probe is made either way: it takes the next planned unit's id.
            ai2MyVirtualUnit* probe = factory.CreateMyVirtualUnit(kind, c, phase, turn);
            DisableBusyHexes(probe);
            auto it = lstPlans.begin();
            std::advance(it, static_cast<long>(y));
            // A cell whose bound cannot pass the least worth bought from
            // needs no passenger search: its value is neither bought from
            // this sweep nor weighed in the next, as 0 is. One that cannot
            // pass the sweep's best so far is not bought this sweep either
            // (the best came first, so it keeps an equal value's tie): it
            // keeps its last value, to be weighed again in the next.
            double scale = 0.0;
            const double most = (*it)->GetMostTransportUsability(probe, scale) - lost;
            const double slack = 1e-9 * (scale + (lost > 0.0 ? lost : -lost) + 1.0);
            if (most + slack <= kChosen) {
                row[y] = 0.0;
            } else if (double gain = 0.0;
                       most + slack > best &&
                       (*it)->GetMyTransportUsabilityAbove(probe, best + lost, gain)) {
                row[y] = gain - lost;
                weighed[y] = true;
                best = row[y] > best ? row[y] : best;
            }
            delete probe;
        }
    }
    // The units given up come back, with their usability, until a purchase
    // takes them: one back without it would cost nothing to give up again.
    for (const Offer::Unit& u : offer.units) {
        u.plan->Add(u.unit);
        u.plan->SetGuaranteedAbsUsability(u.unit, u.usability);
        PromiseHex(u.unit);
    }
    return reachable;
}

void ai2Manager::BuyNewTransport(AI_UNIT_KIND kind, const XCountry* c, ai2Plan* plan, int turn,
                                 AI2_MONEY_PHASE phase, const Offer& offer, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, kind == UK_NTRN ? "New Ntrans for %u. Usability = %f"
                                                     : "New Ltrans for %u. Usability = %f",
                  plan->GetID(), value);
    report(text);
    ai2Factory factory(pTyper);
    ai2MyVirtualUnit* v = factory.CreateMyVirtualUnit(kind, c, phase, turn);
    for (const Offer::Money& m : offer.money)
        m.plan->SpendResources(*v, m.count, c, turn, phase);
    const COLOR me = pGameData->player->color;
    for (const Offer::Unit& u : offer.units) {
        for (int j = 0; j < ai2MyVirtualUnit::SPENT_TURNS; ++j) {
            v->aSpent[j] += u.unit->aSpent[j] - u.returned[j];
            const int ready = j + (phase != MPH_GUERILLA ? 1 : 0);
            for (int r = 0; r < u.returned[j]; ++r)
                u.plan->Add(new ai2Resource(me, c, phase, ready, j));
        }
        u.plan->Remove(u.unit);
        ForgetHex(u.unit);
        delete u.unit;
    }
    DisableBusyHexes(v);
    plan->Add(v);
    plan->UpdateGuaranteedAbsUsabilityForBestPassangers(v);
    // A transport that found no free hex is not promised one.
    if (v->pos != NO_XPOS && !IsFreeFor(v->pos, v))
        v->pos = NO_XPOS;
    PromiseHex(v);
}

void ai2Manager::DistributeNewTransports(int turn, AI2_MONEY_PHASE phase)
{
    std::vector<const XCountry*> naval, land;
    for (int id = 1; id <= 254; ++id)
        if (const XCountry* c = ActiveCountry(id)) {
            land.push_back(c);
            if (!c->lstCoast.empty())
                naval.push_back(c);
        }
    const size_t plans = lstPlans.size();
    auto fresh = [&](size_t rows) {
        std::vector<std::vector<double>> t(rows, std::vector<double>(plans, kFirstCell));
        size_t y = 0;
        for (const ai2Plan* p : lstPlans) {
            if (!p->bTransportAccepted)
                for (auto& r : t)
                    r[y] = 0.0;
            ++y;
        }
        return t;
    };
    std::vector<std::vector<double>> navalT = fresh(naval.size()), landT = fresh(land.size());
    std::vector<bool> navalDone(naval.size(), false), landDone(land.size(), false);
    // Every purchase spends money, so the sweeps end; the bound only guards.
    for (int sweep = 0; sweep < kMostSweeps; ++sweep) {
        if (!RoomForLandTransport(turn))
            landDone.assign(land.size(), true);
        std::vector<Offer> navalOffers(naval.size()), landOffers(land.size());
        std::vector<std::vector<bool>> navalW(naval.size()), landW(land.size());
        // Weighed in the order the scan below reads them.
        double lead = kChosen;
        for (size_t i = 0; i < naval.size(); ++i)
            if (!navalDone[i] && !EvaluateNewTransport(UK_NTRN, naval[i], turn, phase, navalT[i],
                                                       navalW[i], lead, navalOffers[i]))
                navalDone[i] = true;
        for (size_t i = 0; i < land.size(); ++i)
            if (!landDone[i] && !EvaluateNewTransport(UK_LTRN, land[i], turn, phase, landT[i],
                                                      landW[i], lead, landOffers[i]))
                landDone[i] = true;
        double best = kChosen;
        bool isNaval = false, found = false;
        size_t row = 0, col = 0;
        auto scan = [&](const std::vector<std::vector<double>>& t, const std::vector<bool>& done,
                        const std::vector<std::vector<bool>>& weighed, bool navalKind) {
            for (size_t i = 0; i < t.size(); ++i) {
                if (done[i])
                    continue;
                for (size_t y = 0; y < plans; ++y)
                    if (weighed[i][y] && t[i][y] > best) {
                        best = t[i][y];
                        row = i;
                        col = y;
                        isNaval = navalKind;
                        found = true;
                    }
            }
        };
        scan(navalT, navalDone, navalW, true);
        scan(landT, landDone, landW, false);
        if (!found)
            return;
        auto it = lstPlans.begin();
        std::advance(it, static_cast<long>(col));
        if (isNaval)
            BuyNewTransport(UK_NTRN, naval[row], *it, turn, phase, navalOffers[row], best);
        else
            BuyNewTransport(UK_LTRN, land[row], *it, turn, phase, landOffers[row], best);
    }
}

// Counted are the units the side has and those planned up to the turn.
// Each transport carries a few units, and the plans weigh one against the
// units it stands in for as if its passengers were sure to ride: without a
// bound the side spent a fifth of its money on land transports against a
// side that never moved.
bool ai2Manager::RoomForLandTransport(int turn) const
{
    myList<XUnit*> mine;
    pGameData->GetMyUnits(mine);
    myList<ai2MyVirtualUnit*> planned;
    GetMyVUnits(planned);
    const UNIT_ABILITY land = pTyper->GetAbility(UK_LTRN);
    size_t transports = 0;
    for (const XUnit* u : mine)
        if (u->m_info && u->m_info->capacity > 0 && u->m_info->ability == land)
            ++transports;
    size_t units = mine.size();
    for (const ai2MyVirtualUnit* v : planned)
        if (v->nTurn <= turn) {
            ++units;
            transports += v->kind == UK_LTRN ? 1 : 0;
        }
    return (transports + 1) * kUnitsPerLandTransport <= units;
}

void ai2Manager::PromiseHex(ai2MyVirtualUnit* v)
{
    const XPOS p = v->pos;
    if (p.x < 0 || p.y < 0 || p.x >= tblVUnits.width() || p.y >= tblVUnits.height())
        return;
    ai2MyVirtualUnit*& there = tblVUnits(p.x, p.y);
    if (!there || there->nTurn > v->nTurn)
        there = v;
}

bool ai2Manager::IsFreeFor(const XPOS& p, const ai2MyVirtualUnit* v) const
{
    if (p.x < 0 || p.y < 0 || p.x >= tblVUnits.width() || p.y >= tblVUnits.height())
        return false;
    const ai2MyVirtualUnit* there = tblVUnits(p.x, p.y);
    return !pGameData->GetUnit(p) && (!there || there == v || there->nTurn > v->nTurn);
}

void ai2Manager::DisableBusyHexes(ai2MyVirtualUnit* v) const
{
    v->lstTerritory.remove_if([&](const XPOS& p) {
        if (p.x < 0 || p.y < 0 || p.x >= tblVUnits.width() || p.y >= tblVUnits.height())
            return false;
        const ai2MyVirtualUnit* there = tblVUnits(p.x, p.y);
        return there && there->nTurn <= v->nTurn;
    });
}

void ai2Manager::BuildEnProhibitionTable(myTable<bool>& table) const
{
    const XLogicMap* map = pGameData->logic_map;
    if (table.width() != map->GetWidth() || table.height() != map->GetHeight())
        table.resize(map->GetWidth(), map->GetHeight());
    table.fill(false);
    for (int x = 0; x < map->GetWidth(); ++x)
        for (int y = 0; y < map->GetHeight(); ++y) {
            const XPOS p(x, y);
            const XUnit* u = pGameData->GetUnit(p);
            const XCountry* c = pGameData->GetCountry(p);
            if ((u && pGameData->IsEnemy(u) && u->m_info && u->m_info->mp == 0) ||
                (c && (c->bDisabled == 1 || c->isVirgin())))
                table(x, y) = true;
        }
}

} // namespace Windows
