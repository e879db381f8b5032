#include "screens/game/XGameScreenSeams.h"

namespace Windows {

XGameScreenSeams& GameSeams()
{
    static XGameScreenSeams seams;
    return seams;
}

} // namespace Windows
