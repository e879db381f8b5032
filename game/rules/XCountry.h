#pragma once
// The countries of one game side: territory, capital with its plane strips,
// economy and money, and the political state (secret ally, disclosure,
// invader, capital holder, contribution).

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XLogicMap;
class XStream;

// Row of XCountry::Money.
enum ECON_TYPE : int {
    ET_LOW = 0,
    ET_MEDIUM = 1,
    ET_HIGH = 2,
};

const int ECON_TYPE_COUNT = 3;

// Kinds of money, as the money command and the scripts number them.
// 0..5 index the money record; the bank and the defeat mark have no column.
enum MONEY_TYPE : int {
    MT_RESOURCES = 0,
    MT_TOTAL_REVENUE = 1,
    MT_REVENUE_DOZE = 2,
    MT_CONTRIBUTION = 3,
    MT_GUERILLA = 4,
    MT_DISCLOSURE = 5,
    MT_BANK = 6,
    MT_DEFEAT = 7,
};

const int MONEY_COLUMN_COUNT = 6;
// Every money counter and the bank stay within -MAX_MONEY..MAX_MONEY: a
// stored record beyond it is refused and money paid in stops at it.
const int MAX_MONEY = 100000000;
const int MAX_CITY_PLANES = 3;
// Strips stored with a capital; the last plays no part in the rules.
const int CAPITAL_STRIPS = 4;
const int CAPITAL_POSITIONS = 7;
const int COUNTRY_NAME_SIZE = 20;
// Bytes of one stored country record.
const int COUNTRY_RECORD_SIZE = 165;

struct CAPITAL {
    CAPITAL();

    XPOS capital_position[CAPITAL_POSITIONS];   // entry 0 is the capital hex
    int capital_size;                           // entries used
    unsigned char nPlanesAction[CAPITAL_STRIPS];    // 0 ready, 1 bombed, 2 arrived
    unsigned char bStrip[CAPITAL_STRIPS];           // a plane stands on the strip
};

// The six money counters, in the order of their kinds.
struct MONEY_REC {
    int amResources;
    int amTotalRevenue;
    int amRevenueDoze;
    int amContribution;
    int amGuerilla;
    int amDisclosure;
};

class XCountry {
public:
    // Empty names, the ET_HIGH money, everything else 0 or NONE.
    XCountry();

    bool IsCapital(int x, int y) const;
    const char* GetName() const { return szName; }
    bool isVirgin() const { return !isDisclosed() && !WasAttacked(); }
    bool WasAttacked() const { return colAttackedBy != NONE; }
    bool WasAttackedBy(COLOR c) const { return colAttackedBy == c; }
    bool WasAttackedByEnemy(COLOR c) const { return WasAttacked() && colAttackedBy != c; }
    // Side c still has to place guerillas against the invader.
    bool isMustSetupGuerilla(COLOR c) const { return WasAttackedByEnemy(c) && am.amGuerilla != 0; }
    bool WasContributionTakenBy(COLOR c) const { return colContributionTakenBy == c; }
    bool isAlly(COLOR c) const { return colSecretAlly == c; }
    bool isHiddenAlly(COLOR c) const { return colSecretAlly == c && !isDisclosed(); }
    bool isDisclosedAlly(COLOR c) const { return isDisclosed() && colSecretAlly == c; }
    bool isDisclosedEnemy(COLOR c) const { return isDisclosed() && colSecretAlly != c; }
    bool isTrueNeutral() const { return colSecretAlly == NONE; }
    bool isDisclosed() const { return bDisclosed == 1; }

    // The colour of the living units on the land, -1 when contested; the
    // capital's holder when no living unit stands there; NONE when untouched.
    int GetTerrCtrl(const XLogicMap* map) const;
    int GetBorderColor(const XLogicMap* map) const;
    bool isTotalControl(COLOR c, const XLogicMap* map) const;

    void CollectRevenue();
    void CollectContribution();

    // Appends the hexes where a unit of that movement class may be placed.
    void GetTerritoryFor(myList<XPOS>& out, UNIT_ABILITY ua) const;

    // The stored record; 1 on success, 0 when a transfer failed or (Restore)
    // a field is out of range, which is logged.
    int Store(XStream* stream) const;
    int Restore(XStream* stream);

    // The money that pays for units bought in a phase: the guerilla money,
    // the disclosure money, otherwise the bank.
    int& PhasePool(GAME_PHASE phase)
    {
        return phase == GPH_GUERILLA ? am.amGuerilla
               : phase == GPH_DISCLOSE ? am.amDisclosure
                                       : nBank;
    }
    int PhasePool(GAME_PHASE phase) const { return const_cast<XCountry*>(this)->PhasePool(phase); }
    // a + b held within -MAX_MONEY..MAX_MONEY.
    static int AddMoney(long long a, long long b);

    // Money per economy type (row) and kind MT_RESOURCES..MT_DISCLOSURE.
    static const int Money[ECON_TYPE_COUNT][MONEY_COLUMN_COUNT];

    char szKeyName[COUNTRY_NAME_SIZE];  // the stored name; key into the text tables
    char szName[COUNTRY_NAME_SIZE];     // display name
    unsigned nID = 0;                   // 1..254, the list slot
    myList<XPOS> lstLand;
    myList<XPOS> lstCoast;              // coastal sea hexes of the country
    CAPITAL capital;
    ECON_TYPE nEconType = ET_HIGH;
    MONEY_REC am;
    COLOR colSecretAlly = NONE;
    COLOR colContributionTakenBy = NONE;
    int bDisclosed = 0;
    COLOR colAttackedBy = NONE;
    int nBank = 0;
    unsigned char bJustDisclosed = 0;
    COLOR colCapitalColor = NONE;
    int colBorder = 0;                  // what the game screen showed last
    int bDisabled = 0;                  // takes no part in the game

private:
    void SetMoneyFrom(ECON_TYPE type);
    // szName from the text tables, or the key name when they have none.
    void MakeDisplayName();
};

class XCountryList {
public:
    // Slots 0..254; slot 0 stays empty, so ids run 1..254.
    static const int SLOT_COUNT = 255;
    static const int FIRST_CITY_ID = 13000;
    static const int CITY_ID_STEP = 256;

    XCountryList();
    ~XCountryList();
    XCountryList(const XCountryList&) = delete;
    XCountryList& operator=(const XCountryList&) = delete;

    // The country in slot id; none for an empty slot or an id out of range.
    XCountry* operator[](int id) const;
    // Puts c (owned from now on) in slot id 1..254, deleting the old one,
    // and sets its id. False, and nothing taken, for another id.
    bool SetCountry(int id, XCountry* c);
    // Deletes every country.
    void Clear();

    int Store(XStream* stream) const;
    // 0 on a failed read or a bad record (logged); the list keeps what was
    // read before.
    int Restore(XStream* stream);
    void Init(XGameData* gd);
    // Reads the list stored in a map file; 0 when the map cannot be read.
    int RestoreFromMap(const char* map_name);

    static int GetCityID(const XCountry* pCountry);
    static int GetCityID(unsigned cid);
    // None unless id is the city id of a present country.
    XCountry* GetCountryByCityID(int id) const;
    void GetCountries(myList<XCountry*>& out) const;
    int GetCountryCount() const;
    int GetHiddenAllyCount(COLOR c) const;
    XCountry* GetRandomCountry(ECON_TYPE type, COLOR c) const;

private:
    int RestoreSlot(XStream* stream, int slot);

    XCountry* pCountries[SLOT_COUNT];
};

// The highest country id.
inline constexpr int LAST_COUNTRY_ID = XCountryList::SLOT_COUNT - 1;

} // namespace Windows
