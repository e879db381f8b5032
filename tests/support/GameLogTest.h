#pragma once
// Game-log helpers of the text-table tests.

#include "Shared/Elements/Prefs.h"
#include "include/XSmartLog.h"
#include "support/LogCapture.h"

namespace korvane_test {

// Asks for the game channel's warnings (level 3) and answers whether they
// print: the level is read once, at the channel's first use, so a program
// that logged on that channel earlier keeps the level it had.
inline bool gameWarningsOn()
{
    Quorvel::Prefs::instance()->set("logging", "game", "3");
    LogCapture probe;
    Windows::XSmartLog::WriteWarning("warnings probe");
    return probe.count("WARNING [game] warnings probe") == 1;
}

} // namespace korvane_test
