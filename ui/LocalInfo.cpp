#include "ui/LocalInfo.h"

#include "online/vHelpers.h"

namespace Windows {

int TEXT_LOCAL_INFO::Restore(const char* rest)
{
    return GetToken(rest, text, sizeof text) && text[0] ? 1 : 0;
}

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
