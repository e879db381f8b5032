#pragma once
// The prohibited-hex tables of one game side, kept between queries: a table
// is brought up to date hex by hex as units move and rebuilt only when the
// countries it blocks change or too many hexes changed.

#include <array>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XLogicMap;

class XProhibitedTables {
public:
    // What a unit on a hex must be for the hex to be prohibited.
    enum BLOCKING_RULE { BR_ANY_UNIT, BR_FOREIGN_OR_FIXED, BR_FIXED };

    // Copies the table for side c into `table`: the hexes a path may not
    // enter, by the rule, and with blockCountries the hexes of countries
    // never to be entered.
    void Build(const XGameData& gd, myTable<bool>& table, COLOR c, BLOCKING_RULE rule,
               bool blockCountries);
    // The same table, kept here: valid until the next Build or Get.
    const myTable<bool>& Get(const XGameData& gd, COLOR c, BLOCKING_RULE rule,
                             bool blockCountries);
    // Forgets every kept table.
    void Clear();

private:
    using CountryMask = std::array<bool, 256>;
    struct Kept {
        bool used = false;
        COLOR color = NONE;
        BLOCKING_RULE rule = BR_ANY_UNIT;
        bool blockCountries = false;
        const XLogicMap* map = nullptr;
        unsigned unitStamp = 0;
        unsigned lastUse = 0;
        CountryMask blocked{};
        myTable<bool> table;
    };
    static const int KEPT_COUNT = 8;

    Kept& Find(COLOR c, BLOCKING_RULE rule, bool blockCountries);
    static void BlockedCountries(const XGameData& gd, COLOR c, bool blockCountries,
                                 CountryMask& out);
    static bool Prohibited(const XGameData& gd, const Kept& k, int x, int y);
    static void Rebuild(const XGameData& gd, Kept& k);

    Kept aKept[KEPT_COUNT];
    unsigned nUses = 0;
};

} // namespace Windows
