/*
 * Keeps one connection to the game server and runs packet exchanges over it. Connect opens the
 * socket and lays a stream over it; Login and Exchange send a packet through that stream and wait
 * for the reply in readReply. The stream's existence is what marks the link as open, so both
 * refuse to work before a successful Connect or after Close.
 */
#include "online/net/XServerLink.h"

#include "Shared/Elements/vHelpers.h"
#include "include/xpacket.h"
#include "online/net/XOnlineRequests.h"
#include "online/net/XSocket.h"

namespace Windows {

XServerLink::XServerLink() : m_socket(std::make_unique<XSocket>()), m_waitMs(XSocket::DEFAULT_WAIT_MS) {}

XServerLink::~XServerLink() = default;

int XServerLink::Connect(const char* host, int port)
{
    // Dropping the old stream first means a failed connect leaves the link not open.
    m_stream.reset();
    m_socket->SetWaitLimit(m_waitMs);
    if (!m_socket->Connect(host, port))
        return 0;
    m_stream = std::make_unique<XSocketStream>(m_socket.get(), false);
    return 1;
}

bool XServerLink::IsOpen() const
{
    return m_stream != nullptr;
}

bool XServerLink::TimedOut() const
{
    return m_socket->TimedOut();
}

void XServerLink::SetWaitLimit(int milliseconds)
{
    m_waitMs = milliseconds;
    m_socket->SetWaitLimit(milliseconds);
}

void XServerLink::Shutdown()
{
    m_socket->Shutdown();
}

void XServerLink::Close()
{
    // A stream that does not own its socket disconnects it.
    m_stream.reset();
    m_socket->Disconnect();
}

int XServerLink::readReply(XPacket* reply, std::string* error)
{
    m_stream->SetReadLimit(XOnlineCaps::MAX_REPLY_BYTES);
    const int unpacked = reply->UnpackFromStream(m_stream.get());
    // Reset before the result is looked at, so a failed read does not leave the limit on the
    // stream.
    m_stream->SetReadLimit(-1);
    if (unpacked)
        return 1;
    if (error)
        *error = reply->GetError();
    return 0;
}

int XServerLink::Login(const char* name, const char* password, int countryCode,
                       PLAYER6_INFO* info, std::string* error)
{
    if (!m_stream) {
        if (error)
            *error = "Not connected.";
        return 0;
    }
    XPacket login;
    PackInt(&login, GetProtocolVersion());
    PackString(&login, name);
    PackString(&login, password);
    PackInt(&login, countryCode);
    if (!login.PackToStream(m_stream.get())) {
        if (error)
            *error = login.GetError();
        return 0;
    }
    XPacket reply;
    if (!readReply(&reply, error))
        return 0;
    // Read into a local, so info is untouched when the login fails.
    PLAYER6_INFO read{};
    if (!ReadRecord(&reply, &read)) {
        if (error)
            *error = reply.GetError();
        return 0;
    }
    if (info)
        *info = read;
    return 1;
}

int XServerLink::Exchange(XPacket* request, XPacket* reply, std::string* error)
{
    // Set only when sending fails; a missing connection or a failed reply leaves it false.
    m_sendFailed = false;
    if (!m_stream) {
        if (error)
            *error = "Not connected.";
        return 0;
    }
    if (!request->PackToStream(m_stream.get())) {
        m_sendFailed = true;
        if (error)
            *error = request->GetError();
        return 0;
    }
    return readReply(reply, error);
}

} // namespace Windows
