#pragma once
// The 3-D terrain of one game map, as far as the camera and the rules' map
// loading measure it: its size and the ground height under a world point.
// The terrain lies in x >= 0, z <= 0 with its top-left corner at the origin.

namespace Windows {

class enMap {
public:
    enMap() = default;
    enMap(const enMap&) = delete;
    enMap& operator=(const enMap&) = delete;

    // Ground height for standing on; the ground never lies below the water.
    float getLandLevel(float x, float z) const;

    float GetWorldWidth() const { return static_cast<float>(nWidth) * fHexWidth; }
    float GetWorldDepth() const { return static_cast<float>(nHeight) * fHexHeight; }

    unsigned nWidth = 0;        // hex columns
    unsigned nHeight = 0;       // hex half-rows
    float fHexWidth = 0.0f;     // world units per column
    float fHexHeight = 0.0f;    // world units per half-row
    float fWaterLevel = 0.0f;
};

} // namespace Windows
