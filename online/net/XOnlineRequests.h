#pragma once
// The requests the client sends to the game server after the login, and
// the rules by which it reads the replies. A reply is read strictly in
// order: each read takes the next record off and fails when the record has
// another type or, for a record block, is longer than the record (a shorter
// block fills the front of the record). Every count and length that comes
// from the network is checked against the caps below before anything is
// made for it.

#include <list>
#include <string>
#include <vector>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

class XPacket;
class XStream;

enum ONLINE_REQUEST {
    REQ_STATUS = 9,
    REQ_NEW_PLAYER = 12,
    REQ_SECOND_STEP = 14,
    REQ_RESTORE_PROFILE = 21,
    REQ_REMOVE_PROFILE = 33,
    REQ_PLAYERS_LIST = 38,
    REQ_GET_PROFILE = 49,
    REQ_CHANGE_PROFILE = 50,
    REQ_PLAYER_CARD = 51,
};

// What the client takes from the server at most.
struct XOnlineCaps {
    static constexpr int MAX_MESSAGES = 10000;
    static constexpr int MAX_CHALLENGES = 10000;
    static constexpr int MAX_GAMES = 10000;
    static constexpr int MAX_PLAYERS = 100000;
    static constexpr int MAX_TURN_BYTES = 8 * 1024 * 1024;
    static constexpr int MAX_COUNTRY_LIST_BYTES = 1024 * 1024;
    static constexpr int MAX_HISTORY_BYTES = 32 * 1024 * 1024;
    // One whole reply packet as it comes off the socket.
    static constexpr int MAX_REPLY_BYTES = 64 * 1024 * 1024;
};

// The player card of request 51: its stored bytes with the ten integers
// from byte 352 on in host order.
struct PLAYER_CARD {
    static constexpr int STORED_SIZE = 648;
    static constexpr int VALUES_OFFSET = 352;
    static constexpr int VALUE_COUNT = 10;

    char head[VALUES_OFFSET];
    int values[VALUE_COUNT];
    char tail[STORED_SIZE - VALUES_OFFSET - 4 * VALUE_COUNT];
};

int StoreRecord(XStream* s, const PLAYER_CARD& r);
int RestoreRecord(XStream* s, PLAYER_CARD& r);

// One game's upload in request 9.
struct GAME_UPLOAD {
    int id;
    std::vector<char> turn;   // the bytes of packet.out; empty when none
    int state1;
    int state2;
};

// The reply to request 9, part by part.
struct STATUS_REPLY {
    // How many of the four parts (time, messages, challenges, games) were
    // read whole; the lists hold what was read before a failure.
    int partsRead = 0;
    XTIME serverTime{};
    std::list<MESSAGE_RECORD> messages;
    std::list<CHALLENGE_RECORD> challenges;
    std::list<GAME_RECORD> games;
};

// The reply to request 14 for one game.
struct GAME_DOWNLOAD {
    int id = 0;
    std::vector<char> countryList;  // new games
    std::vector<char> history;      // new games
    std::vector<char> turn;         // games that lack the opponent's turn
};

// ------------------------------------------------------------- read rules

// The next record as an integer.
int ReadInt(XPacket* reply, int* value);
// The next record as a count from 0 to cap.
int ReadCount(XPacket* reply, int cap, int* count);
// The next record as a byte block of at most cap bytes.
int ReadBlock(XPacket* reply, std::vector<char>* bytes, int cap);
// The next record as a record block; a shorter block overwrites the front
// of r and leaves the rest as it was. r is unchanged on failure.
int ReadRecord(XPacket* reply, XTIME* r);
int ReadRecord(XPacket* reply, GAME_RECORD* r);
int ReadRecord(XPacket* reply, CHALLENGE_RECORD* r);
int ReadRecord(XPacket* reply, MESSAGE_RECORD* r);
int ReadRecord(XPacket* reply, PLAYER5_RECORD* r);
int ReadRecord(XPacket* reply, PLAYER6_INFO* r);
int ReadRecord(XPacket* reply, ONLINE_PROFILE_RECORD* r);
int ReadRecord(XPacket* reply, PLAYER_CARD* r);

// Appends a record as a block of its stored bytes.
void PackRecord(XPacket* packet, const GAME_RECORD& r);
void PackRecord(XPacket* packet, const CHALLENGE_RECORD& r);
void PackRecord(XPacket* packet, const MESSAGE_RECORD& r);
void PackRecord(XPacket* packet, const PLAYER5_RECORD& r);
void PackRecord(XPacket* packet, const PLAYER6_INFO& r);
void PackRecord(XPacket* packet, const ONLINE_PROFILE_RECORD& r);
void PackRecord(XPacket* packet, const XTIME& r);
void PackRecord(XPacket* packet, const PLAYER_CARD& r);
void PackInt(XPacket* packet, int value);
void PackString(XPacket* packet, const char* text);

// --------------------------------------------------------------- requests

// Request 9: the ids of the messages already shown, the challenges with a
// pending change and the games with something to upload.
void BuildStatusRequest(XPacket* request, const std::vector<int>& shownMessages,
                        const std::list<CHALLENGE_RECORD>& changedChallenges,
                        const std::list<GAME_UPLOAD>& uploads);
// Request 14: the games not stored yet (sent with both turn counts 0) and
// the stored games whose opponent's turn is missing.
void BuildSecondStepRequest(XPacket* request, const std::list<GAME_RECORD>& newGames,
                            const std::list<GAME_RECORD>& missingTurns);
// Request 12.
void BuildNewPlayerRequest(XPacket* request, const char* alias, const char* email,
                           const char* country, const char* name, const char* password,
                           const char* machine);
// Requests 21, 33 and 49: the code alone.
void BuildCodeRequest(XPacket* request, ONLINE_REQUEST code);
// Request 38.
void BuildPlayersListRequest(XPacket* request);
// Request 50.
void BuildChangeProfileRequest(XPacket* request, const ONLINE_PROFILE_RECORD& profile);
// Request 51.
void BuildPlayerCardRequest(XPacket* request, const char* name);

// ---------------------------------------------------------------- replies

// Reply to request 9; 1 when all four parts were read whole.
int ReadStatusReply(XPacket* reply, STATUS_REPLY* out);
// Reply to request 14: for each of the newCount games a country list and a
// history, then for each of the turnCount games a turn, in the request's
// order (ids from the request's lists). Games read whole are appended to
// out; 1 when every game was read.
int ReadSecondStepReply(XPacket* reply, const std::list<GAME_RECORD>& newGames,
                        const std::list<GAME_RECORD>& missingTurns,
                        std::list<GAME_DOWNLOAD>* out);
// Reply to request 12: 1 when the status was read. A status other than 0
// comes with the server's message, read into message (zeroed when absent).
int ReadNewPlayerReply(XPacket* reply, int* status, MESSAGE_RECORD* message);
// Reply to request 38: up to the announced count of players; the first
// failed read ends the list (the players before it stay in it). 0 when the
// count cannot be read or is over the cap, or a player's record could not
// be read.
int ReadPlayersList(XPacket* reply, std::list<PLAYER5_RECORD>* players);

} // namespace Windows
