#pragma once
// A rules display for tests: installs itself while it lives, keeps the
// country updates and focus requests, and hands the human side's turns to
// `computerTurn` when one is set. Tests override what else they watch.

#include <functional>
#include <vector>

#include "game/rules/XRulesDisplay.h"

namespace korvane_test {

class TestDisplay : public Windows::XRulesDisplay {
public:
    TestDisplay() { theDisplay = this; }

    void UpdateCountry(Windows::UPDATE_COUNTRY_REC rec) override
    {
        lstUpdatedCountries.push_back(rec);
    }
    void TakeFocus() override { ++focusGained; }
    bool ShowsThoughts() const override { return bShowAI != 0; }
    void SetShowsThoughts(bool on) override { bShowAI = on ? 1 : 0; }
    void DisableEndPhase() override { ++endPhaseDisabled; }
    bool HasComputerPlayer() const override { return static_cast<bool>(computerTurn); }
    void PlayComputerTurn() override { computerTurn(); }

    // The progress bar as a computer turn leaves it.
    void ShowProgressBar(int, const char*) override { ++progressShown; progressVisible = true; }
    void SetProgressBarMax(int maxValue) override { progressMax = maxValue; }
    void UpdateProgressBar(int value) override { progressValue = value; }
    void IncProgressBarValue() override { ++progressValue; }
    void HideProgressBar() override { progressVisible = false; }

    std::vector<Windows::UPDATE_COUNTRY_REC> lstUpdatedCountries;
    int focusGained = 0;
    int bShowAI = 0;
    int endPhaseDisabled = 0;
    std::function<void()> computerTurn;
    int progressShown = 0;
    bool progressVisible = false;
    int progressMax = 0;
    int progressValue = 0;
    Windows::XGameData* pGameData = nullptr;   // for recorders that look units up
};

} // namespace korvane_test
