/*
 * Puts a text and, for boxes with a key, an unlabelled tick box on the base dialog, and turns the
 * tick into bShowAgain.
 */
#include <cstring>

#include "ui/XCheckBox.h"
#include "ui/XDialog.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const char NO_DONTSHOW_KEY[] = "ShowUnfiredUnits";
const unsigned long LOADED_TEXT_COLOUR = 0x00FF00;

} // namespace

XMessageBox::XMessageBox(const char* text, unsigned flags, const char* dialogKey, int sound)
    : XOriginalDialogBox(flags, dialogKey, sound)
{
    pText = new XTextCtrlEx(text ? text : "", 0, 380, 110, font13, 0);
    Add(pText);
    pText->MoveTo(rect.left + 60, rect.top + 26);
    // A box without a key gets no tick box, and neither does the one key named above.
    if (key[0] && std::strcmp(key, NO_DONTSHOW_KEY) != 0) {
        pDontShow = new XCheckBox("", false, Functor0<int>(this, &XMessageBox::onDontShow));
        Add(pDontShow);
        pDontShow->MoveTo(rect.left + 180, rect.top + 206);
    }
}

int XMessageBox::Load(const char* text)
{
    pText->SetText(text ? text : "", LOADED_TEXT_COLOUR, -1);
    return 0;
}

int XMessageBox::onDontShow()
{
    // A ticked box means 0, do not show again; no tick box counts as unticked.
    bShowAgain = pDontShow && pDontShow->bTicked ? 0 : 1;
    return 0;
}

} // namespace Windows
