#pragma once
// The client's one TCP connection to the game server: XSocket owns the
// descriptor, XSocketStream makes it an XStream so that whole packets go
// out with PackToStream and come back with UnpackFromStream.

#include <atomic>

#include "include/stream.h"

namespace Windows {

class XSocket {
public:
    // Longest wait for more bytes of a reply, in milliseconds.
    static constexpr int DEFAULT_WAIT_MS = 180 * 1000;
    // Bytes taken from the socket at once; what a read does not use waits
    // in the buffer for the next read.
    static constexpr int BUFFER_SIZE = 16 * 1024;

    XSocket() = default;
    ~XSocket();
    XSocket(const XSocket&) = delete;
    XSocket& operator=(const XSocket&) = delete;

    // Resolves host (a numeric address or a name) and connects to the first
    // address that accepts, all within the wait limit. 1 on success; 0 when
    // the name does not resolve, no address accepts, the time runs out or
    // another thread shuts the socket down meanwhile (nothing stays open).
    int Connect(const char* host, int port);
    void Disconnect();
    // Ends any wait of another thread in Read or Write (which then fail)
    // without closing the descriptor; the owner disconnects later. A socket
    // shut down stays so: it connects no more.
    void Shutdown();

    // Reads exactly n bytes; 1 when all arrived, 0 when n < 1, when no byte
    // came for the wait limit, on an error or when the peer closed.
    int Read(char* buf, int n, int flags);
    // Sends all n bytes, however many calls the kernel needs; 1 when all
    // went, 0 when the connection failed.
    int Send(const char* buf, int n);

    // The wait limit of later reads (tests shorten it).
    void SetWaitLimit(int milliseconds) { m_waitMs = milliseconds; }
    int GetWaitLimit() const { return m_waitMs; }

    bool IsConnected() const { return sock >= 0; }
    // Whether the last Connect, Read or Send failed because its wait limit
    // ran out.
    bool TimedOut() const { return m_timedOut; }

    int sock = -1;

private:
    // Refills the buffer; false on a time-out, an error or the peer closing.
    bool fill();
    // Connects s to the address without blocking beyond the deadline or a
    // shutdown.
    bool connectBefore(int s, const void* address, unsigned length, long long deadlineMs);

    int m_waitMs = DEFAULT_WAIT_MS;
    char m_buffer[BUFFER_SIZE];
    int m_begin = 0;
    int m_end = 0;
    bool m_timedOut = false;
    std::atomic<bool> m_shutdown{false};
    // The descriptor as Shutdown sees it from another thread.
    std::atomic<int> m_live{-1};
};

class XSocketStream : public XStream {
public:
    // Connects a new socket; null (the socket deleted) when that fails.
    static XSocketStream* Create(const char* host, int port);

    XSocketStream(XSocket* socket, bool ownSocket);
    ~XSocketStream() override;
    XSocketStream(const XSocketStream&) = delete;
    XSocketStream& operator=(const XSocketStream&) = delete;

    // 1 when every byte was sent, 0 when the connection failed.
    int Write(const void* data, int len) override;
    // 1 when exactly len bytes arrived within the wait limit, else 0. A
    // read past the read limit fails without waiting for the bytes.
    int Read(void* data, int len) override;
    int Seek(long, SEEK_MODE) override { return 0; }
    int Flush() override { return 0; }

    // Bounds the bytes the following reads may take together (a reply's
    // size cap); negative: no bound.
    void SetReadLimit(long long bytes) { m_readLeft = bytes; }

    XSocket* GetSocket() { return m_socket; }

    int bOwnSocket;

private:
    XSocket* m_socket;
    long long m_readLeft = -1;
};

} // namespace Windows
