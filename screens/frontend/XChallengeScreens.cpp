/*
 * Sets a link that adds a challenge dialog to the given parent, passing 1 for ALIENS and 0 for any
 * other race; without a parent it does nothing.
 */
#include "screens/frontend/XChallengeScreens.h"

#include "online/XChallengeDialog.h"
#include "screens/game/XGameEndLinks.h"

namespace Windows {

void InstallChallengeScreens()
{
    XGameEndLinks::openChallengeDialog = [](XWin* parent, const char* opponent, RACE race, const char* script) {
        if (!parent)
            return;
        parent->Add(new XChallengeDialog(opponent, race == ALIENS ? 1 : 0, script));
    };
}

} // namespace Windows
