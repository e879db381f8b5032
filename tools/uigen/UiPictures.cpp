/*
 * Keeps the family list in a function-local static, so Family objects in other files can register
 * before main in whatever order they are constructed.
 */
#include "tools/uigen/UiPictures.h"

namespace uigen {

std::vector<RegisteredFamily>& families()
{
    static std::vector<RegisteredFamily> all;
    return all;
}

Family::Family(const char* name, FamilyFn draw)
{
    families().push_back({name, draw});
}

} // namespace uigen
