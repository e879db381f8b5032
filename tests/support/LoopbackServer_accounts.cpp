/*
 * Answers a test server's account requests from two maps kept in step: the book's own players and
 * the server's login accounts. The constructor hooks the handlers into the server. Those that
 * serve the caller's own data ask the server who is logged in, then take the book's mutex and look
 * that name up. A refused request leaves through one helper that sets the status and a text. The
 * administrator starts with a login account but no player entry, so that login cannot read, change
 * or remove a profile.
 */
#include "support/LoopbackServer_accounts.h"

#include <cstring>

#include "include/enVuzazuProfile.h"
#include "include/xpacket.h"
#include "online/net/XOnlineRequests.h"

namespace korvane_test {

using namespace Windows;

namespace {

// The request's records after the code as a packet to read.
void toPacket(const std::vector<WireRecord>& request, XPacket* p)
{
    for (size_t i = 1; i < request.size(); ++i)
        p->PackData(request[i].type, request[i].bytes.data(), static_cast<int>(request[i].bytes.size()));
}

// Goes through c_str(), so the text ends at the first zero byte; a terminator sent along would
// otherwise make equal names compare as different.
std::string textOf(const WireRecord& r)
{
    return std::string(r.bytes.c_str());
}

// Clears the field first, so a short text is followed by zeros. A text that fills the field gets
// no closing zero: 40 characters put into 32 bytes keep the first 32, so readers must bound the
// length.
void put(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

std::vector<WireRecord> refuse(int& status, const char* text)
{
    status = -1;
    return {StringRecord(text)};
}

} // namespace

const char* AccountBook::DefaultAdminPassword()
{
    // An unknown setting or one without a default gives an empty text, because a null pointer must
    // not reach the std::string parameter this feeds.
    const VUZAZU_SETTING* stored = FindVuzazuSetting("network", "admin_password");
    return stored && stored->sDefault ? stored->sDefault : "";
}

AccountBook::AccountBook(LoopbackServer& server, std::string adminName, const std::string& adminPassword)
    : m_server(server), m_admin(std::move(adminName))
{
    // Reads m_admin because adminName has been moved from by now.
    server.accounts[m_admin] = {adminPassword, PLAYER6_INFO{}};
    // The handlers capture this, so the book must stay alive as long as the server may call them.
    server.handlers[REQ_NEW_PLAYER] = [this](LoopbackServer&, const std::vector<WireRecord>& r, int& status) {
        return newPlayer(r, status);
    };
    // A restore is answered with no records and leaves the status as it was, whoever is logged in.
    server.handlers[REQ_RESTORE_PROFILE] = [](LoopbackServer&, const std::vector<WireRecord>&, int&) {
        return std::vector<WireRecord>{};
    };
    server.handlers[REQ_REMOVE_PROFILE] = [this](LoopbackServer&, const std::vector<WireRecord>&, int& status) {
        return remove(status);
    };
    server.handlers[REQ_GET_PROFILE] = [this](LoopbackServer&, const std::vector<WireRecord>&, int& status) {
        return profile(status);
    };
    server.handlers[REQ_CHANGE_PROFILE] = [this](LoopbackServer&, const std::vector<WireRecord>& r, int& status) {
        return changeProfile(r, status);
    };
    server.handlers[REQ_PLAYER_CARD] = [this](LoopbackServer&, const std::vector<WireRecord>& r, int& status) {
        return card(r, status);
    };
}

void AccountBook::Add(const std::string& name, const std::string& password, const Player& player)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an account or player of the same name without asking, unlike newPlayer.
    m_server.accounts[name] = {password, PLAYER6_INFO{player.wins, 0, player.score, 1, 1}};
    m_players[name] = player;
}

bool AccountBook::Has(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_players.count(name) != 0;
}

AccountBook::Player AccountBook::Get(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(name);
    // An unknown name gives a default Player; Has tells it from a real one.
    return it == m_players.end() ? Player{} : it->second;
}

std::map<std::string, AccountBook::Player> AccountBook::Players()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_players;
}

std::string AccountBook::loggedName()
{
    return m_server.Player();
}

// The texts after the code are alias, email, country, name, password and machine, in that order.
std::vector<WireRecord> AccountBook::newPlayer(const std::vector<WireRecord>& request, int& status)
{
    if (loggedName() != m_admin)
        return refuse(status, "Only the administrator makes players.");
    if (request.size() != 7)
        return refuse(status, "A new player takes six texts.");
    for (size_t i = 1; i < request.size(); ++i)
        if (request[i].type != PACKET_STRING)
            return refuse(status, "A new player takes six texts.");
    const std::string alias = textOf(request[1]), name = textOf(request[4]);
    // Held from the check to the insertion, so two requests at once cannot both get the same name.
    std::lock_guard<std::mutex> lock(m_mutex);
    // The accounts are searched too, because the administrator's name is found only there at
    // first.
    bool taken = m_players.count(name) != 0 || m_server.accounts.count(name) != 0;
    // Players without an alias do not collide with each other.
    for (const auto& [other, player] : m_players)
        taken = taken || (!alias.empty() && player.alias == alias);
    // A taken name is an answer and not a refusal: the status stays untouched, and the leading 1
    // tells it from the 0 of success.
    if (taken) {
        MESSAGE_RECORD m{};
        m.id = 7;
        put(m.text, sizeof m.text, TAKEN_TEXT);
        return {IntRecord(1), BlockRecord(StoredBytes(m))};
    }
    Player p;
    p.alias = alias;
    p.email = textOf(request[2]);
    p.country = textOf(request[3]);
    p.machine = textOf(request[6]);
    p.lastLogin = m_server.Now();
    m_players[name] = p;
    m_server.accounts[name] = {textOf(request[5]), PLAYER6_INFO{}};
    return {IntRecord(0)};
}

std::vector<WireRecord> AccountBook::remove(int& status)
{
    const std::string name = loggedName();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erasing from the players first guards the administrator's account, which has no entry here
    // and so is never reached below.
    if (!m_players.erase(name))
        return refuse(status, "No such player.");
    m_server.accounts.erase(name);
    return {};
}

std::vector<WireRecord> AccountBook::profile(int& status)
{
    const std::string name = loggedName();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(name);
    if (it == m_players.end())
        return refuse(status, "No such player.");
    ONLINE_PROFILE_RECORD r{};
    r.option1 = it->second.option1;
    r.option2 = it->second.option2;
    put(r.country, sizeof r.country, it->second.country);
    put(r.alias, ONLINE_PROFILE_RECORD::ALIAS_WIDTH, it->second.alias);
    put(r.email, ONLINE_PROFILE_RECORD::EMAIL_WIDTH, it->second.email);
    put(r.password, sizeof r.password, m_server.accounts[name].password);
    return {BlockRecord(StoredBytes(r))};
}

std::vector<WireRecord> AccountBook::changeProfile(const std::vector<WireRecord>& request, int& status)
{
    // The exact size is checked before the record is unpacked, so ReadRecord starts from a whole
    // one.
    if (request.size() != 2 || request[1].type != PACKET_BLOCK ||
        request[1].bytes.size() != static_cast<size_t>(ONLINE_PROFILE_RECORD::STORED_SIZE))
        return refuse(status, "A profile takes one whole record.");
    XPacket p;
    toPacket(request, &p);
    ONLINE_PROFILE_RECORD r{};
    ReadRecord(&p, &r);
    const std::string name = loggedName();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(name);
    if (it == m_players.end())
        return refuse(status, "No such player.");
    it->second.option1 = r.option1;
    it->second.option2 = r.option2;
    // strnlen stops at the field's width, since a full field carries no closing zero.
    it->second.country = std::string(r.country, strnlen(r.country, sizeof r.country));
    it->second.alias = std::string(r.alias, strnlen(r.alias, ONLINE_PROFILE_RECORD::ALIAS_WIDTH));
    it->second.email = std::string(r.email, strnlen(r.email, ONLINE_PROFILE_RECORD::EMAIL_WIDTH));
    // The password lives only in the server's account, so the next login is checked against this
    // new one.
    m_server.accounts[name].password = std::string(r.password, strnlen(r.password, sizeof r.password));
    return {};
}

// Looks up the player named in the request, who need not be the one logged in.
std::vector<WireRecord> AccountBook::card(const std::vector<WireRecord>& request, int& status)
{
    if (request.size() != 2 || request[1].type != PACKET_STRING)
        return refuse(status, "A card takes one name.");
    const std::string name = textOf(request[1]);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(name);
    if (it == m_players.end())
        return refuse(status, "No such player.");
    const Player& p = it->second;
    PLAYER_CARD c{};
    // The texts lie end to end in head: 32 + 32 = 64 starts the email, and 64 + 256 = 320 the
    // country.
    put(c.head + 0, 32, p.alias);
    put(c.head + 32, 32, name);
    put(c.head + 64, 256, p.email);
    put(c.head + 320, 32, p.country);
    c.values[0] = p.score;
    c.values[2] = p.wins;
    c.values[3] = p.activeGames;
    const XTIME& t = p.lastLogin;
    const int stamp[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    // The six parts of the last login land in values 4 to 9; value 1, set nowhere here, stays 0.
    for (int i = 0; i < 6; ++i)
        c.values[4 + i] = stamp[i];
    put(c.tail, sizeof c.tail, p.freeText);
    return {BlockRecord(StoredBytes(c))};
}

} // namespace korvane_test
