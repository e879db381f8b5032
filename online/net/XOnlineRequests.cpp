/*
 * Builds the client's requests as sequences of typed packet records and takes the replies apart in
 * the same manner. Records pass through a memory stream with StoreRecord and RestoreRecord, so the
 * packet carries their stored form and not their layout in memory. The Build functions put the
 * request code first and a count before each list. The reply readers rest on ReadInt, ReadCount,
 * ReadBlock and ReadRecord, each of which consumes the next record, so the calls must follow the
 * order in which the server packed them.
 */
#include "online/net/XOnlineRequests.h"

#include <cstring>

#include "include/stream.h"
#include "include/xpacket.h"

namespace Windows {

namespace {

// The record's stored bytes.
template <typename R>
std::vector<char> storedBytes(const R& r)
{
    XMemoryStream m;
    StoreRecord(&m, r);
    std::vector<char> bytes(R::STORED_SIZE);
    // Writing left the position behind the record; without going back to the start the read would
    // find nothing.
    m.Seek(0, SM_BEGIN);
    m.Read(bytes.data(), R::STORED_SIZE);
    return bytes;
}

// Lays the received block over the stored bytes of the present *r and restores the result, so
// fields the block does not reach keep their values.
template <typename R>
int readRecord(XPacket* reply, R* r)
{
    char block[R::STORED_SIZE];
    int len = 0;
    if (!reply || !reply->UnpackData(PACKET_BLOCK, block, R::STORED_SIZE, &len))
        return 0;
    // A shorter block fills the front of the record.
    std::vector<char> bytes = storedBytes(*r);
    // For an XTIME of 24 stored bytes, a block of 8 replaces year and month and leaves day to
    // second as they were.
    if (len > 0)
        std::memcpy(bytes.data(), block, static_cast<size_t>(len));
    XMemoryStream m;
    m.Write(bytes.data(), R::STORED_SIZE);
    m.Seek(0, SM_BEGIN);
    // Restoring into a copy keeps *r untouched when the restore fails.
    R read = *r;
    if (!RestoreRecord(&m, read))
        return 0;
    *r = read;
    return 1;
}

template <typename R>
void packRecord(XPacket* packet, const R& r)
{
    const std::vector<char> bytes = storedBytes(r);
    packet->PackData(PACKET_BLOCK, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

// The player card is read and stored with its own field list.
int StoreRecord(XStream* s, const PLAYER_CARD& r)
{
    // Once a write fails, ok stays 0 and the remaining writes are skipped.
    int ok = s->Write(r.head, sizeof r.head);
    for (int v : r.values)
        ok = ok && WriteLE32(s, v);
    return ok && s->Write(r.tail, sizeof r.tail);
}

// Head and tail are taken as raw bytes; only the ten integers are converted. The tail is 648 - 352
// - 40 = 256 bytes. The card is assembled in a local, so r changes only after the last read
// succeeds.
int RestoreRecord(XStream* s, PLAYER_CARD& r)
{
    PLAYER_CARD read;
    int ok = s->Read(read.head, sizeof read.head);
    for (int& v : read.values) {
        int32_t x = 0;
        ok = ok && ReadLE32(s, x);
        v = x;
    }
    if (!ok || !s->Read(read.tail, sizeof read.tail))
        return 0;
    r = read;
    return 1;
}

// ------------------------------------------------------------- read rules

int ReadInt(XPacket* reply, int* value)
{
    char bytes[4];
    int len = 0;
    // A record shorter than four bytes would leave part of the array unset, so the length must be
    // exactly 4.
    if (!reply || !reply->UnpackData(PACKET_INT, bytes, 4, &len) || len != 4)
        return 0;
    XMemoryStream m;
    m.Write(bytes, 4);
    m.Seek(0, SM_BEGIN);
    int32_t v = 0;
    if (!ReadLE32(&m, v))
        return 0;
    *value = v;
    return 1;
}

int ReadCount(XPacket* reply, int cap, int* count)
{
    int n = 0;
    // A negative count is refused as well as one over the cap, so callers can loop up to it
    // without a further check.
    if (!ReadInt(reply, &n) || n < 0 || n > cap)
        return 0;
    *count = n;
    return 1;
}

int ReadBlock(XPacket* reply, std::vector<char>* bytes, int cap)
{
    PACKET_TYPES type;
    if (!reply || !reply->GetTopDataType(&type))
        return 0;
    void* data = nullptr;
    int len = 0;
    // The record is already held by the packet, whose read was bounded by
    // the reply's cap; this copy is checked before it is kept.
    if (!reply->Pop(&data, &len))
        return 0;
    // Pop hands over an array that must be freed here whether or not it fits. A block over the cap
    // is consumed all the same, and *bytes keeps its former content.
    const bool fits = len <= cap;
    if (fits)
        bytes->assign(static_cast<char*>(data), static_cast<char*>(data) + len);
    delete[] static_cast<char*>(data);
    return fits ? 1 : 0;
}

int ReadRecord(XPacket* reply, XTIME* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, GAME_RECORD* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, CHALLENGE_RECORD* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, MESSAGE_RECORD* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, PLAYER5_RECORD* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, PLAYER6_INFO* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, ONLINE_PROFILE_RECORD* r) { return readRecord(reply, r); }
int ReadRecord(XPacket* reply, PLAYER_CARD* r) { return readRecord(reply, r); }

void PackRecord(XPacket* packet, const GAME_RECORD& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const CHALLENGE_RECORD& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const MESSAGE_RECORD& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const PLAYER5_RECORD& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const PLAYER6_INFO& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const ONLINE_PROFILE_RECORD& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const XTIME& r) { packRecord(packet, r); }
void PackRecord(XPacket* packet, const PLAYER_CARD& r) { packRecord(packet, r); }

// Goes through WriteLE32, so the byte order does not depend on the host: 9 is packed as the bytes
// 9, 0, 0, 0.
void PackInt(XPacket* packet, int value)
{
    XMemoryStream m;
    WriteLE32(&m, value);
    char bytes[4];
    m.Seek(0, SM_BEGIN);
    m.Read(bytes, 4);
    packet->PackData(PACKET_INT, bytes, 4);
}

void PackString(XPacket* packet, const char* text)
{
    // A null text is sent as an empty one. The length includes the closing zero, so "abc" takes 4
    // bytes and an empty text 1.
    const char* t = text ? text : "";
    packet->PackData(PACKET_STRING, t, static_cast<int>(std::strlen(t)) + 1);
}

// --------------------------------------------------------------- requests

void BuildStatusRequest(XPacket* request, const std::vector<int>& shownMessages,
                        const std::list<CHALLENGE_RECORD>& changedChallenges,
                        const std::list<GAME_UPLOAD>& uploads)
{
    PackInt(request, REQ_STATUS);
    PackInt(request, static_cast<int>(shownMessages.size()));
    for (int id : shownMessages)
        PackInt(request, id);
    PackInt(request, static_cast<int>(changedChallenges.size()));
    for (const CHALLENGE_RECORD& c : changedChallenges)
        PackRecord(request, c);
    PackInt(request, static_cast<int>(uploads.size()));
    // Each game takes four records. The turn block is packed even when it is empty, which keeps
    // the two states at a fixed place after the id.
    for (const GAME_UPLOAD& g : uploads) {
        PackInt(request, g.id);
        request->PackData(PACKET_BLOCK, g.turn.data(), static_cast<int>(g.turn.size()));
        PackInt(request, g.state1);
        PackInt(request, g.state2);
    }
}

void BuildSecondStepRequest(XPacket* request, const std::list<GAME_RECORD>& newGames,
                            const std::list<GAME_RECORD>& missingTurns)
{
    PackInt(request, REQ_SECOND_STEP);
    PackInt(request, static_cast<int>(newGames.size()));
    // Taken by value on purpose: the turn counts are zeroed in the copy that is sent, while the
    // caller's list keeps the real ones.
    for (GAME_RECORD g : newGames) {
        g.turns1 = 0;
        g.turns2 = 0;
        PackRecord(request, g);
    }
    PackInt(request, static_cast<int>(missingTurns.size()));
    for (const GAME_RECORD& g : missingTurns)
        PackRecord(request, g);
}

void BuildNewPlayerRequest(XPacket* request, const char* alias, const char* email,
                           const char* country, const char* name, const char* password,
                           const char* machine)
{
    PackInt(request, REQ_NEW_PLAYER);
    PackString(request, alias);
    PackString(request, email);
    PackString(request, country);
    PackString(request, name);
    PackString(request, password);
    PackString(request, machine);
}

void BuildCodeRequest(XPacket* request, ONLINE_REQUEST code)
{
    PackInt(request, code);
}

void BuildPlayersListRequest(XPacket* request)
{
    PackInt(request, REQ_PLAYERS_LIST);
    PackInt(request, 0);
}

void BuildChangeProfileRequest(XPacket* request, const ONLINE_PROFILE_RECORD& profile)
{
    PackInt(request, REQ_CHANGE_PROFILE);
    PackRecord(request, profile);
}

void BuildPlayerCardRequest(XPacket* request, const char* name)
{
    PackInt(request, REQ_PLAYER_CARD);
    PackString(request, name);
}

// ---------------------------------------------------------------- replies

namespace {

// Appends each record as soon as it is read, so after a failure the records before it remain in
// out. Every record starts zeroed, and a short block therefore leaves zeros in the fields it does
// not reach.
template <typename R>
int readList(XPacket* reply, int cap, std::list<R>* out)
{
    int n = 0;
    if (!ReadCount(reply, cap, &n))
        return 0;
    for (int i = 0; i < n; ++i) {
        R r{};
        if (!ReadRecord(reply, &r))
            return 0;
        out->push_back(r);
    }
    return 1;
}

} // namespace

int ReadStatusReply(XPacket* reply, STATUS_REPLY* out)
{
    // Raised only after a part has been read whole. If the third challenge fails, partsRead stays
    // 2: the messages are complete and the challenges list holds two entries. The lists are
    // appended to, not cleared first.
    out->partsRead = 0;
    XTIME now{};
    if (!ReadRecord(reply, &now))
        return 0;
    out->serverTime = now;
    out->partsRead = 1;
    if (!readList(reply, XOnlineCaps::MAX_MESSAGES, &out->messages))
        return 0;
    out->partsRead = 2;
    if (!readList(reply, XOnlineCaps::MAX_CHALLENGES, &out->challenges))
        return 0;
    out->partsRead = 3;
    if (!readList(reply, XOnlineCaps::MAX_GAMES, &out->games))
        return 0;
    out->partsRead = 4;
    return 1;
}

int ReadSecondStepReply(XPacket* reply, const std::list<GAME_RECORD>& newGames,
                        const std::list<GAME_RECORD>& missingTurns,
                        std::list<GAME_DOWNLOAD>* out)
{
    // The reply carries no ids, so each block belongs to a game by position alone. Both lists must
    // be the ones the request was built from, in the same order; otherwise data would be filed
    // under the wrong id.
    for (const GAME_RECORD& g : newGames) {
        GAME_DOWNLOAD d;
        d.id = g.id;
        // The two blocks count as one game: if the history fails, the country list already read is
        // dropped with d.
        if (!ReadBlock(reply, &d.countryList, XOnlineCaps::MAX_COUNTRY_LIST_BYTES) ||
            !ReadBlock(reply, &d.history, XOnlineCaps::MAX_HISTORY_BYTES))
            return 0;
        out->push_back(std::move(d));
    }
    for (const GAME_RECORD& g : missingTurns) {
        GAME_DOWNLOAD d;
        d.id = g.id;
        if (!ReadBlock(reply, &d.turn, XOnlineCaps::MAX_TURN_BYTES))
            return 0;
        out->push_back(std::move(d));
    }
    return 1;
}

int ReadNewPlayerReply(XPacket* reply, int* status, MESSAGE_RECORD* message)
{
    std::memset(message, 0, sizeof *message);
    int s = 0;
    if (!ReadInt(reply, &s))
        return 0;
    *status = s;
    // The result is ignored because the status alone decides success; if the message cannot be
    // read, the caller finds it zeroed.
    if (s != 0)
        ReadRecord(reply, message);
    return 1;
}

int ReadPlayersList(XPacket* reply, std::list<PLAYER5_RECORD>* players)
{
    int n = 0;
    if (!ReadCount(reply, XOnlineCaps::MAX_PLAYERS, &n))
        return 0;
    // The list grows with the records that really arrive, so a large announced count reserves
    // nothing by itself.
    for (int i = 0; i < n; ++i) {
        PLAYER5_RECORD p{};
        if (!ReadRecord(reply, &p))
            return 0;
        players->push_back(p);
    }
    return 1;
}

} // namespace Windows
