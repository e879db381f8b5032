#pragma once
// The test server's players list (request 38) and its games made from
// challenges that both players accepted.

#include <vector>

#include "online/cache/XOnlineRecords.h"
#include "support/LoopbackServer.h"

namespace korvane_test {

struct ChallengeServer {
    // The players request 38 lists, as 100-byte records after their count.
    std::vector<Windows::PLAYER5_RECORD> players;
    // The id of the next game made.
    int nextGameId = 9000;

    // Installs the answer of request 38 and, after every merge of uploaded
    // challenges, the game making; this object must outlive the server's
    // use of them.
    void Install(LoopbackServer& server);

    // Every challenge of the server that carries both accept flags (2 and
    // 4) and is neither rejected nor deleted becomes a game of both
    // players made from its scenario (LoopbackServer::AddGame, with the
    // challenge's deadline) and leaves the list, as do the deleted ones. Runs
    // under the server's content lock when called by the server.
    void MakeGames(LoopbackServer& server);
};

// One player of the list.
Windows::PLAYER5_RECORD Player(const char* name, int wins, int losses, int rank, const char* country,
                               const Windows::XTIME& lastLogin);

} // namespace korvane_test
