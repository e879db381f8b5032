#include "screens/frontend/XChallengeScreens.h"

#include <memory>

#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XMap.h"
#include "online/XChallengeDialog.h"
#include "online/XSuperList.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/game/XGameEndLinks.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XMapPicture.h"

namespace Windows {

namespace {

// The scenario list's height below the dialog's scenario heading.
const int SCENARIO_LIST_HEIGHT = 175;

struct Preview {
    XMap map;
    std::unique_ptr<XMapPicture> picture;
};

const char* rankKeyOfScreens(int rank)
{
    return XGameMain::steps.rankKey ? XGameMain::steps.rankKey(rank) : nullptr;
}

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
    XChallengeLinks::makePreview = [](const char* mapName) -> std::function<void(float, float)> {
        auto preview = std::make_shared<Preview>();
        if (!preview->map.Assign(mapName))
            return nullptr;
        preview->picture = std::make_unique<XMapPicture>(preview->map);
        return [preview](float x, float y) {
            if (enComplexSprite* sprite = preview->picture->GetSprite())
                sprite->Draw(x, y);
        };
    };
    XChallengeLinks::openLobby = [](XWin* parent, int type) {
        if (XGameEndLinks::openBattlenetMenu)
            XGameEndLinks::openBattlenetMenu(parent, type);
    };
    XPlayerInfoItem::rankKey = &rankKeyOfScreens;
    XGameEndLinks::openChallengeDialog = [](XWin* parent, const char* opponent, RACE race, const char* script) {
        if (!parent)
            return;
        parent->Add(new XChallengeDialog(opponent, race == ALIENS ? 1 : 0, script));
    };
}

} // namespace Windows
