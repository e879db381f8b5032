/*
 * Builds a modal box from a message record, choosing its buttons by whether a link is present, and
 * acts on the result once the base class has run the box.
 */
#include "online/XNetMessageBox.h"

#include <string>

#include "online/XPlayerInfo.h"

namespace Windows {

namespace {

const unsigned BUTTON_OK = 0x4;
const unsigned BUTTON_GO = 0x200000;

bool hasLink(const MESSAGE_RECORD& m)
{
    return m.link[0] != '\0';
}

} // namespace

XNetMessageBox::XNetMessageBox(const MESSAGE_RECORD& message)
    : XMessageBox(FieldText(message.text, sizeof message.text).c_str(),
                  hasLink(message) ? BUTTON_OK | BUTTON_GO : BUTTON_OK, nullptr, SOUND),
      msg(message)
{
}

int XNetMessageBox::DoModal(bool invalidate)
{
    // The box may be gone after its run.
    const std::string link = FieldText(msg.link, sizeof msg.link);
    const int result = XMessageBox::DoModal(invalidate);
    // Any other result closes the box without opening anything.
    if (result == RESULT_GO && !link.empty())
        OpenServerLink(link.c_str());
    return result;
}

} // namespace Windows
