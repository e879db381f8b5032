/*
 * Copies, replaces and frees the heap data behind a command record: two point arrays, a parameter
 * block and a text. Assignment frees the old data, then duplicates the source's; clear assigns an
 * empty record, and the setters swap one part at a time. Node pointers are copied as they are,
 * without taking a reference.
 */
#include "engine/scene/enCommandData.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/enEffectParameters.h"

namespace Windows {

namespace {

D3DXVECTOR3* CopyPoints(const D3DXVECTOR3* from, int n)
{
    if (!from || n <= 0)
        return nullptr;
    D3DXVECTOR3* to = new D3DXVECTOR3[n];
    std::copy(from, from + n, to);
    return to;
}

} // namespace

void enCommandData::freeOwned()
{
    delete[] Path;
    Path = nullptr;
    delete[] Path2;
    Path2 = nullptr;
    delete Params;
    Params = nullptr;
    delete[] Text;
    Text = nullptr;
}

enCommandData& enCommandData::operator=(const enCommandData& o)
{
    if (this == &o)
        return *this;
    // Also nulls the pointers, so a source without text leaves Text null.
    freeOwned();
    Command = o.Command;
    Point = o.Point;
    Target = o.Target;
    Value = o.Value;
    PathCount = o.PathCount;
    Path = CopyPoints(o.Path, o.PathCount);
    Path2 = CopyPoints(o.Path2, o.PathCount);
    Point2 = o.Point2;
    IntValue = o.IntValue;
    Host = o.Host;
    Executor = o.Executor;
    TerrainKind = o.TerrainKind;
    HexX = o.HexX;
    HexY = o.HexY;
    EffectType = o.EffectType;
    Params = o.Params ? new enEffectParameters(*o.Params) : nullptr;
    TextLength = o.TextLength;
    if (o.Text && o.TextLength > 0) {
        Text = new char[o.TextLength + 1];
        std::memcpy(Text, o.Text, size_t(o.TextLength));
        Text[o.TextLength] = '\0';
    }
    return *this;
}

void enCommandData::clear()
{
    *this = enCommandData();
}

void enCommandData::setPath(const D3DXVECTOR3* path, const D3DXVECTOR3* path2, int n)
{
    // The old arrays go first, so the new points must not come from this record's own arrays.
    // PathCount covers both arrays, even when one is null.
    delete[] Path;
    delete[] Path2;
    PathCount = std::max(n, 0);
    Path = CopyPoints(path, PathCount);
    Path2 = CopyPoints(path2, PathCount);
}

void enCommandData::setText(const char* text)
{
    delete[] Text;
    Text = nullptr;
    TextLength = text ? (int)std::strlen(text) : 0;
    if (TextLength > 0) {
        Text = new char[TextLength + 1];
        std::memcpy(Text, text, size_t(TextLength) + 1);
    }
}

void enCommandData::setParams(const enEffectParameters* params)
{
    delete Params;
    Params = params ? new enEffectParameters(*params) : nullptr;
}

} // namespace Windows
