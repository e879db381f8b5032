// The particle system's drawing: the living particles of the visible layers
// packed from the start of the one vertex buffer, one group per layer.
#include <cmath>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"

namespace Windows {

namespace {

// Vertex type 7: position, colour, corner offset, texture coordinates.
constexpr uint32_t VERTEX_FLOATS = 11;

} // namespace

uint32_t enSimpleParticleSystemEffect::writeLayer(uint32_t k, float* vertices, uint32_t q, float aspect) const
{
    const enParticleLayerState& s = State.Layers[k];
    // Corners in projection units, turned in the screen plane.
    static const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    // A quad cut to the part of its texture that can show keeps every
    // shown pixel where it was: its corners and their texture coordinates
    // move towards the centre by the same share.
    const float e = s.ShownExtent;
    for (uint32_t j = 0; j < s.ParticleCount; ++j) {
        const enSimpleParticle& p = Particles[s.FirstParticle + j];
        if (p.FreeSlot)
            continue;
        const float c = std::cos(p.ParticleAngle), sn = std::sin(p.ParticleAngle);
        const float* t = p.CornerTexCoords;
        const float cu = 0.25f * (t[0] + t[2] + t[4] + t[6]), cv = 0.25f * (t[1] + t[3] + t[5] + t[7]);
        float* v = vertices + size_t(4) * q * VERTEX_FLOATS;
        for (int i = 0; i < 4; ++i, v += VERTEX_FLOATS) {
            const float x = corner[i][0] * p.ParticleSize * e, y = corner[i][1] * p.ParticleSize * e;
            v[0] = p.ParticlePosition.x;
            v[1] = p.ParticlePosition.y;
            v[2] = p.ParticlePosition.z;
            v[3] = p.ParticleColour[0];
            v[4] = p.ParticleColour[1];
            v[5] = p.ParticleColour[2];
            v[6] = p.ParticleColour[3];
            v[7] = (x * c + y * sn) * aspect;
            v[8] = y * c - x * sn;
            v[9] = e < 1.0f ? cu + e * (t[2 * i] - cu) : t[2 * i];
            v[10] = e < 1.0f ? cv + e * (t[2 * i + 1] - cv) : t[2 * i + 1];
        }
        ++q;
    }
    return q;
}

int enSimpleParticleSystemEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return 0;
    void* data = nullptr;
    if (ParticleVertexBuffer && ParticleIndexBuffer && ParticleVertexBuffer->apiLock(&data) >= 0 && data) {
        auto* vertices = static_cast<float*>(data);
        uint32_t q = 0;
        for (uint32_t k = 0; k < Emitter.layerCount; ++k) {
            enParticleLayerState& s = State.Layers[k];
            if (!s.LayerBox || !s.LayerBox->IsVisible(0) || !enMeshInstance::BoxMayShowInWater(*renderer, s.LayerBox))
                continue;
            const uint32_t b = q;
            q = writeLayer(k, vertices, q, 1.0f);
            enShadingGroup& g = s.LayerShadingGroup;
            D3DXMATRIX vis;
            getVisualizationTransform(&vis, Emitter.Layers[k].localSpace ? 0 : 1, 0, 0, 0, 0);
            D3DXMatrixTranspose(&g.Matrices[1], &vis);
            g.PrimCount = 2 * (q - b);
            g.NumVertices = 4 * (q - b);
            g.MinIndex = 4 * b;
            g.StartIndex = 6 * b;
            // Sorted at the layer's own box, or with a bias at the system's.
            const int bias = Emitter.Layers[k].sortBias;
            const D3DXVECTOR3 at = bias != 0 && pBBox ? pBBox->Centre : s.LayerBox->Centre;
            g.Matrices[2]._14 = at.x;
            g.Matrices[2]._24 = at.y;
            g.Matrices[2]._34 = at.z;
            g.DepthBias = -float(bias);
            if (q > b)
                renderer->apiAddShadingGroup(&g, 1, 1);
        }
        ParticleVertexBuffer->apiUnlock(1);
    }
    ShadingGroup.PrimCount = 0;
    renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

} // namespace Windows
