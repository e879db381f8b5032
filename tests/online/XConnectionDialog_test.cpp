#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/text/enTextString.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"
#include "include/xpacket.h"
#include "online/XConnectionDialog.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XOnlineRequests.h"
#include "support/FakeOnlineHost.h"
#include "support/KeyCodes.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "ui/UIFrames.h"

using namespace Windows;
using korvane_test::IntOf;
using korvane_test::LoopbackServer;
using Fault = LoopbackServer::Fault;
using Clock = std::chrono::steady_clock;

namespace {

// The thread that asked for the profile's login.
std::thread::id g_loginThread;

bool dialogProfileLogin(std::string* name, std::string* password)
{
    g_loginThread = std::this_thread::get_id();
    *name = "ann";
    *password = "pw1";
    return true;
}

// The connection dialog over the headless frame loop, against the loopback
// server written into the settings; the frame loop gives up after a
// minute instead of a count of frames (a bound no load reaches), and says so.
class ConnectionDialog : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        server = std::make_unique<LoopbackServer>();
        server->accounts["ann"] = {"pw1", PLAYER6_INFO{5, 2, 300, 4, 17}};
        server->accounts["admin"] = {"k0r", PLAYER6_INFO{}};
        server->games = {};
        enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        // Long enough for a loaded machine; a stalling reply's case sets
        // its own short limit.
        XConnectionDialog::replyWaitMs = 10 * 1000;
        host = std::make_unique<korvane_test::FakeOnlineHost>("ann", "pw1");
        host->login = &dialogProfileLogin;
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        start = Clock::now();
        script->step = [this] {
            if (Clock::now() - start > std::chrono::seconds(60) && engine) {
                guardQuit = true;
                engine->quitRequested();
            }
            if (onFrame)
                onFrame();
        };
    }

    void TearDown() override
    {
        XClientStorage::SetRoot("");
        XConnectionDialog::replyWaitMs = 180 * 1000;
        host.reset();
        UIFrames::TearDown();
        server.reset();
    }

    static std::string text(const char* key) { return XWin::GetString(key); }

    // The lines of the keys, in order.
    static std::vector<std::string> lines(std::initializer_list<const char*> keys)
    {
        std::vector<std::string> out;
        for (const char* k : keys)
            out.push_back(text(k));
        return out;
    }

    // The dialog's lines from the first of `from` on.
    static std::vector<std::string> tail(XConnectionDialog* d, size_t count)
    {
        std::vector<std::string> all = d->Messages();
        return std::vector<std::string>(all.end() - static_cast<long>(std::min(count, all.size())), all.end());
    }

    // Presses Esc the first time it is called after setting onFrame.
    void escapeOnce()
    {
        if (!escaped)
            key(KEY_ESCAPE);
        escaped = true;
    }

    korvane_test::TempDir cache;
    std::unique_ptr<korvane_test::FakeOnlineHost> host;
    std::unique_ptr<LoopbackServer> server;
    std::function<void()> onFrame;
    bool escaped = false;
    bool guardQuit = false;
    Clock::time_point start;
};

XPacket* statusRequest()
{
    XPacket* p = new XPacket;
    BuildStatusRequest(p, {}, {}, {});
    return p;
}

} // namespace

TEST_F(ConnectionDialog, LogsInAndTakesTwoRequestsOnOneConnection)
{
    XConnectionDialog* d = new XConnectionDialog(false);
    ASSERT_TRUE(d->IsConnected());
    PLAYER6_INFO stored{};
    XClientStorage::RestorePlayeInfo(&stored);
    EXPECT_EQ(stored.position, 17);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<XPacket> request(statusRequest());
        XPacket reply;
        EXPECT_EQ(d->SentPacket(request.get(), &reply, XWin::GetString("nc_005")), 1) << i;
        STATUS_REPLY status;
        EXPECT_EQ(ReadStatusReply(&reply, &status), 1) << i;
    }
    EXPECT_EQ(server->Connections(), 1);
    EXPECT_EQ(server->Requests().size(), 2u);
    // The login and the settings are read on the game thread.
    EXPECT_EQ(g_loginThread, std::this_thread::get_id());
    // The password went to the server and nowhere into the box.
    EXPECT_EQ(server->Logins()[0][2].bytes, std::string("pw1", 4));
    for (const std::string& line : d->Messages())
        EXPECT_EQ(line.find("pw1"), std::string::npos) << line;
    d->Remove();
    EXPECT_FALSE(guardQuit); // each step ended by itself
}

// The administrator's password is a setting.
TEST_F(ConnectionDialog, AdministratorLoginTakesThePasswordSetting)
{
    XConnectionDialog* d = new XConnectionDialog(true);
    EXPECT_TRUE(d->IsConnected());
    d->Remove();
    enVuzazuProfile::WriteString("network", "admin_password", "new");
    server->accounts["admin"].password = "new";
    XConnectionDialog* again = new XConnectionDialog(true);
    EXPECT_TRUE(again->IsConnected());
    ASSERT_EQ(server->Logins().size(), 2u);
    EXPECT_EQ(server->Logins()[0][1].bytes, std::string("admin", 6));
    EXPECT_EQ(server->Logins()[1][2].bytes, std::string("new", 4));
    again->Remove();
}

TEST_F(ConnectionDialog, FailuresLeaveTheirLinesAndLaterRequestsFail)
{
    struct Case {
        const char* name;
        const char* login;
        const char* password;
        bool refused;
        std::vector<std::string> lines;
    } cases[] = {
        {"wrong password", "ann", "nope", false, lines({"nc_014", "nc_032", "nc_031", "nc_015", "nc_016"})},
        {"unknown player", "zed", "pw1", false, lines({"nc_014", "nc_030", "nc_031", "nc_015", "nc_016"})},
        {"no server", "ann", "pw1", true, lines({"nc_011", "nc_012", "nc_012b", "nc_015", "nc_016"})},
    };
    for (const Case& c : cases) {
        if (c.refused) {
            const int port = server->Port();
            server.reset();
            enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(port));
        }
        // The user reads the lines, then closes the box.
        escaped = false;
        onFrame = [this, &c] {
            XConnectionDialog* top = dynamic_cast<XConnectionDialog*>(XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get());
            if (top && top->Messages().size() >= c.lines.size() + 1)
                escapeOnce();
        };
        XConnectionDialog* d = new XConnectionDialog(c.login, c.password);
        EXPECT_FALSE(d->IsConnected()) << c.name;
        EXPECT_EQ(tail(d, c.lines.size()), c.lines) << c.name;
        std::unique_ptr<XPacket> request(statusRequest());
        XPacket reply;
        EXPECT_EQ(d->SentPacket(request.get(), &reply, "x"), 0) << c.name;
        d->Remove();
        resetInput();
    }
    EXPECT_FALSE(guardQuit);
}

// Request faults: the server's own text for an error status, the read
// failure's lines for a reply that stops; each leaves the dialog failed.
TEST_F(ConnectionDialog, RequestFaultsFailTheExchange)
{
    struct Case {
        Fault fault;
        std::string last;
    } cases[] = {
        {{LoopbackServer::ERROR_STATUS, 9, 0, 0, 0, "Server is busy."}, "Server is busy."},
        {{LoopbackServer::STALL_AFTER, 9, 10, 0, 0, ""}, text("nc_017")},
        {{LoopbackServer::CLOSE_AFTER, 9, 40, 0, 0, ""}, "Failed to unpack packet."},
    };
    for (const Case& c : cases) {
        server->SetFault(c.fault);
        XConnectionDialog::replyWaitMs = c.fault.kind == LoopbackServer::STALL_AFTER ? 300 : 10 * 1000;
        XConnectionDialog* d = new XConnectionDialog(false);
        ASSERT_TRUE(d->IsConnected());
        escaped = false;
        onFrame = [this, d] {
            // The failure's two lines are in.
            const std::vector<std::string> m = d->Messages();
            if (m.size() >= 2 && m[m.size() - 2] == text("nc_014"))
                escapeOnce();
        };
        std::unique_ptr<XPacket> request(statusRequest());
        XPacket reply;
        EXPECT_EQ(d->SentPacket(request.get(), &reply, XWin::GetString("nc_005")), 0) << c.last;
        EXPECT_EQ(tail(d, 2), std::vector<std::string>({text("nc_014"), c.last}));
        EXPECT_EQ(d->SentPacket(request.get(), &reply, "x"), 0);
        onFrame = nullptr;
        d->Remove();
        resetInput();
    }
}

// Esc during a request returns 0 at once; the reply the worker reads later
// never reaches the caller's packet, and removing the dialog stops the
// worker however long the server keeps silent.
TEST_F(ConnectionDialog, EscapeAbandonsTheExchangeAndItsReply)
{
    XConnectionDialog::replyWaitMs = 60 * 1000;
    server->SetFault({LoopbackServer::STALL_AFTER, 9, 10, 0, 0, ""});
    XConnectionDialog* d = new XConnectionDialog(false);
    ASSERT_TRUE(d->IsConnected());
    int frames = 0;
    onFrame = [&] {
        if (++frames == 5)
            key(KEY_ESCAPE);
    };
    std::unique_ptr<XPacket> request(statusRequest());
    XPacket reply;
    EXPECT_EQ(d->SentPacket(request.get(), &reply, XWin::GetString("nc_005")), 0);
    request.reset();  // the caller's request may go at once
    PACKET_TYPES type;
    EXPECT_EQ(reply.GetTopDataType(&type), 0);
    EXPECT_EQ(d->SentPacket(nullptr, &reply, "x"), 0);
    const Clock::time_point removing = Clock::now();
    d->Remove();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - removing).count(), 10.0);
    EXPECT_EQ(reply.GetTopDataType(&type), 0);
}

TEST_F(ConnectionDialog, TheBoxKeepsTheNewestSevenLines)
{
    XConnectionDialog* d = new XConnectionDialog(false);
    ASSERT_TRUE(d->IsConnected());
    for (int i = 0; i < 10; ++i)
        d->AddMessage(std::to_string(i).c_str());
    std::unique_ptr<XPacket> request(statusRequest());
    XPacket reply;
    ASSERT_EQ(d->SentPacket(request.get(), &reply, "last"), 1);
    EXPECT_EQ(d->Messages(), std::vector<std::string>({"4", "5", "6", "7", "8", "9", "last"}));
    d->Remove();
}

// A reply that comes after the user gave up reaches neither the caller's
// packet nor the cache, for the login and for a request alike.
TEST_F(ConnectionDialog, AReplyAfterEscapeIsDropped)
{
    // The user gives up once the server has the packet; its reply comes
    // 150 ms later.
    auto escapeAfter = [this](std::function<size_t()> received) {
        escaped = false;
        onFrame = [this, received] {
            if (received() == 1)
                escapeOnce();
        };
    };
    escapeAfter([this] { return server->Logins().size(); });
    server->SetFault({LoopbackServer::DELAY, 0, 0, 0, 150, ""});
    XConnectionDialog* late = new XConnectionDialog(false);
    EXPECT_FALSE(late->IsConnected());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(late->IsConnected());
    PLAYER6_INFO stored{};
    XClientStorage::RestorePlayeInfo(&stored);
    EXPECT_EQ(stored.position, 0);
    late->Remove();
    resetInput();

    XConnectionDialog* d = new XConnectionDialog(false);
    ASSERT_TRUE(d->IsConnected());
    server->SetFault({LoopbackServer::DELAY, 9, 0, 0, 150, ""});
    escapeAfter([this] { return server->Requests().size(); });
    std::unique_ptr<XPacket> request(statusRequest());
    XPacket reply;
    EXPECT_EQ(d->SentPacket(request.get(), &reply, XWin::GetString("nc_005")), 0);
    request.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PACKET_TYPES type;
    EXPECT_EQ(reply.GetTopDataType(&type), 0);
    EXPECT_FALSE(d->IsConnected());
    d->Remove();
}

// A server that never answers the connection: Esc ends the dialog within a
// frame and removing it does not wait for the attempt; left alone, the
// attempt ends at the wait limit with the time-out's lines.
TEST_F(ConnectionDialog, AnUnansweredConnectionEndsOnEscapeOrAtTheWaitLimit)
{
    korvane_test::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(silent.Port()));
    XConnectionDialog::replyWaitMs = 60 * 1000;
    // Esc once the attempt has been under way for a while.
    Clock::time_point connecting, pressed;
    onFrame = [&] {
        auto* top = dynamic_cast<XConnectionDialog*>(XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get());
        if (!top || top->Messages().empty() || pressed != Clock::time_point())
            return;
        if (connecting == Clock::time_point())
            connecting = Clock::now();
        if (Clock::now() - connecting > std::chrono::milliseconds(200)) {
            key(KEY_ESCAPE);
            pressed = Clock::now();
        }
    };
    XConnectionDialog* d = new XConnectionDialog(false);
    const double returned = std::chrono::duration<double>(Clock::now() - pressed).count();
    EXPECT_FALSE(d->IsConnected());
    EXPECT_EQ(d->Messages(), lines({"nc_010"}));  // still connecting
    const Clock::time_point removing = Clock::now();
    d->Remove();
    const double removed = std::chrono::duration<double>(Clock::now() - removing).count();
    // Far under the minute's wait, with room for a sanitizer on a busy
    // machine (0.13 s seen there, idle).
    EXPECT_LT(returned, 10.0);
    EXPECT_LT(removed, 10.0);
    std::printf("Esc: the dialog returned after %.1f ms and was removed in %.1f ms\n", returned * 1000,
                removed * 1000);
    resetInput();

    XConnectionDialog::replyWaitMs = 300;
    onFrame = [this] {
        auto* top = dynamic_cast<XConnectionDialog*>(XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get());
        if (top && top->Messages().size() >= 6)
            escapeOnce();
    };
    const Clock::time_point attempt = Clock::now();
    XConnectionDialog* late = new XConnectionDialog(false);
    EXPECT_FALSE(late->IsConnected());
    // The limit is kept by a millisecond clock (0.2999 s seen on a busy
    // machine).
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - attempt).count(), 0.298);
    EXPECT_EQ(tail(late, 5), lines({"nc_017", "nc_012", "nc_012b", "nc_015", "nc_016"}));
    late->Remove();
}

// A long text from the server is wrapped to the box's width and cut to the
// lines one message may take, a word too long for a line included.
TEST_F(ConnectionDialog, ALongServerTextIsWrappedAndCutToTheBox)
{
    std::string words;
    while (words.size() < 250)
        words += "The game server rests for its weekly upkeep until noon. ";
    words.resize(250);
    enString* measure = XWin::CreateString("", XWin::font13);
    ASSERT_NE(measure, nullptr);
    for (const std::string& long_text : {words, std::string(250, 'W')}) {
        server->SetFault({LoopbackServer::ERROR_STATUS, 9, 0, 0, 0, long_text});
        XConnectionDialog* d = new XConnectionDialog(false);
        ASSERT_TRUE(d->IsConnected());
        escaped = false;
        onFrame = [this, d] {
            // One copy: the worker may add a line between two calls.
            const std::vector<std::string> messages = d->Messages();
            if (messages.size() >= 2 && messages[messages.size() - 2] == text("nc_014"))
                escapeOnce();
        };
        std::unique_ptr<XPacket> request(statusRequest());
        XPacket reply;
        EXPECT_EQ(d->SentPacket(request.get(), &reply, XWin::GetString("nc_005")), 0);
        onFrame = nullptr;
        const std::vector<std::string> shown = d->ShownLines();
        ASSERT_LE(shown.size(), static_cast<size_t>(XConnectionDialog::VISIBLE_LINES));
        for (const std::string& line : shown)
            EXPECT_LE(measure->getTextWidth(line.c_str()), XConnectionDialog::LINE_WIDTH) << line;
        // "nc_014", then the text's first lines, the last one cut.
        const auto failed = std::find(shown.begin(), shown.end(), text("nc_014"));
        ASSERT_EQ(shown.end() - failed, 1 + XConnectionDialog::LINES_PER_MESSAGE);
        EXPECT_EQ(long_text.compare(0, failed[1].size(), failed[1]), 0) << failed[1];
        EXPECT_EQ(shown.back().substr(shown.back().size() - 3), "...");
        d->Remove();
        resetInput();
    }
    SAFE_RELEASE(measure);
}
