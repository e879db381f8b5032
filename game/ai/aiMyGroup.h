#pragma once
// One group of own units: its members, task, duty, home and target
// countries, the plan that uses it and the enemy groups it faces.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XLogicMap;
class XStream;
class XUnit;
class aiEnGroup;
class aiEnUnit;
class aiMyUnit;
class aiPlan;
class aiUnit;

// While one lives, aiMyGroup::GetTurnsTo keeps, per walking ability, goal
// table and prohibited table, a fill back from the goals, carried on only as
// far as a question needs: a fill depends only on the map's terrain and
// those, and no map is loaded while one lives. The thread's own.
class aiTurnFills {
public:
    aiTurnFills();
    ~aiTurnFills();
    aiTurnFills(const aiTurnFills&) = delete;
    aiTurnFills& operator=(const aiTurnFills&) = delete;

    static aiTurnFills* Active() { return active; }
    // Costs from here on count as unreached; a larger budget is searched.
    static constexpr int CAP = 1 << 30;
    struct Fill {
        int ability = -1, goals = -1, prohibited = -1;
        int width = 0, height = 0;
        std::vector<int> best;      // cost from the hex on, while open
        std::vector<int> through;   // once settled: entering it and going on; INT_MAX before
        std::vector<char> blocked;
        // Cost and cell as one key, cost in the high half: the keys order
        // as the pairs (cost, cell) would, compared at once.
        std::vector<uint64_t> heap;
        static uint64_t Key(int cost, int cell)
        {
            return static_cast<uint64_t>(static_cast<uint32_t>(cost)) << 32 | static_cast<uint32_t>(cell);
        }
        static int CostOf(uint64_t key) { return static_cast<int>(key >> 32); }
        static int CellOf(uint64_t key) { return static_cast<int>(key & 0xffffffffu); }
        const std::vector<int>* steps = nullptr; // each hex's cost to enter
    };
    // A number that stands for the table's cells: equal cells, equal number.
    int StampOf(const myTable<bool>& table);
    // The fill for the ability and the tables, by their numbers.
    Fill& FillFor(const XLogicMap& map, int ability, int goals, int prohibited, const myTable<bool>& goalTable,
                  const myTable<bool>& prohibitedTable);
    // The fill kept for the ability and the tables' numbers, or null.
    Fill* KeptFill(int ability, int goals, int prohibited);
    // A unit's cost from s to the nearest goal as its path search finds it,
    // IMPASSABLE_COST past its budget.
    int CostFrom(Fill& f, const myTable<bool>& goals, const XPOS& s, int budget);
    // True when no goal hex can be reached from any start over the hexes
    // the prohibited table leaves open, told by a flood from the starts of
    // at most limit hexes; false when a goal is met or the flood is larger.
    bool Enclosed(const XLogicMap& map, int ability, const myTable<bool>& goals, const myTable<bool>& prohibited,
                  const myList<XPOS>& starts, size_t limit);

private:
    static int Step(Fill& f);
    const std::vector<int>& StepsFor(const XLogicMap& map, int ability);
    std::array<std::vector<int>, UNIT_ABILITY_COUNT> vecSteps;   // by ability
    static thread_local aiTurnFills* active;
    aiTurnFills* pOuter;
    // Tables seen, with a hash and a number each.
    struct Seen {
        myTable<bool> table;
        uint64_t hash;
        int stamp;
    };
    std::vector<Seen> vecTables;
    size_t nOldestTable = 0;
    int nNextStamp = 0;
    // The slots asked last, newest first, -1 for none.
    int aRecent[4] = {-1, -1, -1, -1};
    void NoteRecent(int slot);
    std::vector<Fill> vecFills;
    size_t nNextSlot = 0;
    // Enclosed's flood: a hex is seen when its mark is the flood's.
    std::vector<unsigned> vecFloodMark;
    unsigned nFloodMark = 0;
    std::vector<int> vecFlood;
};

class aiMyGroup {
public:
    // The id comes from the own forces that make the group.
    aiMyGroup(int id, AI_TASK task, const XCountry* target, const XCountry* home);
    virtual ~aiMyGroup();
    aiMyGroup(const aiMyGroup&) = delete;
    aiMyGroup& operator=(const aiMyGroup&) = delete;

    virtual AI_VIRTUAL_GROUP_TYPE GetVirtualType() const { return VG_NONE; }
    // Inserts before the first less valuable member (land transports never
    // decide the place); the view must belong to no group.
    virtual void Add(aiMyUnit* unit);
    virtual void Remove(aiMyUnit* unit);
    virtual int GetValue() const;
    virtual bool IsDegenerate() const { return lstMembers.empty(); }
    // Value-weighted mean turns of the members to the goal hexes.
    double GetTurnsTo(const myTable<bool>& goals, const myTable<bool>& prohibited) const
    {
        return GetTurnsWithin(goals, prohibited, 0.0);
    }
    // The same where they are at most horizon (above 0); past it any value
    // above the horizon may stand for them.
    virtual double GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited, double horizon) const;
    virtual bool CanJoin() const;
    // The same, the walking members read from the kept fills.
    double GetTurnsToKept(aiTurnFills& fills, const myTable<bool>& goals, const myTable<bool>& prohibited,
                          double horizon = 0.0) const;

    void Add(XUnit* unit);
    // Empties the members without destroying them.
    void RemoveAll();
    void RemoveDead();

    int GetID() const { return id; }
    AI_TASK GetTask() const { return task; }
    void SetTask(AI_TASK t);
    AI_DUTY GetDuty() const { return duty; }
    // Records the old duty as the previous one.
    void ChangeDuty(AI_DUTY d);
    aiPlan* GetPlan() const { return pPlan; }
    void SetPlan(aiPlan* plan) { pPlan = plan; }
    aiEnGroup* GetVictim() const { return pVictim; }
    void SetVictim(aiEnGroup* victim) { pVictim = victim; }
    void UpdateVictim();
    void UpdateTask();

    // The target, or the country at the centre.
    const XCountry* GetTarget() const;
    XPOS GetCenter() const;
    int GetValueOf(AI_UNIT_KIND kind) const;
    int GetValueOf(UNIT_ABILITY ability) const;

    void AddEnemy(aiEnGroup* group);
    void ClearEnemies() { lstEnemies.clear(); }
    bool HasEnemies() const { return !lstEnemies.empty(); }
    bool IsEnemy(const aiEnGroup* group) const;
    bool HasMainEnemies() const;
    bool HasEnemiesToCombat(myTable<bool>& table) const;
    void GetEnUnits(myList<aiEnUnit*>& out) const;
    int GetEnValue() const;
    double GetEnToMyRatio() const;

    bool CanDamage(const XPOS& hex, myTable<bool>& table) const;
    bool CanBeDamaged(const aiUnit* unit, myTable<bool>& table) const;
    // The same, for callers asking of many units while nothing moves: the
    // members' reach is gathered into `reach` (sorted cells) when it is empty.
    bool CanBeDamaged(const aiUnit* unit, myTable<bool>& table, std::vector<int64_t>& reach) const;
    // False when no member's kept reach comes near enough to the unit's
    // kept fire to share a hex; true when they may, or are not kept.
    bool MayMeetFire(const aiUnit* unit, myTable<bool>& table) const;
    // A member's hex, the farthest hex of its kept reach over a table (-1
    // when not kept) and its weapon range: what bounds its nearness.
    struct Span {
        XPOS pos;
        int reach;
        int range;
    };
    void GetSpans(std::vector<Span>& out, myTable<bool>& table) const;
    bool CanMoveOn(const XPOS& hex, myTable<bool>& table) const;
    // CanMoveOn for the hex of any member of `other`: each member's reach
    // is looked at once, whatever the other group's size.
    bool CanMoveOnAnyOf(const aiMyGroup& other, myTable<bool>& table) const;
    bool CanBeSupported() const;
    bool CanBeDismissed() const;

    void ShowTask() const;
    // The group's own record (after the home, target and task the forces
    // write); Load reads it back, members found by id.
    void Save(XStream& s) const;
    bool Load(XStream& s);

    static XGameData* pData;

    int id;
    AI_TASK task;
    AI_DUTY duty = DT_LAND;
    AI_DUTY prevDuty = DT_LAND;
    const XCountry* pTarget;
    const XCountry* pHome;
    myList<aiEnGroup*> lstEnemies;
    aiEnGroup* pVictim = nullptr;
    aiPlan* pPlan = nullptr;
    XPOS storedPos = NO_XPOS;
    myList<aiMyUnit*> lstMembers;
    double dTurns = AI_UNREACHED;
    double dPrevTurns = AI_UNREACHED;
    // The group may enter its target country this turn.
    bool bInvade = false;

protected:
    // Hexes the members can reach this turn (an extra turn after combat).
    int ExtraTurns(const aiUnit* member) const;
    // The member's reach over `table`, kept by a live aiReachMemo. With
    // `radius`, the farthest reached hex's distance from the member when
    // the reach is kept, else -1.
    const myList<XPOS>& MemberReach(const aiMyUnit* member, myTable<bool>& table, myList<XPOS>& scratch,
                                    int* radius = nullptr) const;
};

// While one lives, the members' movement and the enemies' fire over
// `table` are searched once per unit and kept: the groups' nearness
// questions repeat them for every pair. Units may not move nor the table
// change meanwhile.
class aiReachMemo {
public:
    explicit aiReachMemo(const myTable<bool>& table);
    ~aiReachMemo();
    aiReachMemo(const aiReachMemo&) = delete;
    aiReachMemo& operator=(const aiReachMemo&) = delete;

    // A kept list and its farthest hex's distance from where it was
    // searched (-1 when empty), which bounds the nearness questions.
    struct Kept {
        myList<XPOS> hexes;
        XPOS origin = NO_XPOS;
        int radius = -1;
    };
    // The kept reach of the unit id for `turns`, or null.
    static const Kept* Find(const myTable<bool>& table, unsigned unit, int turns);
    // Takes the reach over when it keeps it (`reach` is left empty).
    static const Kept* Keep(const myTable<bool>& table, unsigned unit, int turns, const XPOS& origin,
                            myList<XPOS>& reach);
    // The unit's fire over `table` from where it stands: kept, or searched
    // into `scratch`. With `radius`, as for MemberReach.
    static const myList<XPOS>& Fire(myTable<bool>& table, XUnit* unit, myList<XPOS>& scratch,
                                    int* radius = nullptr);

private:
    static aiReachMemo* active;
    const myTable<bool>* pTable;
    aiReachMemo* pOuter;
    std::map<std::pair<unsigned, int>, Kept> kept;
    std::map<unsigned, Kept> keptFire;
};

class aiMyVirtualGroup : public aiMyGroup {
public:
    aiMyVirtualGroup(int id, AI_VIRTUAL_GROUP_TYPE type, const XCountry* country);

    AI_VIRTUAL_GROUP_TYPE GetVirtualType() const override { return vgType; }
    int GetValue() const override;
    bool IsDegenerate() const override { return false; }
    double GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited, double horizon) const override;
    bool CanJoin() const override { return false; }

    AI_VIRTUAL_GROUP_TYPE vgType;
    int nValue = 0;     // 0: the value is the country's money
    myList<AI_PURCHASE> lstPurchases;
};

// Some enemy group of a is an enemy of b.
bool HaveCommonEnemies(const aiMyGroup* a, const aiMyGroup* b);

} // namespace Windows
