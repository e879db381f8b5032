#pragma once
// A game screen over a small real game: the rules' own model and commands,
// a 3-D view that records what it is sent, and the controller's own panels,
// purchase list and undo, over the toolkit's headless frame loop. The test
// ends every modal window the controller opens, noting it: a standard
// dialog with its next scripted answer (else its Enter button).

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
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XUnitCardCtrl.h"
#include "screens/game/XUnitCtrl.h"
#include "support/UnitTestGame.h"
#include "tests/screens/game/PrivateResources.h"
#include "tests/ui/UIFrames.h"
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
class ScreenGame : public UIFrames {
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
    }

    // The frame loop is up before the controller is made (its panels read
    // the toolkit's tables).
    bool StartFrames()
    {
        folder = std::make_unique<PrivateResources>();
        UIFrames::SetUp();
        return true;
    }

    void SetUp() override
    {
        using namespace Windows;
        screen.pGameData = &game.data;
        screen.RenewPurchaseList();
        screen.pPassengersPanel =
            new XPassangersInfoCtrl(&game.data, Functor1<int, int>(&screen, &XGameMain::UnloadUnit));
        script->step = [this] { answerModal(); };
    }

    void TearDown() override
    {
        Windows::XWin::windows_run_once.clear();
        screen.pGameData = nullptr;
        screen.Invalidate();
        view.Invalidate();
        UIFrames::TearDown();
    }

    // Ends the modal window on top, noting it in `opened` (a standard
    // dialog also in `asked` and `texts`).
    void answerModal()
    {
        using namespace Windows;
        if (script->frames > WATCHDOG_FRAMES && engine)
            engine->quitRequested();
        if (screen.pPassengersPanel && screen.pPassengersPanel->parent) {
            XPassangersInfoCtrl* panel = screen.pPassengersPanel;
            opened.push_back(panel->IsCityMode() ? "planes " + std::to_string(panel->nCountryIndex)
                                                 : "passengers " + std::to_string(screen.pPassangersUnit
                                                                                      ? screen.pPassangersUnit->GetID()
                                                                                      : 0));
            script->frames = 0;
            panel->Close();
            return;
        }
        if (XWin::exclusive.empty())
            return;
        XWin* top = XWin::exclusive.back().get();
        script->frames = 0;
        if (auto* dialog = dynamic_cast<XStdDialog*>(top); dialog && dialog->pInfo) {
            asked.push_back(dialog->pInfo->type);
            texts.push_back(dialog->szMore ? dialog->szMore : "");
            dialog->nPressed = dialog->pInfo->enterButton;
            if (!answers.empty()) {
                dialog->nPressed = static_cast<STD_DIALOG_BUTTON>(answers.front());
                answers.pop_front();
            }
        } else if (auto* card = dynamic_cast<XUnitCardCtrl*>(top)) {
            opened.push_back("card " + std::to_string(card->nUnitType));
        } else {
            opened.push_back(top->GetWindowClassName());
        }
        XWin::BreakLoop();
    }

    static TinyMap Map()
    {
        TinyMap map = TwoCountries(10);
        map.terrain = [](int x, int) { return x >= 10 ? 1 : 2; };
        return map;
    }

    // The type ids of the turn history's commands up to its cursor (an
    // undo keeps the commands it took back for a redo).
    std::vector<int> History() const
    {
        std::vector<int> out;
        const Windows::XHistory& h = *game.data.turn_history;
        for (auto it = h.GetCommands().begin(); it != h.GetCursor(); ++it)
            out.push_back((*it)->GetType());
        return out;
    }

    unsigned ID(const Windows::XUnit* u) const { return (unsigned)u->GetID(); }
    int Click(int x, int y, unsigned node = 0, bool alt = false)
    {
        return screen.onHexSelectedLeft(Windows::XPOS(x, y), node, alt);
    }

    // The country the purchase list buys for (0: none) and its type.
    unsigned PurchaseCountry() const { return screen.pPurchaseList->GetCountry(); }
    Windows::UNIT_TYPE PurchaseType() const
    {
        const Windows::UNIT* unit = screen.pPurchaseList->GetSelectedUnit();
        return unit ? unit->type : Windows::U_EOF;
    }
    // The type the purchase list has chosen, as a click in the list leaves
    // it (without the purchase a plane's choice makes).
    void Choose(Windows::UNIT_TYPE type) { screen.pPurchaseList->pSelectedUnit = Windows::XUnit::Get(type); }
    // The type name the right panel's unit card shows; empty when hidden.
    std::string ShownInfo() const
    {
        Windows::XUnitCtrl* card = screen.pRightPanel->GetUnitCtrl();
        return card->parent ? card->GetInfo()->GetName() : "";
    }
    static std::string Name(const Windows::XUnit* u) { return Windows::XUnit::GetUnitName(u->GetType()); }
    bool RollbackShown() const { return screen.pRightPanel->IsRollBackEnabled(); }
    unsigned CountryShown() const { return screen.nShownCountry; }

    // The model at the start of the turn, as the controller's undo reads it.
    struct TurnStartOf {
        ScreenGame& t;
        void save() { t.screen.SaveBeginOfTurnState(); }
        bool restore() { return t.screen.RestoreBeginOfTurnState(); }
    };

    UnitStatics statics;
    std::unique_ptr<PrivateResources> folder;
    bool framesUp = StartFrames();
    UnitTestGame game;
    Windows::XCountry* west = nullptr;
    Windows::XCountry* east = nullptr;
    // Both go with the windows the test leaves (Invalidate).
    RecordingView& view = *new RecordingView();
    Windows::XGameMain& screen = *new Windows::XGameMain();
    TurnStartOf start{*this};

    std::vector<std::string> opened;
    std::vector<int> asked;
    std::vector<std::string> texts;
    std::deque<int> answers;
};

inline bool Has(const std::vector<std::string>& calls, const std::string& what)
{
    for (const std::string& c : calls)
        if (c == what)
            return true;
    return false;
}

} // namespace korvane_test
