/*
 * Builds the six combat commands and carries their fields to and from a stream. Each class has an
 * empty constructor, to be followed by Restore, and a filled one for a new order; both hand the
 * type id to XBasicCmd. Store and Restore name the same fields in the same order and must be
 * changed together, since the values are told apart only by position. Units and bases are held as
 * ids and looked up when the command is checked or applied.
 */
#include "game/rules/XCommands_combat.h"

namespace Windows {

XFireCmd::XFireCmd() : XBasicCmd(CMD_FIRE)
{
}

XFireCmd::XFireCmd(unsigned victim, unsigned attacker)
    : XBasicCmd(CMD_FIRE), attacker_id(attacker), victim_id(victim)
{
}

bool XFireCmd::Store(XStream* out) const
{
    // The attacker goes first in the record, though the constructor takes the victim first.
    return StoreFields(out, attacker_id, victim_id);
}

bool XFireCmd::Restore(XStream* in)
{
    return ReadFields(in, attacker_id, victim_id);
}

XBombCmd::XBombCmd() : XBasicCmd(CMD_BOMB)
{
}

XBombCmd::XBombCmd(unsigned base, int strip, unsigned victim)
    : XBasicCmd(CMD_BOMB), base_id(base), nStrip(strip), victim_id(victim)
{
}

bool XBombCmd::Store(XStream* out) const
{
    return StoreFields(out, base_id, nStrip, victim_id);
}

bool XBombCmd::Restore(XStream* in)
{
    return ReadFields(in, base_id, nStrip, victim_id);
}

XTransferCmd::XTransferCmd() : XBasicCmd(CMD_TRANSFER)
{
}

// The colour is the third argument but the last field of the record, and destinStrip lands in
// nDestinPlane.
XTransferCmd::XTransferCmd(unsigned source, unsigned destination, COLOR c, int plane,
                           int destinStrip)
    : XBasicCmd(CMD_TRANSFER), source_id(source), destination_id(destination), nPlane(plane),
      nDestinPlane(destinStrip), color(c)
{
}

bool XTransferCmd::Store(XStream* out) const
{
    return StoreFields(out, source_id, destination_id, nPlane, nDestinPlane, color);
}

bool XTransferCmd::Restore(XStream* in)
{
    return ReadFields(in, source_id, destination_id, nPlane, nDestinPlane, color);
}

XLoadCmd::XLoadCmd() : XBasicCmd(CMD_LOAD)
{
}

XLoadCmd::XLoadCmd(unsigned unit, unsigned transport)
    : XBasicCmd(CMD_LOAD), transport_id(transport), unit_id(unit)
{
}

bool XLoadCmd::Store(XStream* out) const
{
    // The transport precedes the unit here, the reverse of the constructor's arguments.
    return StoreFields(out, transport_id, unit_id);
}

bool XLoadCmd::Restore(XStream* in)
{
    return ReadFields(in, transport_id, unit_id);
}

XUnloadCmd::XUnloadCmd() : XBasicCmd(CMD_UNLOAD)
{
}

XUnloadCmd::XUnloadCmd(unsigned unit, unsigned transport, int x, int y)
    : XBasicCmd(CMD_UNLOAD), transport_id(transport), unit_id(unit), pos(x, y)
{
}

bool XUnloadCmd::Store(XStream* out) const
{
    return StoreFields(out, transport_id, unit_id, pos.x, pos.y);
}

bool XUnloadCmd::Restore(XStream* in)
{
    return ReadFields(in, transport_id, unit_id, pos.x, pos.y);
}

XReloadCmd::XReloadCmd() : XBasicCmd(CMD_RELOAD)
{
}

XReloadCmd::XReloadCmd(unsigned unit, unsigned newTransport, unsigned oldTransport)
    : XBasicCmd(CMD_RELOAD), destination_id(newTransport), unit_id(unit), source_id(oldTransport)
{
}

bool XReloadCmd::Store(XStream* out) const
{
    // The transport boarded comes first and the one left comes last, with the unit between them.
    return StoreFields(out, destination_id, unit_id, source_id);
}

bool XReloadCmd::Restore(XStream* in)
{
    return ReadFields(in, destination_id, unit_id, source_id);
}

} // namespace Windows
