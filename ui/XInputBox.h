#pragma once
// The modal text entry: a title over a multi-line input, OK and Cancel.
// Enter with Command or the right Control accepts (result 0), Esc cancels
// (result 1); Enter alone is a line feed in the input.

#include "ui/XDialog.h"

namespace Windows {

class XMultiTextInputCtrl;

class XInputBox : public XOriginalDialogBox {
public:
    static const int MAX_TEXT = 250;

    explicit XInputBox(const char* title);
    ~XInputBox() override;

    const char* GetWindowClassName() override { return "XInputBox"; }
    int onDraw() override;
    int onChar(int code) override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    // The text typed so far.
    const char* GetText() const;

    XMultiTextInputCtrl* pInput = nullptr;
    enComplexSprite* pPicture = nullptr;
    enString* pTitle = nullptr;
};

} // namespace Windows
