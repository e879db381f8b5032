/*
 * Runs a small game server on background threads: the acceptor thread starts one thread per
 * connection, which either goes to the test's raw function or loops over read packet, answer, send
 * reply. The first packet must log in; later ones are dispatched by the code in their first
 * record. Two locks split the state: m_mutex covers descriptors, threads, faults and recorded
 * packets, while m_content covers accounts, games, challenges, messages and the current player.
 * Neither is held during socket reads or writes. Replies are built whole in memory, so a fault can
 * damage them just before sending. A separate listener leaves connection attempts unanswered.
 */
#include "support/LoopbackServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "game/rules/XCountry.h"
#include "game/rules/XScriptParser.h"
#include "include/stream.h"
#include "online/net/XOnlineRequests.h"
#include "online/net/XSocket.h"

namespace korvane_test {

using namespace Windows;

namespace {

// Goes through the game's own stream writer, so the test server and the client share one integer
// encoding.
std::string le32(int v)
{
    XMemoryStream m;
    WriteLE32(&m, v);
    std::string s(4, '\0');
    m.Seek(0, SM_BEGIN);
    m.Read(s.data(), 4);
    return s;
}

// Reads one packet's stream form off the socket.
bool readPacket(XSocketStream* s, std::vector<WireRecord>* out)
{
    // A packet is a record count, then type, length and bytes for each record, then a status. The
    // limits on count and length are checked before anything is allocated, so a garbled header
    // ends the connection instead of asking for huge memory.
    int32_t count = 0;
    if (!ReadLE32(s, count) || count < 0 || count > 100000)
        return false;
    for (int i = 0; i < count; ++i) {
        int32_t type = 0, len = 0;
        if (!ReadLE32(s, type) || !ReadLE32(s, len) || len < 0 || len > 64 * 1024 * 1024)
            return false;
        WireRecord r{static_cast<PACKET_TYPES>(type), std::string(static_cast<size_t>(len), '\0')};
        // An empty record has no bytes on the wire, so the read is skipped.
        if (len > 0 && !s->Read(r.bytes.data(), len))
            return false;
        out->push_back(std::move(r));
    }
    // The trailing status is read only to leave the stream at the start of the next packet; its
    // value is dropped.
    int32_t status = 0;
    return ReadLE32(s, status) != 0;
}

bool sendAll(int fd, const char* data, size_t len)
{
    // send may take only part of the buffer, so the loop moves on by what was taken. MSG_NOSIGNAL
    // turns a write to a closed connection into an error return; without it SIGPIPE would end the
    // test program.
    while (len > 0) {
        const ssize_t sent = ::send(fd, data, len, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        len -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

WireRecord IntRecord(int value) { return {PACKET_INT, le32(value)}; }
// The terminating zero is part of the record and of its length: "Bad request." has 12 characters
// and goes out as 13 bytes.
WireRecord StringRecord(const std::string& text) { return {PACKET_STRING, text + '\0'}; }
WireRecord BlockRecord(const std::string& bytes) { return {PACKET_BLOCK, bytes}; }

int IntOf(const WireRecord& r)
{
    // A record of another size reads as 0, so a malformed request code ends up as code 0. The
    // record's type is not checked here; RequestReader does that.
    if (r.bytes.size() != 4)
        return 0;
    XMemoryStream m;
    m.Write(r.bytes.data(), 4);
    m.Seek(0, SM_BEGIN);
    int32_t v = 0;
    ReadLE32(&m, v);
    return v;
}

std::string PacketBytes(const std::vector<WireRecord>& records, int status)
{
    // Lengths come from the actual bytes, so what is built here is always consistent. One integer
    // record gives 4 + 4 + 4 + 4 + 4 = 20 bytes: count, type, length, value, status.
    std::string out = le32(static_cast<int>(records.size()));
    for (const WireRecord& r : records)
        out += le32(r.type) + le32(static_cast<int>(r.bytes.size())) + r.bytes;
    return out + le32(status);
}

LoopbackServer::LoopbackServer() : LoopbackServer(RawPeer(), 0) {}

LoopbackServer::LoopbackServer(RawPeer peer) : LoopbackServer(std::move(peer), 0) {}

LoopbackServer::LoopbackServer(int port) : LoopbackServer(RawPeer(), port) {}

LoopbackServer::LoopbackServer(RawPeer peer, int port) : m_peer(std::move(peer))
{
    // The port is settled and the socket is listening before the constructor returns, so a client
    // may connect at once, even if the acceptor thread has not yet run.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a test start a server again on a port whose earlier connections are still
    // in TIME_WAIT.
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    // The range check is needed because the cast to 16 bits above would wrap: 65536 would become 0
    // and bind a free port. getsockname fills in the port the kernel chose when 0 was asked for.
    // Any failure leaves Port() at 0.
    if (port < 0 || port > 65535 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        a.sin_port = 0;
    m_port = ntohs(a.sin_port);
    // Started last, because the thread uses m_listen and the members set up before it.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    // The order matters. Setting the flag and joining the acceptor first means that no connection
    // can be added afterwards, so the lists below are complete.
    m_stopping = true;
    m_acceptor.join();
    std::vector<std::thread> threads;
    {
        // shutdown wakes threads blocked on a socket without freeing the descriptor; each thread
        // still closes its own. The thread list is swapped out so that the joins run without
        // m_mutex, which serve() takes on its way out; joining under the lock would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
        threads.swap(m_threads);
    }
    for (std::thread& t : threads)
        t.join();
    ::close(m_listen);
}

void LoopbackServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms limit bounds how long the destructor waits for this loop to notice m_stopping.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        // The descriptor is listed before its thread starts, and under the lock, so serve() finds
        // it when it erases it. Finished threads stay in m_threads until the destructor joins
        // them.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fds.push_back(fd);
        m_threads.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::SetFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Faults queue up: several for the same code damage successive replies with that code, oldest
    // first.
    m_faults.push_back(fault);
}

std::vector<std::vector<WireRecord>> LoopbackServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::vector<WireRecord>> LoopbackServer::Logins()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

void LoopbackServer::serve(int fd)
{
    if (m_peer) {
        m_peer(fd, m_stopping);
    } else {
        XSocket socket;
        // The XSocket only borrows the descriptor. It is set back to -1 after the loop, so that
        // the one close is the one at the end of this function.
        socket.sock = fd;
        socket.SetWaitLimit(10000);
        XSocketStream stream(&socket, false);
        bool loggedIn = false;
        std::string player;
        for (;;) {
            std::vector<WireRecord> packet;
            if (m_stopping || !readPacket(&stream, &packet))
                break;
            // Until a login succeeds, a packet is taken as a login attempt whatever its first
            // record says; name and password are records 1 and 2. A missing one counts as empty,
            // and c_str() drops the terminating zero the string carries.
            if (!loggedIn) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_logins.push_back(packet);
                }
                const std::string name = packet.size() > 1 ? packet[1].bytes.c_str() : "";
                const std::string password = packet.size() > 2 ? packet[2].bytes.c_str() : "";
                std::vector<WireRecord> reply;
                int status = -1;
                {
                    // Taken after m_mutex has been released: this function never holds both locks
                    // at once, which rules out a deadlock between them.
                    std::lock_guard<std::mutex> content(m_content);
                    auto it = accounts.find(name);
                    if (it == accounts.end()) {
                        reply = {StringRecord("User not found.")};
                    } else if (it->second.password != password) {
                        reply = {StringRecord("Invalid password.")};
                    } else {
                        loggedIn = true;
                        player = name;
                        status = 0;
                        reply = {BlockRecord(StoredBytes(it->second.info))};
                    }
                }
                // Login replies use code 0 when matching faults. A refused login still gets its
                // reply, with status -1 and the reason, and then the connection ends.
                const bool sent = sendReply(fd, 0, std::move(reply), status);
                if (!sent || !loggedIn)
                    break;
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(packet);
            }
            const int code = packet.empty() ? 0 : IntOf(packet[0]);
            int status = 0;
            std::vector<WireRecord> reply;
            {
                std::lock_guard<std::mutex> content(m_content);
                // m_player is shared by all connections, so it is set again for each request under
                // the same lock as the answer. Otherwise two clients' requests could be answered
                // in each other's name.
                m_player = player;
                reply = answer(packet, status);
            }
            if (!sendReply(fd, code, std::move(reply), status))
                break;
        }
        socket.sock = -1;
    }
    // Erasing and closing under one lock keeps the destructor from calling shutdown on a
    // descriptor number that has been closed and perhaps given to something else.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fds.erase(std::find(m_fds.begin(), m_fds.end(), fd));
    ::close(fd);
}

namespace {

// Takes the records of a request off in order; any record of another type
// or size makes the whole request bad.
struct RequestReader {
    const std::vector<WireRecord>& records;
    // Record 0 is the request code, so reading starts at 1.
    size_t next = 1;
    // Once false it stays false, and later reads return 0 or empty without advancing. Callers can
    // therefore read a whole group of fields and check once at the end.
    bool ok = true;

    int Int()
    {
        if (!ok || next >= records.size() || records[next].type != PACKET_INT || records[next].bytes.size() != 4) {
            ok = false;
            return 0;
        }
        return IntOf(records[next++]);
    }
    int Count(int cap)
    {
        // A bad count also comes back as 0, so the caller's loop does not run. The cap itself is
        // allowed: with a cap of 10, 10 passes and 11 fails the request.
        const int n = Int();
        if (n < 0 || n > cap)
            ok = false;
        return ok ? n : 0;
    }
    std::string Block()
    {
        if (!ok || next >= records.size() || records[next].type != PACKET_BLOCK) {
            ok = false;
            return {};
        }
        return records[next++].bytes;
    }
    template <typename R>
    R Record()
    {
        R r{};
        const std::string bytes = Block();
        // The size must match exactly before the record is decoded, so a short block cannot leave
        // fields half read and a long one is not silently cut.
        if (!ok || bytes.size() != R::STORED_SIZE) {
            ok = false;
            return r;
        }
        XMemoryStream m;
        m.Write(bytes.data(), static_cast<int>(bytes.size()));
        m.Seek(0, SM_BEGIN);
        if (!RestoreRecord(&m, r))
            ok = false;
        return r;
    }
};

std::string nameOf(const char (&field)[32])
{
    // strnlen stops at the field's end, so a name that fills all 32 bytes with no terminating zero
    // is still read within bounds.
    return std::string(field, strnlen(field, sizeof field));
}

} // namespace

// The reference is to a field that the next request on any connection overwrites; a handler that
// needs the name after it returns must copy it.
const std::string& LoopbackServer::Player() const { return m_player; }

std::vector<WireRecord> LoopbackServer::answer(const std::vector<WireRecord>& request, int& status)
{
    const int code = request.empty() ? 0 : IntOf(request[0]);
    // The tests' handlers are looked up first, so one registered for a built-in code replaces the
    // built-in answer. A code that nobody answers gives no records and leaves the status at 0.
    if (auto handler = handlers.find(code); handler != handlers.end())
        return handler->second(*this, request, status);
    std::vector<WireRecord> reply;
    if (code == REQ_STATUS)
        reply = answerStatus(request, status);
    else if (code == REQ_SECOND_STEP)
        reply = answerSecondStep(request, status);
    return reply;
}

bool LoopbackServer::IsPlayerOf(const GAME_RECORD& g, const std::string& name)
{
    return nameOf(g.player1) == name || nameOf(g.player2) == name;
}

// The second player sees a game only once the first has made his opening
// turn: that turn reaches him in the game's history.
bool LoopbackServer::IsListedFor(const GAME_RECORD& g, const std::string& name)
{
    return nameOf(g.player1) == name || (nameOf(g.player2) == name && g.turns1 > 0);
}

GAME_RECORD* LoopbackServer::FindGame(int id)
{
    // The pointer leads into `games` and is good only until that vector grows or shrinks.
    for (GAME_RECORD& g : games)
        if (g.id == id)
            return &g;
    return nullptr;
}

std::vector<WireRecord> LoopbackServer::answerStatus(const std::vector<WireRecord>& request, int& status)
{
    // The whole request is parsed before any content changes, so a bad one is refused without
    // having been half applied.
    RequestReader in{request};
    // The messages the player has seen.
    const int shown = in.Count(XOnlineCaps::MAX_MESSAGES);
    std::vector<int> seen;
    for (int i = 0; i < shown && in.ok; ++i)
        seen.push_back(in.Int());
    const int changed = in.Count(XOnlineCaps::MAX_CHALLENGES);
    std::vector<CHALLENGE_RECORD> uploaded;
    for (int i = 0; i < changed && in.ok; ++i)
        uploaded.push_back(in.Record<CHALLENGE_RECORD>());
    struct Upload {
        int id;
        std::string turn;
        int state1, state2;
    };
    const int count = in.Count(XOnlineCaps::MAX_GAMES);
    std::vector<Upload> uploads;
    for (int i = 0; i < count && in.ok; ++i) {
        Upload u;
        u.id = in.Int();
        u.turn = in.Block();
        u.state1 = in.Int();
        u.state2 = in.Int();
        uploads.push_back(std::move(u));
    }
    // Leftover records are as bad as missing ones: the reader must stop exactly at the end of the
    // request.
    if (!in.ok || in.next != request.size()) {
        status = -1;
        return {StringRecord("Bad request.")};
    }

    for (int id : seen) {
        // The id is remembered for messages sent to everyone, which stay in `messages` for the
        // other players; the player's own copy is erased below.
        acknowledged[m_player].insert(id);
        auto& own = messagesTo[m_player];
        own.erase(std::remove_if(own.begin(), own.end(), [id](const MESSAGE_RECORD& m) { return m.id == id; }),
                  own.end());
    }
    mergeChallenges(uploaded);
    if (onChallengesMerged)
        onChallengesMerged(*this);
    for (const Upload& u : uploads)
        applyUpload(u.id, u.turn, u.state1, u.state2);
    if (onUploadsApplied)
        onUploadsApplied(*this);

    std::vector<WireRecord> reply;
    // The reply is the server time, then three groups, each a count followed by that many blocks:
    // messages, challenges, games. The pointers gathered for each group stay valid because nothing
    // changes the content from here on.
    reply.push_back(BlockRecord(StoredBytes(Now())));
    std::vector<const MESSAGE_RECORD*> mine;
    for (const MESSAGE_RECORD& m : messages)
        if (!acknowledged[m_player].count(m.id))
            mine.push_back(&m);
    for (const MESSAGE_RECORD& m : messagesTo[m_player])
        mine.push_back(&m);
    reply.push_back(IntRecord(static_cast<int>(mine.size())));
    for (const MESSAGE_RECORD* m : mine)
        reply.push_back(BlockRecord(StoredBytes(*m)));
    std::vector<const CHALLENGE_RECORD*> challengesOf;
    for (const CHALLENGE_RECORD& c : challenges)
        if (nameOf(c.player1) == m_player || nameOf(c.player2) == m_player)
            challengesOf.push_back(&c);
    reply.push_back(IntRecord(static_cast<int>(challengesOf.size())));
    for (const CHALLENGE_RECORD* c : challengesOf)
        reply.push_back(BlockRecord(StoredBytes(*c)));
    std::vector<const GAME_RECORD*> gamesOf;
    for (const GAME_RECORD& g : games)
        if (IsListedFor(g, m_player))
            gamesOf.push_back(&g);
    reply.push_back(IntRecord(static_cast<int>(gamesOf.size())));
    for (const GAME_RECORD* g : gamesOf)
        reply.push_back(BlockRecord(StoredBytes(*g)));
    return reply;
}

// A challenge the server does not know yet gets an id; a known one is
// replaced; a deleted one is dropped. Only the player's own challenges are
// taken.
void LoopbackServer::mergeChallenges(const std::vector<CHALLENGE_RECORD>& uploaded)
{
    for (CHALLENGE_RECORD c : uploaded) {
        if (nameOf(c.player1) != m_player && nameOf(c.player2) != m_player)
            continue;
        // Set before the comparison key below is made, so the value the client sent in this field
        // makes no difference to recognising a repeat.
        c.pending = CHP_IN_STEP;
        // Id 0 marks a challenge that has no id yet, so it never matches a stored one.
        auto known = std::find_if(challenges.begin(), challenges.end(),
                                  [&](const CHALLENGE_RECORD& k) { return c.id != 0 && k.id == c.id; });
        if (c.flags & CHF_DELETED) {
            if (known != challenges.end())
                challenges.erase(known);
            continue;
        }
        if (known != challenges.end()) {
            *known = c;
            continue;
        }
        if (c.id == 0) {
            // The same new challenge sent again after a lost reply is the
            // one already made.
            const std::string key = m_player + '\n' + StoredBytes(c);
            // A repeat is skipped only while the challenge first made from it still exists; once
            // that has been deleted, the same bytes make a new one.
            auto made = m_madeChallenges.find(key);
            if (made != m_madeChallenges.end() &&
                std::any_of(challenges.begin(), challenges.end(),
                            [&](const CHALLENGE_RECORD& k) { return k.id == made->second; }))
                continue;
            // One above the highest id now held: with ids 3 and 7 the new one gets 8, and with no
            // challenges it gets 1.
            int top = 0;
            for (const CHALLENGE_RECORD& k : challenges)
                top = std::max(top, k.id);
            c.id = top + 1;
            c.issued = Now();
            m_madeChallenges[key] = c.id;
        }
        challenges.push_back(c);
    }
}

// A turn counts only when it is the player's move and he has been sent the
// opponent's last turn, so a turn uploaded again after a lost reply is not
// applied twice. A result the player claims is taken as his state.
void LoopbackServer::applyUpload(int id, const std::string& turn, int state1, int state2)
{
    GAME_RECORD* g = FindGame(id);
    if (!g || !IsPlayerOf(*g, m_player))
        return;
    GameData& data = gameData[id];
    const bool first = nameOf(g->player1) == m_player;
    if (!turn.empty()) {
        // The players alternate, the first one opening: he moves when the counts are equal, the
        // second when he is one behind. At 2 and 2 the first may move, at 3 and 2 the second.
        const bool move = first ? g->turns1 == g->turns2 : g->turns2 + 1 == g->turns1;
        // The turn counts alone do not stop every repeat. Say the first player's opening turn was
        // applied but the reply was lost, and the second has since answered: the counts are 1 and
        // 1, so a resend looks like a legal move. delivered1 is still 0 while turns2 is 1, so it
        // is refused.
        const unsigned seen = first ? data.delivered1 : data.delivered2;
        const bool current = seen == (first ? g->turns2 : g->turns1);
        if (move && current) {
            data.history += turn;
            (first ? data.turn1 : data.turn2) = turn;
            ++(first ? g->turns1 : g->turns2);
            (first ? g->last_turn1 : g->last_turn2) = Now();
        }
    }
    // Only the uploading player's own state is used, and only these three values are taken. This
    // does not depend on whether the turn above was accepted.
    const int claimed = first ? state1 : state2;
    if (claimed == GPS_WON || claimed == GPS_LOST || claimed == GPS_SURRENDERED)
        (first ? g->state1 : g->state2) = claimed;
}

std::string LoopbackServer::MakeCountryList(const std::string& scenario)
{
    // Made once per scenario: the rules place hidden allies at random, and
    // reading a map takes a while.
    static std::mutex made;
    static std::map<std::string, std::string> lists;
    // Held while the list is made, so a second caller for the same scenario waits and gets the
    // same bytes. Failures are not stored, so a later call tries again.
    std::lock_guard<std::mutex> lock(made);
    if (auto known = lists.find(scenario); known != lists.end())
        return known->second;
    const std::string path = "./scenarios/net/" + scenario + ".scn";
    XScriptParser parser;
    if (!parser.OpenScript(path.c_str()))
        return {};
    XCountryList table;
    if (!parser.GetMapInfo() || !table.RestoreFromMap(parser.GetMapInfo()))
        return {};
    // The script is applied to countries already restored from the map, so the table has to be
    // filled first.
    parser.SetupScenarioCountries(&table);
    XMemoryStream m;
    if (!table.Store(&m))
        return {};
    std::string bytes(static_cast<size_t>(m.Size()), '\0');
    m.Seek(0, SM_BEGIN);
    m.Read(bytes.data(), static_cast<int>(bytes.size()));
    lists[scenario] = bytes;
    return bytes;
}

GAME_RECORD& LoopbackServer::AddGame(int id, const std::string& first, const std::string& second,
                                     const std::string& scenario, int deadlineDays)
{
    GAME_RECORD g{};
    g.id = id;
    // snprintf cuts a name that is too long for its field and always ends it with a zero.
    std::snprintf(g.player1, sizeof g.player1, "%s", first.c_str());
    std::snprintf(g.player2, sizeof g.player2, "%s", second.c_str());
    std::snprintf(g.scenario, sizeof g.scenario, "%s", scenario.c_str());
    g.state1 = GPS_IN_PLAY;
    g.state2 = GPS_IN_PLAY;
    g.deadline = XTIME{2000, 0, deadlineDays, 0, 0, 0};
    // The clock is read once and the stamp copied, so the three times are equal even when `clock`
    // moves on with each reading.
    g.created = Now();
    g.last_turn1 = g.created;
    g.last_turn2 = g.created;
    gameData[id] = GameData();
    gameData[id].countryList = MakeCountryList(scenario);
    games.push_back(g);
    // The reference is valid only until `games` next changes size; use FindGame after adding
    // another game.
    return games.back();
}

std::vector<WireRecord> LoopbackServer::answerSecondStep(const std::vector<WireRecord>& request, int& status)
{
    RequestReader in{request};
    // The client sends two lists of game records, of which only the ids are used. Each game in the
    // first gets two blocks, country list and full history; each in the second gets one block, the
    // opponent's last turn.
    std::vector<int> fresh, missing;
    const int a = in.Count(XOnlineCaps::MAX_GAMES);
    for (int i = 0; i < a && in.ok; ++i)
        fresh.push_back(in.Record<GAME_RECORD>().id);
    const int b = in.Count(XOnlineCaps::MAX_GAMES);
    for (int i = 0; i < b && in.ok; ++i)
        missing.push_back(in.Record<GAME_RECORD>().id);
    if (!in.ok || in.next != request.size()) {
        status = -1;
        return {StringRecord("Bad request.")};
    }
    // Another player's game, or one the server does not hold, gets empty
    // blocks.
    std::vector<WireRecord> reply;
    for (int id : fresh) {
        const GAME_RECORD* g = FindGame(id);
        if (!g || !IsPlayerOf(*g, m_player)) {
            // The reply carries no ids, so the client can match blocks to games only by position.
            // Leaving these out would shift every block after them.
            reply.push_back(BlockRecord(""));
            reply.push_back(BlockRecord(""));
            continue;
        }
        GameData& data = gameData[id];
        reply.push_back(BlockRecord(data.countryList));
        reply.push_back(BlockRecord(data.history));
        // The history holds every turn made so far.
        if (nameOf(g->player1) == m_player)
            data.delivered1 = g->turns2;
        else
            data.delivered2 = g->turns1;
    }
    for (int id : missing) {
        const GAME_RECORD* g = FindGame(id);
        if (!g || !IsPlayerOf(*g, m_player)) {
            reply.push_back(BlockRecord(""));
            continue;
        }
        GameData& data = gameData[id];
        const bool first = nameOf(g->player1) == m_player;
        // Recording how many opponent turns this player has been sent is what lets applyUpload
        // accept his next turn.
        reply.push_back(BlockRecord(first ? data.turn2 : data.turn1));
        (first ? data.delivered1 : data.delivered2) = first ? g->turns2 : g->turns1;
    }
    return reply;
}

bool LoopbackServer::sendReply(int fd, int code, std::vector<WireRecord> records, int status)
{
    Fault fault;
    {
        // The first queued fault for this code is removed here even if its record number turns out
        // not to exist in the reply; the reply then goes out unchanged.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
            if (it->requestCode == code) {
                fault = *it;
                m_faults.erase(it);
                break;
            }
    }
    const bool inRange = fault.record >= 0 && fault.record < static_cast<int>(records.size());
    switch (fault.kind) {
    case WRONG_TYPE:
        // Only the type changes, not the bytes: an integer is announced as a string, and any other
        // type as an integer.
        if (inRange)
            records[fault.record].type = records[fault.record].type == PACKET_INT ? PACKET_STRING : PACKET_INT;
        break;
    case SET_INT:
        if (inRange)
            records[fault.record] = IntRecord(fault.value);
        break;
    case GROW_BLOCK:
        if (inRange)
            records[fault.record].bytes.append(static_cast<size_t>(fault.value), 'x');
        break;
    case ERROR_STATUS:
        records = {StringRecord(fault.text)};
        status = -1;
        break;
    case DELAY:
        // Sleeping in 5 ms steps lets a long delay end soon after the server starts to stop.
        for (int waited = 0; waited < fault.value && !m_stopping; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        break;
    default:
        break;
    }
    std::string bytes = PacketBytes(records, status);
    // Patched into the finished bytes, because PacketBytes would write the true length. `at` is
    // where the record starts: 4 for the count, then 8 plus the data of each earlier record. For
    // record 1 after a 4-byte integer that is 4 + 8 + 4 = 16, and its length field is at 20.
    if (fault.kind == HUGE_LENGTH && inRange) {
        size_t at = 4;
        for (int i = 0; i < fault.record; ++i)
            at += 8 + records[i].bytes.size();
        bytes.replace(at + 4, 4, le32(fault.value));
    }
    if (fault.kind == CLOSE_AFTER || fault.kind == STALL_AFTER) {
        const size_t n = std::min(bytes.size(), static_cast<size_t>(fault.bytes));
        sendAll(fd, bytes.data(), n);
        if (fault.kind == STALL_AFTER)
            stall(fd);
        // False makes serve() leave its loop and close the connection, which is the closing that
        // CLOSE_AFTER asks for.
        return false;
    }
    return sendAll(fd, bytes.data(), bytes.size());
}

// Keeps the connection open and silent until the client closes it or the
// server stops.
void LoopbackServer::stall(int fd)
{
    char sink[256];
    while (!m_stopping) {
        pollfd p{fd, POLLIN, 0};
        // Anything the client sends is read and thrown away. recv returns 0 once the client has
        // closed, which ends the wait before the server stops.
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0)
            return;
    }
}

// ------------------------------------------------------------ SilentListener

SilentListener::SilentListener()
{
    // m_port is set only once the queue has been seen to be full, so each early return leaves
    // Port() at 0.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, 0) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    // Connections that are never accepted fill the queue; the first that
    // stays unanswered shows it full.
    for (int i = 0; i < 16; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0)
            return;
        // Stored before connecting, so the destructor closes it on every path. The sockets must
        // stay open for the listener's life, since they are what occupies the queue.
        m_queued.push_back(s);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            continue;
        if (errno != EINPROGRESS)
            return;
        pollfd p{s, POLLOUT, 0};
        // The sockets do not block, so a connection under way shows up as writable when it
        // completes or fails. No event within 200 ms is taken as a full queue; otherwise the loop
        // adds another, up to 16.
        if (::poll(&p, 1, 200) == 0) {
            m_port = ntohs(a.sin_port);
            return;
        }
    }
}

SilentListener::~SilentListener()
{
    for (int s : m_queued)
        ::close(s);
    if (m_listen >= 0)
        ::close(m_listen);
}

} // namespace korvane_test
