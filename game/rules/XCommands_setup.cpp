/*
 * Builds the placing and country-state commands and moves them to and from a stream. ApplyCommand
 * may fill in fields, so a record stored afterwards can differ from what the constructor was
 * given. Store and Restore must name the same fields in the same order.
 */
#include "game/rules/XCommands_setup.h"

namespace Windows {

XSetupCmd::XSetupCmd() : XBasicCmd(CMD_SETUP)
{
}

// unit_id stays 0 here, so the first application makes a new unit and writes its id back.
XSetupCmd::XSetupCmd(UNIT_TYPE t, unsigned country, int hexX, int hexY, GAME_PHASE ph, int strip)
    : XBasicCmd(CMD_SETUP), cid(country), type(t), phase(ph), x(hexX), y(hexY), nStrip(strip)
{
}

XSetupCmd::~XSetupCmd()
{
    RemovePlacedUnit();
}

// nStrip is stored as ApplyCommand left it: a plane bought with -1 that got strip 2 is stored with
// 2, and a replay asks for strip 2.
bool XSetupCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, unit_id, type, phase, x, y, nStrip, reserved);
}

bool XSetupCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, unit_id, type, phase, x, y, nStrip, reserved);
}

XDumbSetupCmd::XDumbSetupCmd() : XBasicCmd(CMD_DUMB_SETUP)
{
}

// A plane's strip must be given: -1 is not resolved to a free one here, and the plane is not
// placed.
XDumbSetupCmd::XDumbSetupCmd(unsigned country, unsigned unitID, UNIT_TYPE t, int hexX, int hexY,
                             int strip)
    : XBasicCmd(CMD_DUMB_SETUP), cid(country), unit_id(unitID), type(t), x(hexX), y(hexY),
      nStrip(strip)
{
}

XDumbSetupCmd::~XDumbSetupCmd()
{
    RemovePlacedUnit();
}

// No phase is stored, since this set-up charges no pool.
bool XDumbSetupCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, unit_id, type, x, y, nStrip, reserved);
}

bool XDumbSetupCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, unit_id, type, x, y, nStrip, reserved);
}

XSetupGuerillaCmd::XSetupGuerillaCmd() : XBasicCmd(CMD_SETUP_GUERILLA)
{
}

XSetupGuerillaCmd::XSetupGuerillaCmd(unsigned country, unsigned unitID, UNIT_TYPE t, int hexX,
                                     int hexY, int strip)
    : XBasicCmd(CMD_SETUP_GUERILLA), cid(country), unit_id(unitID), type(t), x(hexX), y(hexY),
      nStrip(strip)
{
}

XSetupGuerillaCmd::~XSetupGuerillaCmd()
{
    RemovePlacedUnit();
}

// Unlike the other two set-ups, this record has no reserved field.
bool XSetupGuerillaCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, unit_id, type, x, y, nStrip);
}

bool XSetupGuerillaCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, unit_id, type, x, y, nStrip);
}

XMoneyCmd::XMoneyCmd() : XBasicCmd(CMD_MONEY)
{
}

// The kind is not checked until ApplyCommand, which reports one out of range and changes nothing.
XMoneyCmd::XMoneyCmd(unsigned country, int kind, int amount)
    : XBasicCmd(CMD_MONEY), cid(country), nWhatKind(kind), value(amount)
{
}

bool XMoneyCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, nWhatKind, value);
}

bool XMoneyCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, nWhatKind, value);
}

XChangeCapColorCmd::XChangeCapColorCmd() : XBasicCmd(CMD_CHANGE_CAP_COLOR)
{
}

XChangeCapColorCmd::XChangeCapColorCmd(unsigned country, COLOR c)
    : XBasicCmd(CMD_CHANGE_CAP_COLOR), cid(country), color(c)
{
}

bool XChangeCapColorCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, color);
}

bool XChangeCapColorCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, color);
}

// cid stays 0 until Restore, and ApplyCommand returns false for 0.
XDiscloseCountryCmd::XDiscloseCountryCmd() : XBasicCmd(CMD_DISCLOSE)
{
}

XDiscloseCountryCmd::XDiscloseCountryCmd(unsigned country, COLOR c)
    : XBasicCmd(CMD_DISCLOSE), cid(country), color(c)
{
}

bool XDiscloseCountryCmd::Store(XStream* out) const
{
    return StoreFields(out, cid, color);
}

bool XDiscloseCountryCmd::Restore(XStream* in)
{
    return ReadFields(in, cid, color);
}

} // namespace Windows
