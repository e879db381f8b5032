#pragma once
// The beam weapon: a textured box stretched from the gun that owns it to
// the target of the command its node runs, rebuilt every frame from eight
// corners (four at the gun, four at the target) as twelve triangles. It
// updates and draws only while its node runs a command.

#include <cstdint>

#include "engine/effects/enEffect.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;

// Vertex layout 1: position, normal (not written) and texture coordinate.
struct enBeamVertex {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Normal{0, 0, 0};
    float u = 0, v = 0;
};
static_assert(sizeof(enBeamVertex) == 32, "vertex layout 1");

// The twelve triangles over the eight corners.
extern const uint16_t enDirectFireEffectIndices[36];

class enDirectFireEffect : public enEffect {
public:
    static constexpr unsigned VERTICES = 36;
    static constexpr int RENDER_TYPE = 8;
    static constexpr int SHADER = 4;
    static constexpr int SCRIPT_SET = 24;

    enDirectFireEffect() = default;
    ~enDirectFireEffect() override;

    // Keeps the texture (one reference added) and the target; 0, or the
    // failure of making the device buffers.
    int Initialize(enTexture* texture, enTransform* target);

    int apiUpdate(float dt) override;
    int apiRenderEffect() override;

    const enBeamVertex* GetVertices() const { return Vertices; }

private:
    enBeamVertex Vertices[VERTICES];
    enVertexBuffer* BeamVertices = nullptr;
    enIndexBuffer* BeamIndices = nullptr;
    enTexture* BeamTexture = nullptr;
    enTransform* BeamTarget = nullptr;   // as given; not used further
};

} // namespace Windows
