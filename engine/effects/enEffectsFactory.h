#pragma once
// Makes effects from their creation records, one record per effect type.
// It holds the records of sound effects: a file and how it plays.

#include <map>
#include <string>

namespace Windows {

class enTransform;
struct enEffectParameters;

// The record of one effect type.
struct enEffectsCreationParameters {
    int EffectType = 0;
    // The sound file of a sound effect.
    std::string FileName;
    // EN_SOUND_TYPE of the sound: 0 placed, 1 interface, 2 streamed music.
    int SoundType = 1;
    // Odd: the sound loops.
    int Loop = 0;
};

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
    // Sound effect and music records 777 and 778 name their file in the
    // record (a caller puts it there).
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
    // Copies the record of the type; false when there is none.
    bool getEffectDescription(int type, enEffectsCreationParameters* record) const;
    // A geometry effect of the record's mesh; null when the mesh cannot be had.
    enTransform* CreateGeometryEffect(const enGeometryCreationParameters& record);

    std::map<int, enEffectsCreationParameters> Records;
    std::map<int, enGeometryCreationParameters> GeometryRecords;

private:
    void addGeometryRecords();
};

} // namespace Windows
