// Which computer player plays the other side.
#include "screens/game/XGameMain.h"

#include "game/ai/XAI.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XGameData.h"
#include "game/rules/XPlayer.h"
#include "include/enVuzazuProfile.h"

namespace Windows {

void XGameMain::CreateComputerPlayer()
{
    // Deleting and clearing come first, so a call without game data or a current player leaves pAI
    // null instead of dangling.
    delete pAI;
    pAI = nullptr;
    if (!pAI_GameData || !pAI_GameData->player)
        return;
    // RED reads one profile key and any other colour the second.
    const char* key = pAI_GameData->player->color == RED ? "UseNewAi" : "UseNewAi2";
    if (enVuzazuProfile::GetInt("misc", key, 0) != 0)
        pAI = new XAI2(pAI_GameData);
    else
        pAI = new XAI(pAI_GameData);
}

} // namespace Windows
