/*
 * Writes and reads the parts that command records share, and gives the virtual methods their base
 * bodies. Store puts type, version and payload length ahead of a payload built beforehand. Restore
 * takes back only type and version, so the stream is left at the length for the class to read.
 */
#include "game/rules/XBasicCmd.h"

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

bool XBasicCmd::Store(XStream* out, XStream* payload) const
{
    if (!out || !payload)
        return false;
    const int size = payload->Size();
    if (!WriteFields(out, nType, nVersion, size))
        return false;
    return payload->CopyTo(out) != 0;
}

bool XBasicCmd::Store(XStream*) const
{
    // The asserting bodies are for classes to override; they report failure if reached.
    QV_ASSERT(0);
    return false;
}

bool XBasicCmd::Restore(XStream* in)
{
    return in && ReadFields(in, nType, nVersion);
}

bool XBasicCmd::ApplyCommand(bool)
{
    QV_ASSERT(0);
    return false;
}

bool XBasicCmd::CanBeMade() const
{
    QV_ASSERT(0);
    return false;
}

bool XBasicCmd::WriteText(XStream* out, const char (&text)[256])
{
    // "abc" gives length 4: three bytes, then the zero. The length never exceeds 256.
    const int length = static_cast<int>(strnlen(text, sizeof text - 1)) + 1;
    return WriteField(out, length) && out->Write(text, length - 1) && out->Write("", 1);
}

bool XBasicCmd::ReadText(XStream* in, char (&text)[256])
{
    int length = 0;
    if (!ReadField(in, length) || length < 0 || length > static_cast<int>(sizeof text))
        return false;
    if (length > 0 && !in->Read(text, length))
        return false;
    // A stored text may lack its zero, so one is put after the bytes read, and the last byte is
    // zeroed for a full 256.
    if (length < static_cast<int>(sizeof text))
        text[length] = 0;
    text[sizeof text - 1] = 0;
    return true;
}

void XBasicCmd::RemovePlacedUnit()
{
    const unsigned placed = nPlacedUnit;
    // Cleared before the removal, so a second call does nothing.
    nPlacedUnit = 0;
    if (!pGameData || !pGameData->all_units || placed == 0)
        return;
    delete pGameData->all_units->Remove(placed);
}

} // namespace Windows
