/*
 * Connects over TCP and moves whole byte counts in and out, waiting in poll for a limited time
 * rather than blocking in the kernel. Connect turns the host into an address list with resolve and
 * tries the addresses in order until connectBefore succeeds. Read then drains m_buffer, which fill
 * reloads, and Send loops until everything is written. Shutdown reaches a working thread in two
 * ways: the m_shutdown flag, checked between waits, and a shutdown of the descriptor in m_live,
 * which wakes a poll. XSocketStream forwards to a socket and adds a byte budget for reads.
 */
#include "online/net/XSocket.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Windows {

namespace {

// Waits until the socket is ready for events: 1 when it is, 0 on a
// time-out, -1 on an error. A signal does not shorten the wait to nothing:
// it restarts it.
int waitFor(int sock, short events, int waitMs)
{
    pollfd p{sock, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, waitMs);
        // A positive result also covers an error or a hang-up on the socket, so callers learn the
        // real outcome from the call they make next.
        if (r > 0)
            return 1;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

// A connection attempt looks at the shutdown flag this often.
const int CONNECT_SLICE_MS = 10;

// The steady clock keeps deadlines right when the system time is changed.
long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

addrinfo streamHints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

// A name's lookup, run on a thread of its own: the lookup cannot be broken
// off, but the thread that waits for it can stop waiting and leave it.
struct Lookup {
    // The waiting thread and the lookup thread share this object, and the last one to let go
    // destroys it. A result that arrives after the waiter has left is therefore still freed by the
    // destructor.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    addrinfo* found = nullptr;
    ~Lookup()
    {
        if (found)
            ::freeaddrinfo(found);
    }
};

// The addresses of host: a numeric one at once, a name through a lookup
// thread, waited for until the deadline or a shutdown. Null when nothing
// resolves in time.
addrinfo* resolve(const char* host, const char* service, long long deadline,
                  const std::atomic<bool>& shutdown, bool* timedOut)
{
    addrinfo hints = streamHints(AI_NUMERICHOST);
    addrinfo* found = nullptr;
    const int numeric = ::getaddrinfo(host, service, &hints, &found);
    if (numeric == 0)
        return found;
    // Only "not a numeric address" leads on to a lookup by name; any other failure ends the
    // attempt here.
    if (numeric != EAI_NONAME)
        return nullptr;
    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread holds its own copies of the strings and a share of the Lookup, because it may
        // outlive this call and the caller's pointers.
        std::thread([lookup, name = std::string(host), port = std::string(service)] {
            const addrinfo byName = streamHints(0);
            addrinfo* list = nullptr;
            if (::getaddrinfo(name.c_str(), port.c_str(), &byName, &list) != 0)
                list = nullptr;
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->found = list;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    while (!lookup->finished) {
        if (shutdown)
            return nullptr;
        const long long left = deadline - nowMs();
        if (left <= 0) {
            *timedOut = true;
            return nullptr;
        }
        // With 25 ms left the waits are 10, 10 and at most 5 ms, so a shutdown is noticed within
        // about one slice and the deadline is not overshot by a whole one.
        const long long slice = left < CONNECT_SLICE_MS ? left : CONNECT_SLICE_MS;
        lookup->done.wait_for(lock, std::chrono::milliseconds(slice));
    }
    found = lookup->found;
    // Clearing the pointer hands the list to the caller, who frees it; otherwise the destructor
    // would free it a second time.
    lookup->found = nullptr;
    return found;
}

} // namespace

// ----------------------------------------------------------------- XSocket

XSocket::~XSocket()
{
    Disconnect();
}

int XSocket::Connect(const char* host, int port)
{
    Disconnect();
    m_timedOut = false;
    if (m_shutdown || !host || !*host || port <= 0 || port > 65535)
        return 0;
    // One deadline covers the lookup and all the addresses together, so a slow first address
    // leaves less time for the next.
    const long long deadline = nowMs() + m_waitMs;
    char service[16];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo* found = resolve(host, service, deadline, m_shutdown, &m_timedOut);
    if (!found)
        return 0;
    int s = -1;
    // A refused address moves on to the next one, while a time-out or a shutdown ends the whole
    // loop. After each failure s is back at -1, which is how the code below knows that nothing
    // connected.
    for (addrinfo* a = found; a && !m_timedOut && !m_shutdown; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        if (connectBefore(s, a->ai_addr, a->ai_addrlen, deadline))
            break;
        ::close(s);
        s = -1;
    }
    ::freeaddrinfo(found);
    if (s < 0)
        return 0;
    // Requests are small and answered at once: send them without delay.
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sock = s;
    m_live = s;
    m_begin = m_end = 0;
    return 1;
}

// The connection is made without blocking, so that neither a peer that
// never answers nor a shutdown waits for the kernel to give up.
bool XSocket::connectBefore(int s, const void* address, unsigned length, long long deadlineMs)
{
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    if (::connect(s, static_cast<const sockaddr*>(address), length) != 0) {
        // Both codes mean that the attempt goes on in the background, so it is waited for instead
        // of being started again.
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        for (;;) {
            if (m_shutdown)
                return false;
            const long long left = deadlineMs - nowMs();
            if (left <= 0) {
                m_timedOut = true;
                return false;
            }
            const int slice = left < CONNECT_SLICE_MS ? static_cast<int>(left) : CONNECT_SLICE_MS;
            const int ready = waitFor(s, POLLOUT, slice);
            if (ready > 0)
                break;
            if (ready < 0)
                return false;
        }
        // Being writable only says that the attempt has finished; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    // Reads and sends wait with poll themselves.
    return ::fcntl(s, F_SETFL, flags) == 0 && !m_shutdown;
}

void XSocket::Disconnect()
{
    if (sock >= 0) {
        m_live = -1;
        ::close(sock);
        sock = -1;
    }
    // Bytes left over from the old connection must not be read as part of the next one.
    m_begin = m_end = 0;
}

void XSocket::Shutdown()
{
    m_shutdown = true;
    const int s = m_live;
    if (s >= 0)
        ::shutdown(s, SHUT_RDWR);
}

// Called only when the buffer is empty, since new bytes overwrite it from the start. The wait
// limit applies to each refill, not to a whole Read, so a slow but steady reply may take longer in
// total.
bool XSocket::fill()
{
    if (sock < 0 || m_shutdown)
        return false;
    const int ready = waitFor(sock, POLLIN, m_waitMs);
    m_timedOut = ready == 0;
    if (ready <= 0)
        return false;
    for (;;) {
        const ssize_t got = ::recv(sock, m_buffer, sizeof m_buffer, 0);
        if (got > 0) {
            m_begin = 0;
            m_end = static_cast<int>(got);
            return !m_shutdown;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

int XSocket::Read(char* buf, int n, int)
{
    if (n < 1 || !buf)
        return 0;
    int done = 0;
    while (done < n) {
        if (m_begin == m_end && !fill())
            return 0;
        // With 10 bytes buffered and n = 25, the first pass copies 10, a refill of 100 follows,
        // the second pass copies 15, and 85 stay for the next Read. If a refill fails, the bytes
        // already copied are used up although the result is 0.
        const int take = n - done < m_end - m_begin ? n - done : m_end - m_begin;
        std::memcpy(buf + done, m_buffer + m_begin, take);
        m_begin += take;
        done += take;
    }
    return 1;
}

int XSocket::Send(const char* buf, int n)
{
    if (sock < 0 || n < 0 || (n > 0 && !buf))
        return 0;
    int done = 0;
    while (done < n) {
        if (m_shutdown)
            return 0;
        const int ready = waitFor(sock, POLLOUT, m_waitMs);
        m_timedOut = ready == 0;
        if (ready <= 0)
            return 0;
        // The descriptor is in blocking mode, so MSG_DONTWAIT makes the call take only what fits
        // now and leaves the waiting to poll. MSG_NOSIGNAL turns a closed peer into an error
        // return instead of a SIGPIPE.
        const ssize_t sent = ::send(sock, buf + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
            done += static_cast<int>(sent);
        else if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        else
            return 0;
    }
    return 1;
}

// ----------------------------------------------------------- XSocketStream

XSocketStream* XSocketStream::Create(const char* host, int port)
{
    XSocket* socket = new XSocket;
    if (!socket->Connect(host, port)) {
        delete socket;
        return nullptr;
    }
    return new XSocketStream(socket, true);
}

XSocketStream::XSocketStream(XSocket* socket, bool ownSocket)
    : bOwnSocket(ownSocket ? 1 : 0), m_socket(socket)
{
}

XSocketStream::~XSocketStream()
{
    // A borrowed socket is disconnected but not deleted, so it must still exist when the stream
    // goes.
    if (bOwnSocket)
        delete m_socket;
    else if (m_socket)
        m_socket->Disconnect();
}

int XSocketStream::Write(const void* data, int len)
{
    if (!m_socket)
        return 0;
    return m_socket->Send(static_cast<const char*>(data), len);
}

int XSocketStream::Read(void* data, int len)
{
    if (!m_socket || len < 1)
        return 0;
    if (m_readLeft >= 0) {
        // A refused read leaves the budget untouched: with 100 allowed, a read of 60 leaves 40, a
        // read of 50 then fails, and 40 are still available. An accepted read is charged in
        // advance, even if the socket then fails.
        if (len > m_readLeft)
            return 0;
        m_readLeft -= len;
    }
    return m_socket->Read(static_cast<char*>(data), len, 0);
}

} // namespace Windows
