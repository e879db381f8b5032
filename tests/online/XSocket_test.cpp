#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "include/xpacket.h"
#include "online/net/XSocket.h"
#include "support/LoopbackServer.h"

using namespace Windows;
using korvane_test::BlockRecord;
using korvane_test::IntRecord;
using korvane_test::LoopbackServer;
using korvane_test::PacketBytes;
using Clock = std::chrono::steady_clock;

namespace {

void sendRaw(int fd, const std::string& bytes)
{
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Waits until the client closes or the server stops.
void waitForClose(int fd, const std::atomic<bool>& stopping)
{
    char c;
    while (!stopping) {
        timeval tv{0, 20000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const ssize_t r = ::recv(fd, &c, 1, 0);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return;
    }
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kPacket = PacketBytes({IntRecord(9), BlockRecord(std::string(3000, 'k'))});

} // namespace

TEST(XSocket, ConnectFailsOnAnUnknownNameOrAClosedPort)
{
    XSocket s;
    EXPECT_EQ(s.Connect("no-such-host.invalid", 6005), 0);
    EXPECT_FALSE(s.IsConnected());
    int port;
    {
        LoopbackServer gone;
        port = gone.Port();
    }
    EXPECT_EQ(s.Connect("127.0.0.1", port), 0);
    EXPECT_FALSE(s.IsConnected());
    EXPECT_EQ(XSocketStream::Create("127.0.0.1", port), nullptr);
}

TEST(XSocket, ConnectResolvesNamesAndNumericAddresses)
{
    LoopbackServer server([](int fd, const std::atomic<bool>& stopping) { waitForClose(fd, stopping); });
    for (const char* host : {"localhost", "127.0.0.1"}) {
        XSocket s;
        EXPECT_EQ(s.Connect(host, server.Port()), 1) << host;
        EXPECT_TRUE(s.IsConnected());
        s.Disconnect();
        EXPECT_FALSE(s.IsConnected());
    }
}

// A packet sent in pieces with pauses arrives whole; two packets sent in
// one piece are read one after the other, nothing lost to the buffer.
TEST(XSocketStream, ReadsPacketsSentInPiecesOrTogether)
{
    LoopbackServer server([](int fd, const std::atomic<bool>& stopping) {
        sendRaw(fd, kPacket.substr(0, 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sendRaw(fd, kPacket.substr(5, 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sendRaw(fd, kPacket.substr(1005) + kPacket + kPacket);
        waitForClose(fd, stopping);
    });
    std::unique_ptr<XSocketStream> stream(XSocketStream::Create("127.0.0.1", server.Port()));
    ASSERT_NE(stream, nullptr);
    // Far over the pauses, however late a loaded machine wakes the sender.
    stream->GetSocket()->SetWaitLimit(10000);
    for (int i = 0; i < 3; ++i) {
        XPacket p;
        ASSERT_EQ(p.UnpackFromStream(stream.get()), 1) << i;
        char block[3000];
        int len = 0;
        int code = 0;
        EXPECT_EQ(p.UnpackData(PACKET_INT, &code, 4, &len), 1);
        EXPECT_EQ(p.UnpackData(PACKET_BLOCK, block, sizeof block, &len), 1);
        EXPECT_EQ(std::string(block, len), std::string(3000, 'k'));
    }
}

// No byte for longer than the wait limit fails the read; a peer that closes
// fails it at once; so does a shutdown from another thread.
TEST(XSocketStream, ReadFailsOnSilenceCloseOrShutdown)
{
    struct Case {
        const char* name;
        bool peerCloses;
        bool shutdown;
    } cases[] = {{"silence", false, false}, {"close", true, false}, {"shutdown", false, true}};
    for (const Case& c : cases) {
        LoopbackServer server([&](int fd, const std::atomic<bool>& stopping) {
            sendRaw(fd, kPacket.substr(0, 100));
            if (!c.peerCloses)
                waitForClose(fd, stopping);
        });
        std::unique_ptr<XSocketStream> stream(XSocketStream::Create("127.0.0.1", server.Port()));
        ASSERT_NE(stream, nullptr);
        // A minute's limit for the others: failing at once is told from the
        // limit by a bound a loaded machine cannot reach.
        stream->GetSocket()->SetWaitLimit(c.name == std::string("silence") ? 200 : 60000);
        std::thread stopper;
        if (c.shutdown)
            stopper = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                stream->GetSocket()->Shutdown();
            });
        const Clock::time_point start = Clock::now();
        XPacket p;
        EXPECT_EQ(p.UnpackFromStream(stream.get()), 0) << c.name;
        EXPECT_LT(secondsSince(start), 10.0) << c.name;
        if (c.name == std::string("silence")) {
            EXPECT_GE(secondsSince(start), 0.19);
        }
        if (stopper.joinable())
            stopper.join();
    }
}

// A write larger than the kernel takes at once goes out whole to a peer
// that reads slowly.
TEST(XSocketStream, WriteSendsEveryByteToASlowPeer)
{
    const int size = 1024 * 1024;
    std::string data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    std::string got;
    {
        LoopbackServer server([&](int fd, const std::atomic<bool>&) {
            char buf[65536];
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (static_cast<int>(got.size()) < size) {
                const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
                if (r <= 0)
                    break;
                got.append(buf, static_cast<size_t>(r));
            }
        });
        std::unique_ptr<XSocketStream> stream(XSocketStream::Create("127.0.0.1", server.Port()));
        ASSERT_NE(stream, nullptr);
        int small = 4096;
        ::setsockopt(stream->GetSocket()->sock, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        EXPECT_EQ(stream->Write(data.data(), size), 1);
    }
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
}

// A reply that announces more bytes than its cap fails at the announcement,
// without waiting for the bytes.
TEST(XSocketStream, ReadLimitRefusesAnOversizedRecordAtOnce)
{
    LoopbackServer server([](int fd, const std::atomic<bool>& stopping) {
        std::string bytes = PacketBytes({BlockRecord(std::string(64, 'x'))});
        bytes.replace(8, 4, std::string("\x00\x00\x10\x00", 4));  // 1 MB announced
        sendRaw(fd, bytes.substr(0, 12));
        waitForClose(fd, stopping);
    });
    std::unique_ptr<XSocketStream> stream(XSocketStream::Create("127.0.0.1", server.Port()));
    ASSERT_NE(stream, nullptr);
    stream->GetSocket()->SetWaitLimit(60000);
    stream->SetReadLimit(4096);
    const Clock::time_point start = Clock::now();
    XPacket p;
    EXPECT_EQ(p.UnpackFromStream(stream.get()), 0);
    EXPECT_LT(secondsSince(start), 10.0);
}
