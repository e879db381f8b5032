#pragma once
// One entry of an effects container or of a territory-marker mesh: eight
// 32-bit words, a colour, a world position and a word of the entry's maker.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"

namespace Windows {

struct enSimpleEffectsContainerData {
    float Colour[4] = {0, 0, 0, 0}; // r, g, b, a
    D3DXVECTOR3 Position{0, 0, 0};
    uint32_t Extra = 0;
};

static_assert(sizeof(enSimpleEffectsContainerData) == 32, "eight 32-bit words");

} // namespace Windows
