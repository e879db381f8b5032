// The particle system's set-up, emission and motion, and the small math
// helpers it shares with the camera and the trajectories.
#include "engine/effects/enSimpleParticleSystemEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/device/enDevice.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "include/helpers.h"

namespace Windows {

// Shared by every system. Initialize reads it to size the pools, so a later change does not resize
// a system already set up.
float enSimpleParticleSystemEffect::intensityCap = 1.0f;

namespace {

// Boxes start inside out, the low corner at +1e10 and the high one at -1e10, so the first point
// given to grow sets both.
constexpr float FAR_CORNER = 1e10f;
constexpr float PI2 = 6.28318531f;

float random01()
{
    return float(std::rand()) / 2147483648.0f;
}

// Also refuses infinity and values that are not numbers, which a bare comparison with 0 would
// partly let through into divisions and slot counts.
bool positive(float x)
{
    return std::isfinite(x) && x > 0.0f;
}

void grow(D3DXVECTOR3& lo, D3DXVECTOR3& hi, const D3DXVECTOR3& p)
{
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

// normalize((2u - 1, 2u - 1, 2u - 1)); a zero draw gives the up axis.
D3DXVECTOR3 randomUnitVector()
{
    // Drawn one by one, z first: the order of a call's arguments is the
    // compiler's own, and every build must make the same particles.
    const float z = 2.0f * random01() - 1.0f;
    const float y = 2.0f * random01() - 1.0f;
    const float x = 2.0f * random01() - 1.0f;
    D3DXVECTOR3 v(x, y, z);
    const float length = D3DXVec3Length(&v);
    return length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
}

// Slots a layer needs at cap c: the particles alive at the steady rate
// with some margin, or the burst itself, plus ten.
double slotsNeeded(const enParticleLayer& l, double c)
{
    // A rate of 20 at cap 1, a life of 2 and a variation of 0.5 need ceil(20 * 2 * 1.6) + 1 = 65
    // slots. With a burst of 100 that is less than 110, so the layer gets 110.
    const double rate = positive(l.emissionRate) ? l.emissionRate : 0.0;
    const double life = positive(l.life) ? l.life : 0.0;
    const double variation = std::isfinite(l.lifeVariation) ? std::max(0.0, double(l.lifeVariation)) : 0.0;
    double need = std::ceil(rate * c * life * (variation + 1.1)) + 1.0;
    if (!std::isfinite(need))
        need = double(enSimpleParticleSystemEffect::MAX_SLOTS);
    const double burst = double(l.burstCount);
    return need > burst * c + 10.0 ? need : burst + 10.0;
}

// How much of a quad a layer's material can show of the texture: all of
// it, unless the material reads the nearest texel of the base level with
// the vertex alpha times the texel's and drops by its alpha test every
// alpha of ALPHAREF or less. Then no pixel outside the texture's centred
// extent passes, and the quad is cut to it (the same pixels shown).
float shownExtent(int material, enTexture* texture, float* diagonal)
{
    *diagonal = 2.0f;
    const uint32_t POINT = 1, NO_MIPMAPS = 0, GREATER = 5;
    const enEngine* engine = enEngine::theEngine;
    // Without a texture, a device or a material in range the whole quad counts as shown. Extent 1
    // with the diagonal of 2 set above fails the octagon test in Initialize, since 2 is more than
    // 1.7.
    if (!texture || !engine || !engine->pDevice || material < 0 || material >= EN_MATERIAL_COUNT)
        return 1.0f;
    const enMaterialRecord& m = engine->pDevice->GetMaterial(material);
    const uint32_t* stage = m.stageStates[0];
    const uint32_t* states = m.renderStates;
    // Blending between texels or mipmap levels could carry alpha past the extent measured on the
    // base level, and the cut would then remove visible pixels.
    const bool nearest = stage[D3DTSS_MAGFILTER] == POINT && stage[D3DTSS_MINFILTER] == POINT &&
                         stage[D3DTSS_MIPFILTER] == NO_MIPMAPS;
    const uint32_t a1 = stage[D3DTSS_ALPHAARG1], a2 = stage[D3DTSS_ALPHAARG2];
    const bool texelTimesVertex = stage[D3DTSS_ALPHAOP] == D3DTOP_MODULATE &&
                                  ((a1 == D3DTA_TEXTURE && a2 == D3DTA_DIFFUSE) ||
                                   (a1 == D3DTA_DIFFUSE && a2 == D3DTA_TEXTURE));
    if (!nearest || !texelTimesVertex || !states[D3DRS_ALPHATESTENABLE] || states[D3DRS_ALPHAFUNC] != GREATER)
        return 1.0f;
    return texture->GetCentredAlphaExtent(states[D3DRS_ALPHAREF] & 0xFFu, diagonal);
}

// A quad's two triangles over each four vertices, then, for octagons, a
// fan of six triangles over each eight.
void writeIndices(uint16_t* index, uint32_t vertices, bool octagons)
{
    // Eight vertices give the quads 0 1 2, 0 2 3 and 4 5 6, 4 6 7, twelve indices in all, then the
    // fan 0 1 2 to 0 6 7 from index 12 on. That start must agree with OctagonIndexStart in
    // makeBuffers.
    for (uint32_t v = 0; v + 4 <= vertices; v += 4) {
        const uint16_t quad[6] = {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2),
                                  uint16_t(v), uint16_t(v + 2), uint16_t(v + 3)};
        std::memcpy(index, quad, sizeof quad);
        index += 6;
    }
    if (!octagons)
        return;
    for (uint32_t v = 0; v + 8 <= vertices; v += 8)
        for (uint32_t i = 1; i < 7; ++i) {
            const uint16_t fan[3] = {uint16_t(v), uint16_t(v + i), uint16_t(v + i + 1)};
            std::memcpy(index, fan, sizeof fan);
            index += 3;
        }
}

} // namespace

void enSimpleParticleSystemEffect::setIntensityCap(float cap)
{
    // A cap that is negative or not finite becomes 0. Layers set up under a cap of 0 still get
    // their burst plus ten slots but emit nothing.
    intensityCap = std::isfinite(cap) && cap > 0.0f ? cap : 0.0f;
}

enSimpleParticleSystemEffect::enSimpleParticleSystemEffect()
{
    nClassID = ENCLASS_PARTICLESYSTEM;
}

enSimpleParticleSystemEffect::~enSimpleParticleSystemEffect()
{
    SAFE_RELEASE(ParticleVertexBuffer);
    SAFE_RELEASE(ParticleIndexBuffer);
    // Walks every layer state and not just layerCount of them, since an earlier Initialize with
    // more layers may have left boxes and textures behind.
    for (enParticleLayerState& s : State.Layers) {
        SAFE_RELEASE(s.LayerBox);
        SAFE_RELEASE(s.LayerTexture);
    }
}

int enSimpleParticleSystemEffect::Initialize(const enParticleEmitter* emitter)
{
    // The boxes are kept in world coordinates.
    for (enBoundingBox* box : {pBBox, pMergedBBox})
        if (box && box->pOwner) {
            box->pParent = box->pOwner;
            box->pOwner = nullptr;
        }
    Emitter = *emitter;
    // Every later loop indexes the layer arrays by this count, so it is limited once, here.
    Emitter.layerCount = std::min(Emitter.layerCount, uint32_t(enParticleEmitter::LAYERS));
    for (enParticleLayer& l : Emitter.Layers)
        l.textureName[enParticleLayer::TEXTURE_NAME - 1] = 0;

    // The pools at the cap; when they would pass the 16-bit indices, the
    // cap of this system is lowered until they fit.
    double c = intensityCap;
    double counts[enParticleEmitter::LAYERS] = {};
    double total = 0.0;
    for (uint32_t k = 0; k < Emitter.layerCount; ++k)
        total += counts[k] = slotsNeeded(Emitter.Layers[k], c);
    if (total > double(MAX_SLOTS)) {
        // Ten slots are held back because each layer keeps at least one: rounding a share up to 1
        // adds less than one slot a layer, so the sum stays within MAX_SLOTS. The cap shrinks by
        // the same factor, so the emission rate falls with the pool.
        const double s = double(MAX_SLOTS - enParticleEmitter::LAYERS) / total;
        c *= s;
        for (uint32_t k = 0; k < Emitter.layerCount; ++k)
            counts[k] = std::max(1.0, std::floor(counts[k] * s));
    }

    // The layers' pools lie end to end in Particles: counts of 65 and 20 start at 0 and 65 and
    // make a total of 85.
    State.TotalParticles = 0;
    enResourceManager* cache = enEngine::theEngine ? enEngine::theEngine->pResourceManager : nullptr;
    for (uint32_t k = 0; k < Emitter.layerCount; ++k) {
        const enParticleLayer& l = Emitter.Layers[k];
        enParticleLayerState& s = State.Layers[k];
        s.FirstParticle = State.TotalParticles;
        s.ParticleCount = uint32_t(counts[k]);
        State.TotalParticles += s.ParticleCount;
        SAFE_RELEASE(s.LayerTexture);
        // The reference found here passes to LayerTexture, to be released by the destructor or the
        // next Initialize; a resource that is no texture is released at once.
        enResource* found = nullptr;
        if (cache && l.textureName[0] && cache->GetResource(l.textureName, &found, 0, true) >= 0 && found) {
            s.LayerTexture = dynamic_cast<enTexture*>(found);
            if (!s.LayerTexture)
                SAFE_RELEASE(found);
        }
        // A layer that cannot emit (no rate or a zero cap) starts with an
        // empty clock: its burst is lost with it.
        const double rate = double(l.emissionRate) * c;
        // The burst is stored as time already elapsed. A burst of 30 at a rate of 10 starts the
        // clock at 3 seconds; at cap 1 the period is 0.1, so 30 particles are due at the first
        // update. At cap 0.5 the period is 0.2 and 15 are due.
        s.EmissionClock = positive(float(rate)) ? float(double(l.burstCount) / double(l.emissionRate)) : 0.0f;
        s.LayerIntensity = float(c);
        SAFE_RELEASE(s.LayerBox);
        s.LayerBox = new enBoundingBox();
        // At extent 1 and diagonal 1.7 each cut corner of the half-size-1 square is a triangle
        // with legs of 0.3; the four take away 0.18 of an area of 4.
        s.ShownExtent = shownExtent(l.material, s.LayerTexture, &s.ShownDiagonal);
        // Octagons where their cut corners save about a twentieth of the
        // square.
        s.Octagons = s.ShownDiagonal <= 1.7f * s.ShownExtent;
    }

    Particles.assign(State.TotalParticles, enSimpleParticle{});
    // Needs the slot counts and octagon choices made above, and may take the octagons back. The
    // groups below store the buffers it makes, so it has to run first.
    const int result = makeBuffers(cache);

    for (uint32_t k = 0; k < Emitter.layerCount; ++k) {
        enShadingGroup& g = State.Layers[k].LayerShadingGroup;
        g.pOwner = this;
        g.pTextures[0] = State.Layers[k].LayerTexture;
        g.pVB = ParticleVertexBuffer;
        g.pIB = ParticleIndexBuffer;
        g.Material = Emitter.Layers[k].material;
        g.VertexShader = VERTEX_SHADER;
        g.PrimitiveType = D3DPT_TRIANGLELIST;
        g.MinIndex = g.NumVertices = g.StartIndex = g.PrimCount = 0;
    }
    ShadingGroup.PrimitiveType = D3DPT_TRIANGLELIST;

    resetLastFrameMotion();
    return result;
}

int enSimpleParticleSystemEffect::makeBuffers(enResourceManager* cache)
{
    // Vertices at most: an octagon layer's eight a slot and four to align
    // it; past the 16-bit indices every layer draws quads.
    uint64_t vertices = 0;
    bool octagons = false;
    for (uint32_t k = 0; k < Emitter.layerCount; ++k) {
        const enParticleLayerState& s = State.Layers[k];
        vertices += s.Octagons ? 8ull * s.ParticleCount + 4 : 4ull * s.ParticleCount;
        octagons = octagons || s.Octagons;
    }
    if (vertices > 65536) {
        for (uint32_t k = 0; k < Emitter.layerCount; ++k)
            State.Layers[k].Octagons = false;
        octagons = false;
        vertices = 4ull * State.TotalParticles;
    }
    // Keeps room for one quad, so a system without layers does not ask for buffers of size 0.
    vertices = std::max<uint64_t>(vertices, 4);
    SAFE_RELEASE(ParticleVertexBuffer);
    SAFE_RELEASE(ParticleIndexBuffer);
    int result = -1;
    // Quad indices cover the whole buffer and the octagon fans follow them. One octagon layer of
    // 100 slots takes 804 vertices: the fans start at 6 * 201 = 1206, and 18 * 100 more make 3006
    // indices.
    OctagonIndexStart = uint32_t(6 * (vertices / 4));
    const uint32_t indices = OctagonIndexStart + (octagons ? uint32_t(18 * (vertices / 8)) : 0);
    if (cache) {
        cache->CreateResourceVB(&ParticleVertexBuffer, VERTEX_TYPE, uint32_t(vertices), true);
        result = cache->CreateResourceIB(&ParticleIndexBuffer, 0, indices, true);
    }
    void* data = nullptr;
    if (ParticleIndexBuffer && ParticleIndexBuffer->apiLock(&data) >= 0 && data) {
        writeIndices(static_cast<uint16_t*>(data), uint32_t(vertices), octagons);
        ParticleIndexBuffer->apiUnlock(1);
    }
    return result;
}

// Forgets the way travelled. emit spreads new particles between PreviousPosition and
// CurrentPosition, so after a jump the old position would strew them along the whole gap.
void enSimpleParticleSystemEffect::resetLastFrameMotion()
{
    getWorldPosition(&State.PreviousPosition);
    if (pBBox)
        pBBox->setCorners(State.PreviousPosition, State.PreviousPosition);
}

void enSimpleParticleSystemEffect::SetIntensity(const float* intensity)
{
    // An intensity at or above the cap, or one that is not a number, is ignored and not clamped;
    // the layers keep the one they have. The pools were sized for no more than the cap.
    if (!intensity || !(*intensity < intensityCap))
        return;
    for (enParticleLayerState& s : State.Layers)
        s.LayerIntensity = *intensity;
}

uint32_t enSimpleParticleSystemEffect::countAlive(uint32_t layer) const
{
    if (layer >= Emitter.layerCount)
        return 0;
    const enParticleLayerState& s = State.Layers[layer];
    uint32_t n = 0;
    for (uint32_t j = 0; j < s.ParticleCount; ++j)
        n += Particles[s.FirstParticle + j].FreeSlot == 0;
    return n;
}

int enSimpleParticleSystemEffect::apiUpdate(float dt)
{
    const int r = enTransform::apiUpdate(dt);
    if (r == EN_NODE_DIED)
        return r;
    // Taken after the base update, so the layers see where the node stands in this frame.
    getWorldPosition(&State.CurrentPosition);
    uint32_t alive = 0;
    D3DXVECTOR3 lo(FAR_CORNER, FAR_CORNER, FAR_CORNER), hi(-FAR_CORNER, -FAR_CORNER, -FAR_CORNER);
    for (uint32_t k = 0; k < Emitter.layerCount; ++k)
        updateLayer(k, dt, alive, lo, hi);
    // Moved on only after all layers have run, because emit needs both ends of the frame's path.
    State.PreviousPosition = State.CurrentPosition;
    if (pBBox)
        pBBox->setCorners(lo, hi);
    // alive includes the particles born in this update. With the flag set, a system that has not
    // emitted yet ends as well.
    return (EmitterFlags & DIE_WHEN_EMPTY) && alive == 0 ? EN_NODE_DIED : 0;
}

void enSimpleParticleSystemEffect::updateLayer(uint32_t k, float dt, uint32_t& alive, D3DXVECTOR3& lo,
                                              D3DXVECTOR3& hi)
{
    const enParticleLayer& l = Emitter.Layers[k];
    enParticleLayerState& s = State.Layers[k];
    // A rate or intensity of 0 has no period: the layer emits nothing.
    const float rate = l.emissionRate * s.LayerIntensity;
    // The second test refuses a rate so small that its inverse overflows a float, such as 1e-40.
    const bool emits = positive(rate) && positive(1.0f / rate);
    const float period = emits ? 1.0f / rate : 0.0f;
    // The time from the start of the frame to the first particle due, so it is read before dt is
    // added. With a period of 0.1, a clock of 0.07 and dt = 0.25 it is 0.03; the clock reaches
    // 0.32, three are due at 0.03, 0.13 and 0.23, and 0.02 is left over.
    float phase = period - s.EmissionClock;
    s.EmissionClock += dt;
    uint32_t n = 0;
    if (emits && s.EmissionClock >= period && !(EmitterFlags & STOP_EMISSION)) {
        // A hair over the quotient so a clock of exactly n periods is not
        // read as n - 1 by rounding.
        const double due = std::floor(double(s.EmissionClock) / double(period) * (1.0 + 1e-6));
        // All the periods due are taken off, including those of particles dropped below for lack
        // of slots, so none of them is made up later. The hair added to the quotient can push the
        // rest slightly under 0, hence the clamp.
        s.EmissionClock -= float(due * double(period));
        if (s.EmissionClock < 0.0f)
            s.EmissionClock = 0.0f;
        // Particles due beyond the layer's slots are dropped.
        n = uint32_t(std::min(due, double(s.ParticleCount)));
    }

    D3DXVECTOR3 layerLo(FAR_CORNER, FAR_CORNER, FAR_CORNER), layerHi(-FAR_CORNER, -FAR_CORNER, -FAR_CORNER);
    for (uint32_t j = 0; j < s.ParticleCount; ++j) {
        enSimpleParticle& p = Particles[s.FirstParticle + j];
        if (p.FreeSlot == 0) {
            // Counted before its age is checked, so a particle that ends in this frame still keeps
            // the system from being empty until the next one.
            ++alive;
            p.ParticleAge += dt;
            if (p.ParticleAge < p.ParticleLife) {
                advance(k, p, dt, layerLo, layerHi);
                continue;
            }
            // Falls through to the emission below, so the slot can be filled again in the same
            // frame.
            p.FreeSlot = 1;
        }
        if (n == 0)
            continue;
        emit(k, p, dt, phase);
        --n;
        ++alive;
        phase += period;
        // A new particle is advanced at once, at age 0, so its size and colour are set and it
        // enters the box in the frame of its birth.
        advance(k, p, dt, layerLo, layerHi);
    }
    // The low corner is still far out when no particle grew the box. It then shrinks to the
    // emitting surface's centre, which keeps the far corners out of the system's box.
    if (layerLo.x > 1e9f)
        layerLo = layerHi = l.surfaceCentre + State.CurrentPosition;
    s.LayerBox->setCorners(layerLo, layerHi);
    grow(lo, hi, layerLo);
    grow(lo, hi, layerHi);
}

void enSimpleParticleSystemEffect::emit(uint32_t k, enSimpleParticle& p, float dt, float phase)
{
    const enParticleLayer& l = Emitter.Layers[k];
    // The fraction of this frame at which the particle was due.
    float f = dt > 0.0f ? phase / dt : 1.0f;
    f = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 1.0f;

    p.FreeSlot = 0;
    p.ParticleAge = 0.0f;
    p.ParticleLife = l.life * GetVariation(l.lifeVariation);
    // A marker for "no size given": GetVectorVariance overwrites it only for the line with a size
    // ramp. The test against -0.5 below tells the two apart, and other surfaces take the layer's
    // size.
    p.ParticleScale = -1.0f;
    GetVectorVariance(&p.ParticlePosition, &l.surfaceCentre, &l.surfaceExtent, 0,
                      EN_EMITTINGSURFACE_TYPE(l.surfaceType), &p.ParticleScale);
    // Kept from before the turn: D3DXVec3TransformNormal reads it as its source, and
    // directionFrame 2 later needs it to find the way back to the centre.
    const D3DXVECTOR3 offset = p.ParticlePosition;
    if (l.directionFrame == 0 && pOwner) {
        D3DXMATRIX owner;
        pOwner->getWorldTransform(&owner);
        D3DXVec3TransformNormal(&p.ParticlePosition, &offset, &owner);
    }
    // World particles start on the path the node covered in this frame, which avoids clumps at its
    // end points: from x = 0 to x = 10 with f = 0.52 the start is shifted by 5.2. Local ones stay
    // relative to the node.
    if (!l.localSpace)
        p.ParticlePosition += State.PreviousPosition + f * (State.CurrentPosition - State.PreviousPosition);

    if (p.ParticleScale >= -0.5f)
        p.ParticleScale *= GetVariation(l.sizeVariation);
    else
        p.ParticleScale = l.size * GetVariation(l.sizeVariation);
    // Slots are reused and a curve's segment only moves forward, so an index left by the former
    // particle would skip the first keys.
    std::fill(std::begin(p.CurveSegments), std::end(p.CurveSegments), 0u);
    p.ParticleAngle = l.angle * GetVariation(l.angleVariation);
    // The second speed may follow the first one's random factor, which is
    // defined also for a first speed of 0.
    const float speed1Factor = GetVariation(l.speed1Variation);
    p.BaseSpeed1 = l.speed1 * speed1Factor;
    p.BaseSpin = l.spin * GetVariation(l.spinVariation);
    if (l.randomSpinSign && (std::rand() & 1))
        p.BaseSpin = -p.BaseSpin;

    p.ParticleDirection1 = l.direction1;
    D3DXMATRIX turn;
    D3DXVECTOR3 axis = l.direction1;
    // The second direction is turned about the first by an angle in radians. With direction1 up,
    // direction2 = (1, 0, 0) and a spread from 0 to 6.283 the particles leave in a flat ring. A
    // first direction of length 0 is no axis, so no turn is made.
    const float spread = l.spreadMin + random01() * (l.spreadMax - l.spreadMin);
    if (D3DXVec3Length(&axis) > 0.0f) {
        D3DXMatrixRotationAxis(&turn, &axis, spread);
        D3DXVec3TransformNormal(&p.ParticleDirection2, &l.direction2, &turn);
    } else {
        p.ParticleDirection2 = l.direction2;
    }
    p.BaseSpeed2 = l.speed2 * GetVariation(l.speed2Variation);
    if (l.speed2FollowsSpeed1 == 1)
        p.BaseSpeed2 *= speed1Factor;

    // The results are not normalised, so a scaled owner also scales the speeds.
    if (l.directionFrame == 0) {
        D3DXMATRIX frame;
        if (pOwner)
            pOwner->getWorldTransform(&frame);
        else
            getWorldTransform(&frame);
        const D3DXVECTOR3 d1 = p.ParticleDirection1, d2 = p.ParticleDirection2;
        D3DXVec3TransformNormal(&p.ParticleDirection1, &d1, &frame);
        D3DXVec3TransformNormal(&p.ParticleDirection2, &d2, &frame);
    } else if (l.directionFrame == 2) {
        // Towards the centre, arriving at the end of the particle's life.
        const float distance = D3DXVec3Length(&offset);
        p.ParticleDirection1 = distance > 0.0f ? offset / distance : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        // An offset of 3 and a life of 1.5 give a speed of -2 along the outward direction, which
        // reaches the centre in time while the speed curve stays at 1 and nothing else moves the
        // particle.
        p.BaseSpeed1 = positive(p.ParticleLife) ? -distance / p.ParticleLife : 0.0f;
    }

    // The corners of the whole picture, for a layer without a texture. Texture coordinates are
    // settled at birth; advance does not touch them.
    const float still[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    std::copy(std::begin(still), std::end(still), std::begin(p.CornerTexCoords));
    if (enTexture* texture = State.Layers[k].LayerTexture)
        texture->FillAnimationInfo(p.CornerTexCoords, enTimer::m_lastFrameTime);
    p.LiftVelocity = 0.0f;
}

void enSimpleParticleSystemEffect::advance(uint32_t k, enSimpleParticle& p, float dt, D3DXVECTOR3& lo,
                                          D3DXVECTOR3& hi)
{
    const enParticleLayer& l = Emitter.Layers[k];
    // A life that is not positive counts as finished, which avoids dividing by 0 and reads the
    // curves at their end.
    const float t = positive(p.ParticleLife) ? p.ParticleAge / p.ParticleLife : 1.0f;
    uint32_t* seg = p.CurveSegments;
    p.CurrentSpeed1 = p.BaseSpeed1 * EvaluateParticleCurve(l.speed1Curve, &seg[EN_PC_SPEED1], t);
    p.CurrentSpeed2 = p.BaseSpeed2 * EvaluateParticleCurve(l.speed2Curve, &seg[EN_PC_SPEED2], t);
    // The lift curve is an acceleration and adds up, whereas both speeds are computed afresh from
    // their base values. A lift of -10 with dt = 0.1 makes the velocity -1 and then -2, so y falls
    // by 0.1 and then by 0.2.
    p.LiftVelocity += EvaluateParticleCurve(l.liftCurve, &seg[EN_PC_LIFT], t) * dt;
    p.CurrentSpin = p.BaseSpin * EvaluateParticleCurve(l.spinCurve, &seg[EN_PC_SPIN], t);
    p.ParticleSize = p.ParticleScale * EvaluateParticleCurve(l.sizeCurve, &seg[EN_PC_SIZE], t);
    p.ParticleColour[0] = EvaluateParticleCurve(l.redCurve, &seg[EN_PC_RED], t);
    p.ParticleColour[1] = EvaluateParticleCurve(l.greenCurve, &seg[EN_PC_GREEN], t);
    p.ParticleColour[2] = EvaluateParticleCurve(l.blueCurve, &seg[EN_PC_BLUE], t);
    p.ParticleColour[3] = EvaluateParticleCurve(l.alphaCurve, &seg[EN_PC_ALPHA], t);

    p.Step1 = p.ParticleDirection1 * (p.CurrentSpeed1 * dt);
    p.ParticlePosition += p.Step1;
    p.Step2 = p.ParticleDirection2 * (p.CurrentSpeed2 * dt);
    p.ParticlePosition += p.Step2;
    p.ParticlePosition.y += p.LiftVelocity * dt;
    // The box is in world coordinates, so a local particle has the node's position added first. It
    // encloses the particles' centres.
    grow(lo, hi, l.localSpace ? p.ParticlePosition + State.CurrentPosition : p.ParticlePosition);
    p.ParticleAngle += p.CurrentSpin * dt;
}

float EvaluateParticleCurve(const enParticleCurve& curve, uint32_t* segment, float t)
{
    const enTimedBehaviorKey* key = curve.Keys;
    const uint32_t last = enParticleCurve::KEYS - 2;
    // At most the last but one key, so key[i + 1] stays inside the array. A t earlier than the
    // stored segment does not step back; it gives that segment's first value.
    uint32_t i = std::min(*segment, last);
    // Forward only; the key at 1.0 ends the keys in use.
    while (i < last && key[i].time < 1.0f && key[i + 1].time < t)
        ++i;
    *segment = i;
    // With keys (0, 0), (0.5, 10), (1, 0) and t = 0.75 the loop stops at the second key; the span
    // is 0.5, w is 0.5 and the result 5. A segment without length, or one that starts at 1.0,
    // gives its key's value, so the unused keys after it are not blended in.
    const float span = key[i + 1].time - key[i].time;
    if (!(span > 0.0f) || key[i].time >= 1.0f)
        return key[i].value;
    const float w = std::clamp((t - key[i].time) / span, 0.0f, 1.0f);
    return key[i].value + (key[i + 1].value - key[i].value) * w;
}

float GetVariation(float v)
{
    // A variation of 0.2 gives factors from 0.8 to 1.2, and one above 1 can turn the sign. One
    // random number is drawn even for 0, so the sequence does not depend on v.
    return 1.0f + (2.0f * random01() - 1.0f) * v;
}

void GetVectorVariance(D3DXVECTOR3* out, const D3DXVECTOR3* centre, const D3DXVECTOR3* extent, int normalize,
                       EN_EMITTINGSURFACE_TYPE type, float* scale)
{
    const D3DXVECTOR3& c = *centre;
    const D3DXVECTOR3& e = *extent;
    switch (type) {
    case EN_EMITTINGSURFACE_BOX: {
        const float x = 2.0f * random01() - 1.0f, y = 2.0f * random01() - 1.0f, z = 2.0f * random01() - 1.0f;
        *out = c + D3DXVECTOR3(x * e.x, y * e.y, z * e.z);
        break;
    }
    case EN_EMITTINGSURFACE_SPHERE_VOLUME: {
        // The distance is drawn evenly up to the radius e.x, so particles lie denser near the
        // centre. The direction has its own statement to fix the order of the draws.
        const D3DXVECTOR3 v = randomUnitVector();
        *out = c + v * (random01() * e.x);
        break;
    }
    case EN_EMITTINGSURFACE_SPHERE_SURFACE:
        *out = c + randomUnitVector() * e.x;
        break;
    case EN_EMITTINGSURFACE_SPIRAL: {
        // e.x is the height, e.y the radius and e.z the rise per turn. For (10, 2, 4) and h = 5
        // there are 1.25 turns, so a is a quarter circle and the offset is (-2, 0, 0). A rise of 0
        // gives a straight line.
        const float h = random01() * e.x;
        const float turns = e.z != 0.0f ? h / e.z : 0.0f;
        const float a = std::isfinite(turns) ? PI2 * (turns - std::floor(turns)) : 0.0f;
        *out = c + D3DXVECTOR3(-std::sin(a) * e.y, std::cos(a) * e.y, h - e.x / 2.0f);
        break;
    }
    case EN_EMITTINGSURFACE_LINE_SIZE_RAMP: {
        // Here e.x and e.y are the smallest and largest size, not distances. The place along z has
        // a draw of its own, so size and place are independent.
        const float u = random01();
        if (scale)
            *scale = e.x + u * (e.y - e.x);
        *out = D3DXVECTOR3(0.0f, 0.0f, c.z + random01() * e.z);
        break;
    }
    default:
        // Type 1 and unknown types: the centre itself.
        *out = c;
        break;
    }
    if (normalize) {
        const float length = D3DXVec3Length(out);
        if (length > 0.0f)
            *out /= length;
    }
}

D3DXMATRIX* MatrixToMatrixSlerp(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b, float t)
{
    // Only rotation and position are blended, the position in a straight line: x from 0 to 8 at t
    // = 0.25 gives 2. Scale is not carried over, and t is not clamped. The result is built in m,
    // so out may be the same matrix as a or b.
    D3DXQUATERNION qa, qb, q;
    D3DXQuaternionRotationMatrix(&qa, a);
    D3DXQuaternionRotationMatrix(&qb, b);
    D3DXQuaternionSlerp(&q, &qa, &qb, t);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    m._41 = a->_41 + t * (b->_41 - a->_41);
    m._42 = a->_42 + t * (b->_42 - a->_42);
    m._43 = a->_43 + t * (b->_43 - a->_43);
    m._44 = 1.0f;
    *out = m;
    return out;
}

void InitializeMatrix(D3DXMATRIX* out, const D3DXVECTOR3* x, const D3DXVECTOR3* y, const D3DXVECTOR3* z)
{
    // The three vectors become the rows as they are, without being normalised or made square to
    // each other; the translation stays 0.
    D3DXMatrixIdentity(out);
    out->_11 = x->x, out->_12 = x->y, out->_13 = x->z;
    out->_21 = y->x, out->_22 = y->y, out->_23 = y->z;
    out->_31 = z->x, out->_32 = z->y, out->_33 = z->z;
}

} // namespace Windows
