#include "online/XStatusRefresh.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XConnectionDialog.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"
#include "online/net/XOnlineRequests.h"

namespace Windows {

namespace {

bool IsName(const char (&field)[32], const char* me)
{
    return std::strncmp(field, me, sizeof field) == 0 && std::strlen(me) < sizeof field;
}

// The connection dialog as the refresh's link: made (and logged in) at
// the first exchange, removed when closed.
class DialogLink : public XRefreshLink {
public:
    DialogLink() = default;
    ~DialogLink() override { Close(); }
    DialogLink(const DialogLink&) = delete;
    DialogLink& operator=(const DialogLink&) = delete;

    int Exchange(XPacket* request, XPacket* reply, const char* text) override
    {
        if (m_closed)
            return 0;
        if (!m_dialog)
            m_dialog = new XConnectionDialog(false);
        return m_dialog->SentPacket(request, reply, text);
    }
    void ReplyUnreadable(const char* what) override
    {
        if (m_dialog)
            m_dialog->ReplyUnreadable(what);
    }
    void Close() override
    {
        if (m_dialog)
            m_dialog->Remove();
        m_dialog = nullptr;
        m_closed = true;
    }

private:
    XConnectionDialog* m_dialog = nullptr;
    bool m_closed = false;
};

// Closes the link on every way out.
struct LinkGuard {
    XRefreshLink& link;
    ~LinkGuard() { link.Close(); }
};

std::vector<char> StreamBytes(XMemoryStream& s)
{
    std::vector<char> bytes(static_cast<size_t>(s.Size()));
    s.Seek(0, SM_BEGIN);
    if (!bytes.empty())
        s.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The game's stored record, or the list's copy when it cannot be read.
GAME_RECORD StoredRecord(const GAME_RECORD& listed)
{
    GAME_RECORD record = listed;
    GAME_RECORD stored{};
    if (XClientStorage::RestoreGR(static_cast<unsigned>(listed.id), &stored))
        record = stored;
    return record;
}

// The games with something to upload: an outgoing turn, or a result I
// claimed. `sent` collects the ids whose outgoing turn goes with them.
std::list<GAME_UPLOAD> CollectUploads(const std::list<GAME_RECORD>& games, const char* me,
                                      std::vector<int>* sent)
{
    std::list<GAME_UPLOAD> uploads;
    for (const GAME_RECORD& listed : games) {
        const GAME_RECORD record = StoredRecord(listed);
        bool hasTurn = XClientStorage::GetOutPack(record.id, nullptr) != 0;
        std::vector<char> turn;
        if (hasTurn) {
            XMemoryStream out;
            if (XClientStorage::GetOutPack(record.id, &out)) {
                turn = StreamBytes(out);
            } else if (out.Size() != 0) {
                // Unreadable: it stays for a later refresh.
                XSmartLog::WriteError("The turn of online game %d cannot be read; it is kept", record.id);
                hasTurn = false;
            }
        }
        if (!hasTurn && XStatusRefresh::MyState(record, me) <= GPS_IN_PLAY)
            continue;
        if (hasTurn)
            sent->push_back(record.id);
        uploads.push_back({record.id, std::move(turn), record.state1, record.state2});
    }
    return uploads;
}

void StoreServerTime(const XTIME& serverTime)
{
    long seconds = XTime(serverTime).GetStandardTime();
    XClientStorage::SetServerTime(&seconds);
}

// Stores a new game: its country list, its history and last its record, so
// a readable record means a whole game.
void StoreNewGame(const GAME_RECORD& record, GAME_DOWNLOAD& download)
{
    if (!XClientStorage::CreateGame(record.id) ||
        !XClientStorage::StoreCountryList(record.id, download.countryList.data(),
                                          static_cast<int>(download.countryList.size())))
        return;
    if (!download.history.empty() &&
        !XClientStorage::RewriteHistory(record.id, download.history.data(),
                                        static_cast<int>(download.history.size())))
        return;
    GAME_RECORD stored = record;
    XClientStorage::StoreGR(static_cast<unsigned>(record.id), &stored);
}

std::string StoredBytes(const GAME_RECORD& record)
{
    XMemoryStream m;
    StoreRecord(&m, record);
    std::string bytes(static_cast<size_t>(m.Size()), '\0');
    m.Seek(0, SM_BEGIN);
    m.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

bool SameAsStored(const GAME_RECORD& received)
{
    GAME_RECORD stored{};
    return XClientStorage::RestoreGR(static_cast<unsigned>(received.id), &stored) &&
           StoredBytes(stored) == StoredBytes(received);
}

void StoreIncomingTurn(int id, const std::vector<char>& turn)
{
    if (turn.empty())
        return;
    XMemoryStream block;
    block.Write(turn.data(), static_cast<int>(turn.size()));
    XPacket packet;
    packet.Push(&block);
    XClientStorage::PutInPack(id, &packet);
}

} // namespace

int XStatusRefresh::MyState(const GAME_RECORD& game, const char* me)
{
    if (IsName(game.player1, me))
        return game.state1;
    if (IsName(game.player2, me))
        return game.state2;
    return 0;
}

bool XStatusRefresh::IsOpponentTurnDue(const GAME_RECORD& game, const char* me)
{
    if (IsName(game.player1, me))
        return game.turns1 == game.turns2 && game.turns1 != 0;
    if (IsName(game.player2, me))
        return game.turns1 == game.turns2 + 1 && game.turns2 != 0;
    return false;
}

bool XStatusRefresh::Run(const char* me, const ShowMessage& show)
{
    DialogLink link;
    return Run(me, show, link);
}

namespace {

// Request 9: what was read, what changed, what was played; the ids of the
// games whose turns travel with it go to sentTurns.
void buildStatusStep(const char* me, XPacket* request, std::vector<int>* sentTurns)
{
    std::list<MESSAGEX_RECORD> messages;
    std::list<CHALLENGE_RECORD> challenges;
    std::list<GAME_RECORD> previousGames;
    XClientStorage::RestoreMessageList(&messages);
    XClientStorage::RestoreChallengeList(&challenges);
    XClientStorage::RestoreGamesList(&previousGames);
    std::vector<int> shownIds;
    for (const MESSAGEX_RECORD& m : messages)
        if (m.shown)
            shownIds.push_back(m.message.id);
    std::list<CHALLENGE_RECORD> changed;
    for (const CHALLENGE_RECORD& c : challenges)
        if (c.pending != CHP_IN_STEP)
            changed.push_back(c);
    const std::list<GAME_UPLOAD> uploads = CollectUploads(previousGames, me, sentTurns);
    BuildStatusRequest(request, shownIds, changed, uploads);
}

// Each part of request 9's reply is stored once it has been read whole;
// true when all four parts were.
bool storeStatusStep(XPacket* reply, STATUS_REPLY* status, std::list<MESSAGEX_RECORD>* received)
{
    const bool whole = ReadStatusReply(reply, status) != 0;
    if (status->partsRead >= 1)
        StoreServerTime(status->serverTime);
    if (status->partsRead >= 2) {
        for (const MESSAGE_RECORD& m : status->messages)
            received->push_back({m, 0});
        XClientStorage::StoreMessageList(received);
    }
    if (status->partsRead >= 3) {
        for (CHALLENGE_RECORD& c : status->challenges)
            c.pending = CHP_IN_STEP;
        XClientStorage::StoreChallengeList(&status->challenges);
    }
    return whole && status->partsRead >= 4;
}

// Request 14: the games this machine lacks and the turns that are due.
// False when its reply was cut short; an exchange that failed leaves the
// stored games as they were.
bool runGamesStep(XRefreshLink& link, const std::list<GAME_RECORD>& games, const char* me)
{
    std::list<GAME_RECORD> newGames, missingTurns;
    std::vector<GAME_RECORD> newRecords;
    std::map<int, GAME_RECORD> storedBefore;
    for (const GAME_RECORD& g : games) {
        if (!XClientStorage::isGameExist(g.id)) {
            newRecords.push_back(g);
            GAME_RECORD sent = g;
            sent.turns1 = 0;
            sent.turns2 = 0;
            newGames.push_back(sent);
            continue;
        }
        storedBefore[g.id] = g;
        if (!XClientStorage::GetInPack(g.id, nullptr) && XStatusRefresh::IsOpponentTurnDue(g, me))
            missingTurns.push_back(g);
    }
    XPacket second;
    BuildSecondStepRequest(&second, newGames, missingTurns);
    XPacket reply2;
    if (!link.Exchange(&second, &reply2, XWin::GetString("nc_006")))
        return true;
    std::list<GAME_DOWNLOAD> downloads;
    const bool all = ReadSecondStepReply(&reply2, newGames, missingTurns, &downloads) != 0;
    // The new games come first, in the request's order, then the turns.
    auto download = downloads.begin();
    for (size_t i = 0; i < newRecords.size() && download != downloads.end(); ++i)
        StoreNewGame(newRecords[i], *download++);
    for (; download != downloads.end(); ++download)
        StoreIncomingTurn(download->id, download->turn);
    if (!all) {
        link.ReplyUnreadable("the second step of the refresh");
        return false;
    }
    // A record already stored as received is not written again.
    for (auto& [id, record] : storedBefore)
        if (!SameAsStored(record))
            XClientStorage::StoreGR(static_cast<unsigned>(id), &record);
    std::list<GAME_RECORD> list = games;
    XClientStorage::StoreGamesList(&list);
    return true;
}

} // namespace

bool XStatusRefresh::Run(const char* me, const ShowMessage& show, XRefreshLink& link)
{
    if (enVuzazuProfile::GetInt("network", "was_error", 0) == 1)
        XSmartLog::WriteError("Last Connection Error Detected!");
    enVuzazuProfile::WriteInt("network", "was_error", 1);

    std::vector<int> sentTurns;
    XPacket request;
    buildStatusStep(me, &request, &sentTurns);
    LinkGuard guard{link};
    XPacket reply;
    if (!link.Exchange(&request, &reply, XWin::GetString("nc_005")))
        return false;
    STATUS_REPLY status;
    std::list<MESSAGEX_RECORD> received;
    if (!storeStatusStep(&reply, &status, &received)) {
        link.ReplyUnreadable("the status refresh");
        return false;
    }
    // The uploaded turns travelled with request 9.
    for (int id : sentTurns)
        XClientStorage::DelOutPack(id);
    if (!runGamesStep(link, status.games, me))
        return false;
    link.Close();

    // The messages, shown now and acknowledged by the next refresh.
    if (show) {
        for (MESSAGEX_RECORD& m : received) {
            show(m.message);
            m.shown = 1;
        }
        if (!received.empty())
            XClientStorage::StoreMessageList(&received);
    }
    enVuzazuProfile::WriteInt("network", "was_error", 0);
    return true;
}

} // namespace Windows
