#pragma once
// The logic map's remembered search answers (local to the rules).

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/rules/XLogicMap.h"

namespace Windows {

class XLogicMap::SearchMemo {
public:
    enum Form {
        TARGET_FROM_LIST = 1,
        TARGET_FROM_HEX,
        GOALS_FROM_LIST,
        GOALS_FROM_HEX,
        STEPS_FROM_LIST,
        HEXES_FROM_LIST,
        HEXES_FROM_HEX,
    };
    // Kept in one block each: a list would allocate every hex of every
    // answer kept and free them all when the memo goes.
    struct Answer {
        int cost = 0;
        std::vector<PandR> steps;
        std::vector<XPOS> hexes;
    };

    // Starts the question's key; false when the memo cannot hold it.
    bool Ask(Form form, UNIT_ABILITY ua, int a, int b, bool reverse, int seaCost,
             const myTable<bool>& prohibited);
    void Add(int word) { vecKey.push_back(word); }
    void Add(const XPOS& p)
    {
        vecKey.push_back(p.x);
        vecKey.push_back(p.y);
    }
    void AddStarts(const myList<XPOS>& starts);
    // False when the memo holds too many tables already.
    bool AddTable(const myTable<bool>& table);
    // The answer to the question asked, when one is kept.
    const Answer* Find() const;
    // Keeps the answer to the question asked.
    void Keep(int cost, const myList<PandR>* steps, const myList<XPOS>* hexes);

private:
    // A table's cells as asked, copied without clearing them first.
    struct KeptTable {
        int width = 0;
        int height = 0;
        std::unique_ptr<bool[]> cells;
    };
    struct KeyHash {
        size_t operator()(const std::vector<int>& key) const;
    };
    static bool Same(const KeptTable& kept, const myTable<bool>& table);
    void Forget();
    void NoteRecent(int table);

    std::vector<int> vecKey;
    std::unordered_map<std::vector<int>, Answer, KeyHash> mapAnswers;
    std::vector<KeptTable> vecTables;
    std::vector<uint64_t> vecTableHashes;
    static const size_t RECENT = 4;
    std::array<int, RECENT> aRecent{-1, -1, -1, -1};   // tables last found, latest first
    size_t nTableCells = 0; // cells of the kept tables
    size_t nKeptCells = 0;  // hexes in the kept answers
};

} // namespace Windows
