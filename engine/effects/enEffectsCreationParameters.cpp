/*
 * Builds the default effect record that type records start from. The whole record is reset first,
 * and then the starting values are written over it. The emitter and the light sit in blocks that
 * records may share, so both are reached through edit() before small helpers fill in their curves
 * and interpolators.
 */
#include "engine/effects/enEffectsCreationParameters.h"

#include <cstring>

namespace Windows {

namespace {

// Puts one key at 0 and one at 1. The default emitter passes equal values, which makes a constant
// curve: 1 for eight of them, 0 for lift.
void setCurve(enParticleCurve& curve, float first, float last)
{
    curve = enParticleCurve{};
    curve.Keys[0] = {0.0f, first};
    curve.Keys[1] = {1.0f, last};
}

void setInterpolator(enInterpolatorDescription& i, float value)
{
    // Starting from a fresh description leaves just the two keys added below, whatever the light
    // held before.
    i = enInterpolatorDescription{};
    i.Mode = 2;   // absolute values
    i.addKey(0.0f, value);
    i.addKey(1.0f, value);
}

// One layer of smoke; the other nine layers stay zero.
void setDefaultEmitter(enParticleEmitter& e)
{
    e = enParticleEmitter{};
    e.layerCount = 1;
    enParticleLayer& l = e.Layers[0];
    l.sortBias = 1;
    l.material = 7;
    std::strncpy(l.textureName, "smoke.dds", sizeof l.textureName - 1);
    l.emissionRate = 1.0f;
    l.life = 1.0f;
    l.size = 1.0f;
    l.lifeVariation = 0.2f;
    l.randomSpinSign = 1;
    l.direction1 = D3DXVECTOR3(0.0f, 1.0f, 1.0f);
    for (enParticleCurve* c : {&l.sizeCurve, &l.speed1Curve, &l.speed2Curve, &l.spinCurve, &l.redCurve,
                               &l.greenCurve, &l.blueCurve, &l.alphaCurve})
        setCurve(*c, 1.0f, 1.0f);
    setCurve(l.liftCurve, 0.0f, 0.0f);
}

} // namespace

void InitializeDefaultEffectsCreationParameters(enEffectsCreationParameters& r)
{
    // Drops any strings and list entries from earlier use, so a repeated call ends with the same
    // record.
    r = enEffectsCreationParameters{};
    r.RenderQueue = 1;
    r.Material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    r.Material.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    r.Material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    r.Material.Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
    r.Material.Power = 0.0f;
    r.Lifetime = 10000000000.0f;
    r.GeometryKind = EN_GEOMETRY_STATIC;
    r.ActivityType = 3;
    setDefaultEmitter(r.ParticleEmitter.edit());
    r.Trajectory.Shape = 19;
    r.BoneScriptSet = 38;
    r.OrientedSprite.setOrientAxis(1.0f, 0.0f, 0.0f);
    r.OrientedSprite.setBindAxis(0.0f, -1.0f, 0.0f);
    r.OrientedSprite.Width = 10.0f;
    r.OrientedSprite.Height = 10.0f;
    r.OrientedSprite.AxesInOwnerSpace = 1;
    enLightDescription& light = r.Light.edit();
    setInterpolator(light.rangeInterpolator, 100.0f);
    setInterpolator(light.redInterpolator, 1.0f);
    setInterpolator(light.greenInterpolator, 1.0f);
    setInterpolator(light.blueInterpolator, 1.0f);
}

} // namespace Windows
