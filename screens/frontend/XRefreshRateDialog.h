#pragma once
// The refresh-rate choice: the chosen rate takes effect at once and a box
// asks to keep it; without an answer within 15 seconds the old rate comes
// back.

#include "ui/XDialog.h"

namespace Windows {

class XMessageBox;
class XSimpleSelectBox;

class XRefreshRateDialog : public XDialog {
public:
    static constexpr int WIDTH = 440;
    static constexpr int MIDDLES = 8;
    static constexpr unsigned long CONFIRM_MS = 15000;

    explicit XRefreshRateDialog(int currentRate);
    ~XRefreshRateDialog() override;

    const char* GetWindowClassName() override { return "XRefreshRateDialog"; }
    int onDraw() override;
    int Run() override;
    int onResize() override;

    int onOk();
    int onCancel();

    enComplexSprite* pTop = nullptr;
    enComplexSprite* pMiddle[MIDDLES] = {};
    enComplexSprite* pBottom = nullptr;
    XSimpleSelectBox* pRates = nullptr;
    XMessageBox* pBox = nullptr;
    unsigned long nAppliedAt = 0;
    // 1 once the dialog's own loop was asked to end.
    int bClosed = 0;
};

} // namespace Windows
