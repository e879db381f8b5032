/*
 * Draws a text that is its own address and opens it on a click. The constructor keeps a bounded
 * copy in link_txt and sizes the window from the drawn string; the mouse handlers switch colour
 * and cursor. A click passes the copy through IsOpenableLink before OpenLink hands it on.
 */
#include <cstring>
#include <strings.h>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Host/HostApp.h"
#include "engine/core/text/enTextString.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "ui/XEditCtrl.h"

namespace Windows {

namespace {

const int HYPERLINK_CURSOR = 8;

bool openThroughHost(const char* url)
{
    return Quorvel::Host::HostApp::openAddress(url);
}

} // namespace

bool (*XHyperLink::OpenLink)(const char* url) = openThroughHost;

bool XHyperLink::IsOpenableLink(const char* url)
{
    if (!url)
        return false;
    size_t scheme = 0;
    for (const char* s : {"http://", "https://", "mailto:"}) {
        if (strncasecmp(url, s, std::strlen(s)) == 0) {
            scheme = std::strlen(s);
            break;
        }
    }
    if (scheme == 0 || url[scheme] == '\0')
        return false;
    for (const char* p = url; *p; ++p) {
        // As a signed char, a byte such as 0xE9 would be -23 and count as a control character;
        // unsigned, it passes.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

XHyperLink::XHyperLink(const char* text, enFont* font, unsigned long colour,
                       unsigned long hoverColour)
    : nHoverColor(hoverColour), nNormalColor(colour), nColor(colour)
{
    link_txt[0] = '\0';
    if (!text)
        QV_assert_failed("link_txt", "editctrl", __LINE__);
    else if (std::strlen(text) >= size_t(LINK_SIZE))
        XSmartLog::WriteError("A link text of %u characters is cut to %d.",
                                unsigned(std::strlen(text)), LINK_SIZE - 1);
    // strncpy adds no terminator when the text fills the count, so the next line sets it. A text
    // of 300 characters keeps 255.
    std::strncpy(link_txt, text ? text : "", LINK_SIZE - 1);
    link_txt[LINK_SIZE - 1] = '\0';
    string = CreateString(link_txt, font);
    if (!string)
        QV_assert_failed("string", "editctrl", __LINE__);
    rect.right = rect.left + GetTextWidth();
    rect.bottom = rect.top + 20;
}

XHyperLink::~XHyperLink()
{
    SAFE_RELEASE(string);
}

int XHyperLink::GetTextWidth() const
{
    return string ? int(string->GetTextWidth()) : 0;
}

int XHyperLink::onMouseIn()
{
    nColor = nHoverColor;
    // Saved before the change, so onMouseOut can restore the cursor that was there.
    nSavedCursor = cursor;
    cursor = HYPERLINK_CURSOR;
    return XWin::onMouseIn();
}

int XHyperLink::onMouseOut()
{
    nColor = nNormalColor;
    cursor = nSavedCursor;
    return XWin::onMouseOut();
}

int XHyperLink::onLeftButtonDown(XPoint*)
{
    // Checked at the click, not when built: a link with another kind of address is still shown but
    // does nothing.
    if (!IsOpenableLink(link_txt)) {
        XSmartLog::WriteError("A link to '%s' is not opened: only http, https and mailto are.",
                                link_txt);
        return 0;
    }
    if (!OpenLink(link_txt))
        XSmartLog::WriteError("The link '%s' could not be opened.", link_txt);
    return 0;
}

int XHyperLink::onDraw()
{
    if (string)
        DrawString(rect.left, rect.top, string, nColor);
    return XWin::onDraw();
}

} // namespace Windows
