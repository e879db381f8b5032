#pragma once
// The status refresh: in one connection it uploads what the player did
// since the last refresh (messages read, challenges changed, turns played,
// results claimed) and brings the server's messages, challenges and games
// into the local cache, then the games this machine lacks and the
// opponents' turns that are due. The cache's root must be the logged
// player's.

#include <functional>
#include <list>
#include <string>

#include "online/cache/XOnlineRecords.h"

namespace Windows {

class XPacket;

// The connection a refresh talks through; in the game the connection
// dialog, which logs in when it is made.
class XRefreshLink {
public:
    virtual ~XRefreshLink() = default;
    // Sends the request with its progress text and reads the reply; 1 when
    // the reply arrived with status 0.
    virtual int Exchange(XPacket* request, XPacket* reply, const char* text) = 0;
    // Ends the connection (the dialog leaves the window tree).
    virtual void Close() = 0;
    // The reply came whole but its records could not be read (what names
    // the request): the player and the log are told, before the end.
    virtual void ReplyUnreadable(const char* what) = 0;
};

class XStatusRefresh {
public:
    // Shows one received message, modally.
    using ShowMessage = std::function<void(const MESSAGE_RECORD&)>;

    // True when request 9 and its reply were handled whole (request 14
    // may have failed). `me` is the logged player's name; `show` may be
    // empty, and then no message is shown or acknowledged. The first form
    // talks through a connection dialog with the profile's login.
    static bool Run(const char* me, const ShowMessage& show);
    static bool Run(const char* me, const ShowMessage& show, XRefreshLink& link);

    // Whether the opponent's turn of a received game is due, for `me`.
    static bool IsOpponentTurnDue(const GAME_RECORD& game, const char* me);
    // My state in a game; 0 when I am neither of its players.
    static int MyState(const GAME_RECORD& game, const char* me);
};

} // namespace Windows
