#pragma once
// One side's view of a game: the scenario's settings, its hex map,
// countries, units, the two players, the histories of the turn in progress
// and of the finished turns, and the current phase. Every game holds two of
// these, one per side; the game screen owns the pair.

#include <vector>

#include "game/rules/RulesTypes.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XProhibitedTables.h"
#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

class XCountryList;
class XHistory;
class XLogicMap;
class XScenario;
class XScriptParser;
class XUnitList;

// Bits of the game kind; a local game has one of the low six.
enum GAME_TYPE : int {
    GT_NONE = 0,
    GT_TRAINING = 1,
    GT_SCENARIO = 2,
    GT_DEATHMATCH = 4,
    GT_CAMPAIGN = 8,
    GT_REPLAY = 16,
    GT_HOT_SEAT = 32,
    GT_ONLINE = 64,
};

const int GT_LOCAL_MASK = 63;

class XGameData {
public:
    static const int NAME_SIZE = 256;
    static const int PHASE_COUNT = 8;
    static const int PHASE_NAME_SIZE = 20;

    // An empty side: the parts every construction starts from, no map yet.
    XGameData();
    // Side `index` (0 or 1) of a script's game. countries may be null (the
    // map's own list is used); replay_script applies the script's opening;
    // reload_view lets the map replace the 3-D view's map. Callers must test
    // IsValid(): a script or map that fails leaves the side unusable.
    XGameData(int index, char* script, GAME_TYPE type, int online_game_id,
              PLAYER_TYP player_type, XCountryList* countries, bool replay_script,
              bool reload_view);
    // A side for watching a stored history on its map.
    XGameData(char* map_name, XCountryList* countries, XMemoryStream* history, RACE race);
    // Frees everything owned and the shared turn buffer.
    ~XGameData();
    XGameData(const XGameData&) = delete;
    XGameData& operator=(const XGameData&) = delete;

    // Makes the owned parts; returns 1.
    int InitFirst();
    // Loads the map's logic map and the countries (from countries when
    // given), then prepares the display for a human side. 1 on success, 0
    // when the map or the countries cannot be read (logged).
    int LoadMap(char* map_name, XCountryList* countries, bool reload_view);

    bool IsValid() const { return is_valid; }

    // The phase's name; empty outside phases 1..8.
    static const char* GetPhaseText(GAME_PHASE phase);
    // None unless the script named disabled units.
    myList<UNIT_TYPE>* GetDisabledUnits();
    // The disabled types become the computer side's race, sorted, no repeats.
    void TreatDisabledUnitsList();
    // The other race's type of the same strength; 0 for none.
    static UNIT_TYPE GetAntipode(UNIT_TYPE type);
    // Finished turns of the player's colour (of c), 0 during the first.
    int GetTurnNumber() const;
    int GetTurnNumber(COLOR c) const;

    // The country of a hex: its territory, or for coastal sea without one the
    // single country whose land touches it; 0 for none.
    int GetTerritoryID(int x, int y) const;

    myList<UNIT_TYPE> disabled_units;
    bool has_disabled_units = false;
    // Online: an opponent's turn was taken from the incoming packet.
    bool turn_waiting = false;
    char map_name[NAME_SIZE];
    char title[NAME_SIZE];
    // Hot seat: this side's camera, kept while the other side plays.
    float side_camera[16];
    GAME_TYPE game_type = GT_NONE;
    XCountryList* start_country_list = nullptr;   // the countries as the game began
    int script_type = 0;
    // The script's start camera: a transform and one further value.
    float camera[17];
    bool is_deathmatch = false;
    XScenario* scenario = nullptr;
    GAME_PHASE game_phase = GPH_DISCLOSE;
    // Where this side resumes after being shown the opponent's turn.
    GAME_PHASE start_phase = GPH_DISCLOSE;
    int online_game_id = 0;
    XHistory* turn_history = nullptr;
    XHistory* game_history = nullptr;
    char script_name[NAME_SIZE];
    XCountryList* country_list = nullptr;
    XLogicMap* logic_map = nullptr;
    XUnitList* all_units = nullptr;
    XPlayer* player = nullptr;      // the side this data belongs to
    XPlayer* opponent = nullptr;
    // Copied from nStartGodMode at construction; lifts the rules' limits.
    int GOD_MODE = 0;
    // The god mode of data made from now on: the game window's construction
    // argument (XGame::GOD_MODE is this flag), 0 in normal play.
    static int nStartGodMode;
    int disclosed_this_turn = 0;
    bool is_valid = false;

    // The turn stream of local games: made by the first side built while
    // none exists, freed by every side's destruction.
    static XMemoryStream* pBuffer;
    static bool bTurnMade;
    // Computer-versus-computer simulation instead of a game.
    static bool ai_simulation;
    static const char Phases[PHASE_COUNT][PHASE_NAME_SIZE];

    // Rules queries (XGameData_queries.cpp). "The player" is this data's own
    // side. They read the model and change nothing, except CollectRevenue
    // and DiscloseCountry. The first mentions of the country, unit and
    // unit-type classes declare them, so this header needs no include.

    // GREEN for RED, RED for GREEN, any other value unchanged.
    static COLOR GetOpponentColor(COLOR c);
    bool IsEnemy(const class XUnit* unit) const;
    bool IsValidXY(int x, int y) const;
    // The country in slot id; none for an empty slot.
    class XCountry* GetCountry(int id) const;
    // The country of the hex; none for an invalid hex or territory 0.
    XCountry* GetCountry(const XPOS& p) const;
    XUnit* GetUnit(unsigned id) const;
    // The unit standing on the hex; none for an invalid hex.
    XUnit* GetUnit(const XPOS& p) const;
    void GetMyUnits(myList<XUnit*>& out) const;
    void GetEnUnits(myList<XUnit*>& out) const;
    void GetAliveEnUnits(myList<XUnit*>& out) const;
    // The hex's country id when the hex is that country's capital, else 0.
    int IsCapital(int x, int y) const;
    // The id is a capital's city id (country id * 256 + 13000).
    static bool IsCapital(unsigned id);
    // Living units of the enemy on the country's land.
    int CountEnemiesInTheCountry(const XCountry* country) const;
    // Appends the countries touching its land, then sorts the whole list
    // and drops repeats.
    void GetNeighborsOf(int id, myList<int>& out) const;

    // The country predicates for the player's colour.
    bool IsAlly(const XCountry* country) const;
    bool IsHiddenAlly(const XCountry* pCountry) const;
    bool IsDisclosedAlly(const XCountry* country) const;
    bool IsDisclosedEnemy(const XCountry* country) const;
    bool IsMyTotalControl(const XCountry* country) const;
    // The living units on its land are all the player's.
    bool IsMyTerritoryControl(const XCountry* country) const;
    bool IsEnemyTotalControl(const XCountry* country) const;
    // Touched, and neither side has total control.
    bool IsMixedControl(const XCountry* country) const;
    // A disclosed ally held by its ally's enemy, with no guerillas owed.
    bool IsFlagDestroyed(int id) const;
    // The flag is destroyed and the enemy has not taken the contribution.
    bool CanTakeIndemnityRightNow(int id) const;

    // The pool the current phase pays from: guerilla money, disclosure
    // money or the bank.
    int GetAvailPhaseMoney(const XCountry* country) const;
    // A unit of the type may be bought for colour c and placed there now.
    bool CanSetupNewUnitHere(int x, int y, const struct UNIT* unit, COLOR c) const;
    // A guerilla of the type may be placed there (the caller picks the
    // country from GetGuerillaList).
    bool CanSetupGuerillaHere(int x, int y, const UNIT* unit) const;
    // Appends, in id order, the countries where the player owes guerillas.
    void GetGuerillaList(myList<XCountry*>* out) const;
    // Pays colour c the turn's revenue and contributions into the banks.
    void CollectRevenue(COLOR c);
    // The player's countries (no guerillas owed) with revenue or
    // contribution left, and those with money in the bank.
    void GetRevenueList(myList<XCountry*>& out) const;
    void GetAvailRevenueList(myList<XCountry*>& out) const;

    // Hidden allies the player may still disclose now, and must.
    int CanDiscloseMore() const;
    int MustDiscloseMore() const;
    // Adds the disclosure of the country to the turn history; returns 1.
    int DiscloseCountry(int id);

    // Countries weighted by their disclosure money: those whose border
    // shows c (mine) or the other colour (theirs); with full, contested
    // countries count half to each and hidden allies to their side.
    void GetCCs(COLOR c, int& mine, int& theirs, bool full) const;
    // Map-sized tables of the hexes a path of colour c may not enter.
    void BuildStdProhibitedTbl(myTable<bool>& table, COLOR c) const;
    void BuildSoftProhibitedTbl(myTable<bool>& table, COLOR c) const;
    void BuildVerySoftProhibitedTbl(myTable<bool>& table, COLOR c) const;
    void BuildSoftBusyTbl(myTable<bool>& table, COLOR c) const;
    void GetAliveUnitStats(UNIT_TABLE* table) const;
    // Units ever placed less the living ones, per type.
    void GetCasualtyUnitStats(UNIT_TABLE* table) const;
    // One record per economy type (stats[ECON_TYPE_COUNT]).
    void GetCountryStats(COLOR c, COUNTRY_STATS* stats) const;
    // (enemy casualties' cost + 1) / (own casualties' cost + 1).
    float GetLostRatio() const;

    // Movement and fire queries (XGameData_moves.cpp), with the plane counts
    // they need. Movement points are in tenths of a hex.

    // The damage the attacker would deal now; 0 when it may not fire.
    // nWeap must be -1 (all weapons); with checkHistory a victim already
    // fired at this turn gets 0.
    int CanOneShootAnother(XUnit* attack, XUnit* victim, int nWeap, bool checkHistory);
    // The unit may board the transport now (it needs 10 points left).
    bool CanOneTransportAnother(XUnit* transport, XUnit* unit) const;
    // The passenger may move from transport `from` into `to`.
    bool CanThisUnitBeReloaded(XUnit* to, XUnit* from, XUnit* unit) const;
    // The passenger may leave the transport onto (x, y).
    bool CanThisUnitUnload(XUnit* transport, XUnit* unit, int x, int y) const;
    // The unit can reach (x, y) this turn.
    bool CanThisUnitMoveTo(int x, int y, XUnit* unit);
    // Some living enemy is within the unit's fire reach this turn.
    bool CanAttackSmbThisTurn(XUnit* unit);
    // The hexes the unit can reach with `turns` extra turns, cheapest
    // first; with viaTransport a passenger starts from wherever its
    // transport can go this turn.
    void GetAvailMovement(myList<PandR>& out, XUnit* unit, myTable<bool>& prohibited, int turns,
                          bool viaTransport);
    void GetAvailMovement(myList<XPOS>& out, XUnit* unit, myTable<bool>& prohibited, int turns,
                          bool viaTransport);
    // Appends each hex the unit could fire at from a hex it can reach, once.
    void GetAvailFire(myList<XPOS>& out, XUnit* unit, myTable<bool>& prohibited, int turns,
                      bool viaTransport);
    // Per hex, the lowest path cost from which the unit could fire at it.
    void GetAvailFire(myTable<int>& out, XUnit* unit, myTable<bool>& prohibited, int turns,
                      bool viaTransport);
    // The logic map's searches of the same form; the cost or IMPASSABLE_COST.
    int GetOptimalPathAndCost(myList<PandR>& path, XUnit* unit, const myTable<bool>& goals, int b,
                              const myTable<bool>& prohibited);
    int GetOptimalPathAndCost(myList<PandR>& path, XUnit* unit, const XPOS& target, int b,
                              const myTable<bool>& prohibited);
    int GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const myList<XPOS>& starts,
                              const myTable<bool>& goals, int a, int b,
                              const myTable<bool>& prohibited, bool skipStarts, int seaCost);
    // Appends the ids of enemy units and the city ids of enemy capitals
    // whose fire could reach the target this turn.
    void GetPotentialAttackersFromEnemies(myList<unsigned>& out, XPOS target);
    // Appends the units aboard, in slot order.
    void GetPassangers(myList<XUnit*>& out, XUnit* transport) const;
    // Drops the waypoints a straight step can skip (for showing a move);
    // without a table the standard one of the unit's colour is used.
    void SmoothPath(myList<XPOS>& path, XUnit* unit, myTable<bool>* prohibited);
    // The angle in radians in which a unit at `from` faces `to`.
    static float GetUnitAngle(XPOS from, XPOS to);
    // Planes on the capital's strips 0..2; an empty slot reports and gives 0.
    int GetPlanesNumber(int id) const;
    // Planes of a capital (city id) or a carrier (unit id); 0 for another id.
    int GetPlanesTotalForBase(int base) const;

    // Scratch tables of the queries, kept between calls.
    myTable<bool> tblQueryProhibited;
    // The prohibited-hex tables, kept up to date as units move.
    mutable XProhibitedTables tblProhibitedKept;
    // Clear between calls of GetAvailFire.
    myTable<bool> tblFireMarks;
    // The hexes within a fire range of a hex at (0, 0), ring by ring, for
    // the range asked last.
    const std::vector<XPOS>& FireOffsets(int minRange, int maxRange);
    std::vector<XPOS> vecFireOffsets;
    int nFireOffsetsMin = -1;
    int nFireOffsetsMax = -1;

    // Aviation bases (XGameData_aviation.cpp). A base is a capital (its city
    // id) or a carrier (its unit id); plane n of a base is its n-th occupied
    // strip. An id that names no base gives no plane and changes nothing.

    // Planes of the base that have bombed or arrived this turn.
    int GetPlanesActedForBase(unsigned base) const;
    // The number of the first plane still ready, or -1.
    int GetFirstReadyPlaneForBase(unsigned base) const;
    // The strip of plane n; -1, logged, when there is none.
    int GetStripNo(unsigned base, int n) const;
    // 0 for a base without planes; else the first free strip, -1 when full.
    int GetFreeStrip(unsigned base) const;
    // A present country's city id, or the id of an existing carrier.
    bool IsBase(unsigned id) const;
    XPOS GetBasePos(unsigned base) const;
    COLOR GetBaseColor(unsigned base) const;
    // What the plane on the strip did this turn (0 ready, 1 bombed, 2
    // arrived); -1 when no plane stands there.
    int GetPlaneAction(unsigned base, int strip) const;
    void SetBombAction(unsigned base, int strip);
    // Moves plane n of `from` onto strip `strip` of `to`; its old strip, or
    // -1 with nothing changed.
    int TransferPlanes(unsigned from, int n, unsigned to, int strip, bool unselect);
    // Plane n of `from` may go to `to` for colour c: the display test, and
    // the command test, which also wants a ready plane and a free strip.
    bool CanTransferPlanes(unsigned from, unsigned to, int n, COLOR c) const;
    bool CanTransferPlanes(unsigned from, unsigned to, int n, int strip, COLOR c) const;
    // The plane on the strip may bomb the victim now.
    bool CanBombOrRedirect(unsigned base, int strip, unsigned victim) const;
    // Some living enemy is within bombing reach of the base on the hex.
    bool AreAliveEnemyToBomb(XPOS hex);
    // Planes of colour c: in the capitals it holds and on its living carriers.
    int GetPlayersPlanesTotal(COLOR c) const;
    // One debug line about a unit or a capital.
    void WriteLogInfoAbout(unsigned id) const;

    // Turn hand-over (XGameData_turn.cpp): the turn in progress goes to
    // the other side through the shared turn stream, or online through the
    // local cache.

    // Hands the turn history over. Locally it moves into the game history
    // and, from a human side against the computer, the computer plays its
    // whole turn before this returns. Online the turn stays in the turn
    // history and is committed to the cache with the shown opponent's turn;
    // 0, changing nothing, when the cache refuses it. 0 also when a human
    // side has no computer player to hand its turn to.
    int SendTurn();
    // Reads the other side's handed-over turn into the turn history, cursor
    // at its start, without applying it; 0 when none waits, and online.
    int ReciveTurn();
    // Changes nothing; 1.
    int EndTurn();

private:
    void ClearFields();
    // Steps of the construction from a script; each false stops it.
    bool OpenScript(XScriptParser& parser, int index, const char* script);
    void TakePlayers(XScriptParser& parser, int index, PLAYER_TYP player_type);
    void TakeScriptFacts(XScriptParser& parser, int index, PLAYER_TYP player_type);
    bool LoadScriptMap(XScriptParser& parser, int index, XCountryList* countries,
                       bool reload_view);
    bool ParseScript(XScriptParser& parser);
    void TakeOpening(bool replay_script);
    // The online game's state from the local cache.
    void RestoreOnline(int index);
    void TakeOnlineNames(int index);
    bool ReplayStoredHistory(XMemoryStream* stored);
    bool TakeIncomingTurn(bool newGame);
    // The game history ends with this side's end of turn.
    bool HasFinishedOwnTurn() const;
    // Moves every command of the turn history to the end of the game history.
    void MoveTurnToGameHistory();
    // Destroys every command of the turn history.
    void DropTurnHistory();
    bool LoadCountries(XStream* mapStream, XCountryList* countries);
    void PrepareDisplay(bool reload_view);
};

} // namespace Windows
