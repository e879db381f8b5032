#pragma once
// A rules display that records every command record, unit set-up and sound
// the rules hand the game screen.

#include <string>
#include <vector>

#include "game/rules/XUnit.h"
#include "support/TestDisplay.h"

namespace korvane_test {

// One record the rules handed to the screen.
struct ShownRecord {
    int kind;
    unsigned executor;
    unsigned target;
    int x;
    int value;
    float fParam;
    std::string text;
    Windows::D3DXMATRIX camera;
};

class RecordingScreen : public TestDisplay {
public:
    explicit RecordingScreen(Windows::XGameData* gd = nullptr) { pGameData = gd; }

    void ExecuteCommand(Windows::COMMAND_DATA* d) override
    {
        shown.push_back({d->nCommand, d->nExecutor, d->nTarget, d->pos.x, d->nParam, d->fParam,
                         d->szText, d->matCamera});
    }
    void SetupUnit(Windows::XUnit* unit, bool) override { setups.push_back(unit->GetID()); }
    void MakeSound(int id) override { sounds.push_back(id); }

    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const ShownRecord& r : shown)
            kinds.push_back(r.kind);
        return kinds;
    }
    // Nothing at all reached the screen.
    bool Untouched() const
    {
        return shown.empty() && setups.empty() && sounds.empty() && focusGained == 0 &&
               lstUpdatedCountries.empty();
    }

    std::vector<ShownRecord> shown;
    std::vector<int> setups;
    std::vector<int> sounds;
};

} // namespace korvane_test
