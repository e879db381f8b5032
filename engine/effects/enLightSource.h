#pragma once
// A point light of the scene: its colour, attenuation and range, at its
// position in the world.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enLightSource : public enEffect {
public:
    enLightSource() = default;
    ~enLightSource() override = default;

    D3DXVECTOR3* getWorldPosition(D3DXVECTOR3* out) const
    {
        *out = Position;
        return out;
    }

    float Diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // RGBA
    float Attenuation0 = 1.0f;                    // constant
    float Attenuation1 = 0.0f;                    // linear
    float Attenuation2 = 0.0f;                    // quadratic
    float Range = 0.0f;
    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
};

} // namespace Windows
