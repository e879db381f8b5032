/*
 * Turns challenge and game records into the lobby's list entries and the panel for the selected
 * one. The text functions in lobby pick a key from the record's state, check its format against
 * the values and give finished strings, which the item and panel constructors put into child
 * controls. Both constructors read a game's record again from XClientStorage, so the stored state
 * wins over the one passed in. The panel also looks for a map preview, first by the scenario's
 * name, then through its script, and moves, draws and discards it itself because it is not a
 * child.
 */
#include "online/XAvailGameCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XMap.h"
#include "game/rules/XScriptParser.h"
#include "include/helpers.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "ui/LocalInfo.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

const char ITEM_KEY[] = "lan_std_item";
const char ICON_PICTURE[] = "8409.tga";
const int TEXT_X = 10, TEXT_Y = 11;
const int ICON_X = 370, ICON_Y = 7;
const int VIEW_X = 8, VIEW_Y = 150, VIEW_W = 240, VIEW_H = 130;
const int RACE_X = 154, RACE_Y = 2;
const int SHIELD_X = 140, SHIELD_Y = 82;
// The preview above the text view.
const int PREVIEW_W = XGameInfoCtrl::WIDTH, PREVIEW_H = VIEW_Y - 2;

// The text of a format with its values; the format is the table's text of
// key when it takes exactly these conversions, else the key (see
// XWin::GetFormatString).
template <typename... Args>
std::string formatted(const char* format, Args... args)
{
    // The first call only measures, so a text of any length fits: "%s" with "abc" gives n = 3 and
    // a buffer of 4 with the terminator. An error or an empty result gives "".
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(size_t(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data());
}

template <typename... Args>
std::string text(const char* key, const char* conversions, Args... args)
{
    return formatted(XWin::GetFormatString(key, conversions), args...);
}

// The opponent's rank text, or "" when the stored players list lacks him.
bool opponentRank(const char* opponent, std::string* rank)
{
    PLAYER5_RECORD info{};
    // On failure rank stays as the caller set it. GameLine relies on this: it ignores the answer
    // and shows its empty string.
    if (!XClientStorage::GetPlayerInfo(opponent, &info))
        return false;
    *rank = lobby::RankText(info.rank);
    return true;
}

int percentCount(const char* s)
{
    // Counts signs, not conversions, so a literal "%%" counts as two: "%d %s" gives 2, "%d %s%%"
    // gives 4.
    int n = 0;
    for (; *s; ++s)
        n += *s == '%';
    return n;
}

// A map of the maps folder by its plain file name can be opened.
bool mapFileOpens(const std::string& name)
{
    // The name goes into the path unchecked, so it must already have passed PreviewMapName.
    std::FILE* f = std::fopen(("./maps/" + name).c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

namespace lobby {

std::string RankText(int rank)
{
    const char* key = PLAYER_RANK_REC::GetRank(rank);
    if (!key || !*key)
        return std::string();
    const char* found = XWin::TestString(key);
    return found && *found ? std::string(found) : std::string(key);
}

std::string ChallengeLine(const CHALLENGE_RECORD& r, const char* me)
{
    const char* opponent = Opponent(r, me);
    const bool accepted = AcceptedByOpponent(r, me);
    // The rank decides between the key with "a", which takes rank and name, and the plain key,
    // which takes the name alone. A challenge not accepted by an opponent missing from the players
    // list thus uses ni_021.
    std::string rank;
    if (opponentRank(opponent, &rank))
        return text(accepted ? "ni_020a" : "ni_021a", "%s%s", rank.c_str(), opponent);
    return text(accepted ? "ni_020" : "ni_021", "%s", opponent);
}

std::string GameLine(const GAME_RECORD& r, const char* me)
{
    const char* format = XWin::GetString("ni_024");
    const char* opponent = Opponent(r, me);
    // The table's text decides which values are shown. The count picks the candidate form and
    // FormatMatches then confirms the types and their order, because snprintf would misread its
    // arguments under any other format.
    const int count = percentCount(format);
    if (count == 2 && FormatMatches(format, "%d%s"))
        return formatted(format, r.id, opponent);
    if (count == 4 && FormatMatches(format, "%d%s%s%d")) {
        std::string rank;
        opponentRank(opponent, &rank);
        return formatted(format, r.id, rank.c_str(), opponent, int(MyTurns(r, me)));
    }
    QV_ASSERT(!"the text of ni_024 takes neither the game and opponent nor the game, rank, opponent and turns");
    return std::string();
}

bool ChallengeIcon(const CHALLENGE_RECORD& r, const char* me)
{
    return (AcceptedByMe(r, me) && r.pending != CHP_IN_STEP) || r.pending == CHP_CHANGED;
}

bool GameIcon(const GAME_RECORD& r, BATTLENET_MENU_STATE state, const char* me)
{
    return XClientStorage::GetOutPack(r.id, nullptr) ||
           (state == BMS_CURRENT && MyState(r, me) == GPS_SURRENDERED);
}

std::string ChallengeInfo(const CHALLENGE_RECORD& r, BATTLENET_MENU_STATE state, const char* me)
{
    const double left = RestToDeadline(&r.issued, &r.deadline);
    // Once no time is left, the text of ni_056 stands in for the remaining time.
    const std::string rest = left > 0 ? RestText(left) : std::string(XWin::GetString("ni_056"));
    const std::string issued = GetIssueDate(&r.issued);
    if (state == BMS_WAITING)
        return text("ni_002", "%s%s", issued.c_str(), rest.c_str());
    if (r.flags & CHF_REJECTED)
        return text("ni_003", "%s%s", r.text, rest.c_str());
    const bool mine = AcceptedByMe(r, me);
    // The whole flags value is compared, so my acceptance alone ends here with ni_004. Past this
    // line mine means that both sides accepted and no other flag is set; the answer is then ni_005
    // followed by ni_006, and by ni_007 if the challenge carries a text.
    if (mine && r.flags != (CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND))
        return text("ni_004", "%s", rest.c_str());
    std::string out;
    if (mine)
        out += text("ni_005", "%s", rest.c_str());
    out += text("ni_006", "%s%s", issued.c_str(), rest.c_str());
    if (r.text[0])
        out += text("ni_007", "%s", r.text);
    return out;
}

std::string GameInfo(const GAME_RECORD& r, BATTLENET_MENU_STATE state, const char* me)
{
    const bool current = state == BMS_CURRENT;
    // The time left is counted from the opponent's last turn in the current list and from my own
    // in the other lists.
    const XTIME& from = current ? OpponentLastTurn(r, me) : MyLastTurn(r, me);
    const double left = RestToDeadline(&from, &r.deadline);
    const std::string rest = left > 0 ? RestText(left) : std::string(XWin::GetString("ni_056"));
    const std::string last = GetIssueDate(&from);
    const std::string started = GetIssueDate(&r.created);
    const int turns = int(MyTurns(r, me));

    // "NAN" marks that no result was found; the test before ni_015 depends on this exact value.
    std::string result = "NAN";
    switch (MyState(r, me)) {
    case GPS_WON:
        result = XWin::GetString("ni_009");
        break;
    case GPS_LOST:
        result = XWin::GetString("ni_010");
        break;
    case GPS_SURRENDERED:
        result = XWin::GetString("ni_011");
        break;
    default:
        break;
    }
    // Tested after the switch, so that the opponent's surrender replaces the text chosen for my
    // own state.
    if (OpponentState(r, me) == GPS_SURRENDERED)
        result = XWin::GetString("ni_012");

    if (state == BMS_FINISHED)
        return text("ni_019", "%s%d%s%d", result.c_str(), r.id, started.c_str(), turns);
    // The values are the game id, start date, my turn count, last turn and time left; table texts
    // used with this string must take them in that order.
    const char* game = "%d%s%d%s%s";
    if (state == BMS_WAITING)
        return text("ni_018", game, r.id, started.c_str(), turns, last.c_str(), rest.c_str());
    if (r.state1 == GPS_IN_PLAY && r.state2 == GPS_IN_PLAY)
        return text(XClientStorage::GetOutPack(r.id, nullptr) ? "ni_016" : "ni_017", game, r.id, started.c_str(),
                    turns, last.c_str(), rest.c_str());
    if (result != "NAN")
        return text("ni_015", "%s%d%s%d%s%s", result.c_str(), r.id, started.c_str(), turns, last.c_str(),
                    rest.c_str());
    // What remains is a game where a side has left play without a result text from above, for
    // example mine still in play while the opponent's state is GPS_WON.
    return text(XClientStorage::GetInPack(r.id, nullptr) ? "ni_013" : "ni_014", game, r.id, started.c_str(), turns,
                last.c_str(), rest.c_str());
}

std::string PreviewMapName(const char* scenario)
{
    // The name later becomes part of a path under maps and scenarios, so both kinds of slash and
    // any ".." are refused: "duel" can become "duel.map", while "../duel" and even "a..b" give "".
    if (!scenario || !*scenario || std::strchr(scenario, '/') || std::strchr(scenario, '\\') ||
        std::strstr(scenario, ".."))
        return std::string();
    const std::string name = std::string(scenario) + ".map";
    return XMap::IsValidMapName(name.c_str()) ? name : std::string();
}

std::string ScenarioMapName(const std::string& previewName)
{
    const size_t dot = previewName.rfind(".map");
    if (previewName.empty() || dot == std::string::npos)
        return std::string();
    // "duel.map" has its dot at 4, which leads to "./scenarios/net/duel.scn". The map named in the
    // script is checked like any other name before it is used.
    const std::string script = "./scenarios/net/" + previewName.substr(0, dot) + ".scn";
    XScriptParser parser;
    if (!parser.OpenScript(script.c_str()))
        return std::string();
    const char* map = parser.GetMapInfo();
    return map && XMap::IsValidMapName(map) ? std::string(map) : std::string();
}

} // namespace lobby

// -------------------------------------------------------- XAvailGameCtrlItem

XAvailGameCtrlItem::XAvailGameCtrlItem(const CHALLENGE_RECORD* record, BATTLENET_MENU_STATE)
    : XLocalCtrlItem(ITEM_KEY), kind(CHALLENGE)
{
    if (record)
        challenge = *record;
    const char* me = XOnlineHost::Me();
    if (lobby::ChallengeIcon(challenge, me))
        addIcon("ni_022");
    addText(lobby::ChallengeLine(challenge, me));
}

XAvailGameCtrlItem::XAvailGameCtrlItem(const GAME_RECORD* record, BATTLENET_MENU_STATE state)
    : XLocalCtrlItem(ITEM_KEY), kind(GAME)
{
    if (record)
        game = *record;
    // Read into a separate record, so that a failed read leaves the list's own copy in place.
    GAME_RECORD stored{};
    if (XClientStorage::RestoreGR(unsigned(game.id), &stored))
        game = stored;
    const char* me = XOnlineHost::Me();
    if (lobby::GameIcon(game, state, me))
        addIcon("ni_023");
    addText(lobby::GameLine(game, me));
}

void XAvailGameCtrlItem::addText(const std::string& line)
{
    pText = new XTextCtrl(line.c_str(), 0xFFFFFFFF, font13);
    // Added before it is moved, because the position is relative to the parent.
    Add(pText);
    pText->MoveToRelativeToParent(TEXT_X, TEXT_Y);
}

void XAvailGameCtrlItem::addIcon(const char* tooltipKey)
{
    pIcon = new XIcon(ICON_PICTURE, GetString(tooltipKey));
    Add(pIcon);
    pIcon->MoveToRelativeToParent(ICON_X, ICON_Y);
}

const char* XAvailGameCtrlItem::GetText() const
{
    return pText ? pText->GetText() : "";
}

int XAvailGameCtrlItem::onLeftButtonDown(XPoint* pos)
{
    if (bSelected && nState != ITEM_DISABLED) {
        if (auto* list = dynamic_cast<XAvailGameCtrl*>(parent.get())) {
            // onOpen may rebuild the list and drop this entry, so a reference is held until the
            // handler returns.
            XPtr<XWin> keep = this;
            list->onOpen();
            return 0;
        }
    }
    return XLocalCtrlItem::onLeftButtonDown(pos);
}

// ------------------------------------------------------------ XAvailGameCtrl

XAvailGameCtrl::XAvailGameCtrl(int width, int height) : XSimpleListCtrl(width, height, true) {}

// ------------------------------------------------------------- XRaceLogoCtrl

XRaceLogoCtrl::XRaceLogoCtrl(int r) : race(r)
{
    picture = CreateAlphaSprite(race == 1 ? "805B.tga" : "805A.tga");
    // The window takes the picture's size; without a picture it keeps its own and draws nothing.
    if (picture) {
        rect.right = rect.left + int(picture->GetWidth());
        rect.bottom = rect.top + int(picture->GetHeight());
    }
}

XRaceLogoCtrl::~XRaceLogoCtrl()
{
    SAFE_RELEASE(picture);
}

int XRaceLogoCtrl::onDraw()
{
    if (picture)
        picture->Draw(float(rect.left), float(rect.top));
    return XWin::onDraw();
}

// ------------------------------------------------------------- XGameInfoCtrl

XGameInfoCtrl::XGameInfoCtrl(XAvailGameCtrlItem* item, BATTLENET_MENU_STATE state)
{
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    const char* me = XOnlineHost::Me();
    bool first = false;
    if (item && item->kind == XAvailGameCtrlItem::CHALLENGE) {
        text = lobby::ChallengeInfo(item->challenge, state, me);
        mapName = lobby::PreviewMapName(item->challenge.scenario);
        first = lobby::IsFirst(item->challenge, me);
    } else if (item) {
        // The stored record is read once more, since it may have changed after the entry was
        // built.
        GAME_RECORD record = item->game;
        GAME_RECORD stored{};
        if (XClientStorage::RestoreGR(unsigned(record.id), &stored))
            record = stored;
        text = lobby::GameInfo(record, state, me);
        mapName = lobby::PreviewMapName(record.scenario);
        first = lobby::IsFirst(record, me);
    }
    XOnlineHost* host = mapName.empty() ? nullptr : XOnlineHost::Get("the game's map preview");
    if (host) {
        // This game's scenarios name their maps apart: without a map named
        // after the scenario the script's map is shown (asking for the
        // missing one would log an error at every selection).
        if (mapFileOpens(mapName))
            pPreview = host->MakeMapPreview(mapName.c_str());
        // Also tried when the first preview could not be made. If scenario "duel" has no map of
        // its own and its script names "isle.map", mapName becomes "isle.map"; if the script gives
        // nothing, mapName keeps "duel.map".
        const std::string scripted = pPreview ? std::string() : lobby::ScenarioMapName(mapName);
        if (!scripted.empty()) {
            mapName = scripted;
            pPreview = host->MakeMapPreview(mapName.c_str());
        }
    }
    if (pPreview) {
        // Only shrinks: the room is 256 by 148, so a 300 by 100 preview becomes 256 by 100.
        pPreview->rect.right = pPreview->rect.left + std::min(PREVIEW_W, pPreview->rect.Width());
        pPreview->rect.bottom = pPreview->rect.top + std::min(PREVIEW_H, pPreview->rect.Height());
        pPreview->MoveTo(rect.left, rect.top);
    }

    pView = new XMultiLineCtrl(VIEW_W, VIEW_H);
    Add(pView);
    pView->MoveToRelativeToParent(VIEW_X, VIEW_Y);
    {
        // The chapter name here and the one given to ParseData must be the same, as it selects the
        // text that fills pView.
        const std::string markup = "[chapter xxx]" + text + "[/chapter]";
        XTextProc proc(markup.c_str(), TPM_TEXT);
        proc.ParseData("xxx", pView);
    }

    pRace = new XRaceLogoCtrl(first ? 1 : 0);
    Add(pRace);
    pRace->MoveToRelativeToParent(RACE_X, RACE_Y);
    pShield = CreateAlphaSprite(first ? "lobby_shield_aliens.tga" : "lobby_shield_humans.tga");
}

XGameInfoCtrl::~XGameInfoCtrl()
{
    SAFE_RELEASE(pShield);
    // No parent will discard the preview, so it is invalidated here, unless that has already
    // happened or a parent has since taken it.
    if (pPreview && pPreview->isValid && !pPreview->parent)
        pPreview->Invalidate();
}

void XGameInfoCtrl::Move(int dx, int dy)
{
    XWin::Move(dx, dy);
    // The preview has its own screen position and must follow by the same distance.
    if (pPreview)
        pPreview->Move(dx, dy);
}

int XGameInfoCtrl::onDraw()
{
    // The preview lies under everything else; it is not a child.
    if (pPreview)
        pPreview->onDraw();
    // Placed from the panel's corner: with the panel at 500, 100 the shield is drawn at 640, 182.
    if (pShield)
        pShield->Draw(float(rect.left + SHIELD_X), float(rect.top + SHIELD_Y));
    return XWin::onDraw();
}

} // namespace Windows
