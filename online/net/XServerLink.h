#pragma once
// One logged-in connection to the game server, used synchronously by the
// connection thread: connect, log in, then exchange one request packet for
// one reply packet at a time. Shutdown, from another thread, ends any wait.

#include <memory>
#include <string>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

class XPacket;
class XSocket;
class XSocketStream;

class XServerLink {
public:
    XServerLink();
    ~XServerLink();
    XServerLink(const XServerLink&) = delete;
    XServerLink& operator=(const XServerLink&) = delete;

    // 1 when connected within the wait limit; a Shutdown meanwhile ends the
    // attempt at once.
    int Connect(const char* host, int port);
    // Sends the login packet and reads its reply: accepted (1) when the
    // reply has status 0 and its first record is a block of at most 20
    // bytes, which fills info. Otherwise 0 and error takes the server's
    // text (status -1) or the reason the reply could not be read.
    int Login(const char* name, const char* password, int countryCode, PLAYER6_INFO* info,
              std::string* error);
    // Sends the request and reads one reply packet into reply. 0 when the
    // send fails, the reply cannot be read whole within the caps and the
    // wait limit, or it carries an error status; error then says why (the
    // server's own text for status -1).
    int Exchange(XPacket* request, XPacket* reply, std::string* error);

    // Ends a wait of the thread using the link; safe from any thread while
    // the link lives.
    void Shutdown();
    // Closes the connection.
    void Close();

    bool IsOpen() const;
    // Whether the last Exchange failed in sending its request.
    bool SendFailed() const { return m_sendFailed; }
    // Whether the last Connect, Login or Exchange failed because the server
    // did not answer within the wait limit.
    bool TimedOut() const;
    // The wait limit for later replies, in milliseconds (tests shorten it).
    void SetWaitLimit(int milliseconds);

private:
    int readReply(XPacket* reply, std::string* error);

    // The socket lives as long as the link, so that Shutdown from another
    // thread always reaches the one a connection attempt uses.
    std::unique_ptr<XSocket> m_socket;
    std::unique_ptr<XSocketStream> m_stream;
    int m_waitMs;
    bool m_sendFailed = false;
};

} // namespace Windows
