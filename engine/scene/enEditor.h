#pragma once
// A developer's tool for dressing a map by hand inside the 3-D view: a
// catalogue of effect types shown as a small preview in front of the
// camera, placed on the land under the mouse and deleted again, river banks
// laid out with markers and turned into a river mesh, forests planted at
// random over the forest hexes, and the placed vegetation saved and loaded.
// The view owns at most one editor; nothing in the game makes one.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/scene/enSceneTypes.h"

namespace Windows {

class XLogicMap;
class enEffect;
class enMap;
class enString;
class enTransform;

struct enEditorEffect {
    enEffect* Preview = nullptr; // one reference held
    EN_EFFECT_TYPE Type = 0;     // the type that is placed
};

// A planted tree: position on the ground plane, type and radius.
struct LOGIC_FOREST_REC {
    int x = 0;
    int z = 0;
    EN_EFFECT_TYPE type = 0;
    int radius = 0;
};

class enEditor {
public:
    // Types with a meaning of their own to the editor.
    static constexpr EN_EFFECT_TYPE SINGLE_MARKER = 816; // placing it again moves the one there
    static constexpr EN_EFFECT_TYPE FACTORY_PLACED = 817;
    static constexpr EN_EFFECT_TYPE LEFT_BANK = 818;
    static constexpr EN_EFFECT_TYPE RIGHT_BANK = 819;
    static constexpr EN_EFFECT_TYPE RIVER = 820;
    // A vegetation record: type, position, forward row, then zeros; every
    // field 32 bits, most significant byte first.
    static constexpr int VEGETATION_RECORD_SIZE = 148;
    static constexpr int FOREST_DARTS = 99999;

    enEditor();
    virtual ~enEditor();
    enEditor(const enEditor&) = delete;
    enEditor& operator=(const enEditor&) = delete;

    // Makes the polygon-count label; the label's initialisation result.
    int Initialize();
    // Drops every preview and the label.
    void Cleanup();
    // A preview of previewType hanging in front of the camera, selected.
    void registerEffect(EN_EFFECT_TYPE type, EN_EFFECT_TYPE previewType);
    // The vegetation meshes and the unit models of both sides.
    void specialInitialize();
    int isEffectRegistered(EN_EFFECT_TYPE type) const;
    // One entry on or back, wrapping round.
    void setNextEffect();
    void setPrevEffect();
    // A new effect of the type filed in the world tree, which holds it; null
    // (nothing filed) when the factory makes none or no world is shown.
    enEffect* PlaceCurrentEffect(EN_EFFECT_TYPE type);
    // Removes the registered node under the mouse from the world tree.
    void DeleteEffect();
    // The editor's keys and buttons, once a frame.
    void ProcessInput();
    // The current preview and its polygon count.
    void Draw();

    // Writes every placed node of a registered type as a record (and a
    // river's mesh to "river_edited.smd"). 0, or -1 with a logged error when
    // the file cannot be written.
    int saveVegetation(const char* path);
    // Places one effect per whole record; a trailing part record is
    // ignored. 0, or -1 with a logged error when the file cannot be read.
    int loadVegetation(const char* path);
    // Removes every node of a registered type from the world tree.
    void clearForest();
    // Plants random trees of the kind's mixes (3 palms, 4 winter pines,
    // any other value the mixed forest) in the forest hexes.
    void generateRandomForest(int kind);
    // The darts that stick for the kind over the forest hexes of the logic
    // map (a map too small to throw into gets none). Draws from rand().
    static std::vector<LOGIC_FOREST_REC> planForest(const XLogicMap& logic, const enMap& map, int kind);

    // The record's bytes, and back (false when the block is short).
    static void writeVegetationRecord(unsigned char out[VEGETATION_RECORD_SIZE], EN_EFFECT_TYPE type,
                                      const D3DXVECTOR3& position, const D3DXVECTOR3& forward);
    static bool readVegetationRecord(const unsigned char* in, std::size_t size, EN_EFFECT_TYPE* type,
                                     D3DXVECTOR3* position);

    std::list<enEditorEffect> Entries;
    std::list<enEditorEffect>::iterator Current;

    static enString* polys;
    static std::list<enTransform*> leftBank;
    static std::list<enTransform*> rightBank;

private:
    // A placed effect stands at the point: on the land facing +x, or for a
    // particle system or track marks just there.
    static void standAt(enEffect* effect, const D3DXVECTOR3& point);
    void buildRiver();
    // A preview at the position with the scale, camera-space, at the front.
    enEffect* addPreview(EN_EFFECT_TYPE type, EN_EFFECT_TYPE previewType, const D3DXVECTOR3& at, float scale);
};

} // namespace Windows
