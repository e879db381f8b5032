#pragma once
// The modal box of every exchange with the game server. A worker thread
// owns the connection: creating the dialog connects and logs in while the
// box's frame loop runs; SentPacket then hands over one request at a time
// and waits, again in the frame loop, until its reply is read. The box
// shows the progress lines; the owner removes it when done, which stops
// the worker (its socket is shut down and the thread joined).

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/cache/XOnlineRecords.h"
#include "ui/XDialog.h"

namespace Windows {

class XPacket;
class XServerLink;

class XConnectionDialog : public XOriginalDialogBox {
public:
    static const int VISIBLE_LINES = 7;
    // The width of the lines, and how many shown lines one message takes
    // at most.
    static constexpr int LINE_WIDTH = 380;
    static constexpr int LINES_PER_MESSAGE = VISIBLE_LINES - 3;

    // Logs in with the administrator account (admin) or the open profile's
    // online name and password.
    explicit XConnectionDialog(bool admin);
    // Logs in with the given pair.
    XConnectionDialog(const char* login, const char* password);
    ~XConnectionDialog() override;

    const char* GetWindowClassName() override { return "XConnectionDialog"; }

    // Shows text, sends request and reads its reply into reply; 1 when the
    // reply was read with status 0. 0 at once when not connected.
    int SentPacket(XPacket* request, XPacket* reply, const char* text);
    // Appends a progress line (any thread).
    void AddMessage(const char* text);
    // Turns a server's error text into progress lines.
    void ResolveError(const char* text);
    // The progress lines, oldest first (any thread).
    std::vector<std::string> Messages();
    // The lines the box shows: the newest progress lines wrapped to its
    // width, a long one cut (game thread).
    std::vector<std::string> ShownLines();
    // A reply came whole but its records could not be read (what names the
    // request): logs it, says so in the box and waits until the user closes
    // the box.
    void ReplyUnreadable(const char* what);
    bool IsConnected() const { return bConnected != 0; }

    int Run() override;
    int onIdle() override;
    int onAnyKeyDown() override;
    int onDraw() override;
    int onButtonPressed() override;

    // The wait limit for each reply, in milliseconds (tests shorten it).
    static int replyWaitMs;

private:
    struct CD_MSG {
        char text[256];
    };

    void init();
    void waitForWorker();
    void passRequest();
    void giveUp();
    void worker();
    // Reads the settings and the login on the game thread, before the
    // worker starts.
    void readSettings();
    // The lines of a failed exchange: a time-out's, else the server's text.
    void explainFailure(const std::string& error);
    // Closes the connection (under mtxStream).
    void closeStream();
    // Hands the finished exchange (a reply, or the login's standing to
    // store) to the waiting owner, unless the owner gave up; true when it
    // was handed over.
    bool deliver(XPacket* threadReply, const PLAYER6_INFO* info);

    std::list<CD_MSG> lstMessages;
    // One string a shown line: the renderer draws a frame's strings after
    // every window has queued them, so they live as long as the dialog.
    enString* pLines[VISIBLE_LINES] = {};
    enString* pMeasure = nullptr;
    std::thread hThread;
    bool bStarted = false;
    std::mutex mtxMessages;
    std::mutex mtxRequest;
    std::mutex mtxStream;
    std::unique_ptr<XServerLink> pStream;
    int bAdmin = 0;
    int bUserPair = 0;
    char szLogin[256] = {};
    char szPassword[256] = {};
    // Where and how the worker connects, fixed before it starts.
    char szHost[251] = {};
    int nPort = 0;
    int nCountry = 0;
    int nWaitMs = 0;
    std::atomic<int> bConnected{0};
    std::atomic<int> bStop{0};
    // The owner's reply of the current request, written only by the
    // worker under mtxRequest while bWaiting holds.
    XPacket* pReply = nullptr;
    XPacket* pRequestForThread = nullptr;  // under mtxRequest
    XPacket* pRequestPending = nullptr;    // game thread
    // The owner waits in the frame loop for this exchange (under mtxRequest).
    bool bWaiting = false;
};

} // namespace Windows
