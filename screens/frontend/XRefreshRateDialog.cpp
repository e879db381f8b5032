/*
 * Lets the player pick a refresh rate, applies it and puts the old one back unless the player
 * confirms in time. onOk applies the rate, then runs a message box in a modal loop while pBox
 * points to it. Run watches pBox and nAppliedAt and ends that loop when the time is up. Confirming
 * closes the dialog too; otherwise it stays open for another choice.
 */
#include "screens/frontend/XRefreshRateDialog.h"

#include <cstdint>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "screens/frontend/XFrontendButton.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XSettingsFrame.h"
#include "ui/XScrData.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XTextCtrl.h"

namespace Windows {

XRefreshRateDialog::XRefreshRateDialog(int currentRate)
{
    pTop = CreateAlphaSprite("8320.tga");
    for (enComplexSprite*& s : pMiddle)
        s = CreateAlphaSprite("8321.tga");
    pBottom = CreateAlphaSprite("8322.tga");
    const int top = pTop ? int(pTop->GetHeight()) : 128;
    const int bottom = pBottom ? int(pBottom->GetHeight()) : 128;
    // If the top and bottom sprites are missing, the height is 128 + 128 + 8 * 32 = 512.
    rect = {0, 0, WIDTH, top + bottom + MIDDLES * 32};

    pRates = new XSimpleSelectBox(GetString("g_027"));
    Add(pRates);
    pRates->MoveTo(200, 70);
    pRates->AddState(GetString("g_031"), nullptr, currentRate == 0, XSimpleSelectBox::CAPTION_COLOR, 0);
    // The rate itself travels in the state's user pointer, and SelectedValue reads it back in
    // onOk. A current rate outside this list, such as 90, marks none of the entries.
    const struct {
        const char* text;
        intptr_t rate;
    } rates[] = {{"60", 60}, {"72", 72}, {"75", 75}, {"85", 85}, {"100", 100}, {"120", 120}};
    for (const auto& r : rates)
        pRates->AddState(r.text, reinterpret_cast<void*>(r.rate), currentRate == r.rate,
                         XSimpleSelectBox::CAPTION_COLOR, 0);

    auto* text = new XTextCtrlEx(GetString("g_030"), 0, 370, 200, XWin::font13, 0);
    Add(text);
    text->MoveTo(60, 220);
    MakeListedButton(Functor0<int>(this, &XRefreshRateDialog::onOk), "mb_ok", this, 100, 350);
    MakeListedButton(Functor0<int>(this, &XRefreshRateDialog::onCancel), "mb_cancel", this, 300, 350);
    onResize();
}

XRefreshRateDialog::~XRefreshRateDialog()
{
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : pMiddle)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
}

int XRefreshRateDialog::onOk()
{
    enEngineParams copy = enEngine::theEngine->Params;
    // The clock starts before the new rate is applied, so the time the switch takes counts towards
    // the 15 seconds.
    nAppliedAt = XWin::Now();
    // This reference keeps the box alive after its loop, since nResult and parent are still read
    // below.
    XPtr<XMessageBox> box(new XMessageBox(GetString("g_029"), 6, nullptr, 694));
    pBox = box.get();
    const int previous = copy.RefreshRate;
    copy.RefreshRate = SelectedValue(pRates);
    enEngine::theEngine->ApplySettings(&copy);
    pBox->DoModal(false);
    // Cancel and the timeout both give a result other than 0, and both bring back the previous
    // rate.
    if (pBox->nResult != 0) {
        copy.RefreshRate = previous;
        enEngine::theEngine->ApplySettings(&copy);
    } else {
        onCancel();
    }
    if (pBox->parent)
        pBox->Remove();
    if (pBox->isValid)
        pBox->Invalidate();
    // With pBox null again, Run stops checking the time.
    pBox = nullptr;
    return 0;
}

int XRefreshRateDialog::onCancel()
{
    bClosed = 1;
    XWin::BreakLoop();
    return 0;
}

int XRefreshRateDialog::Run()
{
    if (pBox && XWin::Now() - nAppliedAt > CONFIRM_MS) {
        // The result must be set before the loop ends, so that onOk takes the timeout for a
        // refusal.
        pBox->nResult = 1;
        XWin::BreakLoop();
    }
    return XDialog::Run();
}

int XRefreshRateDialog::onResize()
{
    CentreOnScreen(*this);
    return 0;
}

int XRefreshRateDialog::onDraw()
{
    DrawSettingsFrame(rect, pTop, pMiddle, MIDDLES, pBottom);
    return XDialog::onDraw();
}

} // namespace Windows
