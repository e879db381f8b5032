#pragma once
// A game of two countries and a game screen that records what the rules
// show, for the tests of the set-up, country, phase and message commands.

#include <string>
#include <vector>

#include "Shared/Elements/Prefs.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "include/XSmartLog.h"
#include "support/RecordingScreen.h"
#include "support/UnitTestGame.h"

namespace korvane_test {

// Country 1 west of x = 6, country 2 from x = 6 on, on a 12 x 8 map of open
// land; the capitals are (2, 2) and (8, 2). The player is GREEN (HUMANS).
class CommandTestGame : public UnitTestGame {
public:
    explicit CommandTestGame(TinyMap map = TwoCountries()) : UnitTestGame(map)
    {
        const Windows::XPOS capitals[] = {Windows::XPOS(2, 2), Windows::XPOS(8, 2)};
        for (int i = 0; i < 2; ++i)
            addCountry(i + 1, capitals[i]);
        data.country_list->Init(&data);
        west = (*data.country_list)[1];
        east = (*data.country_list)[2];
        data.game_phase = Windows::GPH_DEPLOYMENT;
    }

    // Colour c invaded the country, placed its guerillas and holds the capital.
    static void Conquer(Windows::XCountry* country, Windows::COLOR c)
    {
        country->colAttackedBy = c;
        country->am.amGuerilla = 0;
        country->colCapitalColor = c;
    }

    // The countries, the units and the disclosure count, as bytes.
    std::string ModelBytes()
    {
        Windows::XMemoryStream s;
        data.country_list->Store(&s);
        data.all_units->Store(&s);
        Windows::WriteLE32(&s, data.disclosed_this_turn);
        return streamBytes(s);
    }

    Windows::XCountry* west = nullptr;
    Windows::XCountry* east = nullptr;
};

// Asks for the game channel's debug lines and answers whether they print:
// the level is read at the channel's first use in the process.
inline bool gameDebugOn()
{
    Quorvel::Prefs::instance()->set("logging", "game", "1");
    LogCapture probe;
    Windows::XSmartLog::WriteDebug("debug probe");
    return probe.contains("debug probe");
}

// Assertion reports of the text (the handler logs on its own channel).
inline int Asserted(const LogCapture& log, const std::string& expression)
{
    int n = 0;
    for (const std::string& line : log.lines)
        n += line.find("[assert] " + expression + " (") != std::string::npos;
    return n;
}

} // namespace korvane_test
