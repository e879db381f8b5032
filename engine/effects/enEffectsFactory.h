#pragma once
// Makes effects from their creation records, one record per effect type
// (the definition table). It makes sound effects and static geometry.

#include <map>
#include <string>

#include "engine/effects/enEffectDefinitionTable.h"

namespace Windows {

class enTransform;
struct enEffectParameters;

// The record of a static geometry effect: its mesh file, the material it
// is drawn with and an emissive grey.
struct enGeometryCreationParameters {
    int EffectType = 0;
    std::string ResourceName;
    int RenderQueue = 0;
    float Emissive = 0.0f;
};

class enEffectsFactory {
public:
    // Sound effect and music records 777 and 778, whose file a caller
    // replaces in a copy.
    static constexpr int SOUND_RECORD = 777;
    static constexpr int MUSIC_RECORD = 778;
    static constexpr int SKY_RECORD = 231;

    enEffectsFactory();
    virtual ~enEffectsFactory() = default;

    // A new effect of the type (one reference for the caller), or null when
    // the type has no record or its sound cannot be had.
    virtual enTransform* apiAddEffect(int type, enTransform* owner, enEffectParameters* params);
    virtual enTransform* CreateEffect(enEffectsCreationParameters* record, enTransform* owner,
                                      enEffectParameters* params);
    // Copies the record of the type; false outside the table.
    bool getEffectDescription(int type, enEffectsCreationParameters* record) const;
    // A geometry effect of the record's mesh; null when the mesh cannot be had.
    enTransform* CreateGeometryEffect(const enGeometryCreationParameters& record);

    enEffectDefinitionTable Table;
    std::map<int, enGeometryCreationParameters> GeometryRecords;

private:
    void addGeometryRecords();
    enTransform* createSound(int type, const enEffectsCreationParameters& record);
};

} // namespace Windows
