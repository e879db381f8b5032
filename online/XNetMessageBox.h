#pragma once
// The box of a message from the game server: its text, "mt_OK", and "mi_go"
// when the message carries a link, which is opened only when that button
// is pressed and only as an http, https or mailto address.

#include "online/cache/XOnlineRecords.h"
#include "ui/XDialog.h"

namespace Windows {

class XNetMessageBox : public XMessageBox {
public:
    static constexpr int SOUND = 694;
    static constexpr int RESULT_GO = 1;

    explicit XNetMessageBox(const MESSAGE_RECORD& message);

    const char* GetWindowClassName() override { return "XNetMessageBox"; }
    // The box's modal run; "mi_go" then opens the link.
    int DoModal(bool invalidate) override;

    MESSAGE_RECORD msg;
};

} // namespace Windows
