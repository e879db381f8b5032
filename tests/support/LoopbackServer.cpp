#include "support/LoopbackServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "include/stream.h"
#include "online/net/XOnlineRequests.h"
#include "online/net/XSocket.h"

namespace korvane_test {

using namespace Windows;

namespace {

std::string le32(int v)
{
    XMemoryStream m;
    WriteLE32(&m, v);
    std::string s(4, '\0');
    m.Seek(0, SM_BEGIN);
    m.Read(s.data(), 4);
    return s;
}

template <typename R>
std::string stored(const R& r)
{
    XPacket p;
    PackRecord(&p, r);
    void* data = nullptr;
    int len = 0;
    p.Pop(&data, &len);
    std::string s(static_cast<char*>(data), static_cast<size_t>(len));
    delete[] static_cast<char*>(data);
    return s;
}

// Reads one packet's stream form off the socket.
bool readPacket(XSocketStream* s, std::vector<WireRecord>* out)
{
    int32_t count = 0;
    if (!ReadLE32(s, count) || count < 0 || count > 100000)
        return false;
    for (int i = 0; i < count; ++i) {
        int32_t type = 0, len = 0;
        if (!ReadLE32(s, type) || !ReadLE32(s, len) || len < 0 || len > 64 * 1024 * 1024)
            return false;
        WireRecord r{static_cast<PACKET_TYPES>(type), std::string(static_cast<size_t>(len), '\0')};
        if (len > 0 && !s->Read(r.bytes.data(), len))
            return false;
        out->push_back(std::move(r));
    }
    int32_t status = 0;
    return ReadLE32(s, status) != 0;
}

bool sendAll(int fd, const char* data, size_t len)
{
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
WireRecord StringRecord(const std::string& text) { return {PACKET_STRING, text + '\0'}; }
WireRecord BlockRecord(const std::string& bytes) { return {PACKET_BLOCK, bytes}; }

int IntOf(const WireRecord& r)
{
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
    std::string out = le32(static_cast<int>(records.size()));
    for (const WireRecord& r : records)
        out += le32(r.type) + le32(static_cast<int>(r.bytes.size())) + r.bytes;
    return out + le32(status);
}

LoopbackServer::LoopbackServer() : LoopbackServer(RawPeer()) {}

LoopbackServer::LoopbackServer(RawPeer peer) : m_peer(std::move(peer))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stopping = true;
    m_acceptor.join();
    std::vector<std::thread> threads;
    {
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
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fds.push_back(fd);
        m_threads.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::SetFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
        socket.sock = fd;
        socket.SetWaitLimit(10000);
        XSocketStream stream(&socket, false);
        bool loggedIn = false;
        for (;;) {
            std::vector<WireRecord> packet;
            if (m_stopping || !readPacket(&stream, &packet))
                break;
            if (!loggedIn) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_logins.push_back(packet);
                }
                const std::string name = packet.size() > 1 ? packet[1].bytes.c_str() : "";
                const std::string password = packet.size() > 2 ? packet[2].bytes.c_str() : "";
                auto it = accounts.find(name);
                bool sent;
                if (it == accounts.end()) {
                    sent = sendReply(fd, 0, {StringRecord("User not found.")}, -1);
                } else if (it->second.password != password) {
                    sent = sendReply(fd, 0, {StringRecord("Invalid password.")}, -1);
                } else {
                    loggedIn = true;
                    sent = sendReply(fd, 0, {BlockRecord(stored(it->second.info))}, 0);
                }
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
            std::vector<WireRecord> reply = answer(packet, status);
            if (!sendReply(fd, code, std::move(reply), status))
                break;
        }
        socket.sock = -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fds.erase(std::find(m_fds.begin(), m_fds.end(), fd));
    ::close(fd);
}

std::vector<WireRecord> LoopbackServer::answer(const std::vector<WireRecord>& request, int& status)
{
    std::vector<WireRecord> reply;
    const int code = request.empty() ? 0 : IntOf(request[0]);
    if (auto handler = handlers.find(code); handler != handlers.end())
        return handler->second(*this, request, status);
    if (code == REQ_STATUS) {
        reply.push_back(BlockRecord(stored(serverTime)));
        reply.push_back(IntRecord(static_cast<int>(messages.size())));
        for (const MESSAGE_RECORD& m : messages)
            reply.push_back(BlockRecord(stored(m)));
        reply.push_back(IntRecord(static_cast<int>(challenges.size())));
        for (const CHALLENGE_RECORD& c : challenges)
            reply.push_back(BlockRecord(stored(c)));
        reply.push_back(IntRecord(static_cast<int>(games.size())));
        for (const GAME_RECORD& g : games)
            reply.push_back(BlockRecord(stored(g)));
    } else if (code == REQ_SECOND_STEP) {
        // The ids of the two lists of game records, in the request's order.
        XPacket p;
        for (size_t i = 1; i < request.size(); ++i)
            p.PackData(request[i].type, request[i].bytes.data(), static_cast<int>(request[i].bytes.size()));
        int a = 0, b = 0;
        std::vector<int> fresh, missing;
        if (ReadInt(&p, &a))
            for (int i = 0; i < a; ++i) {
                GAME_RECORD g{};
                if (ReadRecord(&p, &g))
                    fresh.push_back(g.id);
            }
        if (ReadInt(&p, &b))
            for (int i = 0; i < b; ++i) {
                GAME_RECORD g{};
                if (ReadRecord(&p, &g))
                    missing.push_back(g.id);
            }
        for (int id : fresh) {
            reply.push_back(BlockRecord(gameData[id].countryList));
            reply.push_back(BlockRecord(gameData[id].history));
        }
        for (int id : missing)
            reply.push_back(BlockRecord(gameData[id].opponentTurn));
    }
    return reply;
}

bool LoopbackServer::sendReply(int fd, int code, std::vector<WireRecord> records, int status)
{
    Fault fault;
    {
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
        for (int waited = 0; waited < fault.value && !m_stopping; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        break;
    default:
        break;
    }
    std::string bytes = PacketBytes(records, status);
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
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0)
            return;
    }
}

} // namespace korvane_test
