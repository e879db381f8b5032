/*
 * Draws a row of small boxes of which one is chosen, and reports a click to the owner. A click
 * reaches onBox, which looks the box up in choices, lets SetPosition update the boxes, position
 * and text, and then calls onChange. SetPosition itself leaves the owner unnotified, so code may
 * preset a choice without triggering the handler.
 */
#include "ui/XRadioGroupCtrl.h"

#include "Shared/Elements/QVAssert.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/XSimpleCheckBox.h"

namespace Windows {

XRadioGroupCtrl::XRadioGroupCtrl(Functor1<int, int> change, const char* text)
    : onChange(std::move(change))
{
    if (text && text[0]) {
        caption = CreateString(text, font13);
        nBoxesX = (caption ? static_cast<int>(caption->GetTextWidth()) : 0) + 10;
    }
    choiceText = CreateString("", font13);
    nChoiceX = nBoxesX;
}

XRadioGroupCtrl::~XRadioGroupCtrl()
{
    SAFE_RELEASE(choiceText);
    SAFE_RELEASE(caption);
}

void XRadioGroupCtrl::AddState(const char* text)
{
    auto* box = new XSimpleCheckBox("", nullptr, 0, 0);
    box->onSelect = Functor1<int, XSimpleCheckBox*>(this, &XRadioGroupCtrl::onBox);
    box->SetToolTip(text);
    choices.push_back({box, text});
    Add(box, false);
    const int n = static_cast<int>(choices.size());
    box->MoveTo(rect.left + nBoxesX + STEP * (n - 1), rect.top);
    // With no caption, three boxes stand at 0, 22 and 44 and the chosen text starts at 3 x 22 + 10
    // = 76, so an added box pushes it right.
    nChoiceX = nBoxesX + STEP * n + 10;
}

int XRadioGroupCtrl::onBox(XSimpleCheckBox* box)
{
    int index = -1;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].box.get() == box)
            index = static_cast<int>(i);
    if (index < 0) {
        QV_assert_failed("0", __FILE__, __LINE__);
        QV_assert_failed("nPosition >= 0", __FILE__, __LINE__);
        return 0;
    }
    // The owner's handler may drop this group, so a reference is held until onBox returns.
    XPtr<XWin> keep = this;
    SetPosition(index);
    onChange(index);
    return 0;
}

void XRadioGroupCtrl::SetPosition(int p)
{
    if (p < 0 || p >= static_cast<int>(choices.size())) {
        QV_assert_failed("bFound", __FILE__, __LINE__);
        return;
    }
    for (size_t i = 0; i < choices.size(); ++i)
        choices[i].box->SetSelected(static_cast<int>(i) == p);
    position = p;
    if (choiceText)
        choiceText->SetText(choices[p].text ? choices[p].text : "");
}

int XRadioGroupCtrl::onDraw()
{
    DrawStringRel(0, 0, caption, 0);
    DrawStringRel(nChoiceX, 0, choiceText, 0);
    return XWin::onDraw();
}

} // namespace Windows
