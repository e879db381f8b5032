#include "screens/frontend/XChallengeScreens.h"

#include "online/XChallengeActions.h"
#include "online/XChallengeDialog.h"
#include "online/XOnlineHost.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/game/XGameEndLinks.h"

namespace Windows {

namespace {

// The scenario list's height below the dialog's scenario heading.
const int SCENARIO_LIST_HEIGHT = 175;

} // namespace

void InstallChallengeScreens()
{
    XChallengeLinks::makeScenarioList = [](const char* folder, ItemHandler onSelect) -> XSimpleListCtrl* {
        return new XScenarioList(folder, onSelect, ItemHandler(), SCENARIO_LIST_HEIGHT);
    };
    XChallengeLinks::selectScenario = [](XSimpleListCtrl* list, const char* file) {
        auto* scenarios = dynamic_cast<XScenarioList*>(list);
        if (!scenarios)
            return;
        if (file)
            scenarios->SelectScenarioByName(file);
        else
            scenarios->SelectDefault();
    };
    XOnlineHost::makeChallengeDialog = []() -> XWin* { return new XChallengeDialog(); };
    ChallengeActions::InstallInLobby();
    XGameEndLinks::openChallengeDialog = [](XWin* parent, const char* opponent, RACE race, const char* script) {
        if (!parent)
            return;
        parent->Add(new XChallengeDialog(opponent, race == ALIENS ? 1 : 0, script));
    };
}

} // namespace Windows
