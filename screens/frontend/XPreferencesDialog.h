#pragma once
// The gameplay preferences: the map view's fire arrows and hit-point bars,
// and which standard messages and tips the game shows. OK writes each
// switch back; cancel writes nothing.

#include "ui/XDialog.h"

namespace Windows {

class XCheckBox;

class XPreferencesDialog : public XOriginalDialogBox {
public:
    static constexpr int BOXES = 10;
    // Tall, with "OK" and "cancel".
    static constexpr unsigned FLAGS = 0x806;

    XPreferencesDialog();
    ~XPreferencesDialog() override;

    const char* GetWindowClassName() override { return "XPreferencesDialog"; }
    int onButtonPressed() override;
    // What OK does with the boxes' ticks.
    void Store();

    int DummyCallback() { return 0; }
    bool Ticked(int index) const;

    XCheckBox* pBoxes[BOXES] = {};
};

} // namespace Windows
