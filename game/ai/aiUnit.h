#pragma once
// Views of rules units: the computer player reasons about units through
// these, never on XUnit directly.

#include <array>

#include "game/ai/aiTypes.h"
#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XLogicMap;
class XUnit;
class aiEnGroup;
class aiMyGroup;

class aiUnit {
public:
    explicit aiUnit(XUnit* unit) : pUnit(unit) {}
    virtual ~aiUnit() = default;
    aiUnit(const aiUnit&) = delete;
    aiUnit& operator=(const aiUnit&) = delete;

    virtual XPOS GetPos() const;
    // Movement points left plus `turns` turns of the type's movement.
    virtual int GetMP(int turns) const;
    virtual int GetMinWR() const;
    virtual int GetMaxWR() const;
    virtual int GetWD() const;

    int GetID() const;
    int GetHP() const;
    int GetMaxHP() const;
    int GetMaxMP() const;
    UNIT_ABILITY GetAbility() const;
    AI_UNIT_KIND GetKind() const;
    bool IsInside() const;
    XUnit* GetUnit() const { return pUnit; }

    int GetValue() const;
    double GetTurnsNeeded(int cost) const;
    double GetXValue(int damage) const;
    // The value left of a unit worth `value` with `hp` of `maxHP` after `damage`.
    static double XValueOf(double value, int hp, int maxHP, int damage);

    // Fills tblUK from the kind table of both races.
    static void Init();
    // One entry per unit type; the types without a kind read UK_INFA.
    static AI_UNIT_KIND tblUK[UNIT_TYPE_COUNT];
    static XGameData* pData;

    int nValueBonus = 0;

protected:
    XUnit* pUnit;
};

class aiMyUnit : public aiUnit {
public:
    explicit aiMyUnit(XUnit* unit) : aiUnit(unit) {}

    aiMyGroup* GetGroup() const { return pGroup; }
    void SetGroup(aiMyGroup* group) { pGroup = group; }
    double GetRiskKoeff() const;

    // Reads the risk coefficients from the settings.
    static void Init();
    static double aRK[AI_UNIT_KIND_COUNT];

    aiMyGroup* pGroup = nullptr;
    int nTaskValue = 10;
    int bFired = 0;
    double dGain = 0.0;
    int bReached = 0;
    double dUtility = 100.0;
    int bMarked = 0;
};

// An own plane: no rules unit, only the hex of its base.
class aiMyPlane : public aiMyUnit {
public:
    explicit aiMyPlane(const XPOS& base) : aiMyUnit(nullptr), basePos(base) {}

    XPOS GetPos() const override { return basePos; }
    int GetMP(int) const override { return 0; }
    int GetMinWR() const override { return 1; }
    int GetMaxWR() const override { return 6; }
    int GetWD() const override { return 1; }

    XPOS basePos;
};

class aiEnUnit : public aiUnit {
public:
    explicit aiEnUnit(XUnit* unit) : aiUnit(unit) {}
    ~aiEnUnit() override;

    bool IsDead() const { return GetHP() < 1; }
    void FlushFireRangeBuffer();
    // Caches, per kind of `unit`, the cost from every hex to a hex from
    // which that unit could fire at `pos`. The table is kept while what
    // fills it stays the same (the unit's ability, ranges and points, the
    // hex, and the prohibited table, named by `stamp`: equal cells, equal
    // stamp); another caller of the kind refills it.
    void CalcFireRange(XPOS pos, aiMyUnit* unit, const myTable<bool>& prohibited, long long stamp, XLogicMap* map);
    // -1 while no cache exists for the unit's kind.
    int GetFBR(XPOS pos, aiMyUnit* unit) const;
    // The move search's fire table of this enemy, owned here: the next
    // search refills it (the cells are kept for it).
    void FreeFireTable() { bFireTableSet = false; }

    aiEnUnit* pTransport = nullptr;     // the view of the transport it rides in
    aiEnGroup* pGroup = nullptr;        // its group at the last regrouping
    myTable<int>* pFireTable = nullptr;
    bool bFireTableSet = false;         // pFireTable holds this search's answer
    // What pFireTable was filled from (the unit, its transport, the
    // prohibited table's stamp): a later search with the same key reuses it.
    std::array<long long, 16> aFireKey{};

private:
    struct FireRange {
        myTable<int>* table = nullptr;
        std::array<long long, 8> key{};
    };
    FireRange aFireRange[AI_UNIT_KIND_COUNT];
};

} // namespace Windows
