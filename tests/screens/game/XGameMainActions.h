#pragma once
// A game screen over a small real game: the rules' own model and commands,
// a 3-D view that records what it is sent, and the screen's other parts
// (panels, purchase list, undo, phases, dialogs) stood in for by recorders
// in the seam table.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnitTypes.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XGameScreenSeams.h"
#include "support/UnitTestGame.h"
#include "ui/XStdDialog.h"

namespace korvane_test {

// A view that keeps the records it is sent.
class RecordingView : public Windows::X3DViewport {
public:
    struct Sent {
        int kind;
        unsigned executor;
        int param;
    };
    RecordingView() { World = this; }
    ~RecordingView() override { World = nullptr; }
    void DoCommand(Windows::COMMAND_DATA* d) override { sent.push_back({d->nCommand, d->nExecutor, d->nParam}); }
    void ForceMouseMove() override { ++mouseMoves; }

    // The records of a kind, by executor.
    std::vector<unsigned> Of(int kind, int param) const
    {
        std::vector<unsigned> out;
        for (const Sent& s : sent)
            if (s.kind == kind && s.param == param)
                out.push_back(s.executor);
        return out;
    }
    std::vector<Sent> sent;
    int mouseMoves = 0;
};

// Land 12 x 10 with coastal sea from x = 10 on; country 1 (the player's,
// capital (2, 2), city id 13256) west of x = 6, country 2 (capital (8, 2),
// city id 13512) from x = 6 on. The player is GREEN.
class ScreenGame : public ::testing::Test {
protected:
    static constexpr unsigned WEST_CITY = 13256;
    static constexpr unsigned EAST_CITY = 13512;

    ScreenGame() : ScreenGame(Map()) {}
    explicit ScreenGame(const TinyMap& map) : game(map)
    {
        west = game.addCountry(1, Windows::XPOS(2, 2));
        east = game.addCountry(2, Windows::XPOS(8, 2));
        west->colCapitalColor = Windows::GREEN;
        west->colSecretAlly = Windows::GREEN;
        west->bDisclosed = 1;
        game.data.country_list->Init(&game.data);
        game.data.game_phase = Windows::GPH_COMBAT;
        screen.pGameData = &game.data;
        InstallSeams();
    }

    ~ScreenGame() override
    {
        Windows::GameSeams() = savedSeams;
        Windows::XWin::windows_run_once.clear();
        screen.pGameData = nullptr;
    }

    static TinyMap Map()
    {
        TinyMap map = TwoCountries(10);
        map.terrain = [](int x, int) { return x >= 10 ? 1 : 2; };
        return map;
    }

    void InstallSeams()
    {
        savedSeams = Windows::GameSeams();
        using namespace Windows;
        XGameScreenSeams& s = GameSeams();
        auto note = [this](std::string what) { calls.push_back(std::move(what)); };
        s.ShowUnitInfo = [this](XUnit* u) { shownInfo = u ? (unsigned)u->GetID() : 0; };
        s.ShowRollBack = [this](bool on) { rollbackShown = on; };
        s.PurchaseCountry = [this] { return purchaseCountry; };
        s.PurchaseUnit = [this]() -> const UNIT* { return purchaseType == U_EOF ? nullptr : XUnit::Get(purchaseType); };
        s.PurchaseSelectUnit = [this, note](UNIT_TYPE t) { purchaseType = t; note("type " + std::to_string(t)); };
        s.PurchaseUpdateInfo = [note](GAME_PHASE p, unsigned c) { note("list " + std::to_string(p) + " " + std::to_string(c)); };
        s.IsPurchaseListShown = [] { return true; };
        s.IsPassengersShown = [this] { return passengersShown; };
        s.ShowPassengersOf = [note](XUnit* u) { note("passengers " + std::to_string(u->GetID())); };
        s.ShowCityPlanes = [note](unsigned c) { note("planes " + std::to_string(c)); };
        s.ClosePassengers = [this, note] { passengersShown = false; note("close passengers"); };
        s.SelectCountry = [this, note](unsigned c) { purchaseCountry = c; note("select " + std::to_string(c)); };
        s.DisplayCountryInfo = [this](unsigned c, bool) { countryShown = c; };
        s.RollbackFor = [note](unsigned id, int slot) { note("rollback " + std::to_string(id) + " " + std::to_string(slot)); };
        s.UndoFire = [this, note](unsigned id, int) { note("undo fire " + std::to_string(id)); undoLast(); };
        s.UndoBomb = [this, note](unsigned base, int) { note("undo bomb " + std::to_string(base)); undoLast(); };
        s.Undo = [this, note] { note("undo"); undoLast(); };
        s.EndGuerilla = [note] { note("end guerilla"); };
        s.EndDisclose = [note] { note("end disclose"); };
        s.EndDeployment = [note] { note("end deployment"); };
        s.MoveCameraToCountry = [note](unsigned c) { note("camera " + std::to_string(c)); };
        s.ShowUnitCard = [note](XUnit* u) { note("card " + std::to_string(u->GetID())); };
        s.AskDialog = [this](int type, const char* text, const char* text2) {
            asked.push_back(type);
            texts.push_back(std::string(text ? text : "") + "|" + (text2 ? text2 : ""));
            if (answers.empty())
                return (int)XStdDialog::GetDefaultButton((STD_DIALOG_TYPE)type);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }

    // Takes the history's last command out the way an undo leaves the
    // model: back to the turn's start and the rest replayed.
    void undoLast()
    {
        Windows::XHistory& h = *game.data.turn_history;
        h.Back();
        start.restore();
        h.RedoTillNext(false);
        h.ClearTillTheEnd();
    }

    // The type ids of the turn history's commands.
    std::vector<int> History() const
    {
        std::vector<int> out;
        for (const Windows::XBasicCmd* c : game.data.turn_history->GetCommands())
            out.push_back(c->GetType());
        return out;
    }

    unsigned ID(const Windows::XUnit* u) const { return (unsigned)u->GetID(); }
    int Click(int x, int y, unsigned node = 0, bool alt = false)
    {
        return screen.onHexSelectedLeft(Windows::XPOS(x, y), node, alt);
    }

    Windows::XGameScreenSeams savedSeams;
    UnitStatics statics;
    UnitTestGame game;
    Windows::XCountry* west = nullptr;
    Windows::XCountry* east = nullptr;
    RecordingView view;
    Windows::XGameMain screen;
    TurnStart start{game.data};

    std::vector<std::string> calls;
    std::vector<int> asked;
    std::vector<std::string> texts;
    std::deque<int> answers;
    unsigned shownInfo = 0;
    bool rollbackShown = false;
    unsigned purchaseCountry = 0;
    Windows::UNIT_TYPE purchaseType = Windows::U_EOF;
    bool passengersShown = false;
    unsigned countryShown = 0;
};

inline bool Has(const std::vector<std::string>& calls, const std::string& what)
{
    for (const std::string& c : calls)
        if (c == what)
            return true;
    return false;
}

} // namespace korvane_test
