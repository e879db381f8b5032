/*
 * Runs a light whose range and colour follow key-frame curves, and keeps the effects attached to
 * it in step. Initialize copies four curves from a description and attaches them to the range and
 * the diffuse channels. Each update then derives ambient colour and attenuation from those values
 * and passes range and colour on to a light map and a glow, if the node has them. Light map
 * effects enter themselves in the current map's list when built and leave it when destroyed.
 */
#include "engine/effects/enLightSource.h"

#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enEffectBuffers.h"
#include "engine/effects/enInterpolator.h"
#include "engine/effects/enLightDescription.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Only the definition's part is copied, with the key count capped at ten. DrivenValue stays null,
// so the destructors of these temporary interpolators write nothing back.
enInterpolator running(const enInterpolatorDescription& d)
{
    enInterpolator out;
    out.Mode = d.Mode;
    out.Relaunch = d.Relaunch;
    out.KeyCount = d.KeyCount < enInterpolator::MAX_KEYS ? d.KeyCount : unsigned(enInterpolator::MAX_KEYS);
    for (unsigned k = 0; k < out.KeyCount; ++k) {
        out.Keys[k][0] = d.Keys[k].time;
        out.Keys[k][1] = d.Keys[k].value;
    }
    return out;
}

// Rounds to the nearest step: 0.25 gives 63.75 + 0.5, cut to 64. The negated test also sends NaN
// to 0.
uint32_t channel(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 255;
    return uint32_t(c * 255.0f + 0.5f);
}

// Constructor and destructor of the light map effect both use this choice, so the destructor can
// tell whether its map is still the current one.
enMap* lightMapList()
{
    enMap* map = enSceneClient::currentMap();
    return map ? map : enEngine::currentMap();
}

} // namespace

enLightSource::enLightSource()
{
    nClassID = ENCLASS_LIGHTSOURCE;
}

enLightSource::~enLightSource()
{
    if (enSceneClient::Client)
        enSceneClient::Client->removeLightSource(this);
}

// Without a description the light stays black with range 1 and no curves. The attenuation zeros
// last until the first full apiUpdate.
void enLightSource::Initialize(const enLightDescription* description, float, int)
{
    D3DMATERIAL8& m = ShadingGroup.MaterialColors;
    m.Diffuse = {0, 0, 0, 1};
    m.Ambient = {0, 0, 0, 1};
    Range = 1.0f;
    Attenuation0 = Attenuation1 = Attenuation2 = 0.0f;
    if (!description)
        return;
    Interpolators[0] = description->rangeInterpolator;
    Interpolators[1] = description->redInterpolator;
    Interpolators[2] = description->greenInterpolator;
    Interpolators[3] = description->blueInterpolator;
    LightLifetime = description->lightLifetime;
    // Same order as Interpolators above: range, red, green, blue. The loop pairs them by index.
    static const unsigned long targets[4] = {ENIT_LIGHT_RANGE, ENIT_DIFFUSE_RED, ENIT_DIFFUSE_GREEN,
                                             ENIT_DIFFUSE_BLUE};
    for (int i = 0; i < 4; ++i) {
        const enInterpolator copy = running(Interpolators[i]);
        AddInterpolatorInstance(&copy, targets[i], 0.0f);
    }
}

// The result is 8 / range². For range 4 it is 1 / (16 * 0.125) = 0.5, and with a constant term of
// 1 the light at that distance falls to 1 / (1 + 0.5 * 16), a ninth.
float enLightSource::QuadraticAttenuationFor(float range)
{
    if (!(range > 0.0f))
        return 0.0f;
    const float q = 1.0f / (range * range * 0.125f);
    // A tiny range makes the square vanish and the quotient infinite; such a result becomes 0,
    // meaning no quadratic falloff.
    return q < 3.4e38f ? q : 0.0f;
}

// Alpha is in the top byte and blue in the lowest: (1, 1, 0.5, 0) gives 0xFFFF8000.
uint32_t enLightSource::PackColour(float a, float r, float g, float b)
{
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

float* enLightSource::getInterpolatorTarget(unsigned long target)
{
    if (target == ENIT_LIGHT_RANGE)
        return &Range;
    return enEffect::getInterpolatorTarget(target);
}

int enLightSource::apiUpdate(float dt)
{
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    LightClock += dt;
    // A lifetime of 0 never expires; otherwise the light dies on the first update that takes the
    // clock past it.
    if (LightLifetime != 0.0f && LightClock > LightLifetime)
        return EN_NODE_DIED;
    D3DMATERIAL8& m = ShadingGroup.MaterialColors;
    // The curves drive diffuse only, so ambient has to be copied from it every step.
    m.Ambient = m.Diffuse;
    Diffuse[0] = m.Diffuse.r;
    Diffuse[1] = m.Diffuse.g;
    Diffuse[2] = m.Diffuse.b;
    Diffuse[3] = m.Diffuse.a;
    Attenuation0 = 1.0f;
    Attenuation1 = 0.0f;
    Attenuation2 = QuadraticAttenuationFor(Range);

    if (auto* map = dynamic_cast<enLigtMapEffect*>(apiFindEffect(LIGHT_MAP_TYPE, 0))) {
        map->LightMapSize = Range;
        map->LightMapColour = PackColour(m.Diffuse.a, m.Diffuse.r, m.Diffuse.g, m.Diffuse.b);
    }
    if (enEffect* glow = apiFindEffect(GLOW_TYPE, 0)) {
        // A curve may take the range below zero; the glow then shrinks to nothing instead of
        // turning inside out.
        const float scale = Range > 0.0f ? Range : 0.0f;
        for (float& axis : glow->ShadingGroup.Extra)
            axis = scale;
        D3DMATERIAL8 lit{};
        lit.Ambient = {0, 0, 0, 1};
        lit.Diffuse = {0, 0, 0, 1};
        // Emissive is twice the light's colour and may pass 1: a red of 0.75 gives 1.5. Specular
        // and power are carried over because the whole material is replaced.
        lit.Emissive = {2 * m.Diffuse.r, 2 * m.Diffuse.g, 2 * m.Diffuse.b, 1};
        lit.Specular = glow->ShadingGroup.MaterialColors.Specular;
        lit.Power = glow->ShadingGroup.MaterialColors.Power;
        glow->ShadingGroup.MaterialColors = lit;
        if (glow->ExtraShadingGroups)
            for (int i = 0; i < 3; ++i)
                glow->ExtraShadingGroups[i].MaterialColors = lit;
    }
    return 0;
}

int enLightSource::Draw()
{
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

const char* const enLigtMapEffect::LIGHT_TEXTURE = "ground_glow.tga";
const char* const enLigtMapEffect::SHADOW_TEXTURE = "round_shadow.tga";

// The shadow flag only picks the texture. The map's list holds a plain pointer to this effect, so
// pMap is kept for the destructor to take it out again.
enLigtMapEffect::enLigtMapEffect(float size, unsigned long colour, unsigned long shadow)
{
    LightMapTexture = enLoadEffectTexture(shadow ? SHADOW_TEXTURE : LIGHT_TEXTURE, "Light map");
    LightMapSize = size;
    LightMapColour = colour;
    pMap = lightMapList();
    if (pMap)
        pMap->lstLightMaps.push_back(this);
}

enLigtMapEffect::~enLigtMapEffect()
{
    // A map that has been replaced since no longer lists it.
    if (pMap && pMap == lightMapList())
        pMap->lstLightMaps.remove(this);
    SAFE_RELEASE(LightMapTexture);
}

} // namespace Windows
