#pragma once
// The commands that mark the structure of a stored turn, and the victory
// record kept for old histories.

#include "game/rules/RulesTypes.h"
#include "game/rules/XBasicCmd.h"

namespace Windows {

class XEndPhaseCmd : public XBasicCmd {
public:
    XEndPhaseCmd();
    XEndPhaseCmd(GAME_PHASE oldPhase, GAME_PHASE newPhase, COLOR c);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Clears the dead after combat and pays the revenue before deployment;
    // the phase itself is set by whoever issues the command.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return static_cast<unsigned>(-1); }
    bool CanBeMade() const override { return true; }

    GAME_PHASE old_phase = static_cast<GAME_PHASE>(0);
    GAME_PHASE new_phase = static_cast<GAME_PHASE>(0);
    COLOR color = NONE;
};

class XEndTurnCmd : public XBasicCmd {
public:
    // Read back from a record: colour -1 until the payload is read.
    XEndTurnCmd();
    explicit XEndTurnCmd(COLOR c);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Forfeits the guerilla money owed, gives every unit its movement back
    // and readies every plane. Nothing is shown.
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    COLOR color = static_cast<COLOR>(-1);
};

// Never issued by the game: two words that are read and stored back.
class XVictoryCmd : public XBasicCmd {
public:
    XVictoryCmd();

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool ApplyCommand(bool) override { return true; }
    bool CanBeMade() const override { return true; }

    int nWord1 = 0;
    int nWord2 = 0;
};

} // namespace Windows
