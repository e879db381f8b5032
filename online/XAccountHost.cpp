/*
 * Forwards the online windows' requests to functions that the front end installs, and falls back
 * to a plain text input for the country box. The function pointers are shared static state, null
 * until installed and again after Reset. CountryOf and SelectCountry test the pointers anew
 * instead of remembering how a box was made, so the pointers must not change while a box is in
 * use.
 */
#include "online/XAccountHost.h"

#include "ui/XEditCtrl.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

const int COUNTRY_LENGTH = 31;
const int FIELD_WIDTH = 150;

} // namespace

XWin* (*XAccountHost::makeLobby)(int) = nullptr;
XWin* (*XAccountHost::makePlayerSelection)() = nullptr;
bool (*XAccountHost::updateProfile)(const char*, const char*, const char*, const char*) = nullptr;
void (*XAccountHost::removeProfile)() = nullptr;
XWin* (*XAccountHost::makeCountryBox)() = nullptr;
std::string (*XAccountHost::countryOf)(XWin*) = nullptr;
void (*XAccountHost::selectCountry)(XWin*, const char*) = nullptr;

void XAccountHost::Reset()
{
    makeLobby = nullptr;
    makePlayerSelection = nullptr;
    updateProfile = nullptr;
    removeProfile = nullptr;
    makeCountryBox = nullptr;
    countryOf = nullptr;
    selectCountry = nullptr;
}

XWin* MakeCountryBox()
{
    if (XAccountHost::makeCountryBox && XAccountHost::countryOf && XAccountHost::selectCountry)
        return XAccountHost::makeCountryBox();
    return new XTextInputCtrl(COUNTRY_LENGTH, FIELD_WIDTH);
}

std::string CountryOf(XWin* box)
{
    if (!box)
        return std::string();
    if (XAccountHost::countryOf && XAccountHost::makeCountryBox)
        return XAccountHost::countryOf(box);
    // The cast is unchecked: here box must be the text input that MakeCountryBox makes.
    return static_cast<XTextInputCtrl*>(box)->GetText();
}

void SelectCountry(XWin* box, const char* name)
{
    if (!box)
        return;
    if (XAccountHost::selectCountry && XAccountHost::makeCountryBox)
        XAccountHost::selectCountry(box, name ? name : "");
    else
        static_cast<XTextInputCtrl*>(box)->SetText(name ? name : "");
}

void ReplaceWindow(XWin* old, XWin* next)
{
    if (!next)
        return;
    // Holds old through the exchange, since Remove may drop the tree's reference to it.
    XPtr<XWin> self(old);
    if (XWin* place = old->parent ? old->parent.get() : XWin::main.get())
        place->Add(next, false);
    old->Remove();
}

} // namespace Windows
