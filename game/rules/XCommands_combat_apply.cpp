// What the combat commands do to the model: shots and bombs, planes changing
// base, units boarding, leaving and changing transports. With show set each
// also hands the game screen what it must animate.

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Sends the screen news of one country, with the record's last two fields at 0. Without a screen
// nothing happens, so callers need not test theDisplay.
void ShowCountry(int kind, const XCountry* country)
{
    if (!XRulesDisplay::theDisplay)
        return;
    UPDATE_COUNTRY_REC rec{kind, country->nID, 0, 0};
    XRulesDisplay::theDisplay->UpdateCountry(rec);
}

// The country a hit lands in, with its enemy units before and after.
struct Battlefield {
    // Must be built before Hit, so that the first count is taken with the victim unharmed;
    // CountAfter belongs after it. A victim on a hex without a country leaves country null and
    // both counts 0, and LastInvaderFell then answers false.
    Battlefield(const XGameData* gd, const XUnit* victim)
        : country(gd->GetCountry(victim->GetPos())),
          before(country ? gd->CountEnemiesInTheCountry(country) : 0)
    {
    }
    void CountAfter(const XGameData* gd)
    {
        after = country ? gd->CountEnemiesInTheCountry(country) : 0;
    }
    // A hidden ally of the player has just been freed of its last invader.
    bool LastInvaderFell(const XGameData* gd, const XUnit* victim) const
    {
        // The count has to drop to zero through this hit: 1 before and 0 after qualifies, 0 and 0
        // does not.
        const COLOR mine = gd->player->color;
        return country && country->colSecretAlly == mine &&
               victim->GetColor() == XGameData::GetOpponentColor(mine) && before != 0 && after == 0;
    }

    // Declared ahead of the counts because members are initialised in declaration order and before
    // is computed from country.
    XCountry* country;
    int before;
    int after = 0;
};

// Everyone aboard a transport that falls goes down with it.
void Hit(const XGameData* gd, XUnit* victim, int damage)
{
    // The result may go below zero: 2 points left and 3 damage give -1. Passengers are touched
    // only when the victim drops below 1 and its type has room for them.
    victim->hp_left -= damage;
    if (victim->hp_left >= 1 || !victim->m_info || victim->m_info->capacity <= 0)
        return;
    for (int i = 0; i < MAX_TRANSPORT; ++i) {
        // An empty slot holds 0.
        if (victim->loaded[i] == 0)
            continue;
        XUnit* pDesant = gd->GetUnit((unsigned)victim->loaded[i]);
        if (!pDesant) {
            QV_assert_failed("pDesant", __FILE__, __LINE__);
            XSmartLog::WriteError("Cannot find a passanger to kill");
            continue;
        }
        // Passengers take over the transport's final value whatever they had left themselves, so a
        // transport ending at -1 leaves those aboard at -1 too.
        pDesant->hp_left = victim->hp_left;
    }
}

float LifeFraction(int damage, const XUnit* victim)
{
    // The share is of the type's full hit points, not of what the victim had left: 2 damage
    // against a type with 8 gives 0.25. Missing data or a zero maximum gives 0 instead of a
    // division by zero.
    const int full = victim->m_info ? victim->m_info->hp : 0;
    return full > 0 ? (float)damage / (float)full : 0.0f;
}

// 149 for a direct shot (adjacent, or a destroyer aiming off the coastal
// sea), 150 for a shell that arcs.
int ShotKind(const XGameData* gd, const XUnit* attacker, const XUnit* victim)
{
    // Distance is decided first, so an adjacent target gets CD_SHOT whatever the attacker's type.
    if (XLogicMap::GetDistance(attacker->GetPos(), victim->GetPos()) == 1)
        return CD_SHOT;
    const UNIT_TYPE type = attacker->GetType();
    if (type != U_DESTROYER && type != U_DESTROYER_A)
        return CD_BOMB;
    const XPOS& p = victim->GetPos();
    // The map test guards the terrain lookup. From two hexes away a destroyer thus gets CD_BOMB
    // against a target on coastal sea and CD_SHOT against one on land.
    const bool sea = gd->IsValidXY(p.x, p.y) && gd->logic_map->GetTerrain(p) == T_COASTAL_SEA;
    return sea ? CD_BOMB : CD_SHOT;
}

// A received bombing must come from a ready plane of a real base and reach
// an enemy of that base.
bool IsSoundReceivedBomb(const XGameData* gd, unsigned base, int strip, const XUnit* victim)
{
    // The order matters: the victim is tested before its colour and position are read, and the
    // base before its planes are asked about. The range is a whole number of hexes, as the
    // division drops the remainder: an mp of 110 would give 5.
    return victim && gd->IsBase(base) && gd->GetPlaneAction(base, strip) == 0 &&
           victim->GetColor() != gd->GetBaseColor(base) &&
           XLogicMap::GetDistance(victim->GetPos(), gd->GetBasePos(base)) <=
               _units_data[U_FIGHTER].mp / 20;
}

// A carrier whose plane bombed may not move any more this turn.
void GroundCarrier(XGameData* gd, unsigned base)
{
    // A city id means the plane flew from a capital, which has no movement points to lose.
    // Otherwise the base has to be a carrier.
    if (gd->country_list->GetCountryByCityID((int)base))
        return;
    XUnit* carrier = gd->GetUnit(base);
    const bool isCarrier =
        carrier && (carrier->GetType() == U_CARRIER || carrier->GetType() == U_CARRIER_A);
    if (!isCarrier) {
        QV_assert_failed("carrier && carrier->IsCarrier()", __FILE__, __LINE__);
        return;
    }
    // The subtraction is done in 64 bits so that extreme values cannot overflow, and the result is
    // held between 0 and the type's mp. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    const long long left = (long long)carrier->mp_left - carrier->GetMP(0);
    carrier->mp_left = (int)std::clamp<long long>(left, 0, std::max(carrier->m_info->mp, 0));
}

} // namespace

// ---------------------------------------------------------------- fire

bool XFireCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    XUnit* attacker = pGameData->GetUnit(attacker_id);
    XUnit* victim = pGameData->GetUnit(victim_id);
    // The pointers are tested first, so the shooting rule is asked only about two existing units.
    return attacker && victim && pGameData->CanOneShootAnother(attacker, victim, -1, false) != 0;
}

bool XFireCmd::ApplyCommand(bool show)
{
    const bool nResult = CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        XSmartLog::WriteError("Fire command cannot be executed.");
        // CanBeMade also fails when there is no game data, so the log calls need a test of their
        // own.
        if (pGameData) {
            pGameData->WriteLogInfoAbout(attacker_id);
            pGameData->WriteLogInfoAbout(victim_id);
        }
        return false;
    }
    XUnit* attacker = pGameData->GetUnit(attacker_id);
    XUnit* victim = pGameData->GetUnit(victim_id);
    const int damage = attacker->m_info->wd;
    // The first count, the damage and the second count must stay in this order, because
    // LastInvaderFell compares the two counts.
    Battlefield field(pGameData, victim);
    Hit(pGameData, victim, damage);
    field.CountAfter(pGameData);
    attacker->look_at = victim->GetPos();
    if (show) {
        COMMAND_DATA data;
        data.nCommand = ShotKind(pGameData, attacker, victim);
        data.nExecutor = attacker_id;
        data.nTarget = victim_id;
        // The screen gets the damage twice, as a share of full strength here and in points in
        // nParam2.
        data.fParam = LifeFraction(damage, victim);
        data.nParam2 = damage;
        XRulesDisplay::Show(data);
        // This only informs the screen; the model's own border and control are settled further
        // down, with or without show.
        if (field.LastInvaderFell(pGameData, victim))
            ShowCountry(UC_LAST_INVADER_FELL, field.country);
    }
    XSmartLog::WriteDebug("FIRE: %s (%d) -> %s (%d) (%d rest)", attacker->GetUnitName(),
                          (int)attacker_id, victim->GetUnitName(), (int)victim_id, victim->hp_left);
    if (field.country) {
        // Borders and control follow the victim's fall.
        const bool taken =
            field.country->GetBorderColor(pGameData->logic_map) == attacker->GetColor();
        // The victim's hex picks the country, and the unit passed supplies the colour that
        // invades, captures or takes control there. Once the border shows the attacker's colour,
        // the attacker is passed although it stands elsewhere; until then the victim's side keeps
        // its claim.
        UpdateUnitPosition(victim->GetPos(), taken ? attacker : victim, show);
    }
    return true;
}

// ---------------------------------------------------------------- bomb

bool XBombCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    const XUnit* victim = pGameData->GetUnit(victim_id);
    if (!victim)
        QV_assert_failed("victim", __FILE__, __LINE__);
    const int nPlanesActed = pGameData->GetPlanesActedForBase(base_id);
    const int nPlanesTotal = pGameData->GetPlanesTotalForBase((int)base_id);
    if (!(nPlanesActed < nPlanesTotal))
        QV_assert_failed("nPlanesActed < nPlanesTotal", __FILE__, __LINE__);
    // The victim may be null at this point; the test for received records turns that down before
    // reading it.
    return !bUntrusted || IsSoundReceivedBomb(pGameData, base_id, nStrip, victim);
}

bool XBombCmd::ApplyCommand(bool show)
{
    const bool nResult = CanBeMade();
    XUnit* victim = pGameData ? pGameData->GetUnit(victim_id) : nullptr;
    // CanBeMade can say yes without a victim, so the pointer has to be tested as well before
    // anything is changed.
    if (!nResult || !victim) {
        QV_ASSERT(nResult);
        XSmartLog::WriteError("Bomb command cannot be executed.");
        if (pGameData) {
            pGameData->WriteLogInfoAbout(base_id);
            pGameData->WriteLogInfoAbout(victim_id);
        }
        return false;
    }
    Battlefield field(pGameData, victim);
    // A transport with 1 point left falls to 0 here, and Hit then sets those aboard to 0 as well.
    Hit(pGameData, victim, 1);
    pGameData->SetBombAction(base_id, nStrip);
    field.CountAfter(pGameData);
    GroundCarrier(pGameData, base_id);
    // Needs both counts, so it must come after CountAfter. A null tells ShowBombing that no
    // country was freed.
    if (show)
        ShowBombing(victim, field.LastInvaderFell(pGameData, victim) ? field.country : nullptr);
    XSmartLog::WriteDebug("BOMB: base (%d) -> %s (%d) (%d rest)", (int)base_id,
                          victim->GetUnitName(), (int)victim_id, victim->hp_left);
    if (field.country)
        FollowBorder(field.country, victim, show);
    return true;
}

// Sends two records in turn, first the hit and then the arrow from base to victim, and reports a
// freed country last. The strip travels in pos.x of the hit, since the base id alone does not say
// which plane flew.
void XBombCmd::ShowBombing(const XUnit* victim, const XCountry* freed) const
{
    COMMAND_DATA hit;
    hit.nCommand = CD_SHOT;
    hit.nExecutor = base_id;
    hit.nTarget = victim_id;
    hit.pos.x = nStrip;
    hit.fParam = LifeFraction(1, victim);
    hit.nParam2 = 1;
    XRulesDisplay::Show(hit);
    COMMAND_DATA arrow;
    arrow.nCommand = CD_FIRE_ARROW;
    arrow.nExecutor = base_id;
    arrow.nTarget = victim_id;
    arrow.fParam = 1.0f;
    XRulesDisplay::Show(arrow);
    if (freed)
        ShowCountry(UC_LAST_INVADER_FELL, freed);
}

// A bomb moves no unit: only the border shown may change with a fall.
void XBombCmd::FollowBorder(XCountry* country, const XUnit* victim, bool show) const
{
    // A shot goes through UpdateUnitPosition, which can also record an invasion or the capture of
    // a capital. Here colBorder is the only field of the country that is written.
    const int colCryCtrl = country->GetBorderColor(pGameData->logic_map);
    if (colCryCtrl == country->colBorder)
        return;
    // The bombed side is not expected to gain the border through its own loss. If it does, that is
    // reported and the new colour is still stored.
    if (colCryCtrl == victim->GetColor())
        QV_assert_failed("colCryCtrl != victim->GetColor()", __FILE__, __LINE__);
    country->colBorder = colCryCtrl;
    if (show)
        ShowCountry(UC_CONTROL_TAKEN, country);
}

// ---------------------------------------------------------------- transfer

bool XTransferCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    // GOD_MODE skips the transfer rules altogether, so the ids and strips then reach
    // TransferPlanes unchecked.
    return pGameData->GOD_MODE ||
           pGameData->CanTransferPlanes(source_id, destination_id, nPlane, nDestinPlane, color);
}

bool XTransferCmd::ApplyCommand(bool show)
{
    const bool nResult = CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        XSmartLog::WriteError("Cannot execute Transfer command.");
        if (pGameData) {
            pGameData->WriteLogInfoAbout(source_id);
            pGameData->WriteLogInfoAbout(destination_id);
        }
        XSmartLog::WriteDebug("nPlane: %d, nDestinPlane: %d", nPlane, nDestinPlane);
        return false;
    }
    // The transfer runs before the screen's record is built because its return value is part of
    // that record: pos.x carries it and pos.y the destination strip.
    const int old = pGameData->TransferPlanes(source_id, nPlane, destination_id, nDestinPlane, show);
    if (show) {
        COMMAND_DATA data;
        data.nCommand = CD_CHANGE_BASE;
        data.nExecutor = source_id;
        data.nTarget = destination_id;
        data.pos = XPOS(old, nDestinPlane);
        data.fParam = 1.0f;
        XRulesDisplay::Show(data);
    }
    XSmartLog::WriteDebug("CHANGED BASE: (%d) -> (%d)", (int)source_id, (int)destination_id);
    return true;
}

// ---------------------------------------------------------------- load

bool XLoadCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    XUnit* unit = pGameData->GetUnit(unit_id);
    XUnit* transport = pGameData->GetUnit(transport_id);
    // A unit already aboard a transport is refused here; changing transports is the work of
    // XReloadCmd.
    return unit && transport && !unit->IsInside() &&
           pGameData->CanOneTransportAnother(transport, unit);
}

bool XLoadCmd::ApplyCommand(bool show)
{
    const bool nResult = CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        return false;
    }
    XUnit* unit = pGameData->GetUnit(unit_id);
    XUnit* transport = pGameData->GetUnit(transport_id);
    // Kept before GoIn, because the border update and the log below still need the hex the unit
    // stood on.
    posLeft = unit->GetPos();
    if (show) {
        // The model leaves the map before the unit goes aboard.
        COMMAND_DATA data;
        data.nCommand = CD_REMOVE;
        data.nExecutor = unit_id;
        data.fParam = 1.0f;
        XRulesDisplay::Show(data);
    }
    unit->GoIn(transport);
    // No unit is passed, so the hex left behind only has its border colour refreshed and nobody
    // invades.
    UpdateUnitPosition(posLeft, nullptr, show);
    XSmartLog::WriteDebug("LOAD %s (%d) to %s (%d), (%d, %d) -> (%d, %d)", unit->GetUnitName(),
                          (int)unit_id, transport->GetUnitName(), (int)transport_id, posLeft.x,
                          posLeft.y, transport->GetPos().x, transport->GetPos().y);
    return true;
}

// ---------------------------------------------------------------- unload

bool XUnloadCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    XUnit* unit = pGameData->GetUnit(unit_id);
    XUnit* transport = pGameData->GetUnit(transport_id);
    // Only a unit aboard this very transport can leave it.
    return unit && transport && unit->IsInside() && unit->transport_id == (int)transport_id &&
           pGameData->CanThisUnitUnload(transport, unit, pos.x, pos.y);
}

bool XUnloadCmd::ApplyCommand(bool show)
{
    const bool nResult = CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        return false;
    }
    XUnit* unit = pGameData->GetUnit(unit_id);
    XUnit* transport = pGameData->GetUnit(transport_id);
    // The unit must be out on its landing hex before the screen sets it up and the invasion rule
    // is applied.
    unit->GoOut(transport, pos);
    // It faces away from the transport.
    unit->look_at = unit->GetDirectionHex(transport->GetPos(), pos);
    // SetupUnit is called on the screen directly, so the pointer is tested here.
    if (show && XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->SetupUnit(unit, false);
    // Landing counts as entering the hex: passing the unit lets it open an invasion or capture a
    // capital.
    UpdateUnitPosition(pos, unit, show);
    XSmartLog::WriteDebug("UNLOAD %s (%d) to (%d, %d) from %s (%d)", unit->GetUnitName(),
                          (int)unit_id, pos.x, pos.y, transport->GetUnitName(), (int)transport_id);
    return true;
}

// ---------------------------------------------------------------- reload

bool XReloadCmd::CanBeMade() const
{
    if (!pGameData)
        return false;
    // The transport boarded comes first here, while GoReload below takes the one left first.
    return pGameData->CanThisUnitBeReloaded(pGameData->GetUnit(destination_id),
                                            pGameData->GetUnit(source_id),
                                            pGameData->GetUnit(unit_id));
}

// The flag is unused: nothing is sent to the screen. No UpdateUnitPosition follows either, since
// the unit goes from one transport to the other without entering a hex.
bool XReloadCmd::ApplyCommand(bool)
{
    const bool nResult = CanBeMade();
    if (!nResult) {
        QV_ASSERT(nResult);
        return false;
    }
    XUnit* unit = pGameData->GetUnit(unit_id);
    XUnit* from = pGameData->GetUnit(source_id);
    XUnit* to = pGameData->GetUnit(destination_id);
    unit->GoReload(from, to);
    XSmartLog::WriteDebug("RELOAD %s (%d) from %s (%d) to %s (%d)", unit->GetUnitName(),
                          (int)unit_id, from->GetUnitName(), (int)source_id, to->GetUnitName(),
                          (int)destination_id);
    return true;
}

} // namespace Windows
