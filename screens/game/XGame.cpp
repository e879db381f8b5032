#include "screens/game/XGame.h"

namespace Windows {

int XGame::GOD_MODE = 0;

} // namespace Windows
