// The controller's small services: camera moves, the next unit to act,
// sound effects with variants, the map's music, the help line, the forces
// balance, the hot-seat greeting, the all-hexes grid and debugging aids.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enCommandData.h"
#include "game/rules/XCommands_message.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "screens/game/XSmallMap.h"
#include "screens/game/XUnitCardCtrl.h"
#include "ui/XHelpCtrl.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XInputBox.h"
#include "ui/XScrData.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

namespace Windows {


// Each row gives the first sound number, the count of consecutive variants and the variant played
// last, so {734, 4, 0} covers 734 to 737. PlaySoundEffect writes the third value, which is why the
// table is not const. Because it starts at 0, a row with several variants never opens with its
// first one. A count of 0 makes the row silent.
XGameMain::SPEECH_PHRASE XGameMain::speech_phrases[SPEECH_PHRASES_COUNT] = {
    {734, 4, 0},  {738, 3, 0}, {750, 3, 0}, {754, 1, 0},  {731, 3, 0},  {725, 6, 0}, {710, 7, 0},
    {702, 8, 0},  {717, 8, 0}, {753, 1, 0}, {595, 14, 0}, {621, 12, 0}, {609, 12, 0}, {634, 9, 0},
    {643, 8, 0},  {666, 7, 0}, {673, 8, 0}, {681, 7, 0},  {688, 6, 0},  {694, 8, 0}, {741, 3, 0},
    {744, 3, 0},  {747, 1, 0}, {748, 2, 0}, {593, 1, 0},  {594, 1, 0},  {755, 0, 0},
};

namespace {

// Phase sounds, kept quiet while the other side's moves or a replay are shown.
bool IsPhaseSound(int effect)
{
    // These are the first numbers of table rows, as passed to PlaySoundEffect, not the variant
    // finally played; 735 would not match.
    for (int quiet : {734, 738, 741, 744, 747, 748, 750, 754}) {
        if (effect == quiet)
            return true;
    }
    return false;
}

int Distance(const XUnit* unit, const XPOS& p)
{
    return unit->GetDirectDistance(p);
}

// Living enemies within the unit's firing range.
int EnemiesInRange(XGameData* gd, const XUnit* unit)
{
    // The caller must make sure that unit has its m_info, which is read below without a test.
    myList<XUnit*> enemies;
    gd->GetAliveEnUnits(enemies);
    int n = 0;
    for (const XUnit* e : enemies) {
        const int d = Distance(unit, e->GetPos());
        // Both limits are inclusive: with min_wr 2 and max_wr 3, enemies at distance 2 and 3 count
        // and one at distance 1 is too close.
        if (d >= unit->m_info->min_wr && d <= unit->m_info->max_wr)
            ++n;
    }
    return n;
}

} // namespace

void XGameMain::MoveCameraTo(int x, int y)
{
    // Drives the camera directly through the engine, unlike the overload by id, which goes through
    // ExecuteCommand. Without a camera or a loaded map there is nothing to move and the call does
    // nothing.
    enCamera* camera = enEngine::currentMainCamera();
    enMap* map = X3DViewport::World ? X3DViewport::World->getMap() : nullptr;
    if (!camera || !map)
        return;
    enCommandData cd;
    cd.Command = ENCT_MOVE;
    // Turns the hex into the world point that the camera command needs.
    map->LogicToWorld(cd.Point, XPOS(x, y));
    camera->apiExecuteCommand(&cd, 0);
}

void XGameMain::MoveCameraTo(unsigned id)
{
    // Id 0 stands for no object. Other ids may be those of units or of cities, since the overloads
    // for XUnit and XCountry both end up here.
    if (id == 0)
        return;
    COMMAND_DATA data;
    data.nCommand = 165;
    data.nExecutor = id;
    ExecuteCommand(&data);
}

void XGameMain::MoveCameraTo(XUnit* unit)
{
    if (unit)
        MoveCameraTo(static_cast<unsigned>(unit->GetID()));
}

void XGameMain::MoveCameraTo(XCountry* country)
{
    if (country)
        MoveCameraTo(static_cast<unsigned>(XCountryList::GetCityID(country)));
}

// Averages the positions of the enemy units standing on the country's land and returns a real hex
// at or next to that average. The country must not be null.
XPOS XGameMain::FindAgressorsCenter(XCountry* country)
{
    int sx = 0, sy = 0, n = 0;
    for (const XPOS& p : country->lstLand) {
        XUnit* unit = pGameData->GetUnit(p);
        if (!unit || !pGameData->IsEnemy(unit))
            continue;
        QV_ASSERT(unit->hp_left > 0);
        sx += p.x;
        sy += p.y;
        ++n;
    }
    // With no enemy on the land the capital serves as the centre, and the division below never
    // sees a zero count.
    if (n == 0)
        return country->capital.capital_position[0];
    const XPOS centre(sx / n, sy / n);
    // Integer division can land between hexes. Units at (2, 2) and (5, 3) sum to (7, 5) and give
    // (3, 2), which is no hex; the next try, (4, 2), is one.
    const XPOS tries[] = {centre, XPOS(centre.x + 1, centre.y), XPOS(centre.x - 1, centre.y),
                          XPOS(centre.x, centre.y + 1), XPOS(centre.x, centre.y - 1)};
    for (const XPOS& p : tries) {
        // A hex exists only where x and y are both even or both odd. One step along either axis
        // changes the parity, so the neighbours matter when the average itself has mixed parity.
        if ((p.x & 1) == (p.y & 1) && pGameData->IsValidXY(p.x, p.y))
            return p;
    }
    // The condition is false by construction, so reaching this line reports the text. If execution
    // goes on, the caller gets hex (0, 0).
    QV_ASSERT(0 && "Wrong algorythm of agressors");
    return XPOS(0, 0);
}

// Waits inside a modal dialog, so the caller continues only after that dialog has closed.
void XGameMain::WaitForCamera()
{
    (new XInvisibleCameraDialog())->DoModal(true);
}

// Steps through whatever can still act this turn, units and planes based in cities alike, in order
// of id from the current selection and round to the start. If nothing qualifies, the selection and
// the camera stay as they are.
void XGameMain::SelectNextUnmovedUnfired()
{
    X3DViewport* view = X3DViewport::World;
    if (!pGameData || pGameData->game_phase != GPH_COMBAT)
        return;
    // Requests made while the camera moves or an animation plays are dropped, not queued.
    if (view && (!view->isCameraStopped() || view->isAnyAnimationActive()))
        return;
    const COLOR me = pGameData->player->color;
    // Static so that the table's storage is reused between calls; its contents are rebuilt for the
    // player's colour each time.
    static myTable<bool> tblIsProhibited;
    pGameData->BuildStdProhibitedTbl(tblIsProhibited, me);
    // Fewer than two hexes in the list count as being unable to move.
    auto reachesTwo = [this](XUnit* unit) {
        myList<XPOS> reach;
        pGameData->GetAvailMovement(reach, unit, tblIsProhibited, 0, false);
        return reach.size() >= 2;
    };
    auto isCandidate = [&](XUnit* unit) {
        if (unit->GetColor() != me || unit->GetType() == U_CITY || !unit->m_info || unit->hp_left <= 0)
            return false;
        const unsigned id = static_cast<unsigned>(unit->GetID());
        // Fresh means that no movement point is spent and no shot fired; a single step is enough
        // to lose it.
        const bool fresh = unit->mp_left == unit->m_info->mp && !pGameData->turn_history->HasFired(id);
        // A carrier that has moved or fired stays in the round while some of its planes have not
        // acted.
        const bool planesLeft =
            IsCarrier(unit) && pGameData->GetPlanesActedForBase(id) <
                                   pGameData->GetPlanesTotalForBase(static_cast<int>(id));
        // The answer is final for these units. Cargo is examined below only for a unit that is no
        // longer fresh and has no planes left to act.
        if (fresh || planesLeft)
            return !unit->IsInside() && (reachesTwo(unit) || pGameData->CanAttackSmbThisTurn(unit));
        // A used transport is still offered as long as one passenger can move, since the passenger
        // is reached through it.
        if (unit->m_info->capacity <= 0)
            return false;
        myList<XUnit*> aboard;
        pGameData->GetPassangers(aboard, unit);
        for (XUnit* passenger : aboard) {
            if (reachesTwo(passenger))
                return true;
        }
        return false;
    };
    // The plane to select: the first ready one, counted among the occupied strips.
    auto readyPlane = [](const XCountry* c) {
        // The slot counts occupied strips, not strip numbers. With planes on strips 0, 2 and 3,
        // and only the one on strip 0 having acted, the loop stops at strip 2 and returns slot 1.
        // If no plane is ready the result is -1.
        int slot = 0;
        for (int s = 0; s < MAX_CITY_PLANES; ++s) {
            if (!c->capital.bStrip[s])
                continue;
            if (c->capital.nPlanesAction[s] == 0)
                return slot;
            ++slot;
        }
        return -1;
    };
    auto isCity = [&](XCountry* c) {
        const unsigned city = static_cast<unsigned>(XCountryList::GetCityID(c));
        return c->colCapitalColor == me && pGameData->GetPlanesActedForBase(city) <
                                               pGameData->GetPlanesTotalForBase(static_cast<int>(city));
    };
    myList<XCountry*> countries;
    pGameData->country_list->GetCountries(countries);
    auto findUnit = [&](bool above) -> XUnit* {
        for (XUnit* unit : *pGameData->all_units) {
            const unsigned id = static_cast<unsigned>(unit->GetID());
            // Takes the first match in list order, not the smallest id, so the round follows the
            // ids only as long as all_units is sorted by them. The comparison is strict both ways,
            // so the selected unit is not picked again.
            if ((above ? id > nSelectedUnit : id < nSelectedUnit) && isCandidate(unit))
                return unit;
        }
        return nullptr;
    };
    auto findCity = [&](bool above) -> XCountry* {
        for (XCountry* c : countries) {
            const unsigned city = static_cast<unsigned>(XCountryList::GetCityID(c));
            // Here the second pass includes the selected base itself, unlike the units above. A
            // lone city with planes left is found again, and readyPlane then moves on to its next
            // plane.
            if ((above ? city > nSelectedBase : city <= nSelectedBase) && isCity(c))
                return c;
        }
        return nullptr;
    };
    // The first pass looks above the selected ids, the second wraps round to those below, and each
    // tries units before cities. With units 3, 7 and 9 able to act and 7 selected, 9 is next; from
    // 9 the first pass finds no unit, so a city with planes left comes next, and only then unit 3.
    for (int pass = 0; pass < 2; ++pass) {
        const bool above = pass == 0;
        if (XUnit* unit = findUnit(above)) {
            MoveCameraTo(unit);
            // A unit and a base are not to be selected together, so the other kind is released
            // before the new selection; the city branch does the same with the unit.
            UnselectAviation(false);
            SelectUnit(static_cast<unsigned>(unit->GetID()));
            return;
        }
        if (XCountry* c = findCity(above)) {
            MoveCameraTo(c);
            UnselectUnit();
            SelectAviation(static_cast<unsigned>(XCountryList::GetCityID(c)), readyPlane(c));
            return;
        }
    }
}

// Plays a random variant of the effect and returns its sound number, or NO_SOUND if nothing is to
// be played. The effect must be the first number of a row in speech_phrases.
int XGameMain::PlaySoundEffect(int effect)
{
    const bool quiet = pGameData && ((pGameData->game_type & GT_REPLAY) ||
                                     pGameData->game_phase == GPH_SHOW_MOVEMENT);
    if (quiet && IsPhaseSound(effect))
        return NO_SOUND;
    SPEECH_PHRASE* row = nullptr;
    for (SPEECH_PHRASE& r : speech_phrases) {
        if (r.nBase == effect)
            row = &r;
    }
    const bool bFound = row != nullptr;
    QV_ASSERT(bFound);
    // An empty row must leave here, as the count is the divisor below.
    if (!bFound || row->nCount == 0)
        return NO_SOUND;
    int variant = std::rand() % row->nCount;
    // Avoids the same variant twice running by moving on to the next one, wrapping at the end.
    // With 4 variants and 2 played last, a draw of 2 becomes 3, so 734 yields 737. A row with one
    // variant has to repeat.
    if (variant == row->nLast && row->nCount > 1)
        variant = (variant + 1) % row->nCount;
    // Remembered before the sound controller is tested, so the choice and the return value are the
    // same when there is no sound.
    row->nLast = variant;
    const int played = row->nBase + variant;
    XSmartLog::WriteDebug("Trying to load the sound %d", played);
    if (enEngine::theEngine && enEngine::theEngine->pSoundController)
        enEngine::theEngine->pSoundController->PlaySoundA(played);
    return played;
}

void XGameMain::PlayMusicForThisPlanet()
{
    if (!pGameData)
        return;
    char key[XGameData::NAME_SIZE];
    std::snprintf(key, sizeof key, "%s", pGameData->map_name);
    // Cuts the last four characters, the length of an extension such as ".map", to get the key for
    // the music settings. A name of four characters or fewer leaves an empty key.
    const size_t length = std::strlen(key);
    key[length > 4 ? length - 4 : 0] = '\0';
    char value[1001];
    // The switch affects every later profile read, so it must be undone right after the lookup;
    // otherwise settings would be sought among the music entries.
    enVuzazuProfile::SwitchIniToMusic();
    enVuzazuProfile::GetString("music", key, "antarcticus.ogg 1000000 0 0", value, sizeof value);
    enVuzazuProfile::SwitchIniToSettings();
    if (enEngine::theEngine && enEngine::theEngine->pSoundController)
        enEngine::theEngine->pSoundController->addPlayListEntry(value);
}

void XGameMain::UpdateHelpMessage()
{
    if (!pHelpMessage)
        return;
    // Cleared before the tests below, so that turning the help off also removes the text already
    // shown.
    pHelpMessage->Clear();
    if (settings[3] == 0 || !pGameData)
        return;
    const bool purchase = PurchaseListShown();
    // Leaves room for the side controls, more of it while the purchase list is open: a window 1024
    // wide gives 574 with the list and 724 without.
    const int width = (rect.right - rect.left) - (purchase ? 450 : 300);
    pHelpMessage->SetWidth(width);
    int height = 0;
    // Each AddMsg returns a height, and the last one is kept to place the finished block at the
    // bottom.
    auto add = [&](const char* key) { height = pHelpMessage->AddMsg(XWin::GetString(key)); };
    XHistory* turn = pGameData->turn_history;
    const unsigned country = PurchaseListCountry();
    switch (pGameData->game_phase) {
    case GPH_COMBAT: {
        // The selected id can outlive its unit. That case is logged and then treated as having no
        // unit selected.
        XUnit* unit = nSelectedUnit ? pGameData->GetUnit(nSelectedUnit) : nullptr;
        if (nSelectedUnit && !unit)
            XSmartLog::WriteError("Help line: the selected unit %u is gone", nSelectedUnit);
        if (unit && unit->m_info) {
            const unsigned id = nSelectedUnit;
            const bool aboard = unit->IsInside();
            if (!turn->HasFired(id)) {
                // Before firing one enemy in range is enough for the attack hint; after firing,
                // the branch below asks for more than one and for CanAttackSmbThisTurn as well.
                if (EnemiesInRange(pGameData, unit) > 0 && !aboard)
                    add("bhelp_001");
                if (unit->mp_left > 0 && !aboard)
                    add("bhelp_003");
                if (turn->HasRecentCommand(id))
                    add("bhelp_006");
            } else {
                if (pGameData->CanAttackSmbThisTurn(unit) && EnemiesInRange(pGameData, unit) > 1)
                    add("bhelp_002");
                if (unit->mp_left > 0)
                    add("bhelp_004");
                if (turn->HasRecentCommand(id))
                    add("bhelp_005");
            }
            if (aboard && unit->mp_left > 0)
                add("bhelp_007");
        }
        // Independent of the unit hints above: a selected base brings its own two lines, and
        // otherwise the line depends on whether a command can be taken back.
        if (nSelectedBase) {
            add("bhelp_008");
            add("bhelp_009");
        } else {
            add(turn->CanBack() ? "bhelp_010" : "bhelp_011");
        }
        break;
    }
    case GPH_GUERILLA:
        if (country) {
            add("bhelp_026");
            if (turn->CanBack())
                add("bhelp_027");
        } else {
            // With no country chosen, the line depends on whether any country is left in the
            // guerilla list.
            myList<XCountry*> owed;
            pGameData->GetGuerillaList(&owed);
            add(owed.empty() ? "bhelp_029" : "bhelp_028");
        }
        break;
    case GPH_DISCLOSE:
        if (country) {
            add("bhelp_012");
            // The last command decides which hint about taking back fits, a placement or a
            // disclosure. There may be no command yet, so the pointer is tested.
            const XBasicCmd* before = turn->GetPreviousCommand();
            if (before && before->nType == CMD_SETUP)
                add("bhelp_013");
            if (before && before->nType == CMD_DISCLOSE)
                add("bhelp_014");
            add("bhelp_015");
        } else if (pGameData->CanDiscloseMore() == 0 && CanFinishDisclosePhase()) {
            // CanFinishDisclosePhase is asked only when nothing more can be disclosed and no
            // country is chosen in the list.
            add("bhelp_019");
        } else if (pGameData->GetTurnNumber() == 0) {
            add(pGameData->CanDiscloseMore() == 1 ? "bhelp_016" : "bhelp_017");
        } else {
            add("bhelp_018");
        }
        break;
    case GPH_DEPLOYMENT:
        if (country) {
            add("bhelp_020");
            if (turn->CanBack())
                add("bhelp_021");
            add("bhelp_022");
        } else {
            // Countries with revenue left call for the two spending hints; with none left a single
            // closing line is shown.
            myList<XCountry*> withMoney;
            pGameData->GetAvailRevenueList(withMoney);
            if (!withMoney.empty()) {
                add("bhelp_023");
                add("bhelp_024");
            } else {
                add("bhelp_025");
            }
        }
        break;
    default:
        break;
    }
    // Must come after the messages, since the height is known only then. In a window 768 high a
    // block of 40 is placed at 720, 8 above the lower edge; the larger left offset clears the
    // purchase list.
    pHelpMessage->MoveTo(purchase ? 152 : 8, (rect.bottom - rect.top) - height - 8);
}

int XGameMain::onHelp()
{
    XHelpCtrl* help = new XHelpCtrl("help.txt", static_cast<TEXT_PROC_MODE>(0));
    help->DoModal(true);
    if (enEngine::theEngine && enEngine::theEngine->pInput) {
        enKeyboard& kb = enEngine::theEngine->pInput->Keyboard;
        // The dialog took the keyboard meanwhile. Making both key arrays equal means that a
        // comparison of the two finds no key newly pressed, so the key that closed the help does
        // not act on the game too.
        std::memcpy(kb.keys, kb.prevKeys, sizeof kb.keys);
    }
    return 1;
}

void XGameMain::ShowUnitCard(XUnit* unit)
{
    // Only the type is passed on, so the card describes the kind of unit and not this unit's own
    // condition.
    if (unit && unit->m_info)
        ShowUnitCard(unit->GetType());
}

void XGameMain::ShowUnitCard(int type)
{
    (new XUnitCardCtrl(static_cast<UNIT_TYPE>(type), true))->DoModal(true);
}

void XGameMain::UpdateForcesStats()
{
    if (!pGameData || !pTopText1)
        return;
    int own = 0, enemy = 0;
    pGameData->GetCCs(pGameData->player->color, own, enemy, true);
    // With no forces on either side the balance is shown as even, 100, instead of 0.
    if (own == 0 && enemy == 0)
        own = enemy = 1;
    char balance[256];
    // The own strength as a percentage of the enemy's, rounded down: 30 against 40 gives 75.
    // Without an enemy the division is left out, and 5 gives 500.
    std::snprintf(balance, sizeof balance, XWin::GetFormatString("balance", "%d"),
                  enemy ? own * 100 / enemy : own * 100);
    // The balance is shown only for script_type 2; otherwise the same text control carries the
    // game's title.
    pTopText1->SetText(pGameData->script_type == 2 ? balance : pGameData->title);
    // The text is aligned to the left edge of the small map, or to the window's right edge if
    // there is none, shifted by nMiniMapOffset.
    const int right = (pSmallMap ? pSmallMap->rect.left : rect.right) + nMiniMapOffset;
    const int width = pTopText1->rect.right - pTopText1->rect.left;
    pTopText1->MoveTo(right - width, pTopText1->rect.top);
    if (pTopText2) {
        const int width2 = pTopText2->rect.right - pTopText2->rect.left;
        const int left = right - width - 20 - width2;
        // The second text goes 20 to the left of the first. If it does not fit, it moves to a line
        // of its own: with right 500 and widths 200 and 300, left would be -20, so it goes to (0,
        // 20).
        if (left < 0)
            pTopText2->MoveTo(0, 20);
        else
            pTopText2->MoveTo(left, pTopText1->rect.top);
    }
}

int XGameMain::onSendMessage()
{
    // Messages exist only in online games, and not while the other side's moves are being shown.
    if (!pGameData || !(pGameData->game_type & GT_ONLINE) ||
        pGameData->game_phase == GPH_SHOW_MOVEMENT)
        return 0;
    XInputBox* box = new XInputBox(XWin::GetString("send_message"));
    const XScrData* screen = XScrData::GetScreenData();
    box->MoveTo((screen->screenWidth - (box->rect.right - box->rect.left)) / 2,
                (screen->screenHeight - (box->rect.bottom - box->rect.top)) / 2);
    // A result of 0 is the one that sends; any other closes the box without a message.
    if (box->DoModal(false) == 0) {
        D3DXMATRIX m;
        // The message carries the sender's camera view. The identity is set first so that the
        // matrix is defined even without a camera.
        D3DXMatrixIdentity(&m);
        if (enCamera* camera = enEngine::currentMainCamera())
            camera->getWorldTransform(&m);
        AddToHistory(new XMessageCmd2(box->GetText(), m));
    }
    // The text is read after the modal loop has ended, so the box is given up only here, on both
    // paths.
    box->Invalidate();
    return 0;
}

void XGameMain::ShowHotSeatWellcome()
{
    if (!pGameData || !(pGameData->game_type & GT_HOT_SEAT))
        return;
    // The first name belongs to the ALIENS player, the second to the other side. The greeting goes
    // to whoever is the current player.
    const char* name = pGameData->player->race == ALIENS ? hotseat_name1 : hotseat_name2;
    char text[512];
    std::snprintf(text, sizeof text, XWin::GetFormatString("warning_060", "%s"), name);
    XStdDialog::Show(STDDT_MESSAGE, text);
}

// Works as a toggle on bAllHexesShown: one call marks the map's hexes, the next brings back the
// marks that the grid replaced.
void XGameMain::ShowAllHexes()
{
    HideAllHexes();
    if (!pGameData)
        return;
    if (!bAllHexesShown) {
        bAllHexesShown = 1;
        myList<XPOS> hexes;
        const XLogicMap* map = pGameData->logic_map;
        for (int y = 0; y < map->GetHeight(); ++y) {
            for (int x = 0; x < map->GetWidth(); ++x) {
                // The loop runs over the full rectangle of coordinates, so positions that are no
                // hex have to be skipped.
                if (!map->IsValidXY(x, y))
                    continue;
                const int terrain = map->GetTerrain(XPOS(x, y));
                if (terrain != 5 && terrain != 11)
                    hexes.push_back(XPOS(x, y));
            }
        }
        SetMoveHighLight(hexes);
        return;
    }
    bAllHexesShown = 0;
    // The grid and the selection share the move highlight, so the range has to be drawn again, and
    // the country chosen in the purchase list selected again for its marks.
    ShowSelectionRange();
    if (const unsigned country = PurchaseListCountry())
        SelectCountry(country);
}

void XGameMain::HideAllHexes()
{
    // Clears the marks by setting an empty list and leaves bAllHexesShown as it is, because
    // ShowAllHexes calls this first and then tests the flag.
    SetMoveHighLight(myList<XPOS>());
}

void XGameMain::SaveCameraPosition()
{
    enCamera* camera = enEngine::currentMainCamera();
    if (!camera)
        return;
    D3DXMATRIX m;
    camera->getWorldTransform(&m);
    // Mode "w" replaces the earlier file, so only the last saved position is kept, in the working
    // directory.
    FILE* file = std::fopen("camera.tmp", "w");
    if (!file)
        return;
    // The matrix is sixteen floats stored one after another, so it can be written row by row as a
    // flat array.
    const float* v = reinterpret_cast<const float*>(&m);
    std::fprintf(file, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", v[0], v[1], v[2], v[3],
                 v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
    std::fclose(file);
}

// Counts planes in two ways, by country and by city unit, so that the two log lines can be
// compared, then lists the planes of each city. It changes nothing in the game.
void XGameMain::ReportPlanes()
{
    if (!pGameData)
        return;
    XSmartLog::WriteDebug("PLANES REPORT\n");
    myList<XCountry*> countries;
    pGameData->country_list->GetCountries(countries);
    int withPlanes = 0, cityPlanes = 0;
    for (XCountry* c : countries) {
        const int n = pGameData->GetPlanesTotalForBase(XCountryList::GetCityID(c));
        if (n > 0) {
            ++withPlanes;
            cityPlanes += n;
        }
    }
    XSmartLog::WriteDebug("Country list info: %d countries, %d      planes", withPlanes, cityPlanes);
    int cityUnits = 0, carried = 0, airUnits = 0;
    for (XUnit* unit : *pGameData->all_units) {
        // A unit stands for a city if some country has its id as city id; the flying units counted
        // below are therefore those that are not cities.
        if (pGameData->country_list->GetCountryByCityID(unit->GetID())) {
            ++cityUnits;
            carried += unit->GetLoadedUnitCount();
        } else if (unit->m_info && unit->m_info->ability == UA_FLY) {
            ++airUnits;
        }
    }
    // The number in brackets counts the flying units in the unit list, against the planes that the
    // cities claim to hold.
    XSmartLog::WriteDebug("Unit    list info: %d countries, %d (%d) planes", cityUnits, carried, airUnits);
    for (XUnit* unit : *pGameData->all_units) {
        const XCountry* c = pGameData->country_list->GetCountryByCityID(unit->GetID());
        if (!c)
            continue;
        std::string line = c->GetName();
        char part[64];
        std::snprintf(part, sizeof part, ": %d planes: ", unit->GetLoadedUnitCount());
        line += part;
        for (int i = 0; i < MAX_TRANSPORT; ++i) {
            const int id = unit->loaded[i];
            // Id 0 marks an empty place, and the loop goes on because later places may be filled.
            if (id == 0)
                continue;
            std::snprintf(part, sizeof part, "%d(", id);
            line += part;
            // The link is checked from both ends: the stored id must name an existing unit, and
            // that unit's transport_id must name this city. If only the first holds, the line says
            // "problem".
            const XUnit* plane = pGameData->GetUnit(static_cast<unsigned>(id));
            if (!plane)
                line += "does not exist!)";
            else
                line += std::string("exists, ") + (plane->transport_id == unit->GetID() ? "Ok), " : "problem), ");
        }
        // Passed as an argument and not as the format, so a percent sign in a country's name is
        // printed as it is.
        XSmartLog::WriteDebug("%s", line.c_str());
    }
    XSmartLog::WriteDebug("END OF PLANES REPORT\n");
}

} // namespace Windows
