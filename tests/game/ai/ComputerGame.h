#pragma once
// Whole games against a computer player on the sample scenarios, through
// the turn hand-over of the game screen: a scripted human side on side 0,
// the computer on side 1, and a tally of what the computer side did. After
// every hand-over the sides' models must agree, and no assertion and no
// error line other than the player's own turn lines may appear.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/XAITemplate.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "support/Bytes.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/Sanitizers.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

namespace korvane_test {

// Whole games are long under the sanitizers; there a few turns stand for
// them and only the per-turn checks apply.
#if KORVANE_TEST_UNDER_ASAN
const int kGameTurns = 3;
const bool kWholeGames = false;
#else
const int kGameTurns = 20;
const bool kWholeGames = true;
#endif

inline Windows::GAME_TYPE ScriptType(const std::string& script)
{
    return script.find("net/") != std::string::npos ? Windows::GT_DEATHMATCH : Windows::GT_SCENARIO;
}

// The script's countries as the program sets a game up (XGameMaker): a
// deathmatch's hidden allies drawn from rand(), so the seed changes the game.
inline std::unique_ptr<Windows::XCountryList> ProgramCountries(const std::string& script)
{
    Windows::XScriptParser parser;
    auto list = std::make_unique<Windows::XCountryList>();
    EXPECT_TRUE(parser.OpenScript(script.c_str())) << script;
    const char* map = parser.GetMapInfo();
    EXPECT_TRUE(map && list->RestoreFromMap(map)) << script;
    parser.SetupScenarioCountries(list.get());
    return list;
}

// A side of the script's game; `type` 0 takes the script's own; the map's
// own countries unless `countries` are given.
inline std::unique_ptr<Windows::XGameData> GameSide(const std::string& script, int index,
                                                    Windows::PLAYER_TYP who, int type = 0,
                                                    Windows::XCountryList* countries = nullptr)
{
    std::string path = script;
    const auto t = static_cast<Windows::GAME_TYPE>(type ? type : ScriptType(script));
    auto side = std::make_unique<Windows::XGameData>(index, path.data(), t, 0, who, countries, true, false);
    EXPECT_TRUE(side->IsValid()) << script;
    return side;
}

// Infantry on the first free hexes of the countries the human controls,
// paid from the phase's money; at most `most` units.
inline void BuyInfantry(Windows::XGameData& human, int most)
{
    using namespace Windows;
    const UNIT_TYPE type = human.player->race == ALIENS ? U_LBOT_A : U_LBOT;
    for (int id = 1; id <= 254 && most > 0; ++id) {
        const XCountry* c = human.GetCountry(id);
        if (!c || !(c->isTotalControl(human.player->color, human.logic_map) || c->bJustDisclosed))
            continue;
        for (const XPOS& h : c->lstLand) {
            auto* buy = new XSetupCmd(type, c->nID, h.x, h.y, human.game_phase, -1);
            buy->pGameData = &human;
            if (!buy->CanBeMade()) {
                delete buy;
                continue;
            }
            Issue(human, buy);
            if (--most == 0 || human.GetAvailPhaseMoney(c) <= 0)
                break;
        }
    }
}

// The human's first turn is the disclosure: of a hidden ally when it has
// no units. Later it moves its first few units as far as they go and buys
// two infantry units.
inline void ScriptedHumanTurn(Windows::XGameData& human)
{
    using namespace Windows;
    myList<XUnit*> own;
    human.GetMyUnits(own);
    if (human.GetTurnNumber() == 0) {
        for (int id = 1; id <= 254 && own.empty(); ++id)
            if (const XCountry* c = human.GetCountry(id); c && c->isHiddenAlly(human.player->color)) {
                Issue(human, new XDiscloseCountryCmd(c->nID, human.player->color));
                break;
            }
        EndTurn(human);
        return;
    }
    human.game_phase = GPH_GUERILLA;
    EndPhase(human, GPH_COMBAT);
    std::vector<unsigned> ids;
    for (const XUnit* u : own)
        if (!u->IsInside() && u->m_info && u->m_info->mp > 0 && ids.size() < 4)
            ids.push_back(static_cast<unsigned>(u->GetID()));
    for (unsigned id : ids)
        MoveFarthest(human, id);
    EndPhase(human, GPH_DEPLOYMENT);
    BuyInfantry(human, 2);
    EndPhase(human, GPH_DISCLOSE);
    EndTurn(human);
}

// What the computer side did over a game.
struct Tally {
    int towers = 0;         // towers bought
    int borderCover = 0;    // infantry bought on a border hex of its own country
    int combatUnits = 0;    // other units bought
    int disclosures = 0;
    int moves = 0;
    int shots = 0;
    int loads = 0;
    int landings = 0;
    int invasions = 0;      // countries it attacked first, and capitals it took
    int turnsEnded = 0;     // turns whose last command ended the turn
    std::string history;    // its game history as stored

    int bought() const { return towers + borderCover + combatUnits; }
};

inline bool IsTower(Windows::UNIT_TYPE t)
{
    return t == Windows::U_GTOWER || t == Windows::U_GTOWER_A;
}

inline bool IsInfantry(Windows::UNIT_TYPE t)
{
    return t == Windows::U_LBOT || t == Windows::U_LBOT_A;
}

// A hex of a country of colour `me` next to another territory, in the
// side's model.
inline bool IsOwnBorderHex(const Windows::XGameData& side, int me, int x, int y)
{
    using namespace Windows;
    const XLogicMap* map = side.logic_map;
    const XPOS p(x, y);
    const XCountry* c = side.GetCountry(map->GetTerritory(p));
    if (!c || !(c->isDisclosedAlly(COLOR(me)) || c->colCapitalColor == me))
        return false;
    for (int s = 0; s < 6; ++s)
        if (map->IsBorder(p, static_cast<HEX_SIDE>(s)))
            return true;
    return false;
}

inline void CountPurchase(const Windows::XGameData& side, Windows::UNIT_TYPE type, int x, int y,
                          Tally& t)
{
    const int me = side.opponent->color;
    if (IsTower(type))
        ++t.towers;
    else if (IsInfantry(type) && IsOwnBorderHex(side, me, x, y))
        ++t.borderCover;
    else
        ++t.combatUnits;
}

// The commands of the computer's turn as the human side received it,
// before it is shown there.
inline void CountTurn(const Windows::XGameData& human, Tally& t)
{
    using namespace Windows;
    const auto& cmds = Commands(*human.turn_history);
    for (const XBasicCmd* cmd : cmds) {
        switch (cmd->GetType()) {
        case CMD_SETUP: {
            const auto* s = static_cast<const XSetupCmd*>(cmd);
            CountPurchase(human, s->type, s->x, s->y, t);
            break;
        }
        case CMD_SETUP_GUERILLA: {
            const auto* s = static_cast<const XSetupGuerillaCmd*>(cmd);
            CountPurchase(human, s->type, s->x, s->y, t);
            break;
        }
        case CMD_DISCLOSE: ++t.disclosures; break;
        case CMD_MOVE: ++t.moves; break;
        case CMD_FIRE: ++t.shots; break;
        case CMD_LOAD: ++t.loads; break;
        case CMD_UNLOAD: ++t.landings; break;
        default: break;
        }
    }
    t.turnsEnded += !cmds.empty() && cmds.back()->GetType() == CMD_END_TURN;
}

// Per country: who attacked it first and who holds its capital.
inline std::vector<std::pair<int, int>> CountryStates(Windows::XGameData& side)
{
    std::vector<std::pair<int, int>> out;
    for (int id = 1; id <= 254; ++id)
        if (const Windows::XCountry* c = side.GetCountry(id))
            out.emplace_back(c->colAttackedBy, c->colCapitalColor);
        else
            out.emplace_back(-1, -1);
    return out;
}

inline int Invasions(const std::vector<std::pair<int, int>>& before,
                     const std::vector<std::pair<int, int>>& after, int color)
{
    int n = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        n += before[i].first == Windows::NONE && after[i].first == color;
        n += before[i].second != color && after[i].second == color;
    }
    return n;
}

// Error lines other than the given texts.
inline std::vector<std::string> UnexpectedErrors(const LogCapture& errors,
                                                 const std::vector<std::string>& ownLines)
{
    std::vector<std::string> out;
    for (const std::string& line : errors.lines) {
        bool own = false;
        for (const std::string& text : ownLines)
            own = own || line.find(text) != std::string::npos;
        if (!own)
            out.push_back(line);
    }
    return out;
}

// Each distinct line once, with how often it came.
inline std::string Summary(const std::vector<std::string>& lines)
{
    std::map<std::string, int> counts;
    for (const std::string& line : lines)
        ++counts[line];
    std::string out;
    for (const auto& [line, n] : counts)
        out += std::to_string(n) + " x " + line + "\n";
    return out;
}

// One computer side-turn that writes no assertion and no error line but
// the two every computer turn writes.
inline void MakeCheckedMove(Windows::XAITemplate& player)
{
    LogCapture errors("ERROR");
    AssertCapture asserts;
    player.MakeMove();
    EXPECT_TRUE(asserts.lines.empty()) << Summary(asserts.lines);
    const auto unexpected = UnexpectedErrors(errors, {"AI thinking ...", "AI has made move"});
    EXPECT_TRUE(unexpected.empty()) << Summary(unexpected);
}

struct GameOptions {
    int turns = kGameTurns;
    // Texts the player writes at the error level every turn.
    std::vector<std::string> ownErrorLines;
    // Changes both sides alike before the player is made.
    std::function<void(Windows::XGameData&)> prepare;
};

// Plays `o.turns` human turns of the script (run from the resources), each
// answered by a `Player` made on the computer side.
template <class Player>
Tally PlayAgainst(const std::string& script, const GameOptions& o = GameOptions())
{
    using namespace Windows;
    TestDisplay screen;
    auto human = GameSide(script, 0, PT_HUMAN);
    auto computer = GameSide(script, 1, PT_AI);
    if (o.prepare) {
        o.prepare(*human);
        o.prepare(*computer);
    }
    Player ai(computer.get());
    screen.computerTurn = [&ai] { ai.MakeMove(); };
    XGameData::bTurnMade = false;
    const int color = computer->player->color;
    Tally t;
    for (int turn = 1; turn <= o.turns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        ScriptedHumanTurn(*human);
        {
            LogCapture errors("ERROR");
            AssertCapture asserts;
            EXPECT_EQ(human->SendTurn(), 1);
            EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
            const auto unexpected = UnexpectedErrors(errors, o.ownErrorLines);
            EXPECT_TRUE(unexpected.empty()) << unexpected.front();
        }
        EXPECT_EQ(computer->game_phase, GPH_END_TURN);
        EXPECT_EQ(human->ReciveTurn(), 1);
        CountTurn(*human, t);
        const auto before = CountryStates(*human);
        EXPECT_TRUE(ShowReceivedTurn(*human));
        t.invasions += Invasions(before, CountryStates(*human), color);
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
        if (::testing::Test::HasFailure())
            break;
    }
    XMemoryStream s;
    computer->game_history->Store(&s);
    t.history = streamBytes(s);
    return t;
}

inline std::ostream& operator<<(std::ostream& os, const Tally& t)
{
    return os << "towers " << t.towers << ", border cover " << t.borderCover << ", combat units "
              << t.combatUnits << ", disclosures " << t.disclosures << ", moves " << t.moves
              << ", shots " << t.shots << ", loads " << t.loads << ", landings " << t.landings
              << ", invasions " << t.invasions << ", turns ended " << t.turnsEnded;
}

} // namespace korvane_test
