#pragma once
// Player messages. The game writes the second kind (the text and the
// player's camera); the first kind is only read from old histories.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "game/rules/XBasicCmd.h"

namespace Windows {

const int MESSAGE_TEXT_SIZE = 256;

class XMessageCmd : public XBasicCmd {
public:
    XMessageCmd();

    // Stored as: position, second vector, text length with its zero, text.
    bool Store(XStream* out) const override;
    // Refuses a text longer than the field holds.
    bool Restore(XStream* in) override;
    // With show the screen puts its camera there and shows the text; the
    // record's camera rows 0 and 1 carry the position and the second vector.
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    D3DXVECTOR3 vPos{0.0f, 0.0f, 0.0f};    // where the camera stands
    D3DXVECTOR3 vDir{0.0f, 0.0f, 0.0f};    // the second vector of the view
    char szText[MESSAGE_TEXT_SIZE] = {};
};

class XMessageCmd2 : public XBasicCmd {
public:
    XMessageCmd2();
    // The text is cut to what the field holds.
    XMessageCmd2(const char* text, const D3DXMATRIX& camera);

    // Stored as: the camera row by row, text length with its zero, text.
    bool Store(XStream* out) const override;
    // Refuses a text longer than the field holds.
    bool Restore(XStream* in) override;
    bool ApplyCommand(bool show) override;
    bool CanBeMade() const override { return true; }

    D3DXMATRIX matCamera;
    char szText[MESSAGE_TEXT_SIZE] = {};
};

} // namespace Windows
