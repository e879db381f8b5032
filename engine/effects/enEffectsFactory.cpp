/*
 * Creates effects by type and manages the records they are built from. A request by type is
 * range-checked and passed to createEffect, which tries the types built in code first and then
 * picks a routine by the record's class. A request with a caller's record stores a copy in
 * mapCopies under a scratch type and takes the same path, since the routines find their record by
 * type. The factory keeps one reference on each such effect, and releaseUnusedCopies drops effect
 * and record once that reference is the last.
 */
#include "engine/effects/enEffectsFactory.h"

#include <climits>
#include <vector>

#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enTransform.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The label type that only shows while "ShowAI" is set.
const EN_EFFECT_TYPE AI_LABEL_TYPE = 75;
// An arrow that leaves its owner at once.
const EN_EFFECT_TYPE DETACHED_ARROW_TYPE = 106;
const EN_EFFECT_TYPE DETACH_INSTRUCTION = 15;

bool inTable(EN_EFFECT_TYPE type)
{
    return type >= 0 && type < EN_EFFECT_TYPES;
}

} // namespace

enEffectsFactory::enEffectsFactory()
{
    InitializeEffectsDescriptions();
}

enEffectsFactory::~enEffectsFactory()
{
    // The pointers are gathered and the map emptied before any release, so an effect's destructor
    // that reaches the factory finds no half-removed entries. The copied records are therefore
    // gone before the effects are released.
    std::vector<enEffect*> held;
    for (auto& entry : mapCopies)
        held.push_back(entry.second.Effect);
    mapCopies.clear();
    for (enEffect* effect : held)
        intrusive_ptr_release(effect);
}

void enEffectsFactory::InitializeEffectsDescriptions()
{
    FillEffectDefinitions(Table);
}

const enEffectsCreationParameters* enEffectsFactory::getRecord(EN_EFFECT_TYPE type) const
{
    if (inTable(type))
        return Table.get(type);
    auto it = mapCopies.find(type);
    return it == mapCopies.end() ? nullptr : it->second.Record.get();
}

int enEffectsFactory::getEffectClassType(EN_EFFECT_TYPE type) const
{
    const enEffectsCreationParameters* record = getRecord(type);
    return record ? record->ClassType : 0;
}

int enEffectsFactory::getEffectUsageType(EN_EFFECT_TYPE type) const
{
    const enEffectsCreationParameters* record = getRecord(type);
    return record ? record->UsageType : 0;
}

int enEffectsFactory::getEffectDescription(EN_EFFECT_TYPE type, enEffectsCreationParameters* out) const
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record || !out)
        return -1;
    // A caller may pass back the pointer it got from getRecord; copying a record onto itself is
    // skipped.
    if (out != record)
        *out = *record;
    return 0;
}

int enEffectsFactory::setEffectDescription(EN_EFFECT_TYPE type, const enEffectsCreationParameters* in)
{
    // Only table records can be replaced. A scratch type is refused with -1, although getRecord
    // can read it.
    enEffectsCreationParameters* record = inTable(type) ? Table.get(type) : nullptr;
    if (!record || !in)
        return -1;
    if (in != record)
        *record = *in;
    return 0;
}

enEffect* enEffectsFactory::apiAddEffect(EN_EFFECT_TYPE type, enTransform* node, enEffectParameters* params)
{
    // The setting is read once: -1 means not read yet, and later calls use the stored 0 or 1.
    if (nShowAI < 0)
        nShowAI = enVuzazuProfile::GetInt("Misc", "ShowAI", 0) != 0 ? 1 : 0;
    if (!inTable(type)) {
        XSmartLog::WriteError("Effect type %d is outside 0..%d: nothing is created", type, EN_EFFECT_TYPES - 1);
        return nullptr;
    }
    if (type == AI_LABEL_TYPE && !nShowAI)
        return nullptr;

    enEffect* effect = nullptr;
    if (node) {
        // The effect goes to the host of the node's current command when there is one, and to the
        // node itself otherwise.
        enTransform* host = node->CurrentCommand.Host ? node->CurrentCommand.Host : node;
        effect = CreateEffect(type, host, params);
        // The host's list takes the creator's reference.
        if (effect)
            host->getChildren().push_front(effect);
    } else {
        effect = CreateEffect(type, nullptr, params);
    }

    // The result is null even when the arrow was made, so a caller cannot tell success from
    // failure for this type.
    if (type == DETACHED_ARROW_TYPE) {
        if (effect) {
            effect->apiAddEffect(DETACH_INSTRUCTION, nullptr);
            // Without a node nobody takes the reference: the arrow had no
            // owner to leave and goes.
            if (!node)
                intrusive_ptr_release(effect);
        }
        return nullptr;
    }
    return effect;
}

enEffect* enEffectsFactory::CreateEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    // Scratch types are refused here; the overload taking a record calls createEffect directly to
    // get past this check.
    if (!inTable(type)) {
        XSmartLog::WriteError("Effect type %d is outside 0..%d: nothing is created", type, EN_EFFECT_TYPES - 1);
        return nullptr;
    }
    return createEffect(type, owner, params);
}

enEffect* enEffectsFactory::CreateEffect(const enEffectsCreationParameters* record, enTransform* owner,
                                         enEffectParameters* params)
{
    if (!record)
        return nullptr;
    releaseUnusedCopies();
    // Skips numbers still used by live copies. After INT_MAX the search wraps to
    // FIRST_SCRATCH_TYPE, so a scratch type never falls inside the table's range.
    while (mapCopies.count(nNextScratchType))
        nNextScratchType = nNextScratchType == INT_MAX ? FIRST_SCRATCH_TYPE : nNextScratchType + 1;
    const int type = nNextScratchType;
    nNextScratchType = type == INT_MAX ? FIRST_SCRATCH_TYPE : type + 1;

    // The copy must be in the map before createEffect runs, because getRecord looks it up by type.
    // Until Effect is set below, releaseUnusedCopies passes over this entry.
    mapCopies[type].Record = std::make_unique<enEffectsCreationParameters>(*record);
    enEffect* effect = createEffect(type, owner, params);
    if (!effect) {
        mapCopies.erase(type);
        return nullptr;
    }
    // This reference is the factory's own, on top of the one returned to the caller.
    intrusive_ptr_add_ref(effect);
    mapCopies[type].Effect = effect;
    return effect;
}

enEffect* enEffectsFactory::createEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    bool handled = false;
    // When handled comes back true the result is final, even if it is null; the record is then not
    // consulted.
    enEffect* effect = createInlineEffect(type, owner, params, handled);
    if (handled)
        return effect;
    const enEffectsCreationParameters* record = getRecord(type);
    switch (record ? record->ClassType : 0) {
    case EN_EFFECTCLASS_ORIENTED_SPRITE:
        return CreateOrientedSpriteEffect(type, owner, params);
    case EN_EFFECTCLASS_GEOMETRY:
        return CreateGeometryEffect(type, owner, params);
    case EN_EFFECTCLASS_PARTICLE_SYSTEM:
        // Only sprites, geometry and trajectories receive the caller's parameters; the other
        // classes are given null.
        return CreateParticleSystemEffect(type, owner, nullptr);
    case EN_EFFECTCLASS_LIGHT_SOURCE:
        return CreateLightSourceEffect(type, owner, nullptr);
    case EN_EFFECTCLASS_TRAJECTORY:
        return CreateTrajectoryEffect(type, owner, params, nullptr);
    case EN_EFFECTCLASS_SOUND:
        return CreateSoundEffect(type, owner, nullptr);
    case EN_EFFECTCLASS_EFFECTS_EMITTER:
        return CreateEffectsEmitter(type, owner, nullptr);
    default:
        QV_assert_failed("0 && \"Unknown effect type!!! time to crash...\"", "enEffectsFactory", __LINE__);
        return nullptr;
    }
}

void enEffectsFactory::updateCreatedEffects()
{
    while (!lstCreated.empty()) {
        enTransform* effect = lstCreated.front();
        // The entry leaves the list before its update, so effects added meanwhile are still
        // handled in this same loop.
        lstCreated.pop_front();
        // A count of 1 means only this list still holds the effect, so it is released without an
        // update.
        if (effect->GetRefCount() > 1)
            effect->apiUpdate(0.0001f);
        intrusive_ptr_release(effect);
    }
    // Runs after the loop because a reference held by the list would keep a copy's count above 1
    // and delay its removal.
    releaseUnusedCopies();
}

void enEffectsFactory::releaseUnusedCopies()
{
    std::vector<enEffect*> unused;
    for (auto it = mapCopies.begin(); it != mapCopies.end();) {
        // A count of 1 is the factory's own reference, so nobody else uses the effect. A null
        // Effect marks a copy still being built, which must stay.
        if (it->second.Effect && it->second.Effect->GetRefCount() <= 1) {
            unused.push_back(it->second.Effect);
            it = mapCopies.erase(it);
        } else {
            ++it;
        }
    }
    // Only after the map is settled: a destructor may reach the factory.
    for (enEffect* effect : unused)
        intrusive_ptr_release(effect);
}

} // namespace Windows
