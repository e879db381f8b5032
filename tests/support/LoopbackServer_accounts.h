#pragma once
// The test server's accounts: the administrator's, new players (request
// 12, only over the administrator's login; a taken name or alias gets status 1 and a
// message), restore (21), removal (33), the own profile read and changed
// (49, 50) and player cards (51), each for the player logged in on the
// request's connection. Bad requests
// (a short or missing record) get an error status with a text.

#include <map>
#include <mutex>
#include <string>

#include "online/cache/XOnlineRecords.h"
#include "support/LoopbackServer.h"

namespace korvane_test {

class AccountBook {
public:
    struct Player {
        std::string alias, email, country, machine, freeText;
        int score = 0;
        int wins = 0;
        int activeGames = 0;
        int option1 = 0;
        int option2 = 1;
        Windows::XTIME lastLogin{};
    };

    static constexpr const char* TAKEN_TEXT = "This name or alias is taken.";

    // The administrator's login the game uses unless its settings say
    // otherwise: "admin" with the settings' default password.
    static const char* DefaultAdminPassword();

    // Installs the handlers in server, which must outlive the book's use,
    // and gives the administrator an account.
    explicit AccountBook(LoopbackServer& server, std::string adminName = "admin",
                         const std::string& adminPassword = DefaultAdminPassword());

    // Adds a player with an account.
    void Add(const std::string& name, const std::string& password, const Player& player);
    bool Has(const std::string& name);
    Player Get(const std::string& name);
    // Every player with an account, by name.
    std::map<std::string, Player> Players();

private:
    std::vector<WireRecord> newPlayer(const std::vector<WireRecord>& request, int& status);
    std::vector<WireRecord> remove(int& status);
    std::vector<WireRecord> profile(int& status);
    std::vector<WireRecord> changeProfile(const std::vector<WireRecord>& request, int& status);
    std::vector<WireRecord> card(const std::vector<WireRecord>& request, int& status);
    std::string loggedName();

    LoopbackServer& m_server;
    std::string m_admin;
    std::mutex m_mutex;
    std::map<std::string, Player> m_players;
};

} // namespace korvane_test
