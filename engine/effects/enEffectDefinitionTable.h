#pragma once
// The effect definition table: one default record and one record per effect
// type 0..1779. FillEffectDefinitions writes it once, when the effects
// factory is made; nothing changes it afterwards. The rows come from the text
// tables in engine/effects/tables, compiled into the engine at build time.
//
// The factory holds one table and calls FillEffectDefinitions(table) from its
// constructor; readers go through get(), which refuses a type outside the
// table with a null result.

#include <vector>

#include "engine/effects/enEffectsCreationParameters.h"

namespace Windows {

class enEffectDefinitionTable {
public:
    static const int TYPE_COUNT = 1780;

    // The default record and TYPE_COUNT records, each as newly constructed.
    enEffectDefinitionTable();

    // The record of a type; null for a type outside 0..TYPE_COUNT-1.
    const enEffectsCreationParameters* get(int type) const;
    enEffectsCreationParameters* get(int type);
    const enEffectsCreationParameters& getDefault() const { return Default; }

    // ClassType and UsageType of a type; 0 outside the table.
    int getClassType(int type) const;
    int getUsageType(int type) const;

    enEffectsCreationParameters Default;
    std::vector<enEffectsCreationParameters> Types;   // TYPE_COUNT records
};

// Fills the table in this order: the default record; a copy of it in every
// type record (lists empty, the emitter's EmittedEffectType and EmissionRate
// left zero); the families (particle systems, oriented sprites, light
// sources, trajectories, geometry, sounds, effects emitters); the particle
// fix-up (a particle system still at activity type 3 gets 2); the usage types.
void FillEffectDefinitions(enEffectDefinitionTable& table);

// The particle systems' records with their emitters
// (enEffectDefinitionTable_particles.cpp).
void InitializeParticleSystemCreationParameters(enEffectDefinitionTable& table);

} // namespace Windows
