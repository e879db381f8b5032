// The particle systems' records: the type rows of particles.tbl and their
// layers from particle_layers.tbl.
#include <algorithm>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "tables/effect_particle_layers.h"
#include "tables/effect_particles.h"

namespace Windows {

namespace {

// A row's vector counts only when it holds exactly three floats; any other length, empty included,
// gives the fallback.
D3DXVECTOR3 vectorOr(const enTableSpan<float>& v, const D3DXVECTOR3& otherwise)
{
    return v.size() == 3 ? D3DXVECTOR3(v[0], v[1], v[2]) : otherwise;
}

// An empty key list means the row leaves this curve to the default. A list with keys replaces the
// whole curve; the two are never merged.
void setCurve(enParticleCurve& curve, const enTableSpan<enTablePair>& keys, const enParticleCurve& otherwise)
{
    if (keys.empty()) {
        curve = otherwise;
        return;
    }
    // The layer was copied from the default and still has its keys, so the curve is reset first.
    // With three keys in the row, entries 0 to 2 are then written and none of the default's later
    // keys survive. Keys past KEYS are dropped.
    curve = enParticleCurve{};
    const size_t n = std::min(keys.size(), size_t(enParticleCurve::KEYS));
    for (size_t i = 0; i < n; ++i)
        curve.Keys[i] = {keys[i].first, keys[i].second};
}

// A layer from its row, starting from the default record's first layer.
void fillLayer(enParticleLayer& l, const enParticleLayerRow& row, const enParticleLayer& base)
{
    // Only vectors, spread and curves can fall back to the default. The plain numbers below are
    // always taken from the row, so a size of 0 there replaces the default size.
    l = base;
    l.localSpace = row.local;
    l.sortBias = row.sort;
    l.material = row.mat;
    // The copy stops one byte short of the array, so the cleared last byte ends the string even
    // when a long name is cut.
    std::memset(l.textureName, 0, sizeof l.textureName);
    std::strncpy(l.textureName, row.tex, sizeof l.textureName - 1);
    l.emissionRate = row.rate;
    l.burstCount = uint32_t(row.burst);
    l.life = row.life;
    l.size = row.size;
    l.speed1 = row.speed1;
    l.speed2 = row.speed2;
    l.spin = row.spin;
    l.angle = row.angle;
    l.lifeVariation = row.lifev;
    l.angleVariation = row.anglev;
    l.sizeVariation = row.sizev;
    l.speed1Variation = row.speed1v;
    l.speed2Variation = row.speed2v;
    l.spinVariation = row.spinv;
    l.randomSpinSign = row.randsign;
    l.directionFrame = row.frame;
    l.direction1 = vectorOr(row.dir1, base.direction1);
    l.direction2 = vectorOr(row.dir2, base.direction2);
    l.spreadMin = row.spread.size() == 2 ? row.spread[0] : base.spreadMin;
    l.spreadMax = row.spread.size() == 2 ? row.spread[1] : base.spreadMax;
    l.speed2FollowsSpeed1 = row.follow;
    l.surfaceCentre = vectorOr(row.centre, base.surfaceCentre);
    l.surfaceExtent = vectorOr(row.extent, base.surfaceExtent);
    l.surfaceType = row.surface;
    setCurve(l.sizeCurve, row.sizec, base.sizeCurve);
    setCurve(l.speed1Curve, row.sp1c, base.speed1Curve);
    setCurve(l.speed2Curve, row.sp2c, base.speed2Curve);
    setCurve(l.liftCurve, row.liftc, base.liftCurve);
    setCurve(l.spinCurve, row.spinc, base.spinCurve);
    setCurve(l.redCurve, row.redc, base.redCurve);
    setCurve(l.greenCurve, row.greenc, base.greenCurve);
    setCurve(l.blueCurve, row.bluec, base.blueCurve);
    setCurve(l.alphaCurve, row.alphac, base.alphaCurve);
}

} // namespace

// Joins the two row tables by type, scanning all layer rows for each definition row. The default
// record must be filled before this runs, because its first layer is the base of every layer
// written here.
void InitializeParticleSystemCreationParameters(enEffectDefinitionTable& table)
{
    const enParticleLayer& base = table.Default.ParticleEmitter->Layers[0];
    for (unsigned i = 0; i < ParticleDefinitionsCount; ++i) {
        const enParticleDefinitionRow& row = ParticleDefinitions[i];
        enEffectsCreationParameters* r = table.get(row.type);
        QV_ASSERT(r != nullptr);
        if (!r)
            continue;
        r->ClassType = EN_EFFECTCLASS_PARTICLE_SYSTEM;
        r->ActivityType = row.activity;
        r->LocalPositionType = row.pos;
        if (row.lpos.size() == 3)
            r->setLocalPosition(row.lpos[0], row.lpos[1], row.lpos[2]);
        // Zero means no additional effect, so effect type 0 cannot be requested through this
        // column.
        if (row.add) {
            AdditionalEffectsInfo_tag extra;
            extra.EffectType = row.add;
            extra.Parameters.Value1 = row.addv1;
            r->AdditionalEffects.push_back(extra);
        }
        enParticleEmitter& e = r->ParticleEmitter.edit();
        uint32_t count = 0;
        for (unsigned j = 0; j < ParticleLayersCount; ++j) {
            const enParticleLayerRow& layer = ParticleLayers[j];
            if (layer.type != row.type)
                continue;
            fillLayer(e.Layers[layer.layer], layer, base);
            // The count is the highest layer index plus one, not the number of rows. Rows for
            // layers 0 and 2 give 3, and layer 1 keeps what the record already had.
            count = std::max<uint32_t>(count, uint32_t(layer.layer) + 1);
        }
        // Without layer rows the record keeps the layer count it came with.
        if (count)
            e.layerCount = count;
    }
}

} // namespace Windows
