#pragma once
// A game server for the online client's tests, never shipped: it listens on
// 127.0.0.1 at a free port, one thread a connection. In protocol mode it
// answers the login and requests 9 and 14 over the content the test gives
// it, which they change as a server would: request 9 takes the messages
// the player has seen, merges his challenges by id and applies his turns
// and claimed results, then lists his messages, challenges and games;
// request 14 sends whole games and the opponents' last turns. Further
// request codes go to the tests' handlers. It damages a chosen reply on
// demand. In raw mode it hands each accepted connection to the test's own
// function.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "include/xpacket.h"
#include "online/cache/XOnlineRecords.h"

namespace korvane_test {

// One record of a packet: its type and bytes.
struct WireRecord {
    Windows::PACKET_TYPES type;
    std::string bytes;
};

WireRecord IntRecord(int value);
WireRecord StringRecord(const std::string& text);
WireRecord BlockRecord(const std::string& bytes);
int IntOf(const WireRecord& r);

// A record's bytes as a packet stores them (the PackRecord of its type).
template <typename R>
std::string StoredBytes(const R& r)
{
    Windows::XPacket p;
    PackRecord(&p, r);
    void* data = nullptr;
    int len = 0;
    p.Pop(&data, &len);
    std::string s(static_cast<char*>(data), static_cast<size_t>(len));
    delete[] static_cast<char*>(data);
    return s;
}

// The stream form of a packet, as the client reads it.
std::string PacketBytes(const std::vector<WireRecord>& records, int status = 0);

class LoopbackServer {
public:
    // What happens to the reply a fault applies to.
    enum FaultKind {
        NO_FAULT,
        CLOSE_AFTER,      // send `bytes` bytes of it, then close
        STALL_AFTER,      // send `bytes` bytes of it, then send nothing more
        WRONG_TYPE,       // record `record` changes its type
        SET_INT,          // record `record` (an integer) becomes `value`
        GROW_BLOCK,       // record `record` (a block) grows by `value` bytes
        HUGE_LENGTH,      // record `record` announces `value` bytes
        ERROR_STATUS,     // status -1 with `text` as the one record
        DELAY,            // sent whole after `value` milliseconds
    };
    struct Fault {
        FaultKind kind = NO_FAULT;
        int requestCode = 0;  // the reply to this code; 0 the login's
        int bytes = 0;
        int record = 0;
        int value = 0;
        std::string text;
    };

    struct Account {
        std::string password;
        Windows::PLAYER6_INFO info;
    };

    // What the server keeps of one game beside its record.
    struct GameData {
        std::string countryList;
        std::string history;   // every turn applied, in order
        std::string turn1;     // each player's last applied turn
        std::string turn2;
        // How many of the opponent's turns each player has been sent.
        unsigned delivered1 = 0;
        unsigned delivered2 = 0;
    };

    using RawPeer = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    LoopbackServer();
    explicit LoopbackServer(RawPeer peer);
    // A protocol server on the given port of 127.0.0.1 (0: a free one);
    // Port() is 0 when it cannot listen there.
    explicit LoopbackServer(int port);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }

    // Content, set before the client connects.
    std::map<std::string, Account> accounts;
    // The server's clock: `serverTime` stands still unless `clock` is set;
    // then each reading (the refresh reply's time, every stamp put on a
    // record) asks it, as a real server's running clock would answer.
    Windows::XTIME serverTime{2004, 5, 9, 12, 30, 0};
    std::function<Windows::XTIME()> clock;
    Windows::XTIME Now() const { return clock ? clock() : serverTime; }
    std::vector<Windows::MESSAGE_RECORD> messages;          // for every player
    std::map<std::string, std::vector<Windows::MESSAGE_RECORD>> messagesTo;
    // The ids of the messages each player has acknowledged; those sent to
    // every player are not sent to him again, his own are dropped.
    std::map<std::string, std::set<int>> acknowledged;
    std::vector<Windows::CHALLENGE_RECORD> challenges;
    std::vector<Windows::GAME_RECORD> games;
    std::map<int, GameData> gameData;

    // Answers of further request codes, added by the tests' own files; a
    // code without one gets an empty reply. A handler may set the reply's
    // status (0 on entry).
    using Handler = std::function<std::vector<WireRecord>(LoopbackServer&, const std::vector<WireRecord>& request,
                                                          int& status)>;
    std::map<int, Handler> handlers;

    // Called after the challenges uploaded by request 9 are merged into
    // `challenges`, before the reply lists them. It runs with the content
    // lock held (see LockContent), so it may read and change the content
    // directly and must not take the lock itself.
    std::function<void(LoopbackServer&)> onChallengesMerged;
    // Called, under the same lock, after the turns and results uploaded by
    // request 9 are applied.
    std::function<void(LoopbackServer&)> onUploadsApplied;

    // Every answer (handlers and hooks included) runs under this lock; a
    // test that changes the content while clients are connected holds it.
    std::unique_lock<std::mutex> LockContent() { return std::unique_lock<std::mutex>(m_content); }
    // The player whose request is being answered; valid inside handlers
    // and hooks.
    const std::string& Player() const;

    // Games: a player's games are those naming him; the second player is
    // sent a game once the first has made a turn.
    static bool IsPlayerOf(const Windows::GAME_RECORD& g, const std::string& name);
    static bool IsListedFor(const Windows::GAME_RECORD& g, const std::string& name);
    Windows::GAME_RECORD* FindGame(int id);

    // A new game in play between two players, made from the scenario
    // "./scenarios/net/<scenario>.scn" (relative to the working folder,
    // which must hold the scenarios and maps): its record with both turn
    // counts 0, created and deadline stamps, and the country list the rules
    // make from the scenario's map and script. Its history grows with the
    // turns. Take the content lock while clients are connected.
    Windows::GAME_RECORD& AddGame(int id, const std::string& first, const std::string& second,
                                  const std::string& scenario, int deadlineDays = 3);
    // The stored country list of a scenario, as the rules make it, made
    // once per scenario and program; empty when the script or its map
    // cannot be read.
    static std::string MakeCountryList(const std::string& scenario);

    // The fault applies to the first reply it matches, then is spent.
    void SetFault(const Fault& fault);

    // Every packet received after the login, in order, and the logins.
    std::vector<std::vector<WireRecord>> Requests();
    std::vector<std::vector<WireRecord>> Logins();
    int Connections() const { return m_connections; }

private:
    LoopbackServer(RawPeer peer, int port);
    void acceptLoop();
    void serve(int fd);
    bool sendReply(int fd, int code, std::vector<WireRecord> records, int status);
    std::vector<WireRecord> answer(const std::vector<WireRecord>& request, int& status);
    std::vector<WireRecord> answerStatus(const std::vector<WireRecord>& request, int& status);
    std::vector<WireRecord> answerSecondStep(const std::vector<WireRecord>& request, int& status);
    void mergeChallenges(const std::vector<Windows::CHALLENGE_RECORD>& uploaded);
    void applyUpload(int id, const std::string& turn, int state1, int state2);
    void stall(int fd);

    RawPeer m_peer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::mutex m_content;
    std::string m_player;
    // New challenges as uploaded (player and bytes) and the ids they got.
    std::map<std::string, int> m_madeChallenges;
    std::vector<std::thread> m_threads;
    std::vector<int> m_fds;
    std::vector<Fault> m_faults;
    std::vector<std::vector<WireRecord>> m_requests;
    std::vector<std::vector<WireRecord>> m_logins;
};

// A listening socket on 127.0.0.1 that never accepts: its queue is kept
// full, so the kernel answers a further connection attempt with nothing at
// all, as a server behind a filter that drops it.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // 0 when the socket could not be made or its queue not filled.
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::vector<int> m_queued;
};

} // namespace korvane_test
