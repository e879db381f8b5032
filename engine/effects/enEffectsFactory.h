#pragma once
// Turns an effect type into a living scene effect. The factory owns the
// effect definition table (one record per type 0..1779), builds the class a
// type's record names, attaches the new effect to its owner, places it and
// gives it the record's interpolators and additional effects.
//
// Three ways in: a node's instruction (apiAddEffect with the node: the
// effect becomes the first child of the node's command host); creation by
// type without a node (the caller files the effect itself); and creation
// from a caller's changed copy of a record. Each effect made from a copy
// keeps a record of its own under a scratch type of its own (from
// FIRST_SCRATCH_TYPE up), so a later copy never changes an earlier effect;
// the factory holds a reference on such an effect until it is the last
// one left, and then lets both go.

#include <list>
#include <map>
#include <memory>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/scene/enSceneTypes.h"

namespace Windows {

class enEffect;
class enTransform;
struct enEffectParameters;
struct enEffectsCreationParameters;

class enEffectsFactory {
public:
    // Records the sound controller and the 3-D view copy or create from.
    static constexpr int SOUND_RECORD = 777;
    static constexpr int MUSIC_RECORD = 778;
    static constexpr int SKY_RECORD = 231;
    // Scratch types of effects made from a caller's record.
    static constexpr int FIRST_SCRATCH_TYPE = EN_EFFECT_TYPES;

    // Fills the definition table.
    enEffectsFactory();
    // Lets go of the effects made from copies, then the table.
    virtual ~enEffectsFactory();

    void InitializeEffectsDescriptions();

    // A script instruction or a direct caller. With a node the effect joins
    // the front of the node's command host's child list, which holds the
    // returned reference; without one the caller gets the reference. Null
    // for a type outside 0..1779, type 75 while "ShowAI" is off, type 106
    // (detached into the world at once) and whatever CreateEffect refuses.
    enEffect* apiAddEffect(EN_EFFECT_TYPE type, enTransform* node, enEffectParameters* params);
    // One effect of the type attached to the owner (null: none); null when
    // the type is outside 0..1779 or its class cannot be built.
    enEffect* CreateEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    // One effect from a copy of the caller's record, which is left as it is.
    enEffect* CreateEffect(const enEffectsCreationParameters* record, enTransform* owner,
                           enEffectParameters* params);

    // The record's ClassType and UsageType; 0 for a type without a record.
    int getEffectClassType(EN_EFFECT_TYPE type) const;
    int getEffectUsageType(EN_EFFECT_TYPE type) const;
    // out becomes a copy of the type's record: 0, or -1 (out untouched)
    // for a type without a record.
    int getEffectDescription(EN_EFFECT_TYPE type, enEffectsCreationParameters* out) const;
    // The type's record becomes a copy of in: 0, or -1 for a type outside
    // 0..1779.
    int setEffectDescription(EN_EFFECT_TYPE type, const enEffectsCreationParameters* in);
    // The record of a table type or of a live scratch type, read in place;
    // null for any other type.
    const enEffectsCreationParameters* getRecord(EN_EFFECT_TYPE type) const;

    // Once a frame before drawing: lets go of the effects made from copies
    // that nothing else holds, with their records.
    void updateCreatedEffects();
    // Effects made from copies that the factory still holds.
    size_t getCopiedRecordCount() const { return mapCopies.size(); }

    // The routines of the classes a record names, each reading the type's
    // record; null for a class that is not built yet.
    enEffect* CreateParticleSystemEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateEffectsEmitter(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateOrientedSpriteEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateLightSourceEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateGeometryEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateSoundEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* CreateTrajectoryEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params,
                                     const D3DXMATRIX* start);
    // A unit model of a geometry record of kind 2, before the steps every
    // geometry node takes; null when its model file cannot be had.
    enEffect* CreateUnitModel(EN_EFFECT_TYPE type);
    // The mover of instruction 7: drives the owner along its command's path
    // at Value1 of the block.
    enEffect* CreateMover(enTransform* owner, enEffectParameters* params);

    // Steps the creation routines share.
    void SetEffectPositionByLocalPositionType(enEffect* effect, const enEffectParameters* params);
    void AddInterpolantsToEffect(enEffect* effect, float start);
    void AddAdditionalEffectsToEffect(enEffect* effect);

    enEffectDefinitionTable Table;

private:
    struct CopiedRecord {
        std::unique_ptr<enEffectsCreationParameters> Record;
        enEffect* Effect = nullptr;  // one reference held by the factory
    };

    // CreateEffect without the range check: table types and scratch types.
    enEffect* createEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    // The types built in code without their record; handled = false for
    // every other type.
    enEffect* createInlineEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params,
                                 bool& handled);
    enEffect* createLabel(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    // Drops the copies whose effect only the factory still holds.
    void releaseUnusedCopies();
    // Trajectories built in code: turning the owner to face its command's
    // target (65) and the camera's flights (64, 385).
    enEffect* createFacingTrajectory(EN_EFFECT_TYPE type, enTransform* owner);
    enEffect* createCameraFlight(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    // A gun under the owner bone turning towards the command's target (40,
    // 56), and a trajectory of that gun (41, 57).
    enEffect* createGunAim(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);
    enEffect* createGunTrajectory(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params);

    // Whether type 75 may be made; read from the settings on the first
    // apiAddEffect.
    int nShowAI = -1;
    std::list<enTransform*> lstCreated;
    std::map<int, CopiedRecord> mapCopies;
    int nNextScratchType = FIRST_SCRATCH_TYPE;
};

} // namespace Windows
