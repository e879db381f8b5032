/*
 * Gives access by number to the cells of an instruction's parameter block, checking each number
 * before the block's memory is touched.
 */
#include "engine/scene/enEffectParameters.h"

#include <cstring>

#include "Shared/Elements/QVAssert.h"

namespace Windows {

namespace {

bool IsCell(unsigned cell)
{
    if (cell < enEffectParameters::CELLS)
        return true;
    QV_assert_failed("cell < enEffectParameters::CELLS", "enEffectParameters", __LINE__);
    return false;
}

} // namespace

// The byte offset 4 * cell is right only while the block is exactly its 53 four-byte fields in
// order. The bits are copied, not converted: a cell set to the float 1.0 reads here as 1065353216.
int32_t enEffectParameters::getInt(unsigned cell) const
{
    int32_t value = 0;
    if (IsCell(cell))
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + 4 * cell, 4);
    return value;
}

float enEffectParameters::getFloat(unsigned cell) const
{
    float value = 0.0f;
    if (IsCell(cell))
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + 4 * cell, 4);
    return value;
}

void enEffectParameters::setInt(unsigned cell, int32_t value)
{
    if (IsCell(cell))
        std::memcpy(reinterpret_cast<unsigned char*>(this) + 4 * cell, &value, 4);
}

void enEffectParameters::setFloat(unsigned cell, float value)
{
    if (IsCell(cell))
        std::memcpy(reinterpret_cast<unsigned char*>(this) + 4 * cell, &value, 4);
}

int32_t enEffectParameters::surfaceChoice(int terrainKind) const
{
    // The cast keeps the comparison signed, and the first test rejects negative kinds before they
    // can index the array.
    if (terrainKind >= 0 && terrainKind < (int)SURFACE_CHOICES)
        return SurfaceChoice[terrainKind];
    QV_assert_failed("TerrainKind < 3", "enEffectParameters", __LINE__);
    return 0;
}

} // namespace Windows
