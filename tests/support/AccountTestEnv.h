#pragma once
// The online account windows over the headless frame loop, against the
// loopback server with its accounts: the settings point at the server, the
// connection dialog's wait is short, the open profile's login is the
// fixture's pair, and every modal box that opens on the way is answered
// by the frame script (message boxes with the queued answers, standard
// dialogs with their button) and written down by class.

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "include/enVuzazuProfile.h"
#include "online/XConnectionDialog.h"
#include "online/XNetMessageBox.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "support/FakeOnlineHost.h"
#include "support/LoopbackServer.h"
#include "support/LoopbackServer_accounts.h"
#include "support/TestSupport.h"
#include "ui/UIFrames.h"
#include "ui/XEditCtrl.h"

namespace korvane_test {

class AccountScreens : public UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        server = std::make_unique<LoopbackServer>();
        book = std::make_unique<AccountBook>(*server);
        Windows::enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        Windows::enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        // Long enough for a loaded machine under the sanitizers: no case
        // here waits for a server that keeps silent.
        Windows::XConnectionDialog::replyWaitMs = 5000;
        login = "ann";
        password = "pw1";
        host = std::make_unique<FakeOnlineHost>();
        host->login = &fixtureLogin;
        std::filesystem::create_directories(cache.path() + "/net");
        Windows::XClientStorage::SetRoot((cache.path() + "/net").c_str());
        opened.clear();
        Windows::XHyperLink::OpenLink = [](const char* url) {
            opened.push_back(url);
            return true;
        };
        start = std::chrono::steady_clock::now();
        script->step = [this] {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120) && engine)
                engine->quitRequested();
            answerTop();
        };
    }

    void TearDown() override
    {
        kept.clear();
        Windows::XClientStorage::SetRoot("");
        Windows::XConnectionDialog::replyWaitMs = 180 * 1000;
        host.reset();
        Windows::XHyperLink::OpenLink = savedOpener;
        UIFrames::TearDown();
        book.reset();
        server.reset();
    }

    static bool fixtureLogin(std::string* name, std::string* pw)
    {
        *name = login;
        *pw = password;
        return true;
    }

    // Ends the top modal box, if it is one the test answers.
    void answerTop()
    {
        if (Windows::XWin::exclusive.empty())
            return;
        Windows::XWin* top = Windows::XWin::exclusive.front().get();
        if (top->id == lastAnswered) {
            // A failed box's lines may still grow until it closes.
            if (auto* link = dynamic_cast<Windows::XConnectionDialog*>(top); link && !failedLines.empty())
                failedLines = link->Messages();
            return;
        }
        const std::string kind = top->GetWindowClassName();
        if (kind == "XNetMessageBox" || kind == "XMessageBox" || kind == "XStdDialog") {
            lastAnswered = top->id;
            shown.push_back(kind);
            if (auto* net = dynamic_cast<Windows::XNetMessageBox*>(top))
                netTexts.push_back(Windows::FieldText(net->msg.text, sizeof net->msg.text));
            if (auto* box = dynamic_cast<Windows::XDialog*>(top)) {
                box->nResult = answers.empty() ? 0 : answers.front();
                if (!answers.empty())
                    answers.pop_front();
            }
            Windows::XWin::BreakLoop();
        } else if (auto* link = dynamic_cast<Windows::XConnectionDialog*>(top)) {
            const std::vector<std::string> lines = link->Messages();
            // A failed exchange waits for the player's key: press Esc once
            // its lines are complete (the server's text follows "nc_014",
            // the hints follow "nc_011").
            for (const char* failed : {"nc_011", "nc_013", "nc_014"})
                if (auto at = std::find(lines.begin(), lines.end(), text(failed));
                    at != lines.end() && (std::string(failed) == "nc_013" || at + 1 != lines.end())) {
                    lastAnswered = top->id;
                    failedLines = lines;
                    key(1);
                    return;
                }
            // A connection box run for the player to read its last line.
            if (!readLine.empty() && !lines.empty() && lines.back() == readLine) {
                lastAnswered = top->id;
                shown.push_back("XConnectionDialog");
                readLines = lines;
                Windows::XWin::BreakLoop();
            }
        }
    }

    static std::string text(const char* key) { return Windows::XWin::GetString(key); }

    // Windows the test looks at after they were taken down.
    std::vector<Windows::XPtr<Windows::XWin>> kept;
    TempDir cache;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<AccountBook> book;
    std::unique_ptr<FakeOnlineHost> host;
    std::chrono::steady_clock::time_point start;
    // The answers (button indices) of the message boxes, in order; 0 after.
    std::deque<int> answers;
    // The classes of the boxes answered, in order.
    std::vector<std::string> shown;
    std::vector<std::string> netTexts;
    std::vector<std::string> readLines;
    // The lines of the last connection box that failed.
    std::vector<std::string> failedLines;
    // The line after which a connection box run for reading is closed.
    std::string readLine;
    unsigned lastAnswered = 0;
    bool (*savedOpener)(const char*) = Windows::XHyperLink::OpenLink;

    static inline std::string login;
    static inline std::string password;
    static inline std::vector<std::string> opened;
};

} // namespace korvane_test
