#pragma once
// A particle system: up to ten layers, each a stream of camera-facing
// textured quads with its own texture, rates, sizes, speeds, spin and
// colour curves over a particle's life. Every slot, vertex and index is
// taken when the system is set up; the frame loop allocates nothing. The
// pools are sized from the rate, the life and the burst at the intensity
// cap, and never exceed what 16-bit indices reach.

#include <cstdint>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enParticleEmitter.h"

namespace Windows {

class enBoundingBox;
class enIndexBuffer;
class enResourceManager;
class enTexture;
class enVertexBuffer;

// Where a layer's particles are born (surfaceType).
enum EN_EMITTINGSURFACE_TYPE : int32_t {
    EN_EMITTINGSURFACE_BOX = 0,
    EN_EMITTINGSURFACE_CENTRE = 1,          // the surface centre itself
    EN_EMITTINGSURFACE_SPHERE_VOLUME = 2,
    EN_EMITTINGSURFACE_SPHERE_SURFACE = 3,
    EN_EMITTINGSURFACE_SPIRAL = 4,
    EN_EMITTINGSURFACE_LINE_SIZE_RAMP = 5,  // also chooses the particle's size
};

// The curves of a particle, in the order of its segment indices.
enum EN_PARTICLE_CURVE : uint32_t {
    EN_PC_SIZE,
    EN_PC_SPEED1,
    EN_PC_SPEED2,
    EN_PC_LIFT,
    EN_PC_SPIN,
    EN_PC_RED,
    EN_PC_GREEN,
    EN_PC_BLUE,
    EN_PC_ALPHA,
    EN_PC_COUNT,
};

// One particle slot.
struct enSimpleParticle {
    uint32_t FreeSlot = 1;
    float ParticleAge = 0.0f;
    float ParticleLife = 0.0f;
    D3DXVECTOR3 ParticlePosition{};   // world, or relative to the effect in a local-space layer
    float ParticleSize = 0.0f;        // half-size of the quad
    float ParticleColour[4] = {};     // red, green, blue, alpha
    float ParticleAngle = 0.0f;
    float ParticleScale = 0.0f;       // size before the size curve
    float BaseSpeed1 = 0.0f;
    float BaseSpeed2 = 0.0f;
    D3DXVECTOR3 ParticleDirection1{};
    D3DXVECTOR3 ParticleDirection2{};
    float BaseSpin = 0.0f;
    float CurrentSpeed1 = 0.0f;
    float CurrentSpeed2 = 0.0f;
    float LiftVelocity = 0.0f;
    float CurrentSpin = 0.0f;
    D3DXVECTOR3 Step1{};
    D3DXVECTOR3 Step2{};
    uint32_t CurveSegments[EN_PC_COUNT] = {};
    float CornerTexCoords[8] = {};
};

struct enParticleLayerState {
    enTexture* LayerTexture = nullptr;  // one reference held
    uint32_t FirstParticle = 0;
    uint32_t ParticleCount = 0;
    float EmissionClock = 0.0f;         // seconds
    enShadingGroup LayerShadingGroup;
    float LayerIntensity = 0.0f;
    enBoundingBox* LayerBox = nullptr;  // world box of the layer's particles, owned
    // The share of each quad's half-size that can show: texels beyond the
    // texture's centred extent never pass the layer material's alpha test.
    float ShownExtent = 1.0f;
    // The like bound of |x| + |y| in half-sizes; below twice the extent the
    // layer's particles are octagons (the square's empty corners cut).
    float ShownDiagonal = 2.0f;
    bool Octagons = false;
};

struct enParticleEmitterState {
    uint32_t TotalParticles = 0;
    D3DXVECTOR3 PreviousPosition{};
    D3DXVECTOR3 CurrentPosition{};
    enParticleLayerState Layers[enParticleEmitter::LAYERS];
};

class enSimpleParticleSystemEffect : public enEffect {
public:
    static constexpr uint32_t STOP_EMISSION = 1;   // no new particles
    static constexpr uint32_t DIE_WHEN_EMPTY = 2;  // dies at the first update with none alive
    // Slots of one system: six 16-bit indices and four vertices each (an
    // octagon layer's eight, while the system's vertices fit the indices).
    static constexpr uint32_t MAX_SLOTS = 65536 / 6;
    // Vertex type 7 and the particle vertex program.
    static constexpr uint32_t VERTEX_TYPE = 7;
    static constexpr int VERTEX_SHADER = 5;

    // Caps the intensity of every system and sizes their pools ("PSCap");
    // at 0 the factory makes no particle systems.
    static float intensityCap;
    // Stores a settings value as the cap: a negative or non-number value
    // becomes 0.
    static void setIntensityCap(float cap);

    enSimpleParticleSystemEffect();
    ~enSimpleParticleSystemEffect() override;

    // Copies the description, sizes the pools and makes the buffers and the
    // layer groups; the index buffer's creation result (negative: the
    // system has no buffers and draws nothing).
    int Initialize(const enParticleEmitter* emitter);
    // The node's update, then emission and motion of every layer; the dead
    // code when the node died, or when it dies once empty and none is alive.
    int apiUpdate(float dt) override;
    // Writes the living particles of visible layers into the vertex buffer
    // and queues one group per layer that has any; children are drawn.
    int apiRenderEffect() override;

    // A value below the cap becomes every layer's emission factor; one at
    // or above the cap changes nothing.
    void SetIntensity(const float* intensity);
    // The effect was moved by hand: no emission spread along the jump.
    void resetLastFrameMotion();

    const enSimpleParticle* getParticles() const { return Particles.empty() ? nullptr : Particles.data(); }
    enVertexBuffer* getVertexBuffer() const { return ParticleVertexBuffer; }
    enIndexBuffer* getIndexBuffer() const { return ParticleIndexBuffer; }
    // Living particles of a layer (counted over its slots).
    uint32_t countAlive(uint32_t layer) const;

    enParticleEmitter Emitter;
    enParticleEmitterState State;
    uint32_t EmitterFlags = 0;

private:
    void updateLayer(uint32_t k, float dt, uint32_t& alive, D3DXVECTOR3& lo, D3DXVECTOR3& hi);
    void emit(uint32_t k, enSimpleParticle& p, float dt, float phase);
    void advance(uint32_t k, enSimpleParticle& p, float dt, D3DXVECTOR3& lo, D3DXVECTOR3& hi);
    // Writes a layer's living particles from vertex v on; the new v.
    uint32_t writeLayer(uint32_t k, float* vertices, uint32_t v) const;
    // The vertex and index buffers for the pools; the index buffer's
    // creation result.
    int makeBuffers(enResourceManager* cache);

    enVertexBuffer* ParticleVertexBuffer = nullptr;
    enIndexBuffer* ParticleIndexBuffer = nullptr;
    // The index buffer holds a quad's six indices for every four vertices,
    // then, from here, an octagon's eighteen for every eight.
    uint32_t OctagonIndexStart = 0;
    std::vector<enSimpleParticle> Particles;
};

// 1 + (2u - 1) v: a factor spread evenly over [1 - v, 1 + v).
float GetVariation(float v);
// A point of the emitting surface of the type; *scale is written by the
// line surface only. normalize = 1 normalizes the result.
void GetVectorVariance(D3DXVECTOR3* out, const D3DXVECTOR3* centre, const D3DXVECTOR3* extent, int normalize,
                       EN_EMITTINGSURFACE_TYPE type, float* scale);
// The value of a curve at t (fraction of life), from the segment *segment
// on; the segment only moves forward and stays within the ten keys.
float EvaluateParticleCurve(const enParticleCurve& curve, uint32_t* segment, float t);
// Rotation slerped and translation interpolated between a and b.
D3DXMATRIX* MatrixToMatrixSlerp(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b, float t);
// Rows 1 to 3 from x, y and z, row 4 (0, 0, 0, 1).
void InitializeMatrix(D3DXMATRIX* out, const D3DXVECTOR3* x, const D3DXVECTOR3* y, const D3DXVECTOR3* z);

} // namespace Windows
