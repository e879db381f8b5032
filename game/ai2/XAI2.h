#pragma once
// The second computer player. Each turn it replays the opponent's turn, runs
// its management pass before the guerilla purchases and again after combat,
// turns the planned purchases of each money phase into commands, and ends
// the turn. It changes the model only through the turn history.

#include <memory>

#include "game/ai/XAITemplate.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

class XGameData;
class ai2Manager;
class ai2Precalculator;
class ai2Typer;
class ai2Util;

class XAI2 : public XAITemplate {
public:
    // For the computer side's game data, which it does not own.
    explicit XAI2(XGameData* gd);
    ~XAI2() override;

    // The whole turn, on the calling thread; on return the turn stands in
    // the shared turn stream.
    void MakeMove() override;
    // Receives the opponent's turn, applies it without showing it and
    // moves it into the game history.
    void PlayTurn();
    // Ends the current phase; END TURN also ends the turn.
    void GoToNextPhase(GAME_PHASE phase);
    // Buys the planned units of the current money phase.
    void PurchaseUnits();

    void ShowInfo() const override;
    // The plans, big-endian after the marker -200. A first computer
    // player's state is read and dropped; a corrupt one is logged and the
    // player starts with no plans.
    void Save(XStream& s) override;
    void Load(XStream& s) override;

    const ai2Manager& GetManager() const { return *pManager; }

private:
    // Any own unit that can carry switches transport planning on.
    void DecideTransports();
    // A first computer player's state, read by a temporary one and dropped.
    void DropFirstPlayerState(XStream& s);

    XGameData* pGameData;
    std::unique_ptr<ai2Util> pUtil;
    std::unique_ptr<ai2Typer> pTyper;
    std::unique_ptr<ai2Precalculator> pPrecalculator;
    std::unique_ptr<ai2Manager> pManager;
};

} // namespace Windows
