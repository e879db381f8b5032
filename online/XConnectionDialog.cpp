/*
 * Runs a login and then request and reply exchanges on a worker thread while the game thread keeps
 * drawing a modal box. The constructor and SentPacket both block in waitForWorker's frame loop;
 * passRequest, called from that loop, starts the worker and hands it the pending request. The
 * worker ends a successful wait through deliver, the user ends one through giveUp, and bWaiting
 * under mtxRequest settles which came first. After a failure the worker leaves its lines in the
 * box and exits, and the loop goes on until the user closes it.
 */
#include "online/XConnectionDialog.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/text/enTextString.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XServerLink.h"
#include "online/net/XSocket.h"
#include "ui/XTextLayout.h"

namespace Windows {

namespace {

// Keyboard scan codes, not character codes, where Enter would be 13 and space 32.
const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;
const int KEY_SPACE = 57;

// Copies a packet's records into another (the worker's reply into the
// owner's).
bool copyPacket(XPacket* from, XPacket* to)
{
    XMemoryStream m;
    if (!from->PackToStream(&m))
        return false;
    // Packing leaves the position behind the written data, so without the rewind unpacking would
    // start at the end.
    m.Seek(0, SM_BEGIN);
    to->Clear();
    return to->UnpackFromStream(&m) != 0;
}

} // namespace

int XConnectionDialog::replyWaitMs = XSocket::DEFAULT_WAIT_MS;

XConnectionDialog::XConnectionDialog(bool admin) : XOriginalDialogBox(0x1002, nullptr, 694)
{
    bAdmin = admin ? 1 : 0;
    init();
}

XConnectionDialog::XConnectionDialog(const char* login, const char* password)
    : XOriginalDialogBox(0x1002, nullptr, 694)
{
    // Set before init, so that readSettings keeps this pair instead of looking up a login. Longer
    // input is cut to 255 characters.
    bUserPair = 1;
    std::snprintf(szLogin, sizeof szLogin, "%s", login ? login : "");
    std::snprintf(szPassword, sizeof szPassword, "%s", password ? password : "");
    init();
}

// Blocks until the login is delivered or the wait is ended, so the constructor returns with the
// outcome already in IsConnected. A failed login throws nothing; SentPacket then returns 0.
void XConnectionDialog::init()
{
    readSettings();
    flags = WIN_CAPTURE;
    AddExclusive(this, false);
    ChangeFocus(this);
    {
        std::lock_guard<std::mutex> lock(mtxRequest);
        // Must hold before the loop runs: passRequest starts the worker there, and deliver turns
        // away a login nobody waits for.
        bWaiting = true;
    }
    waitForWorker();
}

XConnectionDialog::~XConnectionDialog()
{
    // Set before mtxStream is taken: a worker without a link yet sees the flag and returns, and
    // one inside a call has its link shut down, so the join need not sit out the wait limit.
    bStop = 1;
    {
        std::lock_guard<std::mutex> lock(mtxStream);
        if (pStream)
            pStream->Shutdown();
    }
    if (hThread.joinable())
        hThread.join();
    // After the join no other thread uses the link, so this needs no lock.
    pStream.reset();
    std::memset(szPassword, 0, sizeof szPassword);
    for (enString*& line : pLines)
        SAFE_RELEASE(line);
    SAFE_RELEASE(pMeasure);
}

// The settings helper is not safe beside the game thread: the worker only
// ever sees these copies.
void XConnectionDialog::readSettings()
{
    nPort = enVuzazuProfile::GetInt("network", "server_port", 6005);
    enVuzazuProfile::GetString("network", "server_host", "localhost", szHost, sizeof szHost);
    nCountry = enVuzazuProfile::GetInt("network", "country_code", 0);
    nWaitMs = replyWaitMs;
    if (bUserPair)
        return;
    std::string name;
    std::string password;
    if (bAdmin) {
        char adminPassword[64] = {};
        const VUZAZU_SETTING* stored = FindVuzazuSetting("network", "admin_password");
        enVuzazuProfile::GetString("network", "admin_password", stored ? stored->sDefault : "",
                                   adminPassword, sizeof adminPassword);
        name = "admin";
        password = adminPassword;
        std::memset(adminPassword, 0, sizeof adminPassword);
    } else if (XOnlineHost* host = XOnlineHost::Get("the profile's login")) {
        host->ProfileLogin(&name, &password);
    }
    // With neither the administrator account nor a host, both strings are still empty here and the
    // worker logs in with them as they are.
    std::snprintf(szLogin, sizeof szLogin, "%s", name.c_str());
    std::snprintf(szPassword, sizeof szPassword, "%s", password.c_str());
}

// Runs the frame loop until the worker ends the wait or the user gives up.
void XConnectionDialog::waitForWorker()
{
    XPtr<XWin> self = this;
    MainLoop();
    std::lock_guard<std::mutex> lock(mtxRequest);
    // From here on nothing the worker reads reaches the owner.
    if (bWaiting) {
        // The loop ended without deliver or giveUp. This counts as giving up, so a later deliver
        // is refused.
        bWaiting = false;
        bConnected = 0;
    }
    // Both packets belong to SentPacket's caller. Since the worker copies to or from them under
    // this same lock, it cannot be halfway through one when the caller gets control back.
    pReply = nullptr;
    pRequestForThread = nullptr;
}

int XConnectionDialog::SentPacket(XPacket* request, XPacket* reply, const char* text)
{
    // After a failed or abandoned exchange bConnected stays 0 and the worker is not started again,
    // so a further attempt takes a new dialog.
    if (!bConnected)
        return 0;
    AddMessage(text);
    {
        std::lock_guard<std::mutex> lock(mtxRequest);
        // The reply's target and the flag are in place before the request becomes pending, so
        // deliver finds them however fast the answer comes.
        pReply = reply;
        bWaiting = true;
    }
    pRequestPending = request;
    // Cleared while the worker has no request yet, as that is passed on inside the loop. Clearing
    // it later could wipe out the 1 set by deliver.
    bConnected = 0;
    ChangeFocus(this);
    waitForWorker();
    pRequestPending = nullptr;
    return bConnected;
}

void XConnectionDialog::passRequest()
{
    // One worker for each dialog: bStarted is not reset. Starting it from the loop means the
    // settings are read and bWaiting is set by then.
    if (!bStarted) {
        bStarted = true;
        hThread = std::thread([this] { worker(); });
    }
    if (pRequestPending) {
        std::lock_guard<std::mutex> lock(mtxRequest);
        if (bWaiting)
            pRequestForThread = pRequestPending;
        pRequestPending = nullptr;
    }
}

int XConnectionDialog::Run()
{
    // Run and onIdle both try the hand-over, whichever the loop reaches first; the second finds
    // nothing pending.
    passRequest();
    return XOriginalDialogBox::Run();
}

int XConnectionDialog::onIdle()
{
    passRequest();
    return XOriginalDialogBox::onIdle();
}

// The user ends the wait: the exchange is abandoned for good.
void XConnectionDialog::giveUp()
{
    std::lock_guard<std::mutex> lock(mtxRequest);
    // If this comes before deliver, the reply is refused; if it comes just after, the finished
    // exchange still counts as failed, because bConnected ends at 0.
    bConnected = 0;
    bWaiting = false;
    // Also a box run only for the player to read it ends here.
    BreakLoop();
}

int XConnectionDialog::onAnyKeyDown()
{
    if (isKeyDown(KEY_ESCAPE) || isKeyDown(KEY_ENTER) || isKeyDown(KEY_SPACE))
        giveUp();
    return 0;
}

int XConnectionDialog::onButtonPressed()
{
    giveUp();
    return 0;
}

void XConnectionDialog::AddMessage(const char* text)
{
    CD_MSG m;
    // Cuts the text to 255 characters; null gives a blank line.
    std::snprintf(m.text, sizeof m.text, "%s", text ? text : "");
    std::lock_guard<std::mutex> lock(mtxMessages);
    lstMessages.push_back(m);
    // Only the newest lines are ever shown.
    while (lstMessages.size() > static_cast<size_t>(VISIBLE_LINES))
        lstMessages.pop_front();
}

std::vector<std::string> XConnectionDialog::Messages()
{
    std::lock_guard<std::mutex> lock(mtxMessages);
    // A copy, so that wrapping and drawing do not hold the lock the worker needs for AddMessage.
    std::vector<std::string> out;
    for (const CD_MSG& m : lstMessages)
        out.emplace_back(m.text);
    return out;
}

void XConnectionDialog::ResolveError(const char* text)
{
    const char* first = nullptr;
    if (text && std::strcmp(text, "User not found.") == 0)
        first = "nc_030";
    else if (text && std::strcmp(text, "Invalid password.") == 0)
        first = "nc_032";
    // The match is exact, so a text differing even in case or the full stop is shown as the server
    // sent it. A known one becomes four lines.
    if (!first) {
        AddMessage(text);
        return;
    }
    for (const char* key : {first, "nc_031", "nc_015", "nc_016"})
        AddMessage(GetString(key));
}

std::vector<std::string> XConnectionDialog::ShownLines()
{
    if (!pMeasure)
        pMeasure = CreateString("", font13);
    enString* m = pMeasure;
    const auto width = [m](const std::string& text) { return m ? m->getTextWidth(text.c_str()) : 0; };
    std::vector<std::string> shown;
    for (const std::string& text : Messages()) {
        const TextLayout layout = LayOutText(text, LINE_WIDTH, 14, -1, false, sizeof(CD_MSG::text), width);
        // An empty message still takes a row.
        if (layout.lines.empty())
            shown.emplace_back();
        for (size_t i = 0; i < layout.lines.size() && i < static_cast<size_t>(LINES_PER_MESSAGE); ++i)
            shown.push_back(layout.lines[i].text);
        if (layout.lines.size() > static_cast<size_t>(LINES_PER_MESSAGE)) {
            // A text too long for the box ends cut, with dots that fit.
            std::string& last = shown.back();
            // A message wrapped to six lines shows four; the fourth loses characters from its end
            // until it and the dots fit in 380.
            while (!last.empty() && width(last + "...") > LINE_WIDTH)
                last.pop_back();
            last += "...";
        }
    }
    // Messages of 4, 4 and 2 rows make 10, so the first 3 rows go and the oldest message may start
    // in its middle.
    if (shown.size() > static_cast<size_t>(VISIBLE_LINES))
        shown.erase(shown.begin(), shown.end() - VISIBLE_LINES);
    return shown;
}

void XConnectionDialog::ReplyUnreadable(const char* what)
{
    XSmartLog::WriteError("The server's reply to %s could not be read", what ? what : "a request");
    for (const char* key : {"nc_014", "nc_015", "nc_016"})
        AddMessage(GetString(key));
    XPtr<XWin> self = this;
    ChangeFocus(this);
    // No exchange runs during this loop. Closing the box goes through giveUp, which clears
    // bConnected, so later SentPacket calls return 0.
    MainLoop();
}

int XConnectionDialog::onDraw()
{
    {
        std::lock_guard<std::mutex> lock(mtxMessages);
        while (lstMessages.size() > static_cast<size_t>(VISIBLE_LINES))
            lstMessages.pop_front();
    }
    const std::vector<std::string> shown = ShownLines();
    XOriginalDialogBox::onDraw();
    for (size_t i = 0; i < shown.size(); ++i) {
        // ShownLines returns at most VISIBLE_LINES rows, the size of pLines. Row 2 is drawn 25 +
        // 14 * 2 = 53 below the top.
        enString*& line = pLines[i];
        if (!line)
            line = CreateString(shown[i].c_str(), font13);
        else
            line->SetText(shown[i].c_str());
        if (line)
            DrawString(rect.left + 60, rect.top + 25 + 14 * static_cast<int>(i), line, 0);
    }
    return 0;
}

void XConnectionDialog::closeStream()
{
    std::lock_guard<std::mutex> lock(mtxStream);
    if (pStream)
        pStream->Close();
}

bool XConnectionDialog::deliver(XPacket* threadReply, const PLAYER6_INFO* info)
{
    std::lock_guard<std::mutex> lock(mtxRequest);
    // The lock is held from this test through the copy and the store, so the user cannot give up
    // in between.
    if (!bWaiting)
        return false;
    if (threadReply && pReply && !copyPacket(threadReply, pReply))
        return false;
    if (info) {
        PLAYER6_INFO stored = *info;
        XClientStorage::StorePlayeInfo(&stored);
    }
    bWaiting = false;
    bConnected = 1;
    BreakLoop();
    return true;
}

void XConnectionDialog::explainFailure(const std::string& error)
{
    // Called before closeStream, while the link is still open.
    if (pStream->TimedOut())
        AddMessage(GetString("nc_017"));
    else
        ResolveError(error.c_str());
}

void XConnectionDialog::worker()
{
    AddMessage(GetString("nc_010"));
    {
        // Made under the lock: the destructor either shuts this link down
        // or has set bStop before the link exists.
        std::lock_guard<std::mutex> lock(mtxStream);
        if (bStop)
            return;
        pStream = std::make_unique<XServerLink>();
        pStream->SetWaitLimit(nWaitMs);
    }
    // Only this thread replaces or closes the link, and only under the
    // lock, so it is used here without it; no lock is held across a wait,
    // and a shutdown ends the attempt at once.
    if (!pStream->Connect(szHost, nPort)) {
        const char* first = pStream->TimedOut() ? "nc_017" : "nc_011";
        if (!bStop)
            for (const char* key : {first, "nc_012", "nc_012b", "nc_015", "nc_016"})
                AddMessage(GetString(key));
        closeStream();
        return;
    }
    PLAYER6_INFO info{};
    std::string error;
    if (!pStream->Login(szLogin, szPassword, nCountry, &info, &error)) {
        if (!bStop) {
            AddMessage(GetString("nc_014"));
            explainFailure(error);
        }
        closeStream();
        return;
    }
    // The standing is stored only while the owner still waits for it.
    if (!deliver(nullptr, !bAdmin && !bUserPair ? &info : nullptr)) {
        closeStream();
        return;
    }

    // Looks for a request about every 11 ms, sleeping without a lock so that the game thread is
    // not held up.
    while (!bStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The request stays the owner's: once the user gives up, SentPacket
        // returns and the owner may free it, so the worker sends a copy
        // taken while the owner still waits.
        XPacket request;
        {
            std::lock_guard<std::mutex> lock(mtxRequest);
            if (!pRequestForThread)
                continue;
            const bool taken = bWaiting && copyPacket(pRequestForThread, &request);
            // Taken once; otherwise the next pass would send it again.
            pRequestForThread = nullptr;
            if (!taken) {
                closeStream();
                return;
            }
        }
        if (bStop)
            break;
        XPacket reply;
        error.clear();
        if (!pStream->Exchange(&request, &reply, &error)) {
            if (!bStop) {
                // A failed send shows nc_013, plus nc_017 on a time-out; a failure after sending
                // shows nc_014 and then the reason.
                if (pStream->SendFailed()) {
                    AddMessage(GetString("nc_013"));
                    if (pStream->TimedOut())
                        AddMessage(GetString("nc_017"));
                } else {
                    AddMessage(GetString("nc_014"));
                    explainFailure(error);
                }
            }
            closeStream();
            return;
        }
        if (!deliver(&reply, nullptr)) {
            // The owner gave up: the reply is dropped with the connection.
            closeStream();
            return;
        }
    }
    closeStream();
}

} // namespace Windows
