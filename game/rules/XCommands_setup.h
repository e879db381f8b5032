#pragma once
// Commands that place units and set the state of countries: a purchase, a
// scenario's unit, a guerilla, money, a capital's colour and a disclosure.
//
// A set-up keeps the unit id its first application chose, so every replay
// makes the same unit. Destroying a set-up whose game data is set takes that
// unit out of the model again.

#include "game/rules/RulesTypes.h"
#include "game/rules/XBasicCmd.h"

namespace Windows {

class XSetupCmd : public XBasicCmd {
public:
    XSetupCmd();
    XSetupCmd(UNIT_TYPE type, unsigned cid, int x, int y, GAME_PHASE phase, int nStrip);
    ~XSetupCmd() override;

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Places the unit (a plane on a capital strip) and pays for it from the
    // pool of the command's phase.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    // The unit's side follows its id; a new unit is the player's.
    bool CanBeMade() const override;

    unsigned cid = 0;
    unsigned unit_id = 0;       // 0 until applied
    UNIT_TYPE type = U_LBOT;
    GAME_PHASE phase = GPH_DEPLOYMENT;  // decides which money pays
    int x = 0;
    int y = 0;
    int nStrip = -1;            // a plane's strip; -1 takes the first free one
    int reserved = 0;
};

class XDumbSetupCmd : public XBasicCmd {
public:
    XDumbSetupCmd();
    XDumbSetupCmd(unsigned cid, unsigned unitID, UNIT_TYPE type, int x, int y, int nStrip);
    ~XDumbSetupCmd() override;

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Free of charge: onto the hex, aboard the transport there, or a plane
    // onto a capital or the carrier there. Errors of the scenario are
    // logged and skipped; always true.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    bool CanBeMade() const override { return true; }

    unsigned cid = 0;
    unsigned unit_id = 0;       // 0 takes a new id
    UNIT_TYPE type = U_LBOT;
    int x = 0;
    int y = 0;
    int nStrip = 0;
    int reserved = 0;

private:
    // Where the new unit goes: the free hex, or aboard the transport there.
    void PlaceOnHex(class XUnit* unit, bool show);
    void PlaceAboard(XUnit* unit, XUnit* transport);
    void PlaceCapitalPlane(const struct UNIT* info, bool show);
    void PlaceCarrierPlane(const UNIT* info, bool show);
};

class XSetupGuerillaCmd : public XBasicCmd {
public:
    XSetupGuerillaCmd();
    XSetupGuerillaCmd(unsigned cid, unsigned unitID, UNIT_TYPE type, int x, int y, int nStrip);
    ~XSetupGuerillaCmd() override;

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Places the unit, paid from the country's guerilla money.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    bool CanBeMade() const override;

    unsigned cid = 0;
    unsigned unit_id = 0;
    UNIT_TYPE type = U_LBOT;
    int x = 0;
    int y = 0;
    int nStrip = -1;
};

class XMoneyCmd : public XBasicCmd {
public:
    XMoneyCmd();
    XMoneyCmd(unsigned cid, int nWhatKind, int value);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Nothing is shown.
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    unsigned cid = 0;
    int nWhatKind = 0;          // a MONEY_TYPE, 0..7
    int value = 0;
};

class XChangeCapColorCmd : public XBasicCmd {
public:
    XChangeCapColorCmd();
    XChangeCapColorCmd(unsigned cid, COLOR c);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    unsigned cid = 0;
    COLOR color = NONE;
};

class XDiscloseCountryCmd : public XBasicCmd {
public:
    XDiscloseCountryCmd();
    XDiscloseCountryCmd(unsigned cid, COLOR c);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // False for a country that does not exist.
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    unsigned cid = 0;
    COLOR color = NONE;         // the disclosing side
};

} // namespace Windows
