#pragma once
// The commands of the combat phase besides moving: a shot, a bombing, a
// plane changing base, and a unit boarding, leaving or changing transports.

#include "game/rules/RulesTypes.h"
#include "game/rules/XBasicCmd.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XUnit;

class XFireCmd : public XBasicCmd {
public:
    XFireCmd();
    // Note the order: the victim first.
    XFireCmd(unsigned victim, unsigned attacker);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Both units exist and the attacker can hit the victim now.
    bool CanBeMade() const override;
    // Takes the attacker's damage off the victim (and off everyone aboard a
    // transport it destroys); false when the shot cannot be made.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return attacker_id; }
    unsigned GetPassiveUnit() const override { return victim_id; }

    unsigned attacker_id = 0;
    unsigned victim_id = 0;
};

class XBombCmd : public XBasicCmd {
public:
    XBombCmd();
    XBombCmd(unsigned base, int strip, unsigned victim);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    // Always true; a missing victim or a base with no ready plane is only
    // reported. A received record must also pass the base's own test.
    bool CanBeMade() const override;
    // Takes exactly 1 hit point off the victim and marks the plane.
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return base_id; }
    unsigned GetPassiveUnit() const override { return victim_id; }

    unsigned base_id = 0;       // a capital's city id or a carrier's unit id
    int nStrip = 0;             // 0..3
    unsigned victim_id = 0;

private:
    // The hit and the target arrow; freed: a country whose last invader fell.
    void ShowBombing(const XUnit* victim, const XCountry* freed) const;
    void FollowBorder(XCountry* country, const XUnit* victim, bool show) const;
};

class XTransferCmd : public XBasicCmd {
public:
    XTransferCmd();
    XTransferCmd(unsigned source, unsigned destination, COLOR c, int plane, int destinStrip);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool CanBeMade() const override;
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return destination_id; }
    unsigned GetPassiveUnit() const override { return source_id; }

    unsigned source_id = 0;
    unsigned destination_id = 0;
    int nPlane = 0;             // which plane of the source, counted among its planes
    int nDestinPlane = 0;       // the destination strip
    COLOR color = NONE;
};

class XLoadCmd : public XBasicCmd {
public:
    XLoadCmd();
    XLoadCmd(unsigned unit, unsigned transport);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool CanBeMade() const override;
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    unsigned GetPassiveUnit() const override { return transport_id; }

    unsigned transport_id = 0;
    unsigned unit_id = 0;
    XPOS posLeft;               // the hex the unit left; set when applied, not stored
};

class XUnloadCmd : public XBasicCmd {
public:
    XUnloadCmd();
    XUnloadCmd(unsigned unit, unsigned transport, int x, int y);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool CanBeMade() const override;
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    unsigned GetPassiveUnit() const override { return transport_id; }

    unsigned transport_id = 0;
    unsigned unit_id = 0;
    XPOS pos;                   // where the unit lands
};

class XReloadCmd : public XBasicCmd {
public:
    XReloadCmd();
    XReloadCmd(unsigned unit, unsigned newTransport, unsigned oldTransport);

    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    bool CanBeMade() const override;
    bool ApplyCommand(bool show) override;
    unsigned GetActiveUnit() const override { return unit_id; }
    unsigned GetPassiveUnit() const override { return destination_id; }

    unsigned destination_id = 0;    // the transport the unit boards
    unsigned unit_id = 0;
    unsigned source_id = 0;         // the transport it leaves
};

} // namespace Windows
