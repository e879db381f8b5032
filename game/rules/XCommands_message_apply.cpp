// Applying the player messages: they change nothing in the model; with
// show the screen shows the text where the camera stood.

#include <cstdio>

#include "game/rules/XCommands_message.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

void Show(COMMAND_DATA& data, const char* text)
{
    std::snprintf(data.szText, sizeof data.szText, "%s", text);
    if (XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->ExecuteCommand(&data);
}

void SetRow(D3DXMATRIX& m, int row, const D3DXVECTOR3& v)
{
    m.m[row][0] = v.x;
    m.m[row][1] = v.y;
    m.m[row][2] = v.z;
}

} // namespace

bool XMessageCmd::ApplyCommand(bool show)
{
    if (show) {
        COMMAND_DATA data;
        data.nCommand = CD_MESSAGE;
        // The screen puts the camera at the stored position; the two vectors
        // also travel in the camera field for the record's readers.
        data.pCameraPosition = &vPos;
        SetRow(data.matCamera, 0, vPos);
        SetRow(data.matCamera, 1, vDir);
        data.fParam = 100.0f;
        Show(data, szText);
    }
    XSmartLog::WriteDebug("MESSAGE: %s", szText);
    return true;
}

bool XMessageCmd2::ApplyCommand(bool show)
{
    if (show) {
        COMMAND_DATA data;
        data.nCommand = CD_PLAYER_MESSAGE;
        data.matCamera = matCamera;
        Show(data, szText);
    }
    XSmartLog::WriteDebug("MESSAGE: %s", szText);
    return true;
}

} // namespace Windows
