#pragma once
// Views of rules units: the computer player reasons about units through
// these, never on XUnit directly.

#include <array>
#include <vector>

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
    // Keeps the cost from every hex to a hex from which `unit` could fire
    // at `pos`, for the prohibited table named by `stamp` (equal cells,
    // equal stamp). A walking unit's costs do not depend on its points:
    // one table, filled to the widest budget asked, answers every shooter
    // of the same ability and ranges, each cut at its own budget. Hopping
    // and immobile shooters keep a table per points as well. The fill
    // stops once the hexes of `reach` are settled (only they are read),
    // and those of `settle` (cell indices) with them: the reaches of the
    // caller's other shooters, which then need no fill of their own.
    void CalcFireRange(XPOS pos, aiMyUnit* unit, const myList<PandR>& reach, const myTable<bool>& prohibited,
                       long long stamp, XLogicMap* map, const std::vector<int>* settle = nullptr);
    // The last CalcFireRange's answer for the unit's kind at `pos`, a hex
    // of its reach; -1 while there is none (none yet, or its table was
    // taken for another).
    int GetFBR(XPOS pos, aiMyUnit* unit) const;
    // The move search's fire table of this enemy, owned here: the next
    // search refills it (the cells are kept for it).
    void FreeFireTable() { bFireTableSet = false; }
    // A map-sized table for a fire fill, cells as last left: a spare one
    // given back by a view on this thread when there is one.
    static myTable<int>* NewFireTable(int width, int height);

    aiEnUnit* pTransport = nullptr;     // the view of the transport it rides in
    aiEnGroup* pGroup = nullptr;        // its group at the last regrouping
    myTable<int>* pFireTable = nullptr;
    bool bFireTableSet = false;         // pFireTable holds this search's answer
    // What pFireTable was filled from (the unit, its transport, the
    // prohibited table's stamp): a later search with the same key reuses it.
    std::array<long long, 16> aFireKey{};

private:
    // A fill's costs on the cells its first caller reads (its reach), by
    // cell in order: the fill stops once those are settled, so the rest of
    // the map is neither filled nor kept. A later caller that reads other
    // cells fills it again, stopped once the earlier cells and its own are
    // settled; a fill that ran to its end keeps the whole fill's table.
    struct FireRange {
        bool set = false;
        myTable<int>* table = nullptr;
        std::array<long long, 8> key{};
        int budget = 0;         // the budget the fill went to
        bool cut = false;       // a caller reads it cut at its own budget
        std::vector<int> cells;
        std::vector<int> costs;
        unsigned long long used = 0;
        // The cost at the cell, or -1 when it is not kept.
        int CostAt(int cell) const;
    };
    void FillFireRange(FireRange& range, XPOS pos, aiMyUnit* unit, const myList<PandR>& reach,
                       const myTable<bool>& prohibited, XLogicMap* map, const std::vector<int>* settle);
    void DropFireRange(FireRange& range);
    int nFireRangeWidth = 0;    // the map's, for the kept cells
    static constexpr int FIRE_RANGES_KEPT = 6;
    std::array<FireRange, FIRE_RANGES_KEPT> aFireRange{};
    unsigned long long nFireRangeUse = 0;
    std::array<int, AI_UNIT_KIND_COUNT> aLastFireRange{};  // +1; 0: none
};

} // namespace Windows
