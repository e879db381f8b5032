#include "screens/frontend/XAccountLinks.h"

#include "online/XPlayerInfo.h"
#include "screens/game/XGameMain.h"

namespace Windows {

void InstallAccountScreens()
{
    XGameMain::steps.rankKey = &PLAYER_RANK_REC::GetRank;
}

} // namespace Windows
