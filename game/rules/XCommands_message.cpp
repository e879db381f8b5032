/*
 * Writes the two kinds of player message to a stream and reads them back. Each Store gathers its
 * fields in a memory payload and hands it to XBasicCmd::Store only if every write succeeded, so a
 * failed field sends nothing to out.
 */
#include "game/rules/XCommands_message.h"

#include <cstdio>

namespace Windows {

XMessageCmd::XMessageCmd() : XBasicCmd(CMD_MESSAGE)
{
}

bool XMessageCmd::Store(XStream* out) const
{
    XMemoryStream payload;
    return WriteFields(&payload, vPos.x, vPos.y, vPos.z, vDir.x, vDir.y, vDir.z) &&
           WriteText(&payload, szText) && XBasicCmd::Store(out, &payload);
}

bool XMessageCmd::Restore(XStream* in)
{
    return ReadFields(in, vPos.x, vPos.y, vPos.z, vDir.x, vDir.y, vDir.z) && ReadText(in, szText);
}

XMessageCmd2::XMessageCmd2() : XBasicCmd(CMD_MESSAGE2)
{
    std::memset(matCamera.m, 0, sizeof matCamera.m);
}

XMessageCmd2::XMessageCmd2(const char* text, const D3DXMATRIX& camera)
    : XBasicCmd(CMD_MESSAGE2), matCamera(camera)
{
    // A null text becomes an empty one. Of 300 characters the first 255 are kept, plus the closing
    // zero.
    std::snprintf(szText, sizeof szText, "%s", text ? text : "");
}

bool XMessageCmd2::Store(XStream* out) const
{
    XMemoryStream payload;
    bool ok = true;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            ok = ok && WriteField(&payload, matCamera.m[row][col]);
    return ok && WriteText(&payload, szText) && XBasicCmd::Store(out, &payload);
}

bool XMessageCmd2::Restore(XStream* in)
{
    // A failure midway leaves the matrix partly overwritten.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (!ReadField(in, matCamera.m[row][col]))
                return false;
    return ReadText(in, szText);
}

} // namespace Windows
