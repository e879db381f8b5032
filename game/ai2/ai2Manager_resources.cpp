// Both sides' money as resources, and its distribution with the units and
// planned purchases over the plans.
#include "game/ai2/ai2Manager.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

// Finds the two highest positive values of a row and the plan of the highest. The row 3, 5, 4
// gives best 5, second 4 and plan 1. On a tie the lower index keeps the plan and second equals
// best; without a positive value all three are 0.
void ai2TopTwo::Rank(const double* row, size_t n)
{
    best = second = 0.0;
    plan = 0;
    for (size_t y = 0; y < n; ++y) {
        const double s = row[y];
        if (s > best) {
            second = best;
            best = s;
            plan = y;
        } else if (s > second) {
            second = s;
        }
    }
}

// Repairs the ranking after one cell changed, without reading the row where possible. The row must
// already hold the new value, and `was` is the old one.
void ai2TopTwo::Change(size_t y, double was, const double* row, size_t n)
{
    const double now = row[y];
    // Values of 0 or less never rank.
    if (was <= 0.0 && now <= 0.0)
        return;
    if (y == plan) {
        // Still above every other plan: still the best.
        if (now > second)
            best = now;
        else
            Rank(row, n);
        return;
    }
    // The old best was at least as high as all other values, so it becomes the second without a
    // search.
    if (now > best) {
        second = best;
        best = now;
        plan = y;
    } else if (was < second && now < second) {
        // Neither of the best two, before or after.
    } else if (was < second && now < best && now > second) {
        // With 5, 4, 3 the change of the last value to 4.5 only replaces the second. Had the 4
        // dropped to 2, the new second would be unknown, so that case, like ties, ranks the row
        // again.
        second = now;
    } else {
        Rank(row, n);
    }
}

// For a ratio of 1 the result is 1, and it approaches `floor` as the ratio grows. With floor 2 a
// ratio of 2 gives 2 - 1/4 = 1.75. Callers pass ratios of at least 1, turning a smaller one over
// first, so the square never nears 0.
double GetRealizationRatio(double ratio, double floor)
{
    return floor + (1.0 - floor) / (ratio * ratio);
}

namespace {

// A negative amount counts as none, so it can neither lower a force nor turn the comparisons in
// Refresh around.
int GuerillaMoney(const XCountry* c)
{
    return c->am.amGuerilla > 0 ? c->am.amGuerilla : 0;
}

int Capacity(const XUnit* u)
{
    return u->m_info ? u->m_info->capacity : 0;
}

int CostOf(const XUnit* u)
{
    return u->m_info ? u->m_info->cost : 0;
}

// A unit is worth more to the plan it was remembered for.
constexpr double kRememberedPlanGain = 1.3;
// Enemy units in the plan's territory are worth more when the plan controls
// more than this share of it, by this much for each share above it.
constexpr double kControlledShare = 0.5;
// Full control, a share of 1, gives a factor of 1 + 0.5 * 6 = 4; a share of 0.75 gives 2.5.
constexpr double kControlGain = 6.0;
// Keeps the ratio of the two sides' forces finite.
constexpr double kForceMargin = 0.001;
// The realization a side reaches with an overwhelming force: in a neutral
// country, in a held country not yet attacked, and everywhere else.
constexpr double kRealizationNeutral = 2.5;
constexpr double kRealizationHeldQuiet = 3.0;
constexpr double kRealizationContested = 2.0;
// Guerilla money and purchases in the plan's target itself count this much
// more.
constexpr double kOwnGuerillaGain = 2.0;

} // namespace

// Each turn pays amRevenueDoze until the total runs out. A total of 10 at 4 a turn yields 4, 4, 2
// for turns 0 to 2 and -2 for turn 3; AddResources treats such a negative count as nothing.
int ai2Manager::Revenue(const XCountry* c, int turn) const
{
    const int left = c->am.amTotalRevenue - turn * c->am.amRevenueDoze;
    return c->am.amRevenueDoze < left ? c->am.amRevenueDoze : left;
}

// Makes one object for each unit of money, so a distribution can split an amount between plans.
// The list's holder must delete those no plan takes.
void ai2Manager::AddResources(myList<ai2Resource*>& out, int n, COLOR owner, const XCountry* c,
                              AI2_MONEY_PHASE phase, int ready, int turn) const
{
    for (int i = 0; i < n; ++i)
        out.push_back(new ai2Resource(owner, c, phase, ready, turn));
}

void ai2Manager::GetAllResources(myList<ai2Resource*>& out,
                                 const myList<XCountry*>& disclosed) const
{
    const COLOR me = pGameData->player->color, them = pGameData->opponent->color;
    const AI2_MONEY_PHASE now = GetGamePhase(pGameData->game_phase);
    for (int id = 1; id <= 254; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c)
            continue;
        if (now == MPH_GUERILLA && c->isMustSetupGuerilla(me))
            AddResources(out, GuerillaMoney(c), me, c, MPH_GUERILLA, 0, 0);
        if (pGameData->IsMyTotalControl(c)) {
            // This turn's revenue is added to my bank only in the guerilla phase. Later revenue
            // follows separately, with turn k ready at k + 1.
            const int bank = c->nBank + (now == MPH_GUERILLA ? Revenue(c, 0) : 0);
            AddResources(out, bank, me, c, MPH_DEPLOYMENT, 1, 0);
            for (int k = 1; k <= 3; ++k)
                AddResources(out, Revenue(c, k), me, c, MPH_DEPLOYMENT, k + 1, k);
        }
        if (c->isMustSetupGuerilla(them))
            AddResources(out, GuerillaMoney(c), them, c, MPH_GUERILLA, 0, 0);
        if (pGameData->IsEnemyTotalControl(c)) {
            AddResources(out, c->nBank, them, c, MPH_DEPLOYMENT, 1, 0);
            // Unlike my own revenue, the enemy's starts at k = 0 in every phase, beside the bank.
            for (int k = 0; k <= 3; ++k)
                AddResources(out, Revenue(c, k), them, c, MPH_DEPLOYMENT, k + 1, k);
        }
        // The enemy's possible secret allies count by their expected money, rounded: a probability
        // of 0.25 and a disclosure amount of 6 give 1.5, so 2 resources.
        const double p = pUtil->GetProbabilityToBeEnSecretAlly(c);
        AddResources(out, static_cast<int>(p * c->am.amDisclosure + 0.5), them, c, MPH_DISCLOSE, 1,
                     0);
        if (c->isVirgin()) {
            double carry = 0.0;
            for (int k = 1; k <= 3; ++k) {
                carry += p * Revenue(c, k - 1);
                const int m = static_cast<int>(carry + 0.5);
                // Carrying the rounding error keeps small expectations from being rounded up every
                // turn. Three turns of 0.75 give 1, 1 and 0 resources, close to the 2.25 expected,
                // where separate rounding would give 3.
                carry -= m;
                AddResources(out, m, them, c, MPH_DEPLOYMENT, k + 1, k);
            }
        }
    }
    // These countries are handled as if they had just joined me: disclosure money at once and, if
    // neutral, revenue from turn 1 on, beginning with the first instalment, hence k - 1.
    for (const XCountry* c : disclosed) {
        AddResources(out, c->am.amDisclosure, me, c, MPH_DISCLOSE, 1, 0);
        if (c->isVirgin())
            for (int k = 1; k <= 3; ++k)
                AddResources(out, Revenue(c, k - 1), me, c, MPH_DEPLOYMENT, k + 1, k);
    }
}

// The state of one distribution: items by plans, scored once.
class ai2Manager::Distribution {
public:
    Distribution(const ai2Manager& m, const myList<ai2Plan*>& plans,
                 myList<ai2Resource*>& resources, myList<ai2MyVirtualUnit*>& vunits);
    // Meant to run once for each object: it marks items as done, fills the plans and shortens the
    // caller's lists. Returns the summed value of my items only.
    double Run();

private:
    enum Kind { UNIT, RESOURCE, VUNIT };
    struct Choice {
        Kind kind = UNIT;
        // Index within the vectors of its own kind, not within `items`.
        size_t item = 0;
        size_t plan = 0;
        double value = 0.0;
        double score = -1.0;
        bool any = false;
    };

    // What the scoring asks of a plan; it changes only when the plan gets
    // an item.
    struct PlanState {
        double needMy = 0.0, needEn = 0.0;
        bool zeroMine = false, zeroEnemy = false, enemyNotWeaker = false;
    };

    void ListUnits();
    // Plan y's column of values and its realizations.
    void Score(size_t y);
    // The steps of the score. `mine` and `theirs`: both sides' forces for
    // the plan, each by its side's priority.
    void ScoreUnits(size_t y, double& mine, double& theirs);
    // The unit's usability for the plan, a transport's that of its
    // passengers; a unit aboard is done and counts nothing.
    double UnitValue(size_t x, const ai2Plan* plan);
    void ScoreResources(size_t y, double& mine, double& theirs);
    void ScoreVirtualUnits(size_t y, double& mine);
    void AddGuerillaMoney(const XCountry* target, double& mine, double& theirs) const;
    // Both sides' realizations from the ratio of their forces, kept in the
    // plan.
    void Realize(size_t y, double ratio, bool held, double& own, double& enemy) const;
    // What the holds and a neutral target leave of them for the values.
    void LimitRealizations(size_t y, bool myHold, bool enHold, double& own, double& enemy);
    void ScaleColumn(size_t y, double own, double enemy);
    // The plan's usability of the item, from the trials' memo when it runs.
    double UnitUsability(const ai2Plan* plan, const XUnit* u) const;
    double ResourceUsability(const ai2Plan* plan, const ai2Resource* r) const;
    void Refresh(size_t y);
    bool GivesToTarget(const ai2Resource* r, const ai2Plan* p) const;
    void Apply(const Choice& c, double& result);
    void TakeOut();

    // Every item in choice order (units, resources, virtual units) with what
    // its value in a plan reads.
    struct Item {
        Kind kind = UNIT;
        size_t index = 0;
        // Points into U, R or V, so those tables must not be resized once the items are listed.
        const std::vector<double>* row = nullptr;
        bool needMy = false;    // scored by the plan's own support need
        bool mine = false;      // my item: the own mark's test, else the enemy's
        bool extra = false;     // the enemy's resource: the target test too
    };
    void ListItems();
    double Value(size_t i, size_t y) const;
    // Plan y got an item: new values in its column; an item's best two
    // follow from the change where they can, else its row is ranked again.
    void Update(size_t y);

    const ai2Manager& m;
    const XGameData* gd;
    std::vector<ai2Plan*> plans;
    std::vector<XUnit*> units;
    std::vector<bool> unitMine;
    std::vector<ai2Resource*> res;
    std::vector<ai2MyVirtualUnit*> vus;
    // References to the caller's lists. The vectors above are copies, so the indexes stay valid
    // when TakeOut shortens the lists.
    myList<ai2Resource*>& resList;
    myList<ai2MyVirtualUnit*>& vuList;
    std::vector<std::vector<double>> U, R, V;   // [item][plan]
    std::vector<bool> unitDone, resDone, vuDone;
    // Set for a neutral target whose realization for that side was raised to 1. Refresh then
    // decides, after every addition, whether that side's items count there.
    std::vector<bool> ownMark, enMark;
    std::vector<PlanState> state;
    std::vector<Item> items;
    std::vector<double> values;   // [item * plans + plan]
    std::vector<ai2TopTwo> tops;
    std::vector<bool> itemDone;
};

ai2Manager::Distribution::Distribution(const ai2Manager& mgr, const myList<ai2Plan*>& pl,
                                       myList<ai2Resource*>& resources,
                                       myList<ai2MyVirtualUnit*>& vunits)
    : m(mgr), gd(mgr.pGameData), plans(pl.begin(), pl.end()), res(resources.begin(), resources.end()),
      vus(vunits.begin(), vunits.end()), resList(resources), vuList(vunits)
{
    // Has to come first, because the tables below are sized by the number of units.
    ListUnits();
    U.assign(units.size(), std::vector<double>(plans.size(), 0.0));
    R.assign(res.size(), std::vector<double>(plans.size(), 0.0));
    V.assign(vus.size(), std::vector<double>(plans.size(), 0.0));
    unitDone.assign(units.size(), false);
    resDone.assign(res.size(), false);
    vuDone.assign(vus.size(), false);
    ownMark.assign(plans.size(), false);
    enMark.assign(plans.size(), false);
    state.resize(plans.size());
    for (size_t y = 0; y < plans.size(); ++y) {
        // Score sets the marks that Refresh reads, so the two cannot change places.
        Score(y);
        Refresh(y);
    }
    // Comes last, since it copies the done flags that scoring set for units aboard and computes
    // the first values from the finished columns and plan states.
    ListItems();
}

void ai2Manager::Distribution::ListItems()
{
    const COLOR me = gd->player->color;
    for (size_t x = 0; x < units.size(); ++x) {
        Item it;
        it.kind = UNIT;
        it.index = x;
        it.row = &U[x];
        it.needMy = units[x]->GetColor() == me;
        it.mine = unitMine[x];
        items.push_back(it);
        // Units aboard a transport start as done here; they move only together with their
        // transport.
        itemDone.push_back(unitDone[x]);
    }
    for (size_t r = 0; r < res.size(); ++r) {
        Item it;
        it.kind = RESOURCE;
        it.index = r;
        it.row = &R[r];
        it.needMy = it.mine = res[r]->colOwner == me;
        it.extra = !it.mine;
        items.push_back(it);
        itemDone.push_back(false);
    }
    for (size_t v = 0; v < vus.size(); ++v) {
        Item it;
        it.kind = VUNIT;
        it.index = v;
        it.row = &V[v];
        it.needMy = it.mine = true;
        items.push_back(it);
        itemDone.push_back(false);
    }
    const size_t P = plans.size();
    values.assign(items.size() * P, 0.0);
    tops.assign(items.size(), ai2TopTwo());
    for (size_t i = 0; i < items.size(); ++i) {
        if (itemDone[i])
            continue;
        for (size_t y = 0; y < P; ++y)
            values[i * P + y] = Value(i, y);
        // From here on the ranking is kept up to date by Change, so a round of Run need not
        // compare all plans for all items.
        tops[i].Rank(values.data() + i * P, P);
    }
}

// The value is the plan's current support need times the item's fixed, scaled usability. A need of
// 2 and a usability of 0.5 give 1. Only the plan's state changes between rounds, which is why a
// column can be refreshed alone.
double ai2Manager::Distribution::Value(size_t i, size_t y) const
{
    const Item& it = items[i];
    const PlanState& st = state[y];
    double s = (it.needMy ? st.needMy : st.needEn) * (*it.row)[y];
    if (it.mine ? st.zeroMine : st.zeroEnemy)
        s = 0.0;
    // Enemy money coming from the target itself is worth nothing to that plan while the enemy is
    // not the weaker side there.
    if (it.extra && st.enemyNotWeaker && GivesToTarget(res[it.index], plans[y]))
        s = 0.0;
    return s;
}

void ai2Manager::Distribution::Update(size_t y)
{
    const size_t P = plans.size();
    for (size_t i = 0; i < items.size(); ++i) {
        if (itemDone[i])
            continue;
        double& cell = values[i * P + y];
        const double was = cell;
        // The cell is written before Change is called, because Change reads the new value from the
        // row and may rank the whole row.
        cell = Value(i, y);
        tops[i].Change(y, was, values.data() + i * P, P);
    }
}

void ai2Manager::Distribution::ListUnits()
{
    myList<XUnit*> my, en;
    gd->GetMyUnits(my);
    gd->GetEnUnits(en);
    // Warships without carrying capacity wait for naval plans.
    auto warship = [](const XUnit* u) {
        return u->m_info && u->m_info->ability == UA_NAVAL && u->m_info->capacity < 1;
    };
    // My units come first and the enemy's after them, with unitMine filled in step. On equal
    // scores Run therefore prefers mine.
    for (XUnit* u : my)
        if (!warship(u)) {
            units.push_back(u);
            unitMine.push_back(true);
        }
    for (XUnit* u : en)
        if (!warship(u)) {
            units.push_back(u);
            unitMine.push_back(false);
        }
}

// Fills column y in two stages. The unscaled usabilities are first summed into both sides' forces;
// the ratio of these then gives the factors that scale the column. Scaling earlier would feed the
// realizations back into the ratio they come from.
void ai2Manager::Distribution::Score(size_t y)
{
    const XCountry* target = plans[y]->GetTarget();
    double mine = 0.0, theirs = 0.0;
    ScoreUnits(y, mine, theirs);
    ScoreResources(y, mine, theirs);
    ScoreVirtualUnits(y, mine);
    AddGuerillaMoney(target, mine, theirs);

    // With no force on either side the ratio is 1, so neither side gains. Forces of 10 and 5 give
    // nearly 2.
    const double ratio = (mine + kForceMargin) / (theirs + kForceMargin);
    const bool myHold = gd->IsMyTotalControl(target), enHold = gd->IsEnemyTotalControl(target);
    double own, enemy;
    Realize(y, ratio, myHold || enHold, own, enemy);
    LimitRealizations(y, myHold, enHold, own, enemy);
    ScaleColumn(y, own, enemy);
}

double ai2Manager::Distribution::UnitValue(size_t x, const ai2Plan* plan)
{
    XUnit* u = units[x];
    double v = 0.0;
    if (u->IsInside()) {
        // Being aboard does not depend on the plan, so the mark holds for the whole distribution
        // and is simply set again for each plan.
        unitDone[x] = true;
    } else if (Capacity(u) > 0) {
        myList<XUnit*> aboard;
        gd->GetPassangers(aboard, u);
        // A transport is worth the sum of its passengers. An empty one gets 0 and so is never
        // chosen.
        for (const XUnit* p : aboard)
            v += UnitUsability(plan, p);
    } else {
        v = UnitUsability(plan, u);
    }
    return v;
}

void ai2Manager::Distribution::ScoreUnits(size_t y, double& mine, double& theirs)
{
    const ai2Plan* plan = plans[y];
    const double myPriority = plan->GetMyPriority(), enPriority = plan->GetEnPriority();
    const XLogicMap* map = gd->logic_map;
    for (size_t x = 0; x < units.size(); ++x) {
        XUnit* u = units[x];
        double v = UnitValue(x, plan);
        // Force is usability times cost, divided by the side's priority. It is summed before the
        // two gains below, which therefore raise the unit's value without shifting the ratio of
        // forces.
        if (unitMine[x])
            mine += v * CostOf(u) / myPriority;
        else
            theirs += v * CostOf(u) / enPriority;
        if (unitMine[x] && m.GetRememberedPlan(u) == plan->GetID())
            v *= kRememberedPlanGain;
        if (!unitMine[x] && plan->GetControl() > kControlledShare &&
            map->GetTerritory(u->GetPos()) == static_cast<int>(plan->GetID()))
            v *= 1.0 + (plan->GetControl() - kControlledShare) * kControlGain;
        U[x][y] = v;
    }
}

void ai2Manager::Distribution::ScoreResources(size_t y, double& mine, double& theirs)
{
    const ai2Plan* plan = plans[y];
    const double myPriority = plan->GetMyPriority(), enPriority = plan->GetEnPriority();
    const COLOR me = gd->player->color;
    // A resource's usability depends on its owner and country only (and on
    // whether it is money of turn -1), so equal resources share one value.
    std::map<std::tuple<int, unsigned, bool>, double> usability;
    for (size_t r = 0; r < res.size(); ++r) {
        const ai2Resource* k = res[r];
        const auto key = std::make_tuple(static_cast<int>(k->colOwner),
                                         k->pCountry ? k->pCountry->nID : 0u, k->nTurn == -1);
        auto found = usability.find(key);
        if (found == usability.end())
            found = usability.emplace(key, ResourceUsability(plan, k)).first;
        // Each resource is one unit of money, so its usability enters the force without a cost
        // factor.
        R[r][y] = found->second;
        if (res[r]->colOwner == me)
            mine += R[r][y] / myPriority;
        else
            theirs += R[r][y] / enPriority;
    }
}

void ai2Manager::Distribution::ScoreVirtualUnits(size_t y, double& mine)
{
    const ai2Plan* plan = plans[y];
    const double myPriority = plan->GetMyPriority();
    for (size_t v = 0; v < vus.size(); ++v) {
        V[v][y] = plan->GetUsability(vus[v]);
        // Planned purchases exist for my side only, and the typer's value for their kind takes the
        // place of a unit's cost.
        mine += V[v][y] * m.pTyper->GetValue(vus[v]->kind) / myPriority;
    }
}

void ai2Manager::Distribution::AddGuerillaMoney(const XCountry* target, double& mine,
                                                double& theirs) const
{
    const double money = GuerillaMoney(target);
    if (gd->IsDisclosedEnemy(target))
        theirs += money;
    if (gd->IsDisclosedAlly(target))
        mine += money;
    // A neutral country's money goes more to the side with the weaker force.
    const double theirShare = GetMTransform((mine + kForceMargin) / (theirs + kForceMargin));
    // For a hidden ally the enemy's share is left out but not given to me; my side still adds only
    // its own share.
    if (target->isVirgin() && !gd->IsHiddenAlly(target))
        theirs += theirShare * money;
    if (target->isVirgin())
        mine += (1.0 - theirShare) * money;
}

void ai2Manager::Distribution::Realize(size_t y, double ratio, bool held, double& own,
                                       double& enemy) const
{
    const XCountry* target = plans[y]->GetTarget();
    double limit = target->isVirgin() ? kRealizationNeutral : kRealizationContested;
    // A hold replaces the limit chosen for a neutral or contested country.
    if (held)
        limit = target->WasAttacked() ? kRealizationContested : kRealizationHeldQuiet;
    // The stronger side gets a factor of at least 1 and the weaker its reciprocal. In a contested
    // country a ratio of 2 gives me 1.75 and the enemy about 0.57; a ratio of 0.5 gives the
    // reverse.
    if (ratio >= 1.0) {
        own = GetRealizationRatio(ratio, limit);
        enemy = 1.0 / own;
    } else {
        enemy = GetRealizationRatio(1.0 / ratio, limit);
        own = 1.0 / enemy;
    }
    // The plan keeps these values as they are; the limits applied afterwards affect only the
    // column.
    plans[y]->dMyRealization = own;
    plans[y]->dEnRealization = enemy;
}

void ai2Manager::Distribution::LimitRealizations(size_t y, bool myHold, bool enHold, double& own,
                                                 double& enemy)
{
    const XCountry* target = plans[y]->GetTarget();
    if (myHold) {
        own = 1.0;
        enemy = enemy < 1.0 ? enemy : 1.0;
    } else if (!target->isVirgin() && !enHold) {
        own = 1.0;
    }
    // After turn 0 the weaker side in a neutral country is not scaled down but marked. Its items
    // keep their usability, yet Value sets them to 0 for as long as Refresh finds the marked side
    // strong enough.
    if (target->isVirgin() && gd->GetTurnNumber() > 0) {
        if (own < 1.0) {
            own = 1.0;
            ownMark[y] = true;
        }
        if (enemy < 1.0) {
            enemy = 1.0;
            enMark[y] = true;
        }
    }
    if (enHold) {
        own = own < 1.0 ? own : 1.0;
        enemy = 1.0;
    } else if (!target->isVirgin() && !myHold) {
        enemy = 1.0;
    }
}

void ai2Manager::Distribution::ScaleColumn(size_t y, double own, double enemy)
{
    const XCountry* target = plans[y]->GetTarget();
    const COLOR me = gd->player->color;
    for (size_t x = 0; x < units.size(); ++x)
        U[x][y] *= unitMine[x] ? own : enemy;
    for (size_t r = 0; r < res.size(); ++r) {
        R[r][y] *= res[r]->colOwner == me ? own : enemy;
        // This gain comes on top of the side's factor and applies only to guerilla money whose
        // country is this plan's target.
        if (res[r]->nMoneyPhase == MPH_GUERILLA && res[r]->pCountry &&
            res[r]->pCountry->nID == target->nID)
            R[r][y] *= kOwnGuerillaGain;
    }
    for (size_t v = 0; v < vus.size(); ++v) {
        V[v][y] *= own;
        if (vus[v]->phase == MPH_GUERILLA && vus[v]->pCountry &&
            vus[v]->pCountry->nID == target->nID)
            V[v][y] *= kOwnGuerillaGain;
    }
}

double ai2Manager::Distribution::UnitUsability(const ai2Plan* plan, const XUnit* u) const
{
    if (!m.bTrialMemo)
        return plan->GetUsability(u);
    // The plan's id starts at bit 40 and the unit's id fills the low 32 bits. Bit 39 stays clear,
    // which separates these keys from those of resources.
    const std::uint64_t key = (std::uint64_t{plan->GetID()} << 40) |
                              static_cast<std::uint32_t>(u->GetID());
    auto it = m.mapTrialTurns.find(key);
    if (it == m.mapTrialTurns.end()) {
        const AI_UNIT_KIND kind = m.pTyper->GetKind(u->GetType());
        const bool mine = !gd->IsEnemy(u);
        it = m.mapTrialTurns
                 .emplace(key, ZoneTurnsPair(plan->GetZoneTurns(kind, mine, plan->TurnsOf(u, true)),
                                             plan->GetZoneTurns(kind, mine, plan->TurnsOf(u, false))))
                 .first;
    }
    // Only the turns are remembered. The usability is worked out anew each time, so it can follow
    // the plan of the current trial.
    return plan->GetUsability(u, it->second.first, it->second.second);
}

double ai2Manager::Distribution::ResourceUsability(const ai2Plan* plan, const ai2Resource* r) const
{
    if (!m.bTrialMemo || !plan->Counts(r))
        return plan->GetUsability(r);
    const unsigned country = r->pCountry ? r->pCountry->nID : 0u;
    // Bit 39 marks a resource, the owner's colour lies in bits 16 to 23 and the country below
    // them. Turn and phase are not part of the key, so resources differing only in these share one
    // entry.
    const std::uint64_t key = (std::uint64_t{plan->GetID()} << 40) | (std::uint64_t{1} << 39) |
                              (static_cast<std::uint64_t>(r->colOwner & 0xff) << 16) | country;
    auto it = m.mapTrialTurns.find(key);
    if (it == m.mapTrialTurns.end()) {
        const bool mine = r->colOwner == gd->player->color;
        it = m.mapTrialTurns
                 .emplace(key,
                          ZoneTurnsPair(plan->GetZoneTurns(UK_TANK, mine, plan->TurnsOf(r, true)),
                                        plan->GetZoneTurns(UK_TANK, mine, plan->TurnsOf(r, false))))
                 .first;
    }
    return plan->GetUsability(r, it->second.first, it->second.second);
}

void ai2Manager::Distribution::Refresh(size_t y)
{
    const ai2Plan* p = plans[y];
    const double g = GuerillaMoney(p->GetTarget());
    const double my = p->GetEstMyForces(), en = p->GetEstEnForces();
    PlanState& st = state[y];
    st.needMy = p->GetMySupportNeed();
    st.needEn = p->GetEnSupportNeed();
    // With forces of 6, guerilla money of 3 and an enemy of 8, a marked plan gives my items no
    // value, as 8 <= 9. At an enemy force of 10 they count again.
    st.zeroMine = ownMark[y] && en <= my + g;
    st.zeroEnemy = enMark[y] && my <= en + g;
    st.enemyNotWeaker = my <= en + g;
}

// True for money from the plan's own country, if it is disclosure money or the country is neutral.
bool ai2Manager::Distribution::GivesToTarget(const ai2Resource* r, const ai2Plan* p) const
{
    return r->pCountry && r->pCountry->nID == p->GetID() &&
           (r->nMoneyPhase == MPH_DISCLOSE || r->pCountry->isVirgin());
}

void ai2Manager::Distribution::Apply(const Choice& c, double& result)
{
    ai2Plan* plan = plans[c.plan];
    if (c.kind == UNIT) {
        XUnit* u = units[c.item];
        plan->Add(u);
        unitDone[c.item] = true;
        if (unitMine[c.item])
            result += c.value;
        if (Capacity(u) > 0) {
            myList<XUnit*> aboard;
            gd->GetPassangers(aboard, u);
            for (XUnit* p : aboard) {
                plan->Add(p);
                // Each of my passengers adds the transport's full value once more, so a transport
                // of mine with two of them counts three times. Passengers need no done mark here,
                // having received it during scoring.
                if (p->GetColor() == gd->player->color)
                    result += c.value;
            }
        }
    } else if (c.kind == RESOURCE) {
        plan->Add(res[c.item]);
        resDone[c.item] = true;
        if (res[c.item]->colOwner == gd->player->color)
            result += c.value;
    } else {
        plan->Add(vus[c.item]);
        vuDone[c.item] = true;
        result += c.value;
    }
    // The addition changed the plan's estimates, so its state must be renewed before Run
    // recomputes the column from it.
    Refresh(c.plan);
}

double ai2Manager::Distribution::Run()
{
    double result = 0.0;
    for (;;) {
        Choice choice;
        size_t chosen = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (itemDone[i])
                continue;
            const ai2TopTwo& t = tops[i];
            // Favours the item that loses most by going to its second plan. Values 10 and 9 score
            // 2, while 5 and 0 score 5.5, so the second item is placed first although its best
            // value is lower.
            const double score = 1.1 * t.best - t.second;
            // Without a positive value an item is never placed, and the loop ends once no such
            // item is left. Equal scores go to the earlier item.
            if (t.best > 0.0 && score > choice.score) {
                choice.kind = items[i].kind;
                choice.item = items[i].index;
                choice.plan = t.plan;
                choice.value = t.best;
                choice.score = score;
                choice.any = true;
                chosen = i;
            }
        }
        if (!choice.any)
            break;
        // Marked before Update, which then skips the item just placed.
        itemDone[chosen] = true;
        Apply(choice, result);
        Update(choice.plan);
    }
    // My remaining units without capacity join the first plan so that they are not left without
    // one. They add nothing to the result, and unplaced transports stay out.
    if (!plans.empty())
        for (size_t x = 0; x < units.size(); ++x)
            if (!unitDone[x] && unitMine[x] && Capacity(units[x]) < 1)
                plans.front()->Add(units[x]);
    TakeOut();
    return result;
}

// Removes the placed items from the caller's lists. Without this step a caller that frees its
// leftovers, as Trial does, would delete resources the plans still hold.
void ai2Manager::Distribution::TakeOut()
{
    // What the plans took is theirs now.
    for (size_t r = 0; r < res.size(); ++r)
        if (resDone[r])
            resList.remove(res[r]);
    for (size_t v = 0; v < vus.size(); ++v)
        if (vuDone[v])
            vuList.remove(vus[v]);
}

// Both lists return holding only what no plan took. The plans are filled in place, and the result
// counts only what my side placed by value.
double ai2Manager::PreliminaryDistributeResources(const myList<ai2Plan*>& plans,
                                                  myList<ai2Resource*>& resources,
                                                  myList<ai2MyVirtualUnit*>& vunits) const
{
    Distribution d(*this, plans, resources, vunits);
    return d.Run();
}

} // namespace Windows
