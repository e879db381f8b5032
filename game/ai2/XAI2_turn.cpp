// The second player's purchases, transport switch, debug display and saved
// state.
#include "game/ai2/XAI2.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai/XAI.h"
#include "game/ai/aiReport.h"
#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Store.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"

namespace Windows {

namespace {

// Save writes this big-endian as FF FF FF 38, and Load tells the two state formats apart by those
// four bytes.
const int32_t kStateMarker = -200;

} // namespace

void XAI2::DecideTransports()
{
    // The flag is set anew on each call, so with the setting at 0 it drops back to false once no
    // own unit has capacity.
    bUseTransports = enVuzazuProfile::GetInt("misc", "AI2UseTransports", 0) != 0;
    myList<XUnit*> mine;
    pGameData->GetMyUnits(mine);
    for (const XUnit* u : mine)
        if (u->m_info && u->m_info->capacity > 0)
            bUseTransports = true;
}

// Turns the virtual units that are due into set-up commands and hands each resulting real unit to
// the plan that asked for it.
void XAI2::PurchaseUnits()
{
    const GAME_PHASE phase = pGameData->game_phase;
    const AI2_MONEY_PHASE money = GetGamePhase(phase);
    const COLOR color = pGameData->player->color;
    for (ai2Plan* plan : pManager->GetPlans()) {
        myList<ai2MyVirtualUnit*> units;
        plan->GetMyVUnits(units, money);
        for (const ai2MyVirtualUnit* v : units) {
            // Only units with nTurn 0 are due in this call.
            if (v->nTurn != 0)
                continue;
            const XPOS p = v->pos;
            QV_ASSERT(p != NO_XPOS);
            if (p == NO_XPOS || !v->pCountry)
                continue;
            const unsigned cid = v->pCountry->nID;
            // The disclosure is issued ahead of the set-up, so that the country is out as an ally
            // before the unit is placed there.
            if (phase == GPH_DISCLOSE && pGameData->IsHiddenAlly(v->pCountry))
                ai2IssueCommand(pGameData, new XDiscloseCountryCmd(cid, color));
            const UNIT_TYPE type = pTyper->GetRealUnit(v->kind);
            XBasicCmd* cmd = phase == GPH_GUERILLA
                                 ? static_cast<XBasicCmd*>(
                                       new XSetupGuerillaCmd(cid, 0, type, p.x, p.y, phase))
                                 : new XSetupCmd(type, cid, p.x, p.y, phase, -1);
            // A refused set-up (a hex planned twice) leaves no unit to plan with.
            if (!ai2IssueCommand(pGameData, cmd))
                continue;
            if (XUnit* bought = pGameData->GetUnit(cmd->GetActiveUnit()))
                plan->Add(bought);
        }
    }
    // Left until both loops are over, because the unit lists hold plain pointers to the plans'
    // virtual units.
    pManager->ReleaseBoughtVUnits(money);
}

void XAI2::ShowInfo() const
{
    pManager->ShowInfo();
}

void XAI2::Save(XStream& s)
{
    WriteBE32(s, kStateMarker);
    pManager->Save(s);
}

void XAI2::DropFirstPlayerState(XStream& s)
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    // Keeps the temporary player's thoughts off the screen. Afterwards the switch is set from the
    // ShowAI setting, not from its earlier state.
    if (screen)
        screen->SetShowsThoughts(false);
    {
        // It reads the whole state, or logs why not; nothing of it stays.
        XAI first(pGameData);
        first.Load(s);
    }
    if (screen)
        screen->SetShowsThoughts(enVuzazuProfile::GetInt("Misc", "ShowAI", 0) != 0);
}

void XAI2::Load(XStream& s)
{
    // The bytes are taken raw, since their order is unknown until both readings are tried.
    unsigned char head[4];
    if (!s.Read(head, 4)) {
        XSmartLog::WriteError("AI2: the saved state is missing; the player starts afresh");
        pManager->Forget();
        return;
    }
    pManager->Forget();
    int32_t big = 0, little = 0;
    XByteReader(head, sizeof head).I32BE(big);
    XByteReader(head, sizeof head).I32(little);
    // This test has to come first: read little-endian, the marker's bytes give 0x38FFFFFF, which
    // is positive and would pass for a group count.
    if (big == kStateMarker) {
        if (!pManager->Load(s))
            XSmartLog::WriteError("AI2: the saved state is corrupt; the player starts afresh");
    } else if (little >= 0) {
        // A first computer player's state, which begins with its own
        // little-endian group count.
        if (s.Seek(-4, SM_CURRENT) == 0)
            DropFirstPlayerState(s);
        else
            XSmartLog::WriteError("AI2: can't step back over the saved state; the player starts afresh");
    } else {
        XSmartLog::WriteError("AI2: the saved state is corrupt; the player starts afresh");
    }
    report("Loaded");
}

} // namespace Windows
