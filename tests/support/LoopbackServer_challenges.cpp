/*
 * Gives a test server its players list and turns accepted challenges into games. Install hooks
 * both into the server: a request handler that sends the count and then one block per player, and
 * a callback that runs MakeGames once challenges are merged. Both capture the object, so later
 * changes to its players show in the next reply.
 */
#include "support/LoopbackServer_challenges.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "include/xpacket.h"
#include "online/net/XOnlineRequests.h"

namespace korvane_test {

using namespace Windows;

namespace {

std::string storedPlayer(const PLAYER5_RECORD& p)
{
    // Pop hands over a buffer that is freed here with delete[] once its bytes are copied.
    XPacket packet;
    PackRecord(&packet, p);
    void* data = nullptr;
    int len = 0;
    packet.Pop(&data, &len);
    std::string bytes(static_cast<char*>(data), static_cast<size_t>(len));
    delete[] static_cast<char*>(data);
    return bytes;
}

} // namespace

PLAYER5_RECORD Player(const char* name, int wins, int losses, int rank, const char* country, const XTIME& lastLogin)
{
    PLAYER5_RECORD p{};
    // Copying one byte less than the zeroed field keeps a closing zero; longer names are cut.
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.wins = wins;
    p.losses = losses;
    p.rank = rank;
    std::strncpy(p.country, country, sizeof p.country - 1);
    p.last_login = lastLogin;
    return p;
}

void ChallengeServer::Install(LoopbackServer& server)
{
    server.handlers[REQ_PLAYERS_LIST] = [this](LoopbackServer&, const std::vector<WireRecord>& request, int& status) {
        std::vector<WireRecord> reply;
        // The code and a 0.
        if (request.size() != 2 || request[1].type != PACKET_INT || IntOf(request[1]) != 0) {
            status = -1;
            reply.push_back(StringRecord("The players list request is malformed."));
            return reply;
        }
        reply.push_back(IntRecord(static_cast<int>(players.size())));
        for (const PLAYER5_RECORD& p : players)
            reply.push_back(BlockRecord(storedPlayer(p)));
        return reply;
    };
    server.onChallengesMerged = [this](LoopbackServer& s) { MakeGames(s); };
}

void ChallengeServer::MakeGames(LoopbackServer& server)
{
    const int both = CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND;
    std::vector<CHALLENGE_RECORD> kept;
    for (const CHALLENGE_RECORD& c : server.challenges) {
        // Tested first, so a deleted challenge makes no game even with both accept flags.
        if (c.flags & CHF_DELETED)
            continue;
        // Flags 2 alone keep the challenge waiting; 2 and 4 together, 6, let it through to a game.
        if ((c.flags & both) != both || (c.flags & CHF_REJECTED)) {
            kept.push_back(c);
            continue;
        }
        // The extra zero byte ends a name that fills its field. Rows are sized by scenario, so the
        // player fields must not be longer.
        char names[3][sizeof c.scenario + 1] = {};
        std::memcpy(names[0], c.player1, sizeof c.player1);
        std::memcpy(names[1], c.player2, sizeof c.player2);
        std::memcpy(names[2], c.scenario, sizeof c.scenario);
        server.AddGame(nextGameId++, names[0], names[1], names[2], c.deadline.DeadlineDays());
    }
    // Replaced only after the loop, which is still walking the old list.
    server.challenges = std::move(kept);
}

} // namespace korvane_test
