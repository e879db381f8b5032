/*
 * Looks up a country's flag by its id; an id past the end asserts and reads as false.
 */
#include "game/ai/aiScripter.h"

#include "Shared/Elements/QVAssert.h"

namespace Windows {

bool aiScripter::IsInvasionInGuerilledCountryAllowed(unsigned id) const
{
    if (id >= static_cast<unsigned>(vecFlags.size())) {
        QV_assert_failed("id < vecFlags.size()", "aiScripter", __LINE__);
        return false;
    }
    return vecFlags[static_cast<int>(id)];
}

} // namespace Windows
