#pragma once
// The local cache of online games, in the root folder the front end sets
// for the logged player ("./save/%s/net/"; while no root is set every call
// fails and nothing is touched). Each game has a
// folder "%09d" named by its id. Results are 1 on success, 0 on failure;
// nothing is logged.
//
// Every file that replaces an older one is written to a temporary file in
// the same folder and renamed over it, so a failed or interrupted write
// leaves the old file whole. Records are stored field by field
// (XOnlineRecords.h); a list or turn file is read only up to
// MAX_FILE_SIZE bytes.

#include <list>
#include <string>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

class XStream;
class XPacket;

// Accepted by GetAvailGames for its callers' sake; it lists every game.
enum GAME_STATUS {
    GAME_STATUS_ANY = 0,
};

class XClientStorage {
public:
    static constexpr int MAX_FILE_SIZE = 64 * 1024 * 1024;

    // The cache's folder; "" (or null) leaves the cache without one. A
    // separator is added when the folder does not end in one.
    static void SetRoot(const char* folder);
    static const std::string& GetRoot();

    // Game folders.
    static int CreateGame(int id);       // 1 also when the folder exists
    static int isGameExist(int id);      // its record can be read
    static int Destroy(int id);          // the folder and all in it
    static int GetAvailGames(std::list<int>* ids, GAME_STATUS status, bool any);

    // The game's record "info.bin"; a read succeeds only whole.
    static int StoreGR(unsigned id, GAME_RECORD* record);
    static int RestoreGR(unsigned id, GAME_RECORD* record);

    // The country list "cl.bin", stored scrambled. Restore appends the
    // stored bytes to out, for the rules to read.
    static int StoreCountryList(int id, void* data, int len);
    static int RestoreCountryList(int id, XStream* out);

    // The opponent's turn "packet.in". With a null packet GetInPack tells
    // whether it exists; PutInPack never replaces a waiting turn.
    static int GetInPack(int id, XPacket* packet);
    static int PutInPack(int id, XPacket* packet);
    static int DelInPack(int id);

    // The player's turn "packet.out", waiting for upload. With a null
    // stream GetOutPack tells whether it exists; otherwise 1 when it exists
    // and is not empty. PutOutPack never replaces a waiting turn.
    static int GetOutPack(int id, XStream* out);
    static int PutOutPack(int id, XStream* in);
    static int DelOutPack(int id);

    // The history "history.bin". StoreTurn appends the stream's whole
    // content; RestoreHistory answers 0 for a missing or empty file (a new
    // game).
    static int StoreTurn(int id, XStream* turn);
    static int RewriteHistory(int id, void* data, int len);
    static int RestoreHistory(int id, XStream* out);

    // Ends the player's turn as one step: appends received (the opponent's
    // turn just shown; may be null) and then turn to the history, leaves
    // turn as "packet.out" and, with received, removes "packet.in" (without
    // it a waiting "packet.in" stays for later). Fails changing nothing
    // when a "packet.out" is waiting or any write fails, so the caller may
    // simply try again. An interrupted commit is finished or undone by the
    // next call that touches the game's turns or history.
    static int CommitTurn(int id, XStream* received, XStream* turn);

    // List files: Store rewrites the file with the records in list order
    // (the old file stays when a write fails). Restore replaces the list by
    // the file's whole records; when the file cannot be read, or holds more
    // than MAX_FILE_SIZE bytes, the list stays as it was.
    static int StoreGamesList(const std::list<GAME_RECORD>* list);
    static int RestoreGamesList(std::list<GAME_RECORD>* list);
    static int StoreChallengeList(const std::list<CHALLENGE_RECORD>* list);
    static int RestoreChallengeList(std::list<CHALLENGE_RECORD>* list);
    static int StoreMessageList(const std::list<MESSAGEX_RECORD>* list);
    static int RestoreMessageList(std::list<MESSAGEX_RECORD>* list);
    // Stamps "pllt.bin" first. Restore fails, leaving the list empty, when
    // the file's size is not a whole number of records.
    static int StorePlayersList(const std::list<PLAYER5_RECORD>* list);
    static int RestorePlayersList(std::list<PLAYER5_RECORD>* list);
    // The first record of "pll.bin" with exactly this name.
    static int GetPlayerInfo(const char* name, PLAYER5_RECORD* out);

    // The players list's time stamp "pllt.bin".
    static int UpdateLastRefreshTime();
    // True when the stamp is missing or more than 6 whole days old.
    static bool IsShouldUpdatePlayerList();
    // Whole days since the stamp; 0 without one.
    static int GetLastPlayerListUpdate();

    // "time.bin": the local clock minus the server's, in seconds.
    static int SetServerTime(long* serverTime);
    // The stored difference, 0 when there is none; always 1.
    static int GetServerTime(long* offset);

    // "pi.bin": the logged player's standing; a failed read gives zeros.
    static int StorePlayeInfo(PLAYER6_INFO* info);
    static int RestorePlayeInfo(PLAYER6_INFO* info);

private:
    // Finishes a turn commit that got past its commit point, or undoes one
    // that did not.
    static void RecoverTurn(int id);
    static void FinishTurn(int id, bool tookReceived);
    static bool TookReceived(int id);
    static void UndoTurn(int id);
};

} // namespace Windows
