/*
 * Keeps one global host pointer that the online screens call through. Install neither takes
 * ownership nor deletes the host it replaces.
 */
#include "online/XOnlineHost.h"

#include "include/XSmartLog.h"

namespace Windows {

XOnlineHost* XOnlineHost::theHost = nullptr;

XOnlineHost::~XOnlineHost()
{
    // A host that was already replaced leaves its successor installed when it dies.
    if (theHost == this)
        theHost = nullptr;
}

void XOnlineHost::Install(XOnlineHost* host)
{
    theHost = host;
}

XOnlineHost* XOnlineHost::Installed()
{
    return theHost;
}

XOnlineHost* XOnlineHost::Get(const char* use)
{
    if (!theHost)
        XSmartLog::WriteError("No online host is installed: %s is not done", use);
    return theHost;
}

const char* XOnlineHost::Me()
{
    XOnlineHost* host = Get("the logged player's name");
    const char* name = host ? host->LoggedPlayerName() : nullptr;
    return name ? name : "";
}

} // namespace Windows
