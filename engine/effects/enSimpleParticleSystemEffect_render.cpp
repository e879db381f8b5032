// The particle system's drawing: the living particles of the visible layers
// packed from the start of the one vertex buffer, one group per layer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"

namespace Windows {

namespace {

// Vertex type 7: position, colour, corner offset, texture coordinates.
constexpr uint32_t VERTEX_FLOATS = 11;

// A layer's outline in half-sizes: the quad's corners, or the octagon of
// the square of half-size e cut by |x| + |y| <= d, in the same turn.
int layerOutline(const enParticleLayerState& s, float (&at)[8][2])
{
    const float e = s.ShownExtent;
    if (!s.Octagons) {
        static const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            at[i][0] = corner[i][0] * e;
            at[i][1] = corner[i][1] * e;
        }
        return 4;
    }
    const float f = std::max(0.0f, std::min(e, s.ShownDiagonal - e));
    const float octagon[8][2] = {{-e, -f}, {-e, f}, {-f, e}, {f, e}, {e, f}, {e, -f}, {f, -e}, {-f, -e}};
    std::memcpy(at, octagon, sizeof octagon);
    return 8;
}

} // namespace

uint32_t enSimpleParticleSystemEffect::writeLayer(uint32_t k, float* vertices, uint32_t first) const
{
    const enParticleLayerState& s = State.Layers[k];
    // A shape cut to the part of its texture that can show keeps every
    // shown pixel where it was: each point's texture coordinates are the
    // whole quad's at that point.
    float at[8][2];
    const int n = layerOutline(s, at);
    float* v = vertices + size_t(first) * VERTEX_FLOATS;
    for (uint32_t j = 0; j < s.ParticleCount; ++j) {
        const enSimpleParticle& p = Particles[s.FirstParticle + j];
        if (p.FreeSlot)
            continue;
        const float c = std::cos(p.ParticleAngle), sn = std::sin(p.ParticleAngle);
        const float* t = p.CornerTexCoords;
        for (int i = 0; i < n; ++i, v += VERTEX_FLOATS) {
            const float x = at[i][0] * p.ParticleSize, y = at[i][1] * p.ParticleSize;
            v[0] = p.ParticlePosition.x;
            v[1] = p.ParticlePosition.y;
            v[2] = p.ParticlePosition.z;
            v[3] = p.ParticleColour[0];
            v[4] = p.ParticleColour[1];
            v[5] = p.ParticleColour[2];
            v[6] = p.ParticleColour[3];
            v[7] = x * c + y * sn;
            v[8] = y * c - x * sn;
            // Corners 0 to 3 at (-1, -1), (-1, 1), (1, 1), (1, -1).
            const float a = 0.5f * (at[i][0] + 1.0f), b = 0.5f * (at[i][1] + 1.0f);
            for (int u = 0; u < 2; ++u)
                v[9 + u] = (1 - a) * ((1 - b) * t[u] + b * t[2 + u]) + a * (b * t[4 + u] + (1 - b) * t[6 + u]);
        }
    }
    return uint32_t((v - vertices) / VERTEX_FLOATS);
}

int enSimpleParticleSystemEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return 0;
    void* data = nullptr;
    if (ParticleVertexBuffer && ParticleIndexBuffer && ParticleVertexBuffer->apiLock(&data) >= 0 && data) {
        auto* vertices = static_cast<float*>(data);
        uint32_t at = 0;
        for (uint32_t k = 0; k < Emitter.layerCount; ++k) {
            enParticleLayerState& s = State.Layers[k];
            if (!s.LayerBox || !s.LayerBox->IsVisible(0) || !enMeshInstance::BoxMayShowInWater(*renderer, s.LayerBox))
                continue;
            // Octagons start at a multiple of eight vertices, quads of four.
            if (s.Octagons)
                at = (at + 7) & ~7u;
            const uint32_t b = at;
            at = writeLayer(k, vertices, at);
            const uint32_t n = at - b;
            enShadingGroup& g = s.LayerShadingGroup;
            D3DXMATRIX vis;
            getVisualizationTransform(&vis, Emitter.Layers[k].localSpace ? 0 : 1, 0, 0, 0, 0);
            D3DXMatrixTranspose(&g.Matrices[1], &vis);
            g.PrimCount = s.Octagons ? 6 * (n / 8) : 2 * (n / 4);
            g.NumVertices = n;
            g.MinIndex = b;
            g.StartIndex = s.Octagons ? OctagonIndexStart + 18 * (b / 8) : 6 * (b / 4);
            // Sorted at the layer's own box, or with a bias at the system's.
            const int bias = Emitter.Layers[k].sortBias;
            const D3DXVECTOR3 at = bias != 0 && pBBox ? pBBox->Centre : s.LayerBox->Centre;
            g.Matrices[2]._14 = at.x;
            g.Matrices[2]._24 = at.y;
            g.Matrices[2]._34 = at.z;
            g.DepthBias = -float(bias);
            if (n > 0)
                renderer->apiAddShadingGroup(&g, 1, 1);
        }
        ParticleVertexBuffer->apiUnlock(1);
    }
    ShadingGroup.PrimCount = 0;
    renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

} // namespace Windows
