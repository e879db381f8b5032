#pragma once
// The fixed-size records the client exchanges with the game server and keeps
// in its local cache. In memory the integers are host integers; StoreRecord
// and RestoreRecord move a record field by field, integers 32-bit
// little-endian, character fields as fixed arrays. Reserved fields are
// carried unchanged. A restored text field always ends with a zero.

namespace Windows {

class XStream;

// A date, or in game and challenge records a deadline code: year 2000,
// month 0 and the days allowed per turn in the day field.
struct XTIME {
    static constexpr int STORED_SIZE = 24;

    int year;
    int month;   // 0..11
    int day;     // day of the month counted from 0
    int hour;
    int minute;
    int second;

    // Field by field, year first; equal records are not less.
    bool operator<(const XTIME& other) const;
    // The days per turn of a deadline code: 1, 3, 7 or 14; 14 for any other
    // day and for a record that is not a deadline code.
    int DeadlineDays() const;
};

// A player's state in a game.
enum GAME_PLAYER_STATE {
    GPS_IN_PLAY = 1,
    GPS_WON = 2,
    GPS_LOST = 4,
    GPS_SURRENDERED = 5,
};

// One online game.
struct GAME_RECORD {
    static constexpr int STORED_SIZE = 284;

    int id;                  // also the name of the game's cache folder
    char player1[32];
    char player2[32];
    char scenario[32];       // "./scenarios/net/%s.scn"
    int reserved1;
    int state1;              // GAME_PLAYER_STATE
    int state2;
    char reserved2[64];
    unsigned turns1;         // turns made
    unsigned turns2;
    XTIME last_turn1;
    XTIME last_turn2;
    XTIME deadline;          // deadline code
    XTIME created;
    int reserved3;
};

// Bits of CHALLENGE_RECORD::flags.
enum CHALLENGE_FLAGS {
    CHF_REJECTED = 1,
    CHF_ACCEPTED_BY_FIRST = 2,
    CHF_ACCEPTED_BY_SECOND = 4,
    CHF_DELETED = 8,
};

// Values of CHALLENGE_RECORD::pending.
enum CHALLENGE_PENDING {
    CHP_IN_STEP = 0,
    CHP_CHANGED = 1,   // rejected or deleted here
    CHP_CREATED = 2,   // created or accepted here
};

// One challenge between two players.
struct CHALLENGE_RECORD {
    static constexpr int STORED_SIZE = 504;

    int id;                  // 0 until the server knows the challenge
    char player1[32];
    char player2[32];
    char title[32];          // a fixed text when created here
    char reserved1[32];
    char scenario[32];
    int origin;              // 0 when created here
    int flags;               // CHALLENGE_FLAGS
    XTIME deadline;          // deadline code
    XTIME issued;
    XTIME reserved2;
    int pending;             // CHALLENGE_PENDING
    char text[256];          // the challenger's message or the reason of a rejection
};

// A message from the server.
struct MESSAGE_RECORD {
    static constexpr int STORED_SIZE = 520;

    int id;
    int reserved;
    char text[256];
    char link[256];          // offered to open when not empty
};

// The cached form of a message.
struct MESSAGEX_RECORD {
    static constexpr int STORED_SIZE = 524;

    MESSAGE_RECORD message;
    int shown;               // 0 not shown yet, 1 shown
};

// One line of the players list.
struct PLAYER5_RECORD {
    static constexpr int STORED_SIZE = 100;

    char name[32];
    int wins;
    int losses;
    int rank;
    char country[32];
    XTIME last_login;

    // The players list's order under sort_type (0 name, 1 wins, 2 rank)
    // and direction (1 or 0; see XOnlineRecords_order.cpp).
    bool operator<(const PLAYER5_RECORD& other) const;
    static int sort_type;
    static int direction;
};

// The logged player's standing.
struct PLAYER6_INFO {
    static constexpr int STORED_SIZE = 20;

    int wins;
    int losses;
    int score;
    int rank;
    int position;
};

// The player's own profile on the server. Alias and e-mail may fill their
// stored fields completely, so in memory they have room for the zero.
struct ONLINE_PROFILE_RECORD {
    static constexpr int STORED_SIZE = 360;
    static constexpr int ALIAS_WIDTH = 32;
    static constexpr int EMAIL_WIDTH = 256;

    int option1;             // set when not 0
    int option2;             // stored inverted: set when 0
    char country[32];
    char alias[ALIAS_WIDTH + 1];
    char email[EMAIL_WIDTH + 1];
    char password[32];
};

// 1 when every field was written.
int StoreRecord(XStream* s, const XTIME& r);
int StoreRecord(XStream* s, const GAME_RECORD& r);
int StoreRecord(XStream* s, const CHALLENGE_RECORD& r);
int StoreRecord(XStream* s, const MESSAGE_RECORD& r);
int StoreRecord(XStream* s, const MESSAGEX_RECORD& r);
int StoreRecord(XStream* s, const PLAYER5_RECORD& r);
int StoreRecord(XStream* s, const PLAYER6_INFO& r);
int StoreRecord(XStream* s, const ONLINE_PROFILE_RECORD& r);

// 1 when the whole record was read; r is unchanged otherwise.
int RestoreRecord(XStream* s, XTIME& r);
int RestoreRecord(XStream* s, GAME_RECORD& r);
int RestoreRecord(XStream* s, CHALLENGE_RECORD& r);
int RestoreRecord(XStream* s, MESSAGE_RECORD& r);
int RestoreRecord(XStream* s, MESSAGEX_RECORD& r);
int RestoreRecord(XStream* s, PLAYER5_RECORD& r);
int RestoreRecord(XStream* s, PLAYER6_INFO& r);
int RestoreRecord(XStream* s, ONLINE_PROFILE_RECORD& r);

} // namespace Windows
