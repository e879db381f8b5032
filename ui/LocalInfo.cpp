#include "ui/LocalInfo.h"

#include "Shared/Elements/vHelpers.h"

namespace Windows {

int BUTTON_LOCAL_INFO::Restore(const char* rest)
{
    int* sizes[] = {&x, &y, &w, &h};
    for (int* v : sizes)
        if (!(rest = GetToken(rest, v)))
            return 0;
    char* names[] = {normal, over, pressed, disabled, focused};
    for (char* name : names)
        if (!(rest = GetToken(rest, name, NAME_SIZE)))
            return 0;
    return 1;
}

} // namespace Windows
