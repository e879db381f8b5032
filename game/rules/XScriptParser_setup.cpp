// Statements that set up a game side: units, countries, money, capitals,
// moves and fire of the opening, the start camera, the scenario's disclosure
// rules and its campaign mark, and the hand-over of the opening's records.
//
// The opening is no stored position: its statements append ordinary history
// records to the command stream, which the game data replays. Statements
// that need the game data or its country list do nothing without them, so
// the menus may parse a script on its own.

#include <cstdio>

#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XScriptParser_local.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Script unit ids: the aliens' below GREEN_ID_BASE, the humans' up to twice it.
const int UNIT_ID_END = 2 * GREEN_ID_BASE;

// AT_COUNTRY_STATUS values.
enum COUNTRY_STATUS : int {
    CS_NEUTRAL = 0,
    CS_ALLY_OF_GREENS,
    CS_ALLY_OF_REDS,
    // A secret alliance is set in the country list alone. No record is written for it, unlike the
    // open and the defeated ones.
    CS_SECRET_ALLY_OF_GREENS,
    CS_SECRET_ALLY_OF_REDS,
    // The ally's color is named, not the victor's: 5 is a country that stood with GREEN and fell
    // to GREEN's opponent.
    CS_DEFEATED_ALLY_OF_GREENS,
    CS_DEFEATED_ALLY_OF_REDS,
};

// COLOR of the AT_COLOR names RED, GREEN, NONE.
const COLOR COLOR_OF_NAME[] = {RED, GREEN, NONE};

// Compared with the first argument of DISCLOSURE; another value there selects the further
// disclosures.
const int DISCLOSURE_FIRST = 0;
// Compared with the third argument of DISCLOSURE, which counts for the first disclosures only.
const int DISCLOSURE_OBLIGATORY = 1;

// Planes need a strip, so TreatUnit writes no record for them at the hex and leaves that to
// TreatPlane.
bool IsFighter(int type)
{
    return type == U_FIGHTER || type == U_FIGHTER_A;
}

// Country ids start at 1, so 0 is refused like an id past the end.
bool IsCountryID(int id)
{
    return id >= 1 && id <= LAST_COUNTRY_ID;
}

// A unit id, or a capital's city id (capitals fire too).
bool IsShooterID(int id)
{
    // The range is tested on the signed value, before the cast turns a negative id into a very
    // large unsigned one for IsCapital.
    return (id >= 0 && id < UNIT_ID_END) || XGameData::IsCapital(static_cast<unsigned>(id));
}

// The money of the country's economy type, an empty bank, and nobody's ally.
void ResetCountry(XCountry& country, int disabled)
{
    // An economy type outside the table takes the ET_HIGH row, so Money is not read beyond its
    // rows.
    const int row = country.nEconType >= 0 && country.nEconType < ECON_TYPE_COUNT
                        ? country.nEconType
                        : ET_HIGH;
    const int* money = XCountry::Money[row];
    // The values fill am by position, so their order here must stay that of its fields.
    country.am = {money[MT_RESOURCES], money[MT_TOTAL_REVENUE], money[MT_REVENUE_DOZE],
                  money[MT_CONTRIBUTION], money[MT_GUERILLA], money[MT_DISCLOSURE]};
    country.colSecretAlly = NONE;
    // A scenario passes 1 and lets its COUNTRY lines enable countries one by one; a deathmatch
    // passes 0 and so has them all in play.
    country.bDisabled = disabled;
    country.bDisclosed = 0;
    country.colAttackedBy = NONE;
    country.nBank = 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Arguments

void XScriptParser::TreatSetupArgument(KEYWORD keyword, ARGUMENT_TYPE, int index, int value)
{
    // Arguments come one per call, by index. The handlers keep the earlier ones in members such as
    // m_unitCmd and m_nCurrentCountry and act when the last one needed arrives, so a statement's
    // arguments must come in order and not be mixed with another's.
    switch (keyword) {
    case KW_UNIT:
        TreatUnit(index, value);
        break;
    case KW_COUNTRY:
        TreatCountry(index, value);
        break;
    case KW_MOVE:
        TreatMove(index, value);
        break;
    case KW_FIRE:
        TreatFire(index, value);
        break;
    case KW_UNLOAD:
        TreatUnload(index, value);
        break;
    case KW_MONEY:
        TreatMoney(index, value);
        break;
    case KW_CAPITALCTRL:
        TreatCapitalCtrl(index, value);
        break;
    case KW_DISCLOSURE:
        TreatDisclosure(index, value);
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatSetupFloats(KEYWORD keyword, int index, const float* values, int count)
{
    // CAMERA has exactly two float arguments: a block of 16 and then a single value. Any other
    // keyword, index or count is reported before the array is touched.
    if (keyword != KW_CAMERA || !(index == 0 ? count == 16 : index == 1 && count == 1)) {
        SCRIPT_REPORT("0");
        return;
    }
    if (!m_pGameData)
        return;
    // The block fills camera[0] to camera[15]; the single value of argument 1 goes to camera[16].
    for (int i = 0; i < count; ++i)
        m_pGameData->camera[index == 0 ? i : 16] = values[i];
}

// Only notes the refusal: the handler that calls it runs on unless it returns by itself, and
// IsValueRefused logs the text later. One text is held, so a second refusal replaces the first.
void XScriptParser::RefuseValue(const char* format, int a, int b)
{
    char text[128];
    // Formats with a single number ignore b, and a text longer than the buffer is cut short.
    std::snprintf(text, sizeof text, format, a, b);
    m_refusal = text;
}

bool XScriptParser::IsValueRefused(const STRING_INFO& line)
{
    if (m_refusal.empty())
        return false;
    const STRING_INFO* first = m_lines.data();
    const bool ours = &line >= first && &line < first + m_lines.size();
    XSmartLog::WriteError("SCRIPT: %s in line %d", m_refusal.c_str(),
                          ours ? static_cast<int>(&line - first) + 1 : 0);
    // Must be emptied here, or the refusal would also stop the next MOVE or UNLOAD, whose handlers
    // write a record only while m_refusal is empty.
    m_refusal.clear();
    return true;
}

void XScriptParser::AppendRecord(const XBasicCmd& cmd)
{
    // Without a command stream the statement is still checked but leaves no record.
    if (!m_pCommands)
        return;
    // GetReadyHistory moves the position away from the end, so it is set anew for each record.
    // Records thus lie in the order in which the statements were treated, which is the order of
    // the replay.
    m_pCommands->Seek(m_pCommands->Size(), SM_BEGIN);
    if (!cmd.Store(m_pCommands.get()))
        XSmartLog::WriteError("SCRIPT: Can't write a command No. %d of the opening", cmd.nType);
}

// ---------------------------------------------------------------------------
// Units

void XScriptParser::TreatUnit(int index, int value)
{
    switch (index) {
    case 0:
        // Starts from a blank statement, so nothing of the previous UNIT, MOVE, FIRE or UNLOAD is
        // carried over.
        m_unitCmd = UNIT_STATEMENT();
        m_unitCmd.id = static_cast<unsigned>(value);
        if (value >= UNIT_ID_END)
            RefuseValue("Unit id %d is beyond %d", value, UNIT_ID_END - 1);
        break;
    case 1:
        m_unitCmd.u_type = value;
        if (value < 0 || value >= U_EOF) {
            SCRIPT_REPORT("nValue >= 0 && nValue < (int) U_EOF");
            RefuseValue("Unit type %d is no unit type", value);
        }
        break;
    case 2:
        // The division gives 0 for ids below GREEN_ID_BASE and 1 for those from it up to
        // UNIT_ID_END. GREEN_ID_BASE + 3 gives 1 and so suits HUMANS only. A mismatch is reported
        // but not refused.
        if (static_cast<int>(m_unitCmd.id / GREEN_ID_BASE) != (value == HUMANS ? 1 : 0))
            SCRIPT_FALSE("Unit ID does not correspond to the color");
        break;
    case 3:
        m_unitCmd.x = value;
        break;
    case 4:
        m_unitCmd.y = value;
        // The hex can be checked only now, when both coordinates are known.
        if (!IsHexValid(m_unitCmd.x, m_unitCmd.y)) {
            SCRIPT_REPORT("pGameData->logic_map->IsValidXY(unit_cmd.x, unit_cmd.y)");
            RefuseValue("Hex (%d, %d) is not on the map", m_unitCmd.x, m_unitCmd.y);
        } else if (m_pGameData && !IsFighter(m_unitCmd.u_type)) {
            // For all but planes the statement is complete here. The territory is looked up in the
            // game data, hence the test for it, and -1 stands where a plane would have its strip.
            AppendRecord(XDumbSetupCmd(m_pGameData->GetTerritoryID(m_unitCmd.x, m_unitCmd.y),
                                       m_unitCmd.id, UNIT_TYPE(m_unitCmd.u_type), m_unitCmd.x,
                                       m_unitCmd.y, -1));
        }
        break;
    case 5:
        TreatPlane(value);
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

// A plane takes a new id when placed; the script's id rides in the reserved word.
void XScriptParser::TreatPlane(int strip)
{
    SCRIPT_VERIFY(IsFighter(m_unitCmd.u_type),
                  "unit_cmd.u_type == U_FIGHTER || unit_cmd.u_type == U_FIGHTER_A");
    // Strips count from 0, so MAX_CARRIER_PLANES itself is already too high. The refusal returns
    // before a record is built.
    if (strip >= MAX_CARRIER_PLANES) {
        RefuseValue("Strip %d is beyond %d", strip, MAX_CARRIER_PLANES - 1);
        return;
    }
    if (!m_pGameData)
        return;
    // The id is given as 0 because the script's id can't be used for a plane; it is put into the
    // record below.
    XDumbSetupCmd cmd(m_pGameData->GetTerritoryID(m_unitCmd.x, m_unitCmd.y), 0,
                      UNIT_TYPE(m_unitCmd.u_type), m_unitCmd.x, m_unitCmd.y, strip);
    cmd.reserved = static_cast<int>(m_unitCmd.id);
    AppendRecord(cmd);
}

bool XScriptParser::IsHexValid(int x, int y) const
{
    // Only the logic map knows the real extent of the map. When a script is parsed without one,
    // the coordinates are held merely against the largest side, so a hex may pass there and be
    // refused once the map is loaded.
    if (m_pGameData && m_pGameData->logic_map)
        return m_pGameData->logic_map->IsValidXY(x, y);
    return x < XLogicMap::MAX_SIDE && y < XLogicMap::MAX_SIDE;
}

// Ids of units that MOVE and UNLOAD name.
void XScriptParser::CheckUnitID(int value)
{
    if (value >= UNIT_ID_END)
        RefuseValue("Unit id %d is beyond %d", value, UNIT_ID_END - 1);
}

// Leaves only a refusal behind and returns nothing, so the callers look at m_refusal before they
// write.
void XScriptParser::CheckHex(int x, int y)
{
    if (!IsHexValid(x, y))
        RefuseValue("Hex (%d, %d) is not on the map", x, y);
}

void XScriptParser::TreatMove(int index, int value)
{
    // The arguments are the unit, the x and y of one hex, then the x and y of a second one;
    // further holds the second x until its y arrives. Values 7, 3, 4, 5, 6 end as XMoveCmd(7, 3,
    // 4, 5, 6).
    switch (index) {
    case 0:
        m_unitCmd = UNIT_STATEMENT();
        m_unitCmd.id = static_cast<unsigned>(value);
        CheckUnitID(value);
        break;
    case 1:
        m_unitCmd.x = value;
        break;
    case 2:
        m_unitCmd.y = value;
        CheckHex(m_unitCmd.x, value);
        break;
    case 3:
        m_unitCmd.further = value;
        break;
    case 4:
        CheckHex(m_unitCmd.further, value);
        // Looks at the pending refusal and not just at this hex, so a bad id or first hex that is
        // still noted also keeps the record out.
        if (m_refusal.empty())
            AppendRecord(XMoveCmd(m_unitCmd.id, m_unitCmd.x, m_unitCmd.y, m_unitCmd.further,
                                  value));
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatFire(int index, int value)
{
    if (index > 1) {
        SCRIPT_REPORT("0");
        return;
    }
    // Both arguments pass the same test, so a capital may stand in either place.
    if (!IsShooterID(value)) {
        RefuseValue("Id %d is neither a unit nor a capital", value);
        return;
    }
    if (index == 0) {
        m_unitCmd = UNIT_STATEMENT();
        m_unitCmd.id = static_cast<unsigned>(value);
    } else {
        // The argument that came second goes first into the record: with ids 5 and then 9 the call
        // is XFireCmd(9, 5).
        AppendRecord(XFireCmd(static_cast<unsigned>(value), m_unitCmd.id));
    }
}

void XScriptParser::TreatUnload(int index, int value)
{
    switch (index) {
    case 0:
        m_unitCmd = UNIT_STATEMENT();
        m_unitCmd.id = static_cast<unsigned>(value);
        CheckUnitID(value);
        break;
    case 1:
        // The second unit has its own field, since id still holds the first one until the hex is
        // complete.
        m_unitCmd.second_id = static_cast<unsigned>(value);
        CheckUnitID(value);
        break;
    case 2:
        m_unitCmd.x = value;
        break;
    case 3:
        CheckHex(m_unitCmd.x, value);
        // As in MOVE, a pending refusal keeps the record out. The two ids change places: arguments
        // 4, 8, 2, 3 give XUnloadCmd(8, 4, 2, 3).
        if (m_refusal.empty())
            AppendRecord(XUnloadCmd(m_unitCmd.second_id, m_unitCmd.id, m_unitCmd.x, value));
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

// ---------------------------------------------------------------------------
// Countries, money, capitals and disclosure

XCountry* XScriptParser::FindCurrentCountry() const
{
    // Null means either that no list is set or that the list has no country under this id; callers
    // that must tell the two apart test m_pCountryList themselves.
    return m_pCountryList ? (*m_pCountryList)[m_nCurrentCountry] : nullptr;
}

// The first argument of COUNTRY, MONEY and CAPITALCTRL.
void XScriptParser::TakeCurrentCountry(int value)
{
    // Stored before the check, so a refused id stays current until the next statement names
    // another.
    m_nCurrentCountry = value;
    if (!IsCountryID(value))
        RefuseValue("Country %d is beyond 1..%d", value, LAST_COUNTRY_ID);
}

void XScriptParser::TreatCountry(int index, int value)
{
    if (index == 0) {
        TakeCurrentCountry(value);
        return;
    }
    if (index != 1) {
        SCRIPT_REPORT("0");
        return;
    }
    // Without the list nothing happens, not even a report, and the status records are left out
    // too. MONEY and CAPITALCTRL need only the command stream for theirs.
    if (!m_pCountryList)
        return;
    XCountry* country = FindCurrentCountry();
    if (!country) {
        SCRIPT_REPORT("selected_country");
        return;
    }
    // The status comes first, as it may append records. The lines after it then enable the
    // country, which SetupScenarioCountries had disabled, so a scenario plays with the countries
    // its COUNTRY lines name.
    SetCountryStatus(*country, value);
    // Disclosures and captures come from the records when they are replayed.
    country->bDisabled = 0;
    country->bDisclosed = 0;
    country->colCapitalColor = NONE;
}

void XScriptParser::SetCountryStatus(XCountry& country, int status)
{
    const unsigned cid = country.nID;
    switch (status) {
    case CS_NEUTRAL:
        country.colSecretAlly = NONE;
        break;
    case CS_ALLY_OF_GREENS:
    case CS_ALLY_OF_REDS: {
        // Status 1 gives GREEN and status 2 gives RED.
        const COLOR c = status == CS_ALLY_OF_GREENS ? GREEN : RED;
        country.colSecretAlly = c;
        // An open ally is disclosed by a record, followed by a money record of kind MT_DISCLOSURE
        // with amount 0; the bDisclosed flag is left for the replay to set.
        AppendRecord(XDiscloseCountryCmd(cid, c));
        AppendRecord(XMoneyCmd(cid, MT_DISCLOSURE, 0));
        break;
    }
    case CS_SECRET_ALLY_OF_GREENS:
        country.colSecretAlly = GREEN;
        break;
    case CS_SECRET_ALLY_OF_REDS:
        country.colSecretAlly = RED;
        break;
    case CS_DEFEATED_ALLY_OF_GREENS:
    case CS_DEFEATED_ALLY_OF_REDS: {
        const COLOR ally = status == CS_DEFEATED_ALLY_OF_GREENS ? GREEN : RED;
        // For status 5 the ally is GREEN and the victor its opponent. The ally's color stays in
        // colSecretAlly, while the capital's change to the victor goes into the stream.
        const COLOR victor = XGameData::GetOpponentColor(ally);
        country.colSecretAlly = ally;
        country.colAttackedBy = victor;
        AppendRecord(XChangeCapColorCmd(cid, victor));
        AppendRecord(XMoneyCmd(cid, MT_DEFEAT, 0));
        break;
    }
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatMoney(int index, int value)
{
    switch (index) {
    case 0:
        TakeCurrentCountry(value);
        break;
    case 1:
        // A missing country is reported only when there is a list to look in; a script parsed on
        // its own has none.
        SCRIPT_VERIFY(!m_pCountryList || FindCurrentCountry(), "selected_country");
        m_nMoneyKind = value;
        break;
    case 2:
        // Only the third argument completes the record: country 12, kind 2 and amount 30 give
        // XMoneyCmd(12, 2, 30).
        AppendRecord(XMoneyCmd(static_cast<unsigned>(m_nCurrentCountry), m_nMoneyKind, value));
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatCapitalCtrl(int index, int value)
{
    if (index == 0) {
        // Country 0 is reported as the statement's own check before it is refused.
        if (value == 0)
            SCRIPT_REPORT("cid");
        TakeCurrentCountry(value);
        return;
    }
    // The value indexes COLOR_OF_NAME, which has three entries, so it is held to 0..2 first. The
    // last, 2, gives the capital to nobody.
    if (index != 1 || value < 0 || value > 2) {
        SCRIPT_REPORT("0");
        return;
    }
    AppendRecord(XChangeCapColorCmd(static_cast<unsigned>(m_nCurrentCountry),
                                    COLOR_OF_NAME[value]));
}

void XScriptParser::TreatDisclosure(int index, int value)
{
    // Null when a script is parsed without game data; the arguments are then taken and dropped
    // without a report.
    XScenario* scenario = m_pGameData ? m_pGameData->scenario : nullptr;
    switch (index) {
    case 0:
        // Kept for the next two arguments, which it directs to the first or the further
        // disclosures.
        m_nDisclosureTurn = value;
        break;
    case 1:
        if (!scenario)
            break;
        if (m_nDisclosureTurn == DISCLOSURE_FIRST)
            scenario->nFirstDisclosures = value;
        else
            scenario->nFurtherDisclosures = value;
        break;
    case 2:
        // The obligation exists for the first disclosures only; for further ones the argument is
        // ignored.
        if (scenario && m_nDisclosureTurn == DISCLOSURE_FIRST)
            scenario->bFirstDisclosureObligatory = value == DISCLOSURE_OBLIGATORY;
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

// ---------------------------------------------------------------------------
// Building a side

void XScriptParser::MarkCampaignStep(XScenario* scenario)
{
    // Hands on what the SAVE line left in the parser, so that line must have been parsed before.
    // IsNeedSaveCL sees to this by walking the SAVE lines first.
    if (scenario)
        scenario->SetCampaignStep(m_nSaveKind == 0, m_chSaveName, m_nSaveStep);
}

void XScriptParser::GetReadyHistory(XGameData* data)
{
    if (!m_pCommands)
        return;
    // AppendRecord leaves the position behind the last record, so without this step Restore would
    // find nothing to read. With no data the stream is merely rewound.
    m_pCommands->Seek(0, SM_BEGIN);
    if (data && data->turn_history && !data->turn_history->Restore(m_pCommands.get()))
        XSmartLog::WriteError("SCRIPT: The opening of %s can't be read back", m_chFileName);
}

void XScriptParser::GetPlayersAndVictoryInfo(XScenario* scenario, int side,
                                             PLAYER_TYP player_type)
{
    XGameData* data = scenario ? scenario->pGameData : nullptr;
    // Both players must exist already; they are filled in here, not created.
    if (!data || !data->player || !data->opponent || (side != 0 && side != 1)) {
        SCRIPT_REPORT("scenario && (side == 0 || side == 1)");
        return;
    }
    XPlayer* own = data->player;
    XPlayer* other = data->opponent;
    if (GetPlayersInfo()) {
        for (int i = 0; i < 2; ++i) {
            XPlayer* target = i == 0 ? own : other;
            // The side picks which script player becomes the own one: side 1 gives script player 1
            // to own and script player 0 to other.
            const XPlayer* script = GetPlayer(i == 0 ? side : 1 - side);
            target->race = script->race;
            target->SetType(script->type);
            target->color = script->color;
            target->unit_counter = script->unit_counter;
        }
    } else {
        // Without two usable PLAYER lines side 0 plays the aliens and side 1 the humans, and the
        // opponent gets the type that player_type is not.
        own->SetRace(side == 0 ? ALIENS : HUMANS);
        other->SetRace(side == 0 ? HUMANS : ALIENS);
        own->SetType(player_type);
        other->SetType(player_type == PT_HUMAN ? PT_AI : PT_HUMAN);
    }
    // Must come after GetPlayersInfo, since each PLAYER line replaces the script's player by a new
    // one and would drop victory figures set before.
    GetVictoryConditions(own, side);
    GetVictoryConditions(other, 1 - side);
}

void XScriptParser::TreatEveryStatement(KEYWORD keyword, const char* error)
{
    for (STRING_INFO& line : m_lines) {
        if (IsStringEmpty(line.text) || FindKeyword(line.text) != keyword)
            continue;
        // Only 0 is a failure; -1 marks a line for another level and is passed over in silence.
        // The walk goes on after a failure, so one bad line does not cost the others.
        if (ParseArguments(line, keyword) == 0) {
            SCRIPT_REPORT("0");
            XSmartLog::WriteError("%s", error);
        }
    }
}

void XScriptParser::SetupScenarioCountries(XCountryList* list)
{
    if (GetScriptType() == SCT_DEATHMATCH) {
        SetupDeathmatchCountries(list);
        return;
    }
    if (!list) {
        SCRIPT_REPORT("cl");
        return;
    }
    // Must be set before the COUNTRY lines are treated, because TreatCountry does nothing without
    // it.
    m_pCountryList = list;
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        // Every country starts disabled with its default money; slots without a country are
        // skipped.
        if (XCountry* country = (*list)[id])
            ResetCountry(*country, 1);
    }
    TreatEveryStatement(KW_COUNTRY, "Error parsing COUNTRY command in the script !!!");
}

void XScriptParser::SetupDeathmatchCountries(XCountryList* list)
{
    // Fills m_nSecretAllies, one count per economy type, before the counts are used below.
    GetSecretAllies();
    if (!list) {
        SCRIPT_REPORT("cl");
        return;
    }
    int ofType[ECON_TYPE_COUNT] = {0, 0, 0};
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        XCountry* country = (*list)[id];
        if (!country)
            continue;
        // Countries of an unknown economy type are reset like the rest but not counted, so they
        // don't raise the number of allies.
        if (country->nEconType >= 0 && country->nEconType < ECON_TYPE_COUNT)
            ++ofType[country->nEconType];
        ResetCountry(*country, 0);
    }
    // The default applies only when all three counts are 0; if one is given, a 0 for another type
    // means none of that type. A third goes to each color: of 10 countries RED and GREEN are each
    // due 3, which leaves 4 without a side.
    if (m_nSecretAllies[ET_LOW] == 0 && m_nSecretAllies[ET_MEDIUM] == 0 &&
        m_nSecretAllies[ET_HIGH] == 0) {
        for (int t = 0; t < ECON_TYPE_COUNT; ++t)
            m_nSecretAllies[t] = ofType[t] / 3;
    }
    // The countries were reset above, so the picking starts with no secret allies. RED draws first
    // for all types, then GREEN.
    for (COLOR c : {RED, GREEN}) {
        for (int t = 0; t < ECON_TYPE_COUNT; ++t)
            PickHiddenAllies(*list, ECON_TYPE(t), c, ofType[t]);
    }
}

// No more picks than there are countries of the type: a count from the
// script can be any size.
void XScriptParser::PickHiddenAllies(XCountryList& list, ECON_TYPE type, COLOR c, int available)
{
    // With 50 asked for and 8 countries of the type the loop runs 8 times.
    const int picks = m_nSecretAllies[type] < available ? m_nSecretAllies[type] : available;
    for (int i = 0; i < picks; ++i) {
        XCountry* tc = list.GetRandomCountry(type, NONE);
        // A draw may still come back empty; it is reported and that pick is lost.
        if (!tc) {
            SCRIPT_REPORT("tc");
            continue;
        }
        tc->colSecretAlly = c;
    }
}

} // namespace Windows
