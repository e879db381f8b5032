#include "online/net/XSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Windows {

namespace {

// Waits until the socket is ready for events; false on a time-out or an
// error. A signal does not shorten the wait to nothing: it restarts it.
bool waitFor(int sock, short events, int waitMs)
{
    pollfd p{sock, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, waitMs);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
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
    if (m_shutdown || !host || !*host || port <= 0 || port > 65535)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char service[16];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, service, &hints, &found) != 0 || !found)
        return 0;
    int s = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0)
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

void XSocket::Disconnect()
{
    if (sock >= 0) {
        m_live = -1;
        ::close(sock);
        sock = -1;
    }
    m_begin = m_end = 0;
}

void XSocket::Shutdown()
{
    m_shutdown = true;
    const int s = m_live;
    if (s >= 0)
        ::shutdown(s, SHUT_RDWR);
}

bool XSocket::fill()
{
    if (sock < 0 || m_shutdown)
        return false;
    if (!waitFor(sock, POLLIN, m_waitMs))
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
        if (m_shutdown || !waitFor(sock, POLLOUT, m_waitMs))
            return 0;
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
        if (len > m_readLeft)
            return 0;
        m_readLeft -= len;
    }
    return m_socket->Read(static_cast<char*>(data), len, 0);
}

} // namespace Windows
